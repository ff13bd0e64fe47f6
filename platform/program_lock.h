#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QObject>
#include <QString>

namespace platform {

class t_raise_listener;

// What stands in the lock file's place is not a lock file of the program's. what() is the text
// for the user.
class t_lock_refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps a second copy of the program off the files of a program directory. The copy that holds
// the lock owns those files. The lock is the system's own (flock), taken on the directory itself,
// which exists wherever there are files to guard, also where no file can be made, and on the lock
// file beside the files where there is one. Either lock goes with the process that holds it,
// however that process ends, so a lock left by a copy that was killed is simply taken. The lock
// file names its owner's process; it is only ever a regular file of this user's that the
// program made, never followed as a link. The owner also answers other copies that ask it to
// bring its window to the front.
class t_program_lock {
public:
    // program_dir ends with '/' and is kept as the system's bytes; it is the directory of the
    // files the lock guards, wherever they are.
    explicit t_program_lock(const std::string& program_dir);
    ~t_program_lock();
    t_program_lock(const t_program_lock&) = delete;
    t_program_lock& operator=(const t_program_lock&) = delete;

    // The lock file's base name, beside the program's other files.
    static constexpr const char* file_name = "vellamor.lock";

    // Takes the lock. False exactly when another running copy holds it. A directory that does
    // not exist holds no files and no lock, so the copy may run (locked() stays false). Throws
    // t_lock_refused, having changed nothing, when something else than a lock file of the
    // program's stands in the lock file's place: a link, a folder, another user's file, a file
    // with other contents.
    bool try_lock();
    bool locked() const { return locked_; }
    const std::string& lock_file_name() const { return lock_file_name_; }

    // While the lock is held, calls on_raise each time another copy of this user's asks, while
    // owner exists (see t_raise_listener).
    void listen_for_raise(QObject* owner, std::function<void()> on_raise);
    // Asks the copy that holds the lock to bring its window to the front; false when it did not
    // answer that it did within timeout_ms.
    bool ask_owner_to_raise(int timeout_ms = 3000) const;

    // The socket file on which the owner listens, in this user's own folder for them
    // (raise_socket_folder): the same for every copy on this directory and this user, different
    // for any other directory; empty when that folder cannot be had. make_folder makes it where
    // it is missing.
    std::string socket_path(bool make_folder = false) const;

private:
    // Opens the lock file for locking and for its process number, or leaves file_fd_ at -1 where
    // there is none and none can be made. Throws t_lock_refused.
    void open_lock_file();
    void release() noexcept;
    // True while the lock file's name stands for the file open at file_fd_.
    bool still_named() const;

    std::string dir_;
    std::string lock_file_name_;
    int dir_fd_ = -1;
    int file_fd_ = -1;
    bool file_writable_ = false;
    std::unique_ptr<t_raise_listener> listener_;
    std::string socket_name_;
    bool locked_ = false;
};

}  // namespace platform
