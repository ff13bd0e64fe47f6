#include <string>
#include <vector>

#include <QTest>
#include <gtest/gtest.h>

#include "app/sync/password_source.h"

namespace {

struct t_found {
    bool done = false;
    std::string password;
    std::string error;
};

t_found run_command(const std::string& command) {
    t_sync_settings settings;
    settings.server = "http://127.0.0.1:5232/";
    settings.user = "alice";
    settings.password_command = command;
    t_found found;
    find_password(settings, [&found](const std::string& password, const std::string& error) {
        found = {true, password, error};
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return found.done; }, 20000)) << command;
    return found;
}

// The password is the first line a command prints; a command that prints more than any
// password needs is ended and refused, whether its output has a line end or none, ends or not.
TEST(PasswordCommand, ThePasswordIsTheFirstLineOfAShortOutput) {
    struct t_case {
        std::string command;
        std::string password;
        std::string error;
    };
    const std::vector<t_case> cases = {
        {"printf \"wonderland\\nsecond line\\n\"", "wonderland", ""},
        {"printf \"wonderland\\r\\n\"", "wonderland", ""},
        {"printf wonderland", "wonderland", ""},
        // Just below the limit, without a line end: the whole is the password.
        {"sh -c \"head -c 4000 /dev/zero | tr '\\0' a\"", std::string(4000, 'a'), ""},
        {"head -c 100000000 /dev/zero", "", "printed more than 4 KiB"},
        {"sh -c \"yes | head -c 10000000\"", "", "printed more than 4 KiB"},
        {"sh -c \"printf wonderland; exit 3\"", "", "failed"},
        {"printf \"\\n\"", "", "printed no password"},
        // Never ends, and never stops printing.
        {"yes", "", "printed more than 4 KiB"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.command);
        const t_found found = run_command(c.command);
        ASSERT_EQ(found.password, c.password);
        ASSERT_NE(found.error.find(c.error), std::string::npos) << found.error;
        EXPECT_EQ(found.error.find("wonderland"), std::string::npos);
    }
}

}  // namespace
