/*
 * Runs a scripted HTTP server in a child Python process and reads back what it was asked. The
 * scenario is turned into JSON and written to a temporary folder, whose path reaches the child in
 * its arguments together with that of a request log. The child answers with its port as one line
 * on standard output, so url() is only meaningful after start() has returned true. From then on
 * the log file is the sole source for requests(), which parses it afresh at each call.
 */
#include "tests/hostile_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace test_support {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QJsonObject headers_json(const std::map<std::string, std::string>& headers) {
    QJsonObject o;
    for (const auto& [k, v] : headers) o.insert(q(k), q(v));
    return o;
}

}  // namespace

std::string t_hostile_scenario::json() const {
    QJsonArray event_list;
    for (const t_event& e : events) {
        QJsonObject o{{"href", q(e.href)}, {"etag", q(e.etag)}, {"body", q(e.body)}};
        // An event without a token gets no "repeat" key at all. The count travels as a double,
        // which holds whole numbers exactly up to 2^53.
        if (!e.token.empty())
            o.insert("repeat", QJsonObject{{"token", q(e.token)},
                                           {"text", q(e.text)},
                                           {"count", static_cast<double>(e.count)}});
        event_list.append(o);
    }
    QJsonArray rule_list;
    for (const t_rule& r : rules)
        rule_list.append(QJsonObject{{"method", q(r.method)},
                                     {"path", q(r.path)},
                                     {"status", r.status},
                                     {"headers", headers_json(r.headers)},
                                     {"body", q(r.body)},
                                     {"trickle_ms", r.trickle_ms},
                                     {"times", r.times}});
    const QJsonObject o{{"host", q(host)},
                        {"calendar", q(calendar)},
                        {"events", event_list},
                        {"rules", rule_list}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

t_hostile_server::t_hostile_server(t_hostile_scenario scenario) : scenario_(std::move(scenario)) {}

t_hostile_server::~t_hostile_server() {
    if (process_.state() == QProcess::NotRunning) return;
    // End of input is the server's signal to finish; it has five seconds before it is killed. The
    // second wait collects the killed process before the members are destroyed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

std::string t_hostile_server::url() const {
    return "http://" + scenario_.host + ":" + std::to_string(port_);
}

bool t_hostile_server::start() {
    if (!dir_.isValid()) {
        error_ = "cannot make the server's folder";
        return false;
    }
    QFile scenario(dir_.filePath(QStringLiteral("scenario.json")));
    const std::string text = scenario_.json();
    if (!scenario.open(QIODevice::WriteOnly) ||
        scenario.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        error_ = "cannot write the scenario";
        return false;
    }
    // Closing flushes the buffered bytes, so the child finds the whole scenario when it opens the
    // path.
    scenario.close();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VELLAMOOR_SOURCE_DIR "/tests/hostile_server.py"),
                    scenario.fileName(), dir_.filePath(QStringLiteral("requests.jsonl"))});
    const QDeadlineTimer deadline(20000);
    // Waits for a whole line, not just some bytes: if "54" arrives ahead of "321\n", the port must
    // not be read as 54. All waits share the one 20 second deadline, and a child that exits early
    // ends the loop.
    while (!deadline.hasExpired() && !process_.canReadLine())
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    // An empty or non-numeric line converts to 0, which counts as a failed start.
    port_ = process_.readLine().trimmed().toInt();
    if (port_ > 0) return true;
    error_ = "the hostile server did not start";
    return false;
}

std::vector<t_hostile_request> t_hostile_server::requests() const {
    std::vector<t_hostile_request> out;
    QFile log(dir_.filePath(QStringLiteral("requests.jsonl")));
    if (!log.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Skips the empty piece after the last newline, and a line that does not parse as a JSON
        // object, such as one only partly written.
        if (o.isEmpty()) continue;
        t_hostile_request r;
        r.method = o.value("method").toString().toStdString();
        r.path = o.value("path").toString().toStdString();
        r.host = o.value("host").toString().toStdString();
        r.server = o.value("server").toString().toStdString();
        r.authorization = o.value("authorization").toBool();
        const QJsonObject headers = o.value("headers").toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            r.headers[it.key().toStdString()] = it.value().toString().toStdString();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace test_support
