#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTimer;

namespace platform {

// Listens on a local socket for other copies of the program that ask the running one to bring
// its window to the front. The socket is a file in a folder only its user may enter (see
// raise_socket_folder), so that nobody else can take its name first or reach it; all the same,
// the listener serves only processes of its own user and drops any other at once, before
// reading a byte. It holds no more than a few connections, each for a short while, and reads no
// more than a short line from each, so that no peer can grow its memory or keep its
// descriptors; it goes on listening after any failure.
class t_raise_listener {
public:
    struct t_limits {
        // The longest request read, its line end included.
        std::size_t max_request = 64;
        // Connections open at once; a new one beyond them takes the place of the oldest.
        std::size_t max_connections = 16;
        // A connection that has not made its request after this long is closed.
        int idle_timeout_ms = 2000;
    };

    t_raise_listener();
    explicit t_raise_listener(const t_limits& limits);
    ~t_raise_listener();
    t_raise_listener(const t_raise_listener&) = delete;
    t_raise_listener& operator=(const t_raise_listener&) = delete;

    // Listens on the socket file at path, calling on_raise on this thread for each request while
    // owner exists. A socket of this user's left at path by a copy that ended is replaced; false
    // when anything else stands there or the socket cannot be made. The file goes with the
    // listener.
    bool listen(const std::string& path, QObject* owner, std::function<void()> on_raise);
    bool listening() const { return fd_ >= 0; }
    // How many connections are open now.
    std::size_t open_connections() const { return connections_.size(); }

    // The one request there is, and the answer once it was carried out.
    static constexpr const char* raise_request = "raise\n";
    static constexpr const char* raise_answer = "raised\n";

private:
    struct t_connection;
    void accept_waiting();
    void read_from(t_connection* c);
    void drop(t_connection* c);
    void drop_all();

    t_limits limits_;
    int fd_ = -1;
    std::string path_;
    // The socket file as it was made, so that only it is removed at the end.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // The notifiers, timers and the callbacks' context live under one anchor that goes first.
    std::unique_ptr<QObject> anchor_;
    QSocketNotifier* waiting_ = nullptr;
    QTimer* retry_ = nullptr;
    QPointer<QObject> owner_;
    std::function<void()> on_raise_;
    std::list<std::unique_ptr<t_connection>> connections_;
};

// Asks the listener at the socket file path to bring its window to the front and waits for its
// answer; true once it answered that it did. False when nobody listens there, when the listener
// is not this user's, or when no answer came within timeout_ms. A connection that the listener
// closes without answering (it holds as many as it takes) is tried again while time is left.
bool ask_to_raise(const std::string& path, int timeout_ms);

// The address of the socket file at path, for the listener and the tests' own peers. Returns
// the length to pass with it; 0 for a path too long for a socket's address.
socklen_t socket_address(const std::string& path, sockaddr_un& address);

// The folder of this user's raise sockets, with its trailing '/': "vellamoor/" in the user's
// runtime folder ($XDG_RUNTIME_DIR, which the system makes for the user alone), or
// /tmp/vellamoor-UID/ where there is none. make creates it (mode 0700) where it is missing.
// Empty when it is not a folder of this user's that nobody else may enter, or cannot be made.
std::string raise_socket_folder(bool make);

}  // namespace platform
