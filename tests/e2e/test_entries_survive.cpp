#include <csignal>

#include <QTest>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_x.h"

namespace {

using test_support::program_under_x;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// How the program dies after the entry: killed outright, or left without its X server, where
// the platform plugin ends the process on the broken connection.
enum class death { sigkill, x_server_gone };

class EntriesSurviveTheProcess : public testing::TestWithParam<death> {};

// A confirmed entry is in the data file within a few seconds, and stays there whatever ends
// the program afterwards.
TEST_P(EntriesSurviveTheProcess, AnEntryIsInTheDataFileBeforeTheProgramDies) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    temp_dir program;
    ASSERT_TRUE(test_support::install_program(program));
    write_file(program.file("vellamor.ini"), test_support::settings_with_next_year_at_centre());
    const std::string dat = program.file("vellamor.dat");
    const auto saved = [&] { return read_file(dat).find(" Dentist at nine\r\n") != std::string::npos; };

    program_under_x p(x, program);
    ASSERT_TRUE(p.start());
    const std::string window = p.wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(p.enter(window, "Dentist at nine"));
    // The log has the entry at once; the data file follows within about a second.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return read_file(program.file("vellamor.log")).find("Dentist at nine") != std::string::npos;
    }, 10000)) << "the entry was not made";
    EXPECT_TRUE(QTest::qWaitFor(saved, 3000)) << read_file(dat);

    if (GetParam() == death::sigkill) {
        ASSERT_TRUE(p.stop_with(SIGKILL));
    } else {
        x.kill_server();
        ASSERT_TRUE(p.process.waitForFinished(10000)) << "the program outlived its X server";
    }
    EXPECT_TRUE(saved()) << read_file(dat);
}

INSTANTIATE_TEST_SUITE_P(Deaths, EntriesSurviveTheProcess,
                         testing::Values(death::sigkill, death::x_server_gone),
                         [](const testing::TestParamInfo<death>& param_info) {
                             return param_info.param == death::sigkill ? "Sigkill" : "XServerGone";
                         });

}  // namespace
