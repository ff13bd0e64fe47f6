#include "platform/raise_listener.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

#include <cstdlib>

#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

namespace platform {

namespace {

// Connections taken from the queue at one turn of the event loop, so that a flood of them
// leaves the window its time to paint.
constexpr int accepts_per_turn = 64;
// How long the listener waits after the system could not hand it a connection (no descriptor
// or memory left) before it takes the queue up again.
constexpr int retry_after_ms = 100;
// How long an asker waits before it tries again after the listener closed its connection
// without an answer.
constexpr int ask_again_after_ms = 50;
// The longest answer an asker reads.
constexpr std::size_t max_answer = 16;

// The user at the other end of a connected local socket is this process's user.
bool same_user(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::geteuid();
}

using t_clock = std::chrono::steady_clock;

int ms_until(t_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - t_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Waits until fd is ready for events or the deadline passed; false at the deadline.
bool wait_for(int fd, short events, t_clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, ms_until(deadline));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

enum class t_asked { answered, refused, dropped };

// One try at the request: refused when nobody (of this user) listens or time ran out, dropped
// when the listener closed the connection without an answer.
t_asked ask_once(int fd, const std::string& path, t_clock::time_point deadline) {
    sockaddr_un address{};
    const socklen_t length = socket_address(path, address);
    if (length == 0) return t_asked::refused;
    // A connect to a local socket waits only while the listener's queue is full, and then no
    // longer than the time left.
    const int left = std::max(1, ms_until(deadline));
    const timeval limit{left / 1000, (left % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return errno == EINTR ? t_asked::dropped : t_asked::refused;
    // Only this user's owner is asked, wherever the socket lies.
    if (!same_user(fd)) return t_asked::refused;
    const std::size_t request_length = std::strlen(t_raise_listener::raise_request);
    if (::send(fd, t_raise_listener::raise_request, request_length, MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request_length))
        return errno == EPIPE || errno == ECONNRESET ? t_asked::dropped : t_asked::refused;
    std::string answer;
    while (answer.find('\n') == std::string::npos && answer.size() < max_answer) {
        if (!wait_for(fd, POLLIN, deadline)) return t_asked::refused;
        char bytes[max_answer];
        const ssize_t n = ::recv(fd, bytes, max_answer - answer.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return t_asked::dropped;
        answer.append(bytes, static_cast<std::size_t>(n));
    }
    return answer == t_raise_listener::raise_answer ? t_asked::answered : t_asked::refused;
}

}  // namespace

socklen_t socket_address(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path ||
        path.find('\0') != std::string::npos)
        return 0;
    std::memcpy(address.sun_path, path.data(), path.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

std::string raise_socket_folder(bool make) {
    // A folder of this user's that nobody else may enter, and that is no link.
    const auto private_folder = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
               (st.st_mode & 077) == 0;
    };
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && private_folder(runtime))
        folder = std::string(runtime) + (std::string(runtime).back() == '/' ? "" : "/") + "vellamoor";
    else
        folder = "/tmp/vellamoor-" + std::to_string(::geteuid());
    if (make) ::mkdir(folder.c_str(), 0700);
    return private_folder(folder) ? folder + "/" : std::string();
}

struct t_raise_listener::t_connection {
    int fd = -1;
    QSocketNotifier* readable = nullptr;
    QTimer* idle = nullptr;
    std::string request;

    // The descriptor goes at once; the notifier and the timer once their signals are done.
    void close() {
        readable->setEnabled(false);
        idle->stop();
        ::close(fd);
        fd = -1;
        readable->deleteLater();
        idle->deleteLater();
    }
};

t_raise_listener::t_raise_listener() : t_raise_listener(t_limits{}) {}

t_raise_listener::t_raise_listener(const t_limits& limits) : limits_(limits) {}

t_raise_listener::~t_raise_listener() {
    drop_all();
    anchor_.reset();
    if (fd_ >= 0) {
        // The file goes only while it is still this listener's socket.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
            ::unlink(path_.c_str());
        ::close(fd_);
    }
}

bool t_raise_listener::listen(const std::string& path, QObject* owner,
                              std::function<void()> on_raise) {
    if (fd_ >= 0) return false;
    sockaddr_un address{};
    const socklen_t length = socket_address(path, address);
    if (length == 0) return false;
    // What a copy that was killed left is a socket of this user's on which nobody listens:
    // it is replaced. A socket someone listens on, or anything else in its place, stays, and
    // this listener does not listen.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return false;
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (probe < 0) return false;
        const int reached = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), length);
        const int error = errno;
        ::close(probe);
        if (reached == 0 || error != ECONNREFUSED) return false;
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const mode_t mask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, SOMAXCONN) != 0 || ::lstat(path.c_str(), &st) != 0) {
        if (bound) ::unlink(path.c_str());
        ::close(fd);
        return false;
    }
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    fd_ = fd;
    owner_ = owner;
    on_raise_ = std::move(on_raise);
    anchor_ = std::make_unique<QObject>();
    waiting_ = new QSocketNotifier(fd_, QSocketNotifier::Read, anchor_.get());
    retry_ = new QTimer(anchor_.get());
    retry_->setSingleShot(true);
    QObject::connect(waiting_, &QSocketNotifier::activated, anchor_.get(), [this] { accept_waiting(); });
    QObject::connect(retry_, &QTimer::timeout, anchor_.get(), [this] { waiting_->setEnabled(true); });
    return true;
}

void t_raise_listener::accept_waiting() {
    for (int i = 0; i < accepts_per_turn; ++i) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            // No descriptor or memory left, or any other failure: the connection waits in the
            // queue, and the listener takes it up again shortly instead of spinning or giving
            // up for good.
            waiting_->setEnabled(false);
            retry_->start(retry_after_ms);
            return;
        }
        // Another user's process is not served, nor read from.
        if (!same_user(fd)) {
            ::close(fd);
            continue;
        }
        // A new connection is likelier to carry a request than one that has sat idle.
        if (connections_.size() >= limits_.max_connections) drop(connections_.front().get());
        auto c = std::make_unique<t_connection>();
        c->fd = fd;
        c->readable = new QSocketNotifier(fd, QSocketNotifier::Read, anchor_.get());
        c->idle = new QTimer(anchor_.get());
        c->idle->setSingleShot(true);
        t_connection* raw = c.get();
        QObject::connect(c->readable, &QSocketNotifier::activated, anchor_.get(),
                         [this, raw] { read_from(raw); });
        QObject::connect(c->idle, &QTimer::timeout, anchor_.get(), [this, raw] { drop(raw); });
        c->idle->start(limits_.idle_timeout_ms);
        connections_.push_back(std::move(c));
    }
}

void t_raise_listener::read_from(t_connection* c) {
    char bytes[256];
    const std::size_t room = std::min(sizeof bytes, limits_.max_request - c->request.size());
    ssize_t n;
    do {
        n = ::recv(c->fd, bytes, room, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
        drop(c);
        return;
    }
    c->request.append(bytes, static_cast<std::size_t>(n));
    const std::size_t end = c->request.find('\n');
    if (end == std::string::npos) {
        // A line longer than any request is no request.
        if (c->request.size() >= limits_.max_request) drop(c);
        return;
    }
    // The connection leaves the list before the raise, so that nothing the raise sets off can
    // reach it meanwhile.
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [c](const std::unique_ptr<t_connection>& p) { return p.get() == c; });
    if (it == connections_.end()) return;
    std::unique_ptr<t_connection> taken = std::move(*it);
    connections_.erase(it);
    taken->readable->setEnabled(false);
    taken->idle->stop();
    if (taken->request.compare(0, end + 1, raise_request) == 0 && owner_ && on_raise_) {
        on_raise_();
        [[maybe_unused]] const ssize_t sent = ::send(taken->fd, raise_answer, std::strlen(raise_answer),
                                                     MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    taken->close();
}

void t_raise_listener::drop(t_connection* c) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [c](const std::unique_ptr<t_connection>& p) { return p.get() == c; });
    if (it == connections_.end()) return;
    (*it)->close();
    connections_.erase(it);
}

void t_raise_listener::drop_all() {
    for (const auto& c : connections_) c->close();
    connections_.clear();
}

bool ask_to_raise(const std::string& path, int timeout_ms) {
    const t_clock::time_point deadline = t_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const t_asked outcome = ask_once(fd, path, deadline);
        ::close(fd);
        if (outcome != t_asked::dropped) return outcome == t_asked::answered;
        const int left = ms_until(deadline);
        if (left == 0) return false;
        ::poll(nullptr, 0, std::min(left, ask_again_after_ms));
    }
}

}  // namespace platform
