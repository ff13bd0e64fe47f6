#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/caldav_server.h"

namespace test_support {

// Debian's Radicale, with a storage folder of its own and a plain htpasswd file.
class t_radicale_server : public t_caldav_server {
public:
    // users: "name:password" lines of the htpasswd file.
    explicit t_radicale_server(std::vector<std::string> users = {"alice:wonderland"});
    ~t_radicale_server() override;
    t_radicale_server(const t_radicale_server&) = delete;
    t_radicale_server& operator=(const t_radicale_server&) = delete;

    bool start() override;
    void kill() override;
    void stop() override;
    bool running() const override { return process_.state() != QProcess::NotRunning; }

    const std::string& error() const override { return error_; }
    int port() const override { return port_; }
    const char* name() const override { return "radicale"; }
    std::string calendar_path() const override { return "/alice/vellamoor/"; }
    bool checks_passwords() const override { return true; }
    // The folder the calendars are kept in.
    std::string storage() const;

    std::vector<t_logged_request> requests() const override;
    void mark() override;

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
