#include "platform/program_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

namespace {

const QByteArray raise_request = "raise\n";

}  // namespace

t_program_lock::t_program_lock(const std::string& program_dir)
    : lock_file_name_(program_dir + file_name) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(program_dir), QCryptographicHash::Sha256);
    server_name_ = QStringLiteral("vellamoor-%1-%2")
                       .arg(static_cast<qulonglong>(::getuid()))
                       .arg(QString::fromLatin1(hash.toHex().left(32)));
}

t_program_lock::~t_program_lock() {
    server_.reset();
    if (fd_ < 0) return;
    // The name goes first, while the lock is still held: a copy that opened the old file in
    // between finds it no longer named so and starts over on a new one.
    if (locked_) ::unlink(lock_file_name_.c_str());
    ::close(fd_);
}

bool t_program_lock::try_lock() {
    if (locked_) return true;
    for (;;) {
        int fd = ::open(lock_file_name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Another user's lock file can still be locked through a descriptor for reading.
        if (fd < 0 && errno == EACCES) fd = ::open(lock_file_name_.c_str(), O_RDONLY | O_CLOEXEC);
        // Where no lock file can be made nobody holds one, and no copy can save its files there.
        if (fd < 0) return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR) continue;
            return error != EWOULDBLOCK;
        }
        // The owner before us may have removed the file after we opened it; the lock is only
        // worth something on the file that the name stands for now.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(lock_file_name_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            fd_ = fd;
            locked_ = true;
            // The owner's process id, for a user who wonders who holds the lock.
            const std::string pid = std::to_string(::getpid()) + "\n";
            if ((::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR && ::ftruncate(fd_, 0) == 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd_, pid.data(), pid.size());
            }
            return true;
        }
        ::close(fd);
    }
}

void t_program_lock::listen_for_raise(QObject* owner, std::function<void()> on_raise) {
    if (!locked_ || server_) return;
    server_ = std::make_unique<QLocalServer>();
    // A name in the abstract namespace leaves no socket file behind when a copy is killed.
    server_->setSocketOptions(QLocalServer::UserAccessOption | QLocalServer::AbstractNamespaceOption);
    if (!server_->listen(server_name_)) {
        // Without the server the copy still runs; a second copy then only tells the user.
        server_.reset();
        return;
    }
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, owner, [server, owner, on_raise] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            const auto read_request = [socket, on_raise] {
                if (!socket->canReadLine()) return;
                if (socket->readLine() == raise_request) on_raise();
                socket->disconnectFromServer();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, owner, read_request);
            read_request();
        }
    });
}

bool t_program_lock::ask_owner_to_raise(int timeout_ms) const {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(server_name_);
    if (!socket.waitForConnected(timeout_ms)) return false;
    socket.write(raise_request);
    if (!socket.waitForBytesWritten(timeout_ms)) return false;
    // The owner hangs up once it has acted on the request; an owner that does not answer has
    // not raised anything.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(timeout_ms);
}

}  // namespace platform
