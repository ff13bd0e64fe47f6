#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QLocalServer;

namespace platform {

// Keeps a second copy of the program off the files of a program directory. The copy that holds
// a lock on the lock file beside those files owns them. The lock is the system's own (flock): it
// goes with the process that holds it, however that process ends, so a lock left by a copy that
// was killed is simply taken. The owner also answers other copies that ask it to bring its
// window to the front.
class t_program_lock {
public:
    // program_dir ends with '/' and is kept as the system's bytes.
    explicit t_program_lock(const std::string& program_dir);
    ~t_program_lock();
    t_program_lock(const t_program_lock&) = delete;
    t_program_lock& operator=(const t_program_lock&) = delete;

    // The lock file's base name, beside the program's other files.
    static constexpr const char* file_name = "vellamor.lock";

    // Takes the lock. False exactly when another running copy holds it; a directory where no
    // lock file can be made (read-only, say) is not held by anyone, so the copy may run there.
    bool try_lock();
    bool locked() const { return locked_; }
    const std::string& lock_file_name() const { return lock_file_name_; }

    // While the lock is held, calls on_raise on owner's thread each time another copy asks.
    void listen_for_raise(QObject* owner, std::function<void()> on_raise);
    // Asks the copy that holds the lock to bring its window to the front; false when it did not
    // answer within timeout_ms at each step.
    bool ask_owner_to_raise(int timeout_ms = 3000) const;

    // The name under which the owner listens: the same for every copy on this directory and
    // this user, different for any other directory.
    const QString& server_name() const { return server_name_; }

private:
    std::string lock_file_name_;
    int fd_ = -1;
    std::unique_ptr<QLocalServer> server_;
    QString server_name_;
    bool locked_ = false;
};

}  // namespace platform
