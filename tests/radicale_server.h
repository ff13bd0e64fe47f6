#pragma once

#include <string>
#include <vector>

#include "tests/process_server.h"

namespace test_support {

// Debian's Radicale, with a storage folder of its own and a plain htpasswd file.
class t_radicale_server : public t_process_server {
public:
    // users: "name:password" lines of the htpasswd file.
    explicit t_radicale_server(std::vector<std::string> users = {"alice:wonderland"});

    const char* name() const override { return "radicale"; }
    std::string calendar_path() const override { return "/alice/vellamoor/"; }
    bool checks_passwords() const override { return true; }
    // The folder the calendars are kept in.
    std::string storage() const;

private:
    t_launch launch() override;
    const QRegularExpression& request_line() const override;
};

}  // namespace test_support
