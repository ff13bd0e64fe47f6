#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTimer;

namespace platform {

// Listens on a local socket in the abstract namespace for other copies of the program that ask
// the running one to bring its window to the front. Such a name has no file and so no mode:
// anyone on the machine can connect, so the listener serves only processes of its own user and
// drops any other at once, before reading a byte. It holds no more than a few connections, each
// for a short while, and reads no more than a short line from each, so that no peer can grow its
// memory or keep its descriptors; it goes on listening after any failure.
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

    // Listens under name, calling on_raise on this thread for each request while owner exists.
    // False when the name is taken or the socket cannot be made.
    bool listen(const std::string& name, QObject* owner, std::function<void()> on_raise);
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
    // The notifiers, timers and the callbacks' context live under one anchor that goes first.
    std::unique_ptr<QObject> anchor_;
    QSocketNotifier* waiting_ = nullptr;
    QTimer* retry_ = nullptr;
    QPointer<QObject> owner_;
    std::function<void()> on_raise_;
    std::list<std::unique_ptr<t_connection>> connections_;
};

// Asks the listener under name to bring its window to the front and waits for its answer; true
// once it answered that it did. False when nobody listens there, when the listener is not this
// user's, or when no answer came within timeout_ms. A connection that the listener closes
// without answering (it holds as many as it takes) is tried again while time is left.
bool ask_to_raise(const std::string& name, int timeout_ms);

// The address of a name in the abstract namespace, for the listener and the tests' own peers.
// Returns the length to pass with it.
socklen_t abstract_address(const std::string& name, sockaddr_un& address);

}  // namespace platform
