#include "platform/program_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/raise_listener.h"
#include "platform/ui_text.h"

namespace platform {

namespace {

// The most a lock file of the program's holds: a process number and a line end.
constexpr off_t max_lock_file_size = 24;

enum class t_flock { taken, held, unavailable };

t_flock lock_now(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return t_flock::taken;
        if (errno == EINTR) continue;
        // A file system without locks (or one that locks only what is open for writing, as
        // NFS does) leaves the lock to the other one of folder and file.
        return errno == EWOULDBLOCK ? t_flock::held : t_flock::unavailable;
    }
}

// The texts about the lock file, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_program_lock)
};

std::string text(const char* source) { return texts::tr(source).toStdString(); }

// What a thing that is no regular file is, as the refusal names it.
std::string kind_of(mode_t mode) {
    return text(S_ISLNK(mode)    ? QT_TRANSLATE_NOOP("t_program_lock", "is a symbolic link")
                : S_ISDIR(mode)  ? QT_TRANSLATE_NOOP("t_program_lock", "is a folder")
                : S_ISFIFO(mode) ? QT_TRANSLATE_NOOP("t_program_lock", "is a named pipe")
                : S_ISSOCK(mode) ? QT_TRANSLATE_NOOP("t_program_lock", "is a socket")
                : S_ISCHR(mode) || S_ISBLK(mode)
                    ? QT_TRANSLATE_NOOP("t_program_lock", "is a device")
                    : QT_TRANSLATE_NOOP("t_program_lock", "is no regular file"));
}

// Why the file open at fd is not a lock file of the program's; empty when it is one.
std::string not_a_lock_file(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fill_in(QCoreApplication::translate("t_program_lock", "cannot be examined (%1)"),
                       {std::strerror(errno)});
    if (!S_ISREG(st.st_mode)) return kind_of(st.st_mode);
    if (st.st_uid != ::geteuid())
        return text(QT_TRANSLATE_NOOP("t_program_lock", "belongs to another user"));
    // A second name would make the file another one's, whose bytes a lock must not touch.
    if (st.st_nlink != 1)
        return text(QT_TRANSLATE_NOOP("t_program_lock", "has more than one name"));
    const std::string other =
        text(QT_TRANSLATE_NOOP("t_program_lock", "holds something other than a process number"));
    if (st.st_size > max_lock_file_size) return other;
    char bytes[max_lock_file_size];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n < 0)
        return fill_in(QCoreApplication::translate("t_program_lock", "cannot be read (%1)"),
                       {std::strerror(errno)});
    for (ssize_t i = 0; i < n; ++i) {
        const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
        if (!digit && !(bytes[i] == '\n' && i == n - 1)) return other;
    }
    return {};
}

t_lock_refused refusal(const std::string& lock_file_name, const std::string& reason) {
    return t_lock_refused(fill_in(
        texts::tr("The lock file \"%1\" %2, so it is not one that Vellamoor made. It was left as "
                  "it is and nothing was done: remove it if no copy of Vellamoor runs on these "
                  "files, then start again."),
        {lock_file_name, reason}));
}

}  // namespace

t_program_lock::t_program_lock(const std::string& program_dir)
    : dir_(program_dir), lock_file_name_(program_dir + file_name) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(program_dir), QCryptographicHash::Sha256);
    socket_name_ = hash.toHex().left(32).toStdString() + ".sock";
}

std::string t_program_lock::socket_path(bool make_folder) const {
    const std::string folder = raise_socket_folder(make_folder);
    return folder.empty() ? std::string() : folder + socket_name_;
}

t_program_lock::~t_program_lock() {
    listener_.reset();
    // The name goes first, while the lock is still held: a copy that opened the old file in
    // between finds it no longer named so and starts over on a new one.
    if (locked_ && file_fd_ >= 0 && still_named()) {
        if (dir_fd_ >= 0)
            ::unlinkat(dir_fd_, file_name, 0);
        else
            ::unlink(lock_file_name_.c_str());
    }
    release();
}

void t_program_lock::release() noexcept {
    for (int* fd : {&file_fd_, &dir_fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    file_writable_ = false;
}

bool t_program_lock::still_named() const {
    struct stat held {}, named {};
    const int found = dir_fd_ >= 0 ? ::fstatat(dir_fd_, file_name, &named, AT_SYMLINK_NOFOLLOW)
                                   : ::lstat(lock_file_name_.c_str(), &named);
    return ::fstat(file_fd_, &held) == 0 && found == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void t_program_lock::open_lock_file() {
    // Through the folder's descriptor where there is one, so that the file is the one in the
    // folder that is locked, whatever happens to the path meanwhile.
    const auto open_at = [this](int flags) {
        int fd;
        do {
            fd = dir_fd_ >= 0 ? ::openat(dir_fd_, file_name, flags, 0644)
                              : ::open(lock_file_name_.c_str(), flags, 0644);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    // What is not a regular file is not even opened: opening a device can do things.
    struct stat st {};
    const int found = dir_fd_ >= 0 ? ::fstatat(dir_fd_, file_name, &st, AT_SYMLINK_NOFOLLOW)
                                   : ::lstat(lock_file_name_.c_str(), &st);
    if (found == 0 && !S_ISREG(st.st_mode)) throw refusal(lock_file_name_, kind_of(st.st_mode));

    // A link is never followed, also where it points at nothing yet.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open_at(O_RDWR | O_CREAT | flags);
    const bool writable = fd >= 0;
    // Another user's file, or a folder where no file can be made: what is there is looked at
    // through a descriptor for reading, which can be locked too.
    if (fd < 0 && errno != ELOOP) fd = open_at(O_RDONLY | flags);
    if (fd < 0 && errno == ELOOP) throw refusal(lock_file_name_, kind_of(S_IFLNK));
    if (fd < 0) return;
    const std::string reason = not_a_lock_file(fd);
    if (!reason.empty()) {
        ::close(fd);
        throw refusal(lock_file_name_, reason);
    }
    file_fd_ = fd;
    file_writable_ = writable;
}

bool t_program_lock::try_lock() {
    if (locked_) return true;
    // A lock file that an owner removes on its way out, just after this copy opened it, is
    // looked for again; a name that keeps changing hands means another copy at work there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        do {
            dir_fd_ = ::open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (dir_fd_ < 0 && errno == EINTR);
        if (dir_fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
        const t_flock on_dir = dir_fd_ >= 0 ? lock_now(dir_fd_) : t_flock::unavailable;
        if (on_dir == t_flock::held) {
            release();
            return false;
        }
        try {
            open_lock_file();
        } catch (...) {
            release();
            throw;
        }
        const t_flock on_file = file_fd_ >= 0 ? lock_now(file_fd_) : t_flock::unavailable;
        if (on_file == t_flock::held) {
            release();
            return false;
        }
        if (on_file == t_flock::taken && !still_named()) {
            release();
            continue;
        }
        if (on_dir != t_flock::taken && on_file != t_flock::taken) {
            // Neither folder nor file can be locked here: nobody can hold a lock on these files.
            release();
            return true;
        }
        locked_ = true;
        // The owner's process id, for a user who wonders who holds the lock.
        if (file_writable_ && ::ftruncate(file_fd_, 0) == 0) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            [[maybe_unused]] const ssize_t n = ::pwrite(file_fd_, pid.data(), pid.size(), 0);
        }
        return true;
    }
    return false;
}

void t_program_lock::listen_for_raise(QObject* owner, std::function<void()> on_raise) {
    if (!locked_ || listener_) return;
    listener_ = std::make_unique<t_raise_listener>();
    // Without the listener the copy still runs; a second copy then only tells the user.
    const std::string path = socket_path(true);
    if (path.empty() || !listener_->listen(path, owner, std::move(on_raise))) listener_.reset();
}

bool t_program_lock::ask_owner_to_raise(int timeout_ms) const {
    const std::string path = socket_path(false);
    return !path.empty() && ask_to_raise(path, timeout_ms);
}

}  // namespace platform
