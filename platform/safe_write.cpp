#include "platform/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/input_file.h"

namespace platform {

namespace {

// Bytes collected before they go to the file in one write.
constexpr std::size_t buffer_size = 1 << 16;
// As many links as the system itself follows before it reports a loop.
constexpr int max_link_hops = 40;
// mkstemp's suffix.
constexpr std::size_t temp_suffix_length = 6;

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int sync_file(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

mode_t new_file_mode(bool private_file) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (private_file ? private_file_mode : 0666) & ~mask;
}

bool is_temp_suffix(const std::string& suffix) {
    if (suffix.size() != temp_suffix_length) return false;
    for (char c : suffix) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

}  // namespace

int write_all(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (put == 0) return EIO;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

t_safe_write_error::t_safe_write_error(std::string path, int error_number)
    : t_safe_write_error(
          std::move(path), error_number,
          error_number == EACCES || error_number == EPERM
              ? QCoreApplication::translate("t_safe_write", access_denied_reason).toStdString()
              : std::string(std::strerror(error_number))) {}

t_safe_write_error::t_safe_write_error(std::string path, int error_number, const std::string& reason)
    : std::runtime_error(reason), path_(std::move(path)), error_number_(error_number) {}

std::string final_target(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> text(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
        const ssize_t n = ::readlink(current.c_str(), text.data(), text.size());
        if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return current;
        const std::string link(text.data(), static_cast<std::size_t>(n));
        current = !link.empty() && link[0] == '/' ? link : directory_of(current) + link;
    }
    throw t_safe_write_error(path, ELOOP);
}

t_safe_file_writer::t_safe_file_writer(const std::string& path, std::uint64_t expected_size,
                                       t_write_rules rules)
    : path_(path), target_(rules.links == t_links::follow ? final_target(path) : path) {
    buffer_.reserve(buffer_size);
    struct stat st {};
    const bool exists = (rules.links == t_links::follow ? ::stat(target_.c_str(), &st)
                                                        : ::lstat(target_.c_str(), &st)) == 0;
    if (exists && S_ISLNK(st.st_mode)) throw t_safe_write_error(path_, ELOOP, link_refused_text());
    if (exists && !S_ISREG(st.st_mode))
        throw t_safe_write_error(path_, S_ISDIR(st.st_mode) ? EISDIR : EACCES,
                               not_regular_file_reason(st.st_mode));
    // A file the user may not write is not replaced either, although the folder would let a
    // new file take its name: that would change a file that is not the user's to change (and
    // make it the user's). The question is the system's own, asked as the effective user.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        throw t_safe_write_error(path_, errno == EROFS ? EROFS : EACCES);
    const mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode(rules.private_file);

    temp_name_ = target_ + ".XXXXXX";
    fd_ = ::mkostemp(temp_name_.data(), O_CLOEXEC);
    if (fd_ >= 0) {
        // The file stays private (0600) until it is complete, which is also how a leftover of
        // an interrupted write is told from a file of the user's.
        mode_ = mode;
        if (exists) {
            owner_ = st.st_uid;
            group_ = st.st_gid;
            keep_owner_ = st.st_uid != ::geteuid() || st.st_gid != ::getegid();
        }
        return;
    }

    // No temporary file can be made beside the target: rewrite the target itself.
    temp_name_.clear();
    in_place_ = true;
    do {
        fd_ = ::open(target_.c_str(),
                     O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                         (rules.links == t_links::refuse ? O_NOFOLLOW : 0),
                     mode);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0 && errno == ELOOP && rules.links == t_links::refuse)
        throw t_safe_write_error(path_, ELOOP, link_refused_text());
    if (fd_ < 0) throw t_safe_write_error(path_, errno);
    struct stat now {};
    if (::fstat(fd_, &now) != 0) fail(errno);
    if (!S_ISREG(now.st_mode)) {
        discard();
        throw t_safe_write_error(path_, EACCES, not_regular_file_reason(now.st_mode));
    }
    // A file this writer made goes again if the write fails.
    created_target_ = !exists;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // Claiming the space first finds a full disk or a file-size limit while the old contents
    // are still whole. File systems that cannot claim space ahead are written all the same.
    if (expected_size > 0 &&
        ::fallocate(fd_, 0, 0, static_cast<off_t>(expected_size)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS && errno != EINVAL)
        fail(errno);
}

t_safe_file_writer::~t_safe_file_writer() { discard(); }

void t_safe_file_writer::write(std::string_view bytes) {
    if (fd_ < 0) throw t_safe_write_error(path_, EBADF);
    if (buffer_.size() + bytes.size() <= buffer_size) {
        buffer_.append(bytes);
        return;
    }
    flush_buffer();
    if (bytes.size() < buffer_size) {
        buffer_.append(bytes);
        return;
    }
    if (const int err = write_all(fd_, bytes.data(), bytes.size())) fail(err);
    written_ += bytes.size();
}

void t_safe_file_writer::flush_buffer() {
    if (buffer_.empty()) return;
    if (const int err = write_all(fd_, buffer_.data(), buffer_.size())) fail(err);
    written_ += buffer_.size();
    buffer_.clear();
}

void t_safe_file_writer::commit() {
    if (fd_ < 0) throw t_safe_write_error(path_, EBADF);
    flush_buffer();
    if (in_place_) {
        if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0) fail(errno);
        if (const int err = sync_file(fd_)) fail(err);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) throw t_safe_write_error(path_, errno);
        return;
    }
    if (const int err = sync_file(fd_)) fail(err);
    // The file turns from private to the target's permissions only now, just before the rename,
    // so that a kill at any earlier moment leaves a file that is recognisably a leftover. The
    // directory's flush below puts the change on the disk with the rename.
    if (::fchmod(fd_, mode_) != 0) fail(errno);
    // Rewriting someone else's file (as root) leaves it theirs; where that is not allowed the
    // file becomes the writer's, as any new file would.
    [[maybe_unused]] const int owner_kept = keep_owner_ ? ::fchown(fd_, owner_, group_) : 0;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int err = errno;
        ::unlink(temp_name_.c_str());
        throw t_safe_write_error(path_, err);
    }
    if (::rename(temp_name_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_name_.c_str());
        throw t_safe_write_error(path_, err);
    }
    temp_name_.clear();
    // The rename lasts only once the directory itself is on the disk.
    const std::string dir = directory_of(target_);
    const int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        const int err = sync_file(dir_fd);
        ::close(dir_fd);
        if (err != 0 && err != EINVAL) throw t_safe_write_error(path_, err);
    }
}

void t_safe_file_writer::fail(int error_number) {
    discard();
    throw t_safe_write_error(path_, error_number);
}

void t_safe_file_writer::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
        if (in_place_ && created_target_) ::unlink(target_.c_str());
    }
    temp_name_.clear();
    buffer_.clear();
}

void safe_write(const std::string& path, std::string_view bytes, t_write_rules rules) {
    t_safe_file_writer writer(path, bytes.size(), rules);
    writer.write(bytes);
    writer.commit();
}

std::string side_file_refusal(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return link_refused_text();
    if (!S_ISREG(st.st_mode)) return not_regular_file_reason(st.st_mode);
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM
                   ? QCoreApplication::translate("t_safe_write", access_denied_reason).toStdString()
                   : std::strerror(errno);
    return {};
}

int remove_leftovers(const std::string& path) {
    std::string target;
    try {
        target = final_target(path);
    } catch (const t_safe_write_error&) {
        return 0;
    }
    const std::string dir = directory_of(target);
    const std::string prefix = base_name_of(target) + ".";
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + temp_suffix_length || name.compare(0, prefix.size(), prefix) != 0 ||
            !is_temp_suffix(name.substr(prefix.size())))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600)
            continue;
        if (::unlinkat(::dirfd(d), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace platform
