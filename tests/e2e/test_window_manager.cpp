/*
 * Starts the installed program on an X display with a window manager, finds its visible window by
 * process id, then sends SIGTERM and checks the exit and the settings file.
 */
#include <csignal>

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::temp_dir;

// The installed program's main window appears, framed by the window manager, and a SIGTERM
// still ends the program cleanly there.
TEST(UnderAWindowManager, MainWindowAppearsAndSigtermEndsTheProgram) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    temp_dir program;
    ASSERT_TRUE(test_support::install_program(program));

    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start(QString::fromStdString(program.file("vellamoor")), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    const QString pid = QString::number(p.processId());
    std::string window;
    // A started process may not have a window yet, so the search is repeated until xdotool prints
    // an id.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        window = x.run(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), pid});
        return !window.empty();
    }, 20000));
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    // Death by the signal itself would give CrashExit, so NormalExit shows that the program
    // handled SIGTERM.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(test_support::file_exists(program.file("vellamor.ini")));
}

}  // namespace
