#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

namespace test_support {

// One request as the server logged it.
struct t_logged_request {
    std::string method;
    std::string path;
};

// A real CalDAV server for the tests and the benchmark: Debian's Radicale, run on a free port of
// 127.0.0.1 with a storage folder of its own and a plain htpasswd file, and ended with the object
// (also when a test fails half-way). Its log tells which requests it saw.
class t_radicale_server {
public:
    // users: "name:password" lines of the htpasswd file.
    explicit t_radicale_server(std::vector<std::string> users = {"alice:wonderland"});
    ~t_radicale_server();
    t_radicale_server(const t_radicale_server&) = delete;
    t_radicale_server& operator=(const t_radicale_server&) = delete;

    // Starts the server and waits until it answers; false when it could not be had (the reason
    // is in error()). After a kill the server starts again on the same port and storage.
    bool start();
    // Ends the server at once, as a crash would (SIGKILL).
    void kill();
    // Ends the server gently and waits for it.
    void stop();
    bool running() const { return process_.state() != QProcess::NotRunning; }

    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" without a trailing slash.
    std::string url() const;
    // The folder the calendars are kept in.
    std::string storage() const;

    // Every request the server logged since the last mark (or since it first started).
    std::vector<t_logged_request> requests() const;
    // How many of them used this method.
    std::size_t count(const std::string& method) const;
    // Forgets the requests logged so far.
    void mark();

private:
    bool start_once();
    std::string log_text() const;

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool started_ = false;
    std::string error_;
    std::size_t mark_ = 0;
};

}  // namespace test_support
