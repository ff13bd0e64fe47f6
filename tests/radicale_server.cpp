/*
 * Supplies what the process base class needs to run Radicale: a password file written once by the
 * constructor, a configuration written by launch(), and the pattern that finds requests in the
 * log. All files and the storage lie in dir_, so calendars outlast a restart but not the object.
 */
#include "tests/radicale_server.h"

#include <QFile>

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
    // A constructor returns nothing, so the failure waits in error_; with an invalid folder,
    // start() returns false and leaves this text in place.
    if (!dir_.isValid() || !write_text(dir_.filePath("users"), htpasswd))
        error_ = "cannot make the server's folder";
}

std::string t_radicale_server::storage() const {
    return dir_.filePath("storage").toStdString();
}

// Runs once per start attempt, after the port is chosen, and rewrites the configuration because
// the port may have changed.
t_process_server::t_launch t_radicale_server::launch() {
    const QString config = dir_.filePath("config");
    const std::string text =
        "[server]\nhosts = 127.0.0.1:" + std::to_string(port()) +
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
        return {};
    }
    return {QString::fromUtf8(python),
            {QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"), config},
            "Radicale server ready",
            false};
}

const QRegularExpression& t_radicale_server::request_line() const {
    // A line with "[INFO] PUT request for '/alice/a.ics'" gives PUT and /alice/a.ics. Being
    // static, the pattern outlives the returned reference.
    static const QRegularExpression line(
        QStringLiteral("\\[INFO\\] ([A-Z]+) request for '([^']*)'"));
    return line;
}

}  // namespace test_support
