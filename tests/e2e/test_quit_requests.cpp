#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_x.h"
#include "tests/small_disk.h"
#include "tests/test_support.h"
#include "tests/x_program.h"
#include "tests/x_session.h"

namespace {

using test_support::temp_dir;
using test_support::x_program;

class QuitRequest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
        ASSERT_TRUE(test_support::install_program(dir));
    }

    // The main window, once the program shows it, with the focus.
    std::string main_window(x_program& p) {
        const std::string window = p.wait_for_window(QStringLiteral("Vellamoor"));
        if (!window.empty()) p.activate(window);
        return window;
    }

    bool has(const std::string& name) { return test_support::file_exists(dir.file(name)); }
    std::string ini() { return test_support::read_file(dir.file("vellamor.ini")); }

    test_support::x_session x;
    temp_dir dir;
};

// A close signal while the Expiry Days error box or its prompt is showing ends the program
// through the close path: the settings are written and the exit status is 0.
TEST_F(QuitRequest, SignalEndsTheExpiryDaysDialogs) {
    const struct {
        int signo;
        bool at_prompt;  // false: at the error box
    } cases[] = {{SIGTERM, false}, {SIGTERM, true}, {SIGINT, false}, {SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signo << (c.at_prompt ? " at the prompt" : " at the error box"));
        QFile::remove(QString::fromStdString(dir.file("vellamor.ini")));
        x_program p(x, dir);
        ASSERT_TRUE(p.started());
        const std::string main = main_window(p);
        ASSERT_FALSE(main.empty());
        p.key(QStringLiteral("ctrl+e"));
        ASSERT_FALSE(p.wait_for_window(QStringLiteral("Expiry Days")).empty());
        p.key(QStringLiteral("ctrl+a"));
        p.type(QStringLiteral("abc"));
        p.key(QStringLiteral("Return"));
        // The box has the program's name as its title, as the main window has.
        const std::string box = p.wait_for_window(QStringLiteral("Vellamoor"), true, 20000, main);
        ASSERT_FALSE(box.empty());
        if (c.at_prompt) {
            p.activate(box);
            p.key(QStringLiteral("Return"));
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return p.wait_for_window(QStringLiteral("Vellamoor"), true, 0, main).empty() &&
                       !p.wait_for_window(QStringLiteral("Expiry Days"), true, 0).empty();
            }, 10000));
        }
        p.send_signal(c.signo);
        ASSERT_TRUE(p.wait_for_exit()) << "the program did not end";
        EXPECT_TRUE(p.exited_normally());
        EXPECT_EQ(p.exit_code(), 0);
        EXPECT_NE(ini().find("Expiry Days=7"), std::string::npos) << ini();
        EXPECT_TRUE(has("vellamor.dat"));
    }
}

// When the settings cannot be written at close: after a request to end the program nobody is
// asked, the error goes to standard error and the program ends by itself; after the user's own
// close the error shows, and the user's OK or a request then ends the program.
TEST_F(QuitRequest, FailedSettingsSaveEndsWithoutWaitingOnARequest) {
    // A directory in the settings file's place: it reads as no file and cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("vellamor.ini"))));
    const struct {
        const char* name;
        bool user_closes;  // Ctrl+X first, and the box shows
        bool signal_at_box;
    } cases[] = {{"SIGTERM", false, false}, {"Ctrl+X, then SIGTERM at the box", true, true},
                 {"Ctrl+X, then OK", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(dir.file("vellamor.dat")));
        x_program p(x, dir);
        ASSERT_TRUE(p.started());
        ASSERT_FALSE(main_window(p).empty());
        if (!c.user_closes) {
            p.send_signal(SIGTERM);
            ASSERT_TRUE(p.wait_for_exit()) << "the program waited after the request";
            EXPECT_NE(p.error_output().find("Unable to write to"), std::string::npos)
                << p.error_output();
        } else {
            p.key(QStringLiteral("ctrl+x"));
            const std::string box = p.wait_for_window(QStringLiteral("Error"));
            ASSERT_FALSE(box.empty());
            if (c.signal_at_box) {
                p.send_signal(SIGTERM);
            } else {
                p.activate(box);
                p.key(QStringLiteral("Return"));
            }
            ASSERT_TRUE(p.wait_for_exit()) << "the program did not end";
        }
        // The messages were saved before the settings were tried.
        EXPECT_TRUE(has("vellamor.dat"));
        EXPECT_TRUE(p.exited_normally());
        EXPECT_EQ(p.exit_code(), 0);
    }
}

// On a full disk the boxes that say so end on a close signal, and the program ends by itself:
// the entry that could not be saved, nor rescued beside the data file, is in the user's data
// folder, and standard error names the file.
TEST_F(QuitRequest, OnAFullDiskTheBoxesEndAndTheMessagesReachASecondPlace) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signo);
        temp_dir program;
        // Room for the program and its files, and a little more.
        const qint64 program_kb =
            QFileInfo(QStringLiteral(VELLAMOOR_BUILD_DIR "/vellamoor")).size() / 1024;
        test_support::small_disk disk(program.path(), static_cast<int>(program_kb) + 8 * 1024);
        if (!disk.ok()) GTEST_SKIP() << "no file system could be mounted (needs root)";
        ASSERT_TRUE(test_support::install_program(program));
        test_support::write_file(program.file("vellamor.ini"),
                                 test_support::settings_with_next_year_at_centre());
        temp_dir data;
        const test_support::scoped_env data_home("XDG_DATA_HOME", data.path().c_str());
        x_program p(x, program);
        ASSERT_TRUE(p.started());
        ASSERT_FALSE(main_window(p).empty());
        test_support::fill_disk(program.file("filler"));
        p.type(QStringLiteral("Dentist"));
        p.key(QStringLiteral("Return"));
        ASSERT_FALSE(p.wait_for_window(QStringLiteral("Error")).empty()) << "no box said so";
        p.send_signal(signo);
        ASSERT_TRUE(p.wait_for_exit()) << "the program waited after the request";
        EXPECT_TRUE(p.exited_normally());
        EXPECT_EQ(p.exit_code(), 0);
        const QStringList rescued = QDir(QString::fromStdString(data.file("vellamoor")))
                                        .entryList({QStringLiteral("vellamor.dat.unsaved-*")});
        ASSERT_EQ(rescued.size(), 1) << p.error_output();
        const std::string file = data.file("vellamoor/") + rescued[0].toStdString();
        EXPECT_NE(test_support::read_file(file).find(" Dentist\r\n"), std::string::npos);
        EXPECT_NE(p.error_output().find(file), std::string::npos) << p.error_output();
    }
}

// A request that comes while the program is still connecting to the display (before anything is
// loaded) ends it cleanly, writing nothing.
TEST_F(QuitRequest, RequestDuringStartUpEndsCleanly) {
    x.pause_server();
    x_program p(x, dir);
    ASSERT_TRUE(p.started());
    // The handler is in place once the process catches SIGTERM.
    const QString status = QStringLiteral("/proc/%1/status").arg(p.pid());
    const bool caught = QTest::qWaitFor([&] {
        QFile f(status);
        if (!f.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        return false;
    }, 3000);
    EXPECT_TRUE(caught) << "SIGTERM is not caught while the program starts";
    p.send_signal(SIGTERM);
    x.resume_server();
    ASSERT_TRUE(p.wait_for_exit()) << "the program did not end";
    EXPECT_TRUE(p.exited_normally());
    EXPECT_EQ(p.exit_code(), 0);
    EXPECT_FALSE(has("vellamor.ini"));
    EXPECT_FALSE(has("vellamor.bak"));
    EXPECT_FALSE(has("vellamor.dat"));
}

}  // namespace
