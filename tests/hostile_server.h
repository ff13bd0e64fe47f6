#pragma once

#include <map>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

namespace test_support {

// What the hostile server is told to do (tests/hostile_server.py says how it reads it).
struct t_hostile_scenario {
    struct t_event {
        std::string href;  // as the listing writes it, XML character references and all
        std::string etag;  // the same
        std::string body;
        // Replaces token in the body by text repeated count times, so that a large body need
        // not cross the command line or be held twice.
        std::string token, text;
        long long count = 0;
    };
    struct t_rule {
        std::string method = "*";
        std::string path = "*";
        int status = 200;
        std::map<std::string, std::string> headers;
        std::string body;
        // The body goes out one byte at a time, this many milliseconds apart.
        int trickle_ms = 0;
        // How many requests the rule answers; -1 for every one.
        int times = -1;
    };

    // Any address of 127.0.0.0/8.
    std::string host = "127.0.0.1";
    std::string calendar = "/cal/";
    std::vector<t_event> events;
    std::vector<t_rule> rules;

    std::string json() const;
};

// One request as the server logged it.
struct t_hostile_request {
    std::string method;
    std::string path;
    std::string host;    // the Host header
    std::string server;  // the address and port that took the request
    bool authorization = false;
    std::map<std::string, std::string> headers;  // every header but Authorization
};

// The scriptable server of tests/hostile_server.py on a free port of its loopback address,
// run by Debian's /usr/bin/python3 and ended with the object (also when a test fails half-way:
// the server ends by itself once its standard input closes).
class t_hostile_server {
public:
    explicit t_hostile_server(t_hostile_scenario scenario);
    ~t_hostile_server();
    t_hostile_server(const t_hostile_server&) = delete;
    t_hostile_server& operator=(const t_hostile_server&) = delete;

    // Starts the server and waits for its port; false when it could not be had (see error()).
    bool start();
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "http://HOST:PORT" without a trailing slash.
    std::string url() const;
    // The calendar's address: url() and the calendar's path.
    std::string calendar_url() const { return url() + scenario_.calendar; }

    // Every request so far, in the order the server took them.
    std::vector<t_hostile_request> requests() const;

private:
    t_hostile_scenario scenario_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    std::string error_;
};

}  // namespace test_support
