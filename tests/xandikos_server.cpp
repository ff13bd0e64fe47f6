#include "tests/xandikos_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace test_support {

t_xandikos_server::t_xandikos_server() {
    if (!dir_.isValid()) error_ = "cannot make the server's folder";
}

t_xandikos_server::~t_xandikos_server() { kill(); }

bool t_xandikos_server::start() {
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
        if (!started_) port_ = 0;
    }
    return false;
}

bool t_xandikos_server::start_once() {
    const std::size_t log_before = log_text().size();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(dir_.filePath("log"), QIODevice::Append);
    // Unbuffered, so that the log says at once that the server listens and what it was asked.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral("/usr/bin/xandikos"),
                   {QStringLiteral("-d"), dir_.filePath("storage"), QStringLiteral("-l"),
                    QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
                    QStringLiteral("--current-user-principal"), QStringLiteral("/alice/"),
                    QStringLiteral("--autocreate")});
    if (!process_.waitForStarted(10000)) {
        error_ = "cannot start /usr/bin/xandikos (is the xandikos package installed?)";
        return false;
    }
    const std::string ready = "Running on http://127.0.0.1:" + std::to_string(port_);
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (process_.state() == QProcess::NotRunning) break;
        if (log_text().find(ready, log_before) != std::string::npos) return true;
        QThread::msleep(20);
    }
    error_ = "the server did not start: " + log_text().substr(log_before);
    kill();
    return false;
}

void t_xandikos_server::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

void t_xandikos_server::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) kill();
}

std::string t_xandikos_server::log_text() const {
    QFile f(dir_.filePath("log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

std::vector<t_logged_request> t_xandikos_server::requests() const {
    static const QRegularExpression line(
        QStringLiteral("aiohttp\\.access:[^\"]*\"([A-Z]+) ([^ \"]*) HTTP/"));
    std::vector<t_logged_request> out;
    const std::string text = settled_log();
    const QString tail = QString::fromStdString(text.substr(std::min(mark_, text.size())));
    for (auto it = line.globalMatch(tail); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toStdString(),
                       QUrl::fromPercentEncoding(m.captured(2).toUtf8()).toStdString()});
    }
    return out;
}

void t_xandikos_server::mark() { mark_ = settled_log().size(); }

std::string t_xandikos_server::settled_log() const {
    // The server logs a request once it has answered it: the log is read once it has been
    // still for a moment.
    std::string text = log_text();
    for (int still = 0, round = 0; still < 4 && round < 150; ++round) {
        QThread::msleep(20);
        std::string again = log_text();
        still = again.size() == text.size() ? still + 1 : 0;
        text = std::move(again);
    }
    return text;
}

}  // namespace test_support
