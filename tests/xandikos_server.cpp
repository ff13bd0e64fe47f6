#include "tests/xandikos_server.h"

#include <QDirIterator>
#include <QFile>
#include <QUrl>

namespace test_support {

t_xandikos_server::t_xandikos_server() {
    if (!dir_.isValid()) error_ = "cannot make the server's folder";
}

t_process_server::t_launch t_xandikos_server::launch() {
    // A server killed while it wrote leaves its collections' git index locked, and refuses every
    // later write with 500 until an administrator takes the lock away: the server is not running
    // now, so every lock is such a one.
    QDirIterator locks(dir_.filePath(QStringLiteral("storage")), {QStringLiteral("index.lock")},
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (locks.hasNext()) QFile::remove(locks.next());
    return {QStringLiteral("/usr/bin/xandikos"),
            {QStringLiteral("-d"), dir_.filePath("storage"), QStringLiteral("-l"),
             QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port()),
             QStringLiteral("--current-user-principal"), QStringLiteral("/alice/"),
             QStringLiteral("--autocreate")},
            "Running on http://127.0.0.1:" + std::to_string(port()),
            true};
}

const QRegularExpression& t_xandikos_server::request_line() const {
    static const QRegularExpression line(
        QStringLiteral("aiohttp\\.access:[^\"]*\"([A-Z]+) ([^ \"]*) HTTP/"));
    return line;
}

std::string t_xandikos_server::path_of(const QString& logged) const {
    return QUrl::fromPercentEncoding(logged.toUtf8()).toStdString();
}

}  // namespace test_support
