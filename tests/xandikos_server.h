#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/caldav_server.h"

namespace test_support {

// Debian's Xandikos, serving a folder of its own with the principal /alice/ (its calendars under
// /alice/calendars/). It takes any password: it leaves that to a proxy in front of it.
class t_xandikos_server : public t_caldav_server {
public:
    t_xandikos_server();
    ~t_xandikos_server() override;
    t_xandikos_server(const t_xandikos_server&) = delete;
    t_xandikos_server& operator=(const t_xandikos_server&) = delete;

    bool start() override;
    void kill() override;
    void stop() override;
    bool running() const override { return process_.state() != QProcess::NotRunning; }

    const std::string& error() const override { return error_; }
    int port() const override { return port_; }
    const char* name() const override { return "xandikos"; }
    std::string calendar_path() const override { return "/alice/calendars/vellamoor/"; }
    bool checks_passwords() const override { return false; }

    std::vector<t_logged_request> requests() const override;
    void mark() override;

private:
    bool start_once();
    std::string log_text() const;
    std::string settled_log() const;

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool started_ = false;
    std::string error_;
    std::size_t mark_ = 0;
};

}  // namespace test_support
