#pragma once

#include "tests/process_server.h"

namespace test_support {

// Debian's Xandikos, serving a folder of its own with the principal /alice/ (its calendars under
// /alice/calendars/). It takes any password: it leaves that to a proxy in front of it.
class t_xandikos_server : public t_process_server {
public:
    t_xandikos_server();

    const char* name() const override { return "xandikos"; }
    std::string calendar_path() const override { return "/alice/calendars/vellamoor/"; }
    bool checks_passwords() const override { return false; }

private:
    t_launch launch() override;
    const QRegularExpression& request_line() const override;
    // The server logs a request once it has answered it.
    bool logs_late() const override { return true; }
    std::string path_of(const QString& logged) const override;
};

}  // namespace test_support
