#include <csignal>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_program.h"
#include "tests/x_session.h"

namespace {

using test_support::read_file;
using test_support::temp_dir;
using test_support::x_program;

// The program runs in the user's locale from its own start: a settings file written with a
// decimal comma reads as numbers under a German locale, and is written back with commas.
TEST(RegionalStart, TheProgramReadsAndWritesRealsInTheUsersLocale) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    temp_dir dir;
    ASSERT_TRUE(test_support::install_program(dir));
    test_support::write_file(dir.file("vellamor.ini"),
                             "[Options]\r\nHints=0\r\n[Top Block]\r\nCentre X=0\r\nCentre Y=0\r\n"
                             "Pos X=-373,5\r\nPos Y=-208,25\r\nSize X=500,5\r\nSize Y=500,5\r\n");
    const test_support::scoped_env german("LC_ALL", "de_DE.UTF-8");
    x_program p(x, dir);
    ASSERT_TRUE(p.started());
    ASSERT_FALSE(p.wait_for_window(QStringLiteral("Vellamoor")).empty());
    p.send_signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit());
    const std::string ini = read_file(dir.file("vellamor.ini"));
    // The stored size was read, not replaced by the first start's 100, and keeps its comma.
    EXPECT_NE(ini.find("Size X=500,5"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Size Y=500,5"), std::string::npos) << ini;
}

}  // namespace
