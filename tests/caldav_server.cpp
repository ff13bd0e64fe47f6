/*
 * Hands the sync tests a CalDAV server by name, sends single requests, and drives a DAViCal that
 * runs outside the test process. That server is described by environment variables: its URL, shell
 * commands that start and stop it, and the path of its access log. Its start() probes with
 * PROPFIND, deletes the calendar once per object and marks the log; requests() later parses what
 * was logged past the mark.
 */
#include "tests/caldav_server.h"

#include <cstdlib>

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "tests/radicale_server.h"
#include "tests/xandikos_server.h"

namespace test_support {

int status_of_request(const QByteArray& method, const std::string& url,
                      const QByteArray& user_password) {
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    if (!user_password.isEmpty())
        request.setRawHeader("Authorization", "Basic " + user_password.toBase64());
    request.setRawHeader("Depth", "0");
    QNetworkReply* reply = net.sendCustomRequest(request, method);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Without a response the attribute is an invalid QVariant, which toInt() turns into 0, for a
    // refused connection as for a timeout.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

int free_loopback_port() {
    // Port 0 lets the system choose. The port is released when probe goes out of scope, so another
    // process may take it before the caller does.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

namespace {

std::string env(const char* name) {
    // A std::string must not be built from a null pointer, so an unset variable reads as an empty
    // one.
    const char* v = std::getenv(name);
    return v ? v : "";
}

// DAViCal as scripts/interop runs it: Apache on a loopback port, its access log, and commands
// that stop and start it. The first start of each object empties the calendar the tests use, so
// that each test finds the server as a fresh one.
class t_davical_server : public t_caldav_server {
public:
    t_davical_server() : url_(QUrl(QString::fromStdString(env("VELLAMOOR_DAVICAL_URL")))) {}

    bool start() override {
        // Stopped by this test or an earlier one: started again.
        if (status_of("PROPFIND", "/caldav.php/alice/") != 207 && !env("VELLAMOOR_DAVICAL_START").empty()) {
            // execute() waits for the shell to end, so the start command has to leave the server
            // in the background.
            QProcess::execute(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QString::fromStdString(env("VELLAMOOR_DAVICAL_START"))});
            // Pauses at most 100 times 50 ms, about 5 seconds, plus the time the probes themselves
            // take.
            for (int i = 0; i < 100 && status_of("PROPFIND", "/caldav.php/alice/") != 207; ++i)
                QThread::msleep(50);
        }
        if (status_of("PROPFIND", "/caldav.php/alice/") != 207) {
            error_ = "DAViCal does not answer at " + url_.toString().toStdString();
            return false;
        }
        if (!cleared_) {
            // The status is ignored, so a calendar that does not exist yet is no failure. Later
            // starts of the same object skip this, which keeps the calendar across a stop and
            // start within one test.
            status_of("DELETE", calendar_path());
            cleared_ = true;
            // The log holds the earlier tests' requests too: this test's start here.
            mark();
        }
        running_ = true;
        return true;
    }
    void kill() override { stop(); }
    void stop() override {
        // Without a stop command the server is left alone and running_ stays true.
        if (!running_ || env("VELLAMOOR_DAVICAL_STOP").empty()) return;
        QProcess::execute(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QString::fromStdString(env("VELLAMOOR_DAVICAL_STOP"))});
        running_ = false;
    }
    bool running() const override { return running_; }
    const std::string& error() const override { return error_; }
    // The base class builds url() from this, so the configured URL needs an explicit port: QUrl
    // gives -1 without one.
    int port() const override { return url_.port(); }
    const char* name() const override { return "davical"; }
    std::string calendar_path() const override { return "/caldav.php/alice/vellamoor/"; }
    bool checks_passwords() const override { return true; }

    std::vector<t_logged_request> requests() const override {
        // From "PUT /caldav.php/alice/vellamoor/a%20b.ics HTTP/1.1" this captures PUT and the
        // path, which is then percent-decoded to end in "a b.ics".
        static const QRegularExpression line(QStringLiteral("\"([A-Z]+) ([^ \"]*) HTTP/"));
        const std::string text = log_text();
        std::vector<t_logged_request> out;
        // substr() throws when it starts past the end, so a log now shorter than the mark gives an
        // empty tail instead.
        const QString tail = QString::fromStdString(text.substr(std::min(mark_, text.size())));
        for (auto it = line.globalMatch(tail); it.hasNext();) {
            const auto m = it.next();
            out.push_back({m.captured(1).toStdString(),
                           QUrl::fromPercentEncoding(m.captured(2).toUtf8()).toStdString()});
        }
        return out;
    }
    // The log is left untouched and only its length in bytes is kept: after a mark at 1200,
    // requests() reads from byte 1200 on.
    void mark() override { mark_ = log_text().size(); }

private:
    std::string log_text() const {
        // Apache writes a request's line once it has answered it.
        QThread::msleep(50);
        QFile f(QString::fromStdString(env("VELLAMOOR_DAVICAL_LOG")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }
    int status_of(const QByteArray& method, const std::string& path) {
        QUrl u = url_;
        u.setPath(QString::fromStdString(path));
        return status_of_request(method, u.toString().toStdString(), "alice:wonderland");
    }

    QUrl url_;
    bool running_ = false;
    bool cleared_ = false;
    std::string error_;
    std::size_t mark_ = 0;
};

}  // namespace

std::unique_ptr<t_caldav_server> make_caldav_server(const std::string& name) {
    if (name == "xandikos") return std::make_unique<t_xandikos_server>();
    if (name == "davical") return std::make_unique<t_davical_server>();
    // Any other name, a misspelled one included, gets Radicale.
    return std::make_unique<t_radicale_server>();
}

std::vector<std::string> caldav_servers() {
    std::vector<std::string> names = {"radicale", "xandikos"};
    if (!env("VELLAMOOR_DAVICAL_URL").empty()) names.push_back("davical");
    return names;
}

}  // namespace test_support
