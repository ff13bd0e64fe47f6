/*
 * Runs a server program as a child process and learns from its log file both when it is ready and
 * what it was asked. start() repeats start_once() until the ready text shows up, and requests()
 * later parses the same file from the offset that mark() saved. The log is opened for appending,
 * so it spans restarts and saved offsets stay valid.
 */
#include "tests/process_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace test_support {

t_process_server::~t_process_server() { kill(); }

bool t_process_server::start() {
    if (!dir_.isValid()) return false;
    if (running()) return true;
    // Another program may take a free port between the probe and the server's start: then the
    // server ends at once, and another port is tried. A restart keeps its port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (port_ == 0) port_ = free_loopback_port();
        if (port_ != 0 && start_once()) {
            started_ = true;
            return true;
        }
        // Before the first success each round probes a new port; after it, all five attempts reuse
        // the old one.
        if (!started_) port_ = 0;
    }
    return false;
}

bool t_process_server::start_once() {
    const t_launch l = launch();
    if (l.program.isEmpty()) return false;
    // A restart appends to a log that already holds the ready text of the earlier run. With 900
    // bytes there, the search begins at 900 and only the new run's line counts.
    const std::size_t log_before = log_text().size();
    if (l.output_too) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(dir_.filePath("log"), QIODevice::Append);
    } else {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(dir_.filePath("log"), QIODevice::Append);
    }
    // Unbuffered, so that the log says at once that the server listens and what it was asked.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.start(l.program, l.arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = "cannot start " + l.program.toStdString() + " (is its Debian package installed?)";
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // A server that ended, say because its port was taken, fails here at once instead of after
        // 20 seconds.
        if (process_.state() == QProcess::NotRunning) break;
        if (log_text().find(l.ready, log_before) != std::string::npos) return true;
        QThread::msleep(20);
    }
    error_ = "the server did not start: " + log_text().substr(log_before);
    kill();
    return false;
}

void t_process_server::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

void t_process_server::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) kill();
}

std::string t_process_server::log_text() const {
    QFile f(dir_.filePath("log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

std::string t_process_server::settled_log() const {
    std::string text = log_text();
    if (!logs_late()) return text;
    // Four equal sizes in a row, about 80 ms of silence, count as settled; any growth sets the
    // count back to 0. After 150 rounds, about 3 seconds, the text is returned as it is.
    for (int still = 0, round = 0; still < 4 && round < 150; ++round) {
        QThread::msleep(20);
        std::string again = log_text();
        still = again.size() == text.size() ? still + 1 : 0;
        text = std::move(again);
    }
    return text;
}

std::vector<t_logged_request> t_process_server::requests() const {
    std::vector<t_logged_request> out;
    const std::string text = settled_log();
    // substr throws when its start lies past the end, as it would if the log could not be read;
    // the min gives an empty tail instead.
    const QString tail = QString::fromStdString(text.substr(std::min(mark_, text.size())));
    for (auto it = request_line().globalMatch(tail); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toStdString(), path_of(m.captured(2))});
    }
    return out;
}

// Waiting for the log to settle keeps late lines of earlier requests before the mark.
void t_process_server::mark() { mark_ = settled_log().size(); }

}  // namespace test_support
