#include "tests/radicale_server.h"

#include <csignal>

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>

namespace test_support {

namespace {

// Debian's own interpreter, where the python3-radicale package puts the module, whatever other
// Python the PATH finds first.
const char* const python = "/usr/bin/python3";

bool write_text(const QString& path, const std::string& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text.data(), static_cast<qint64>(text.size())) ==
           static_cast<qint64>(text.size());
}

}  // namespace

t_radicale_server::t_radicale_server(std::vector<std::string> users) {
    std::string htpasswd;
    for (const std::string& u : users) htpasswd += u + "\n";
    if (!dir_.isValid() || !write_text(dir_.filePath("users"), htpasswd))
        error_ = "cannot make the server's folder";
}

t_radicale_server::~t_radicale_server() { kill(); }

std::string t_radicale_server::storage() const {
    return dir_.filePath("storage").toStdString();
}

bool t_radicale_server::start() {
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

bool t_radicale_server::start_once() {
    const QString config = dir_.filePath("config");
    const std::string text =
        "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) +
        "\nmax_connections = 8\n"
        "[auth]\ntype = htpasswd\nhtpasswd_filename = " + dir_.filePath("users").toStdString() +
        "\nhtpasswd_encryption = plain\ndelay = 0\n"
        "[rights]\ntype = owner_only\n"
        "[storage]\nfilesystem_folder = " + storage() +
        "\n"
        "[web]\ntype = none\n"
        "[logging]\nlevel = info\nmask_passwords = True\n";
    if (!write_text(config, text)) {
        error_ = "cannot write the server's configuration";
        return false;
    }
    const std::size_t log_before = log_text().size();
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(dir_.filePath("log"), QIODevice::Append);
    process_.start(QString::fromUtf8(python),
                   {QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"),
                    config});
    if (!process_.waitForStarted(10000)) {
        error_ = "cannot start " + std::string(python) + " -m radicale (is python3-radicale "
                 "installed?)";
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (process_.state() == QProcess::NotRunning) break;
        if (log_text().find("Radicale server ready", log_before) != std::string::npos)
            return true;
        QThread::msleep(20);
    }
    error_ = "the server did not start: " + log_text().substr(log_before);
    kill();
    return false;
}

void t_radicale_server::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

void t_radicale_server::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) kill();
}

std::string t_radicale_server::log_text() const {
    QFile f(dir_.filePath("log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

std::vector<t_logged_request> t_radicale_server::requests() const {
    static const QRegularExpression line(
        QStringLiteral("\\[INFO\\] ([A-Z]+) request for '([^']*)'"));
    std::vector<t_logged_request> out;
    const std::string text = log_text();
    const QString tail = QString::fromStdString(text.substr(std::min(mark_, text.size())));
    for (auto it = line.globalMatch(tail); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toStdString(), m.captured(2).toStdString()});
    }
    return out;
}

void t_radicale_server::mark() { mark_ = log_text().size(); }

}  // namespace test_support
