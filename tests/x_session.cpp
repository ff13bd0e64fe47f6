/*
 * Brings up a private display in a chain: the constructor starts Xvfb, reads its display number
 * from a pipe, starts openbox on that display and waits for a marker file. ok_ is set only at the
 * end of this chain, so after any early return ok() stays false. The remaining methods either give
 * commands an environment built from display_ or signal the Xvfb process. The destructor resumes a
 * stopped server, then ends openbox before the server it is connected to.
 */
#include "tests/x_session.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QStandardPaths>

namespace test_support {

namespace {

// Reads the display number Xvfb writes to its -displayfd pipe once it accepts clients.
std::string read_display_number(int fd, int timeout_ms) {
    // The number may arrive in pieces, so they are collected up to the newline; after a timeout
    // whatever came so far is returned.
    std::string number;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeout_ms) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 100 ms brings the loop back to its time check even when nothing
        // arrives.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Zero is end of file, as when Xvfb exits without reporting a number.
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
        if (number.find('\n') != std::string::npos) break;
    }
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    return number;
}

}  // namespace

x_session::x_session(int width, int height) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Xvfb writes its display number to descriptor 3 once it accepts clients.
    const int write_fd = fds[1];
    // This runs in the child between fork and exec. A process group of its own keeps a Ctrl+C in
    // the test's terminal from reaching the server.
    xvfb_.setChildProcessModifier([write_fd] {
        ::dup2(write_fd, 3);
        ::setpgid(0, 0);
    });
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    xvfb_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The parent's write end is closed right after the start; left open, it would keep the reader
    // from seeing end of file when Xvfb dies.
    xvfb_.start();
    ::close(write_fd);
    if (!xvfb_.waitForStarted(10000)) {
        ::close(fds[0]);
        return;
    }
    const std::string number = read_display_number(fds[0], 20000);
    ::close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;

    // openbox runs its --startup command once it manages the screen.
    const QString ready = dir_.filePath(QStringLiteral("wm-ready"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
    // Without this variable openbox does not contact the session manager of the surrounding
    // desktop.
    env.remove(QStringLiteral("SESSION_MANAGER"));
    wm_.setProcessEnvironment(env);
    wm_.setProgram(QStringLiteral("openbox"));
    wm_.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                      QStringLiteral("touch ") + ready});
    wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_.start();
    if (!wm_.waitForStarted(10000)) return;
    ok_ = QTest::qWaitFor([&] { return QFile::exists(ready); }, 20000);
}

x_session::~x_session() {
    // A stopped server would only end at the hard kill.
    resume_server();
    for (QProcess* p : {&wm_, &xvfb_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        // Each process gets five seconds to obey the polite request before it is killed.
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QProcessEnvironment x_session::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// An empty result is ambiguous: a command that succeeds without printing anything gives it too.
std::string x_session::run(const QString& program, const QStringList& args, int timeout_ms) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    if (!p.waitForFinished(timeout_ms) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

void x_session::kill_server() {
    if (xvfb_.state() == QProcess::NotRunning) return;
    xvfb_.kill();
    xvfb_.waitForFinished(5000);
}

void x_session::pause_server() {
    // The state check matters: processId() is 0 for a process that is not running, and kill() with
    // 0 would stop the test's own process group.
    if (xvfb_.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(xvfb_.processId()), SIGSTOP);
}

void x_session::resume_server() {
    if (xvfb_.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(xvfb_.processId()), SIGCONT);
}

}  // namespace test_support
