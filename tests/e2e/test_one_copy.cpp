#include <csignal>
#include <map>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/e2e/program_under_x.h"

namespace {

using test_support::file_exists;
using test_support::program_under_x;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// Every file of a directory with its bytes and its modification time.
std::map<std::string, std::pair<std::string, qint64>> snapshot(const temp_dir& dir) {
    std::map<std::string, std::pair<std::string, qint64>> files;
    const QDir d(QString::fromStdString(dir.path()));
    for (const QFileInfo& info : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const std::string name = info.fileName().toStdString();
        files[name] = {read_file(dir.file(name)),
                       info.lastModified().toMSecsSinceEpoch()};
    }
    return files;
}

class OneCopyPerDirectory : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
        ASSERT_TRUE(test_support::install_program(program));
        write_file(program.file("vellamor.ini"), test_support::settings_with_next_year_at_centre());
    }

    test_support::x_session x;
    temp_dir program;
};

// A second copy started on the same directory leaves every file alone, brings the running
// copy's window back to the front and ends; the message the running copy holds survives.
TEST_F(OneCopyPerDirectory, ASecondCopyLeavesTheFilesToTheRunningOne) {
    program_under_x a(x, program);
    ASSERT_TRUE(a.start());
    const std::string a_window = a.wait_for_window();
    ASSERT_FALSE(a_window.empty());
    ASSERT_TRUE(a.enter(a_window, "kept by A"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return read_file(program.file("vellamor.dat")).find(" kept by A\r\n") != std::string::npos;
    }, 10000));
    // A window out of sight, to see it come back.
    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"),
                                      QString::fromStdString(a_window)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.visible_window().empty(); }, 10000));

    const auto before = snapshot(program);
    program_under_x b(x, program);
    ASSERT_TRUE(b.start());
    // B tells the user in a box of its own, and A's window is on the screen again.
    const std::string box = b.wait_for_window();
    ASSERT_FALSE(box.empty()) << "the second copy showed nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.visible_window().empty(); }, 10000)) << "A was not raised";
    EXPECT_NE(box, a_window);
    ASSERT_TRUE(b.enter(box, ""));
    ASSERT_TRUE(b.process.waitForFinished(10000)) << "the second copy did not end";
    EXPECT_EQ(b.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(snapshot(program), before);

    // A still runs on its files and saves its message at the end.
    EXPECT_EQ(a.process.state(), QProcess::Running);
    ASSERT_TRUE(a.stop_with(SIGTERM));
    EXPECT_NE(read_file(program.file("vellamor.dat")).find(" kept by A\r\n"), std::string::npos);
    // The lock goes with the copy that held it.
    EXPECT_FALSE(file_exists(program.file("vellamor.lock")));
}

// The second copy's box ends on a request to end the program, as every box does: the copy
// ends at once with status 0 and the running copy goes on.
TEST_F(OneCopyPerDirectory, TheSecondCopysBoxEndsOnACloseSignal) {
    program_under_x a(x, program);
    ASSERT_TRUE(a.start());
    ASSERT_FALSE(a.wait_for_window().empty());
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signo);
        program_under_x b(x, program);
        ASSERT_TRUE(b.start());
        ASSERT_FALSE(b.wait_for_window().empty()) << "the second copy showed nothing";
        ::kill(static_cast<pid_t>(b.process.processId()), signo);
        ASSERT_TRUE(b.process.waitForFinished(10000)) << "the box outlived the signal";
        EXPECT_EQ(b.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(b.process.exitCode(), 0);
        EXPECT_EQ(a.process.state(), QProcess::Running);
    }
    ASSERT_TRUE(a.stop_with(SIGTERM));
}

// A copy that was killed leaves its lock file behind; the next copy takes it over and runs.
TEST_F(OneCopyPerDirectory, ALockLeftByAKilledCopyIsTakenOver) {
    {
        program_under_x a(x, program);
        ASSERT_TRUE(a.start());
        ASSERT_FALSE(a.wait_for_window().empty());
        ASSERT_TRUE(file_exists(program.file("vellamor.lock")));
        ASSERT_TRUE(a.stop_with(SIGKILL));
    }
    ASSERT_TRUE(file_exists(program.file("vellamor.lock")));
    QFile::remove(QString::fromStdString(program.file("vellamor.ini")));

    program_under_x b(x, program);
    ASSERT_TRUE(b.start());
    ASSERT_FALSE(b.wait_for_window().empty());
    // The lock file names its new owner.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return read_file(program.file("vellamor.lock")) == b.pid().toStdString() + "\n";
    }, 10000));
    EXPECT_EQ(b.process.state(), QProcess::Running);
    ASSERT_TRUE(b.stop_with(SIGTERM));
    EXPECT_EQ(b.process.exitCode(), 0);
    // It ran as the owner: it wrote its settings at the end.
    EXPECT_TRUE(file_exists(program.file("vellamor.ini")));
}

// In a folder where no file can be made but the program's files can be written, a second copy
// once ran beside the first, and the one that closed last wiped what the other had saved. The
// copies run as a user whom the folder's permissions stop (the test runs them as "nobody" when
// it runs as root).
TEST_F(OneCopyPerDirectory, AFolderWithoutRoomForALockFileStillHoldsOneCopy) {
    for (const char* name : {"vellamor.dat", "vellamor.bak", "vellamor.log", "vellamor.ini"}) {
        if (!file_exists(program.file(name))) write_file(program.file(name), "");
        ASSERT_EQ(::chmod(program.file(name).c_str(), 0666), 0);
    }
    ASSERT_EQ(::chmod(program.path().c_str(), 0755), 0);
    ASSERT_TRUE(test_support::lock_folder(program.path()));
    temp_dir home_a, home_b;

    program_under_x a(x, program);
    ASSERT_TRUE(a.run_unprivileged(home_a));
    ASSERT_TRUE(a.start());
    const std::string a_window = a.wait_for_window();
    ASSERT_FALSE(a_window.empty());
    ASSERT_TRUE(a.enter(a_window, "kept by A"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return read_file(program.file("vellamor.dat")).find(" kept by A\r\n") != std::string::npos;
    }, 10000));

    const auto before = snapshot(program);
    program_under_x b(x, program);
    ASSERT_TRUE(b.run_unprivileged(home_b));
    ASSERT_TRUE(b.start());
    // B only tells the user, in a box that Enter closes, and ends.
    const std::string box = b.wait_for_window();
    ASSERT_FALSE(box.empty()) << "the second copy showed nothing";
    ASSERT_TRUE(b.enter(box, ""));
    EXPECT_TRUE(b.process.waitForFinished(10000)) << "the second copy runs on the same files";
    EXPECT_EQ(snapshot(program), before);

    EXPECT_EQ(a.process.state(), QProcess::Running);
    ASSERT_TRUE(a.stop_with(SIGTERM));
    EXPECT_NE(read_file(program.file("vellamor.dat")).find(" kept by A\r\n"), std::string::npos);
    EXPECT_FALSE(file_exists(program.file("vellamor.lock")));
    test_support::unlock_folder(program.path());
}

}  // namespace
