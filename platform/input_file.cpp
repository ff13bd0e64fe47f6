/*
 * Opens a path for reading and keeps the descriptor only if it leads to a regular file. The
 * constructor does all the checking and records an outcome, an error number and a readable reason,
 * so a caller looks at the outcome first and then reads. Both read methods depend on the
 * descriptor it stored, which the destructor closes.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace platform {

std::string link_refused_text() {
    return QCoreApplication::translate("t_input_file", link_refused_reason).toStdString();
}

std::string not_regular_file_reason(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    // The texts are only marked for translation here; the lookup happens in the return below.
    const char* const what =
        S_ISFIFO(mode)
            ? QT_TRANSLATE_NOOP("t_input_file",
                                "File access denied (a named pipe is not a regular file)")
        : S_ISCHR(mode)
            ? QT_TRANSLATE_NOOP("t_input_file",
                                "File access denied (a character device is not a regular file)")
        : S_ISBLK(mode)
            ? QT_TRANSLATE_NOOP("t_input_file",
                                "File access denied (a block device is not a regular file)")
        : S_ISSOCK(mode)
            ? QT_TRANSLATE_NOOP("t_input_file",
                                "File access denied (a socket is not a regular file)")
            : QT_TRANSLATE_NOOP("t_input_file",
                                "File access denied (a special file is not a regular file)");
    return QCoreApplication::translate("t_input_file", what).toStdString();
}

t_input_file::t_input_file(const std::string& path, t_links links) {
    int fd;
    const int no_follow = links == t_links::refuse ? O_NOFOLLOW : 0;
    do {
        // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before its
        // type could be checked.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | no_follow);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_number_ = errno;
        result_ = error_number_ == ENOENT ? outcome::missing : outcome::refused;
        // ELOOP can also come from a chain of too many links, so it counts as a refused link only
        // when O_NOFOLLOW was set.
        reason_ = error_number_ == ELOOP && no_follow ? link_refused_text()
                                                      : std::string(std::strerror(error_number_));
        return;
    }
    struct stat st {};
    // Asking the descriptor rather than the path means the file checked is the one read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error_number_ = errno;
        reason_ = std::strerror(error_number_);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        error_number_ = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        reason_ = not_regular_file_reason(st.st_mode);
        ::close(fd);
        return;
    }
    // A regular file never blocks; the flag only mattered while opening.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    // The size at opening; the file may still grow or shrink, so reading ends when read() returns
    // 0.
    size_ = static_cast<std::uint64_t>(st.st_size);
    result_ = outcome::opened;
}

t_input_file::~t_input_file() {
    if (fd_ >= 0) ::close(fd_);
}

long t_input_file::read(char* buffer, std::size_t n) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t got;
    do {
        got = ::read(fd_, buffer, n);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

long t_input_file::read_at(std::uint64_t offset, char* buffer, std::size_t n) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t got;
    do {
        // pread leaves the file position alone, so calls to read() carry on where they were.
        got = ::pread(fd_, buffer, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

}  // namespace platform
