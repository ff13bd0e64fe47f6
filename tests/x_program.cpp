/*
 * Starts the installed program on an X session and drives it from outside through xdotool, with
 * QProcess watching over its life. A test finds a window by title, activates it, and then sends
 * keys or text, which go to whatever has the focus. The session is held by reference and has to
 * outlive the object.
 */
#include "tests/x_program.h"

#include <csignal>

#include <QTest>
#include <QRegularExpression>

namespace test_support {

x_program::x_program(const x_session& x, const temp_dir& dir) : x_(x) {
    process_.setProcessEnvironment(x.environment());
    // Standard output goes straight to the test's own, while standard error stays readable for
    // error_output().
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process_.start(QString::fromStdString(dir.file("vellamoor")), {});
    started_ = process_.waitForStarted(10000);
}

x_program::~x_program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

std::string x_program::wait_for_window(const QString& title, bool only_visible,
                                       int timeout_ms, const std::string& other_than) const {
    QStringList args{QStringLiteral("search")};
    if (only_visible) args << QStringLiteral("--onlyvisible");
    // The pattern is anchored only at the start, so a longer title matches as well; the
    // getwindowname check drops it.
    args << QStringLiteral("--pid") << QString::number(pid()) << QStringLiteral("--name")
         << QStringLiteral("^%1$").arg(QRegularExpression::escape(title));
    std::string window;
    (void)QTest::qWaitFor([&] {
        window.clear();
        // xdotool also matches the name against the window class (the application name), so
        // each match is checked; several matches come one per line.
        const QString found = QString::fromStdString(x_.run(QStringLiteral("xdotool"), args));
        for (const QString& id : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (id.toStdString() == other_than) continue;
            if (x_.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}) !=
                title.toStdString())
                continue;
            window = id.toStdString();
            break;
        }
        return !window.empty();
    }, timeout_ms);
    return window;
}

QSize x_program::client_size(const std::string& window) const {
    const std::string shell =
        x_.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                           QStringLiteral("--shell"), QString::fromStdString(window)});
    // -1 marks a line that did not come. WIDTH=640 gives 640, as mid(6) skips the name and the
    // equals sign.
    int w = -1;
    int h = -1;
    for (const QString& line : QString::fromStdString(shell).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("WIDTH="))) w = line.mid(6).toInt();
        if (line.startsWith(QStringLiteral("HEIGHT="))) h = line.mid(7).toInt();
    }
    return w < 0 || h < 0 ? QSize() : QSize(w, h);
}

void x_program::activate(const std::string& window) const {
    x_.run(QStringLiteral("xdotool"),
           {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromStdString(window)});
}

void x_program::key(const QString& keys) const {
    x_.run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void x_program::type(const QString& text) const {
    x_.run(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
}

void x_program::send_signal(int signo) const {
    // Without a running process pid() is 0, and kill would signal the test's own process group.
    if (process_.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(pid()), signo);
}

bool x_program::wait_for_exit(int timeout_ms) {
    // waitForFinished returns false for a process that has already ended, so the state is asked
    // first.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeout_ms);
}

bool x_program::exited_normally() const {
    // exitStatus is NormalExit before the end too, so the state has to be checked with it.
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
}

}  // namespace test_support

namespace test_support {

std::string x_program::error_output() {
    // Reading empties the QProcess buffer, so the pieces are collected and each call returns
    // everything so far.
    error_output_ += process_.readAllStandardError().toStdString();
    return error_output_;
}

}  // namespace test_support
