#pragma once

#include <csignal>
#include <string>

#include <QTest>
#include <unistd.h>

#include <QProcess>

#include "tests/child_process.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace test_support {

// The settings of a program directory whose first view has the year after this one under the
// window centre, large enough for the edit line to take entries there.
inline std::string settings_with_next_year_at_centre() {
    // At size 500 the next year's block is the top right cell of the "Years" block; its middle
    // lies at (373, 208) from the block's corner.
    return "[Options]\r\nHints=0\r\nBitmapped Background=0\r\n"
           "[Top Block]\r\nCentre X=0\r\nCentre Y=0\r\nPos X=-373\r\nPos Y=-208\r\n"
           "Size X=500\r\nSize Y=500\r\n";
}

// One run of the installed program on an X session of the test's own; the process is killed
// at the end if it still runs.
class program_under_x {
public:
    program_under_x(const x_session& x, const temp_dir& dir) : x_(x) {
        process.setProcessEnvironment(x.environment());
        process.setProgram(QString::fromStdString(dir.file("vellamoor")));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~program_under_x() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
    program_under_x(const program_under_x&) = delete;
    program_under_x& operator=(const program_under_x&) = delete;

    // Makes the program run as the user "nobody" when the test runs as root (as another user,
    // it runs as that user), with home, given to that user, as its home and runtime folder.
    bool run_unprivileged(const temp_dir& home) {
        if (::geteuid() == 0 && ::chown(home.path().c_str(), 65534, 65534) != 0) return false;
        QProcessEnvironment env = process.processEnvironment();
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.path()));
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] {
            if (!become_unprivileged()) ::_exit(127);
        });
        return true;
    }

    bool start() {
        process.start();
        return process.waitForStarted(10000);
    }
    QString pid() const { return QString::number(process.processId()); }

    // The process's window that is on the screen now, or "" when it has none.
    std::string visible_window() const {
        return x_.run(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--pid"), pid()});
    }
    // Waits until the process shows a window and returns it ("" when none came).
    std::string wait_for_window(int timeout_ms = 20000) const {
        std::string window;
        (void)QTest::qWaitFor([&] {
            window = visible_window();
            // More than one window id comes one per line; the first will do.
            window = window.substr(0, window.find('\n'));
            return !window.empty();
        }, timeout_ms);
        return window;
    }
    // Makes the window the active one and types text into it, then Enter.
    bool enter(const std::string& window, const std::string& text) const {
        const QString w = QString::fromStdString(window);
        const QString xdotool = QStringLiteral("xdotool");
        x_.run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), w});
        if (!text.empty())
            x_.run(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
                             QString::fromStdString(text)});
        // run() tells success only by output, so the shell adds some.
        const std::string done = x_.run(QStringLiteral("sh"),
                                        {QStringLiteral("-c"), QStringLiteral("xdotool key Return && echo ok")});
        return done == "ok";
    }
    // Sends signo and waits for the end; true when the process ended.
    bool stop_with(int signo, int timeout_ms = 10000) {
        ::kill(static_cast<pid_t>(process.processId()), signo);
        return process.waitForFinished(timeout_ms);
    }

    QProcess process;

private:
    const x_session& x_;
};

}  // namespace test_support
