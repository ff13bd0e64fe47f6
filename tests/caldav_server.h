#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>

namespace test_support {

// One request as the server logged it.
struct t_logged_request {
    std::string method;
    std::string path;
};

// A real CalDAV server for the tests and the benchmark, run on a free port of 127.0.0.1 with a
// folder of its own, and ended with the object (also when a test fails half-way). Its log tells
// which requests it saw.
class t_caldav_server {
public:
    virtual ~t_caldav_server() = default;

    // Starts the server and waits until it answers; false when it could not be had (the reason
    // is in error()). After a kill the server starts again on the same port and storage.
    virtual bool start() = 0;
    // Ends the server at once, as a crash would (SIGKILL).
    virtual void kill() = 0;
    // Ends the server gently and waits for it.
    virtual void stop() = 0;
    virtual bool running() const = 0;

    virtual const std::string& error() const = 0;
    virtual int port() const = 0;
    // "http://127.0.0.1:PORT" without a trailing slash.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
    // The server's name, for test names.
    virtual const char* name() const = 0;
    // The path of the calendar a sync makes when the settings name none.
    virtual std::string calendar_path() const = 0;
    // Whether the server checks the user's password (one that does not takes any).
    virtual bool checks_passwords() const = 0;

    // Every request the server logged since the last mark (or since it first started).
    virtual std::vector<t_logged_request> requests() const = 0;
    // How many of them used this method.
    std::size_t count(const std::string& method) const {
        std::size_t n = 0;
        for (const t_logged_request& r : requests())
            if (r.method == method) ++n;
        return n;
    }
    // Forgets the requests logged so far.
    virtual void mark() = 0;
};

// A port of 127.0.0.1 that is free at the moment; 0 when none could be had.
int free_loopback_port();

// The status of one request (with Depth: 0, and the user and password as "name:password" when
// given), or 0 when nothing answered within ten seconds.
int status_of_request(const QByteArray& method, const std::string& url,
                      const QByteArray& user_password = {});

// The servers the sync tests run against, by name: "radicale", "xandikos", or "davical" (one that
// scripts/interop runs, named by VELLAMOOR_DAVICAL_URL and the other variables it sets).
std::unique_ptr<t_caldav_server> make_caldav_server(const std::string& name);
// The names of the servers to run the sync tests against: Radicale and Xandikos, and DAViCal
// when scripts/interop runs one.
std::vector<std::string> caldav_servers();

}  // namespace test_support
