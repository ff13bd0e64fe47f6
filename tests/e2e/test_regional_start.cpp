#include <csignal>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_program.h"
#include "tests/x_session.h"

namespace {

using test_support::install_program;
using test_support::read_file;
using test_support::t_program_result;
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

// The value of key in the settings file's text, as written.
std::string value_of(const std::string& ini, const std::string& key) {
    const std::size_t at = ini.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 2;
    return ini.substr(start, ini.find_first_of("\r\n", start) - start);
}

double number_of(const std::string& ini, const std::string& key) {
    std::string text = value_of(ini, key);
    for (char& c : text)
        if (c == ',') c = '.';
    return std::stod(text);
}

// A view at day level, as a run of the window leaves it in the settings file: written with the
// separator of one locale, it is read the same by a run in the other, and written back with the
// reader's separator.
TEST(RegionalStart, AViewSavedInOneLocaleIsRestoredInTheOther) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    struct t_case {
        const char* writer;
        const char* reader;
        const char* reader_point;
    };
    for (const t_case& c : {t_case{"de_DE.UTF-8", "en_US.UTF-8", "."},
                            t_case{"en_US.UTF-8", "de_DE.UTF-8", ","}}) {
        SCOPED_TRACE(std::string(c.writer) + " then " + c.reader);
        temp_dir dir;
        ASSERT_TRUE(install_program(dir));
        const std::string point = c.reader_point[0] == '.' ? "," : ".";
        test_support::write_file(dir.file("vellamor.ini"),
                                 "[Options]\r\nHints=0\r\n[Top Block]\r\nCentre X=0\r\n"
                                 "Centre Y=0\r\nPos X=-2400" + point + "25\r\nPos Y=-2300" +
                                     point + "5\r\nSize X=4800" + point + "75\r\nSize Y=4800" +
                                     point + "75\r\n");
        for (const char* locale : {c.writer, c.reader}) {
            const test_support::scoped_env env("LC_ALL", locale);
            x_program p(x, dir);
            ASSERT_TRUE(p.started());
            ASSERT_FALSE(p.wait_for_window(QStringLiteral("Vellamoor")).empty());
            p.send_signal(SIGTERM);
            ASSERT_TRUE(p.wait_for_exit());
        }
        const std::string ini = read_file(dir.file("vellamor.ini"));
        // The size was read by both runs; the position moved with the centre of the calendar
        // area only, which the first repaint takes over.
        EXPECT_EQ(value_of(ini, "Size X"), std::string("4800") + c.reader_point + "75") << ini;
        EXPECT_EQ(value_of(ini, "Size Y"), std::string("4800") + c.reader_point + "75") << ini;
        EXPECT_DOUBLE_EQ(number_of(ini, "Pos X") - number_of(ini, "Centre X"), -2400.25) << ini;
        EXPECT_DOUBLE_EQ(number_of(ini, "Pos Y") - number_of(ini, "Centre Y"), -2300.5) << ini;
    }
}

// --pdf prints the view the settings file keeps whatever the locale it was written in: the
// heading is that of the stored view, the same for both separators, and not the first start's.
TEST(RegionalStart, ThePdfShowsTheStoredViewInEveryLocale) {
    temp_dir dir;
    ASSERT_TRUE(install_program(dir));
    const auto heading = [&dir](const char* ini) {
        if (ini)
            test_support::write_file(dir.file("vellamor.ini"), ini);
        else
            std::remove(dir.file("vellamor.ini").c_str());
        const t_program_result r = test_support::run_without_display(
            dir, {QStringLiteral("--pdf"), QString::fromStdString(dir.file("view.pdf"))},
            dir.path(), 60000);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // "... (HEADING; PAPER)"
        const std::size_t open = r.out.find(" ("), end = r.out.rfind(';');
        return open == std::string::npos || end == std::string::npos || end < open
                   ? r.out
                   : r.out.substr(open + 2, end - open - 2);
    };
    // A month at the centre of a 500 x 500 area.
    const char* const comma =
        "[Top Block]\nCentre X=250\nCentre Y=250\nPos X=-600,5\nPos Y=-400,25\n"
        "Size X=1500,5\nSize Y=1500,5\n";
    const char* const point =
        "[Top Block]\nCentre X=250\nCentre Y=250\nPos X=-600.5\nPos Y=-400.25\n"
        "Size X=1500.5\nSize Y=1500.5\n";
    for (const char* locale : {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const test_support::scoped_env env("LC_ALL", locale);
        const std::string first_start = heading(nullptr);
        const std::string from_comma = heading(comma);
        EXPECT_EQ(from_comma, heading(point));
        EXPECT_NE(from_comma, first_start);
    }
}

// A user who asks for US paper by LC_PAPER alone, in a German locale, gets it in the PDF.
TEST(RegionalStart, ThePdfIsOnThePaperLcPaperNames) {
    temp_dir dir;
    ASSERT_TRUE(install_program(dir));
    const test_support::scoped_env lang("LANG", "de_DE.UTF-8");
    const test_support::scoped_env paper("LC_PAPER", "en_US.UTF-8");
    const test_support::scoped_env all("LC_ALL", "");
    const t_program_result r = test_support::run_without_display(
        dir, {QStringLiteral("--pdf"), QString::fromStdString(dir.file("view.pdf"))}, dir.path(),
        60000);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // "Letter landscape", in the language of the locale.
    EXPECT_NE(r.out.find("; Letter "), std::string::npos) << r.out;
}

}  // namespace
