#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "messages/message_store.h"
#include "model/local_clock.h"
#include "sync/sync_engine.h"
#include "tests/radicale_server.h"
#include "tests/test_support.h"

namespace test_support {

// Blocks of next year, well inside the messages kept, and their local times as iCalendar
// writes them.
inline int next_year() { return local_now().yr + 1; }
inline t_block_key qtr(int mth, int day, int hr, int q) { return {next_year(), mth, day, hr, q}; }
inline t_block_key day_key(int mth, int day) { return {next_year(), mth, day, -1, -1}; }
inline std::string stamp(int mth, int day, int hr, int min) {
    char s[32];
    std::snprintf(s, sizeof s, "%04d%02d%02dT%02d%02d00", next_year(), mth, day, hr, min);
    return s;
}

// A write the server took: servers answer a new member 201 and a replaced or deleted one 200 or
// 204.
inline bool taken(int status) { return status == 200 || status == 201 || status == 204; }

// One program folder: its message store, its sync state, its engine.
class t_sync_folder {
public:
    t_sync_folder() : t_sync_folder(std::string()) {}
    // In folder (with its trailing '/') instead of a fresh one of its own.
    explicit t_sync_folder(const std::string& folder)
        : path_(folder.empty() ? dir_.path() : folder),
          store_(path_ + "vellamor.dat", path_ + "vellamor.bak", path_ + "vellamor.log") {
        store_.load(7, now_date_time());
    }
    t_message_store& store() { return store_; }
    std::string file(const std::string& name) const { return path_ + name; }
    std::string state_file() const { return file("vellamor.sync"); }
    // Reads the data file again, as a start of the program does.
    void reload() { store_.load(7, now_date_time()); }

    // One sync, run to its end from the event loop, by an engine made for it (as the command
    // line makes one).
    t_sync_result sync(const std::string& server, const std::string& password = "wonderland",
                       const std::string& calendar = "",
                       std::function<void(t_sync_engine&, std::size_t)> on_write = {}) {
        t_sync_engine engine(store_, state_file(), [this] { store_.save(); });
        return sync_with(engine, server, password, calendar, std::move(on_write));
    }
    // The same by one engine kept for every such sync of the folder (as the window keeps one).
    t_sync_result sync_kept(const std::string& server) {
        if (!kept_)
            kept_ = std::make_unique<t_sync_engine>(store_, state_file(), [this] { store_.save(); });
        return sync_with(*kept_, server, "wonderland", "", {});
    }
    // One sync that makes the removals the user confirmed.
    t_sync_result sync_accepting(const std::string& server) {
        t_sync_engine engine(store_, state_file(), [this] { store_.save(); });
        return sync_with(engine, server, "wonderland", "", {}, true);
    }

    t_sync_result sync_with(t_sync_engine& engine, const std::string& server,
                            const std::string& password, const std::string& calendar,
                            std::function<void(t_sync_engine&, std::size_t)> on_write,
                            bool accept_removals = false) {
        if (on_write)
            engine.on_write([&engine, on_write](std::size_t done, std::size_t) {
                on_write(engine, done);
            });
        t_sync_result result;
        result.error = "the sync did not end";
        QEventLoop loop;
        engine.start({QUrl(QString::fromStdString(server)), "alice", calendar, false, {}}, password, 7,
                     [&](const t_sync_result& r) {
                         result = r;
                         loop.quit();
                     },
                     accept_removals);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (engine.busy()) loop.exec();
        return result;
    }

    // The messages as (block, text), in list order.
    std::vector<std::pair<t_block_key, std::string>> messages() const {
        std::vector<std::pair<t_block_key, std::string>> out;
        for (const t_list_itm& i : store_.list()) out.emplace_back(i.key(), i.mess);
        return out;
    }
    std::vector<std::string> texts_on(const t_block_key& key) const {
        std::vector<std::string> out;
        for (const t_list_itm& i : store_.list())
            if (i.key() == key) out.push_back(i.mess);
        return out;
    }

    // The texts a block shows, sorted.
    std::vector<std::string> shown_on(const t_block_key& key) const {
        std::vector<std::string> out;
        for (const t_list_itm* i : store_.list().shown_items(key)) out.push_back(i->mess);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    temp_dir dir_;
    std::string path_;
    t_message_store store_;
    std::unique_ptr<t_sync_engine> kept_;
};

// Stands in for a phone: a plain HTTP client that reads and writes the calendar directly.
class t_phone {
public:
    // The status stays 0 when no HTTP answer came, as with a refused connection.
    struct t_answer {
        int status = 0;
        std::string body;
        std::string etag;
    };
    explicit t_phone(std::string base = {}) : base_(std::move(base)) {}
    void set_base(std::string base) { base_ = std::move(base); }

    t_answer send(const QByteArray& method, const std::string& path, const QByteArray& body,
                  std::vector<std::pair<QByteArray, QByteArray>> headers = {}) {
        return send(method, path, body.toStdString(), std::move(headers));
    }
    t_answer send(const QByteArray& method, const std::string& path, const std::string& body = {},
                  std::vector<std::pair<QByteArray, QByteArray>> headers = {}) {
        // The path starts at the server's root, as the hrefs from events() do, so a test can pass
        // an href straight back.
        QNetworkRequest request(QUrl(QString::fromStdString(base_ + path)));
        // Sent unasked with each request, so the server has no need to answer with a challenge
        // first.
        request.setRawHeader("Authorization", "Basic " + QByteArray("alice:wonderland").toBase64());
        for (const auto& [k, v] : headers) request.setRawHeader(k, v);
        QNetworkReply* reply =
            net_.sendCustomRequest(request, method, QByteArray::fromStdString(body));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        t_answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll().toStdString();
        a.etag = reply->rawHeader("ETag").toStdString();
        reply->deleteLater();
        return a;
    }

    // Each property in lines must end with "\r\n", because END:VEVENT follows directly. The PUT
    // carries no condition, so the same path creates an event or overwrites it.
    int put_event(const std::string& path, const std::string& uid, const std::string& lines) {
        const std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:" + uid +
                                "\r\nDTSTAMP:20260101T000000Z\r\n" + lines +
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";
        return send("PUT", path, ics, {{"Content-Type", "text/calendar"}}).status;
    }

    // Every member of a calendar with its body.
    std::map<std::string, std::string> events(const std::string& calendar_path) {
        const std::string report =
            "<?xml version=\"1.0\"?><c:calendar-query xmlns:d=\"DAV:\" "
            "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:getetag/><c:calendar-data/>"
            "</d:prop><c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
        const t_answer a = send("REPORT", calendar_path, report,
                                {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}});
        std::map<std::string, std::string> out;
        const t_multistatus ms = parse_multistatus(QByteArray::fromStdString(a.body));
        for (const t_dav_response& r : ms.responses)
            if (!r.calendar_data.empty()) out[r.href] = r.calendar_data;
        return out;
    }

private:
    std::string base_;
    QNetworkAccessManager net_;
};

// A proxy on 127.0.0.1 between the client and the server that passes everything on, except that
// it drops the server's answers to PUT requests: the server makes the change, the client never
// hears of it (the toolkit sends a request again once when its connection closes early; that
// answer is lost too).
class t_answer_dropping_proxy {
public:
    explicit t_answer_dropping_proxy(int server_port) : server_port_(server_port) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) connect_pair(client);
        });
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    // Turns true as soon as a PUT passes through, before its answer arrives.
    bool dropped() const { return dropped_; }

private:
    void connect_pair(QTcpSocket* client) {
        auto* upstream = new QTcpSocket(client);
        // A server that is not there: the client's connection drops, as it would to the server.
        QObject::connect(upstream, &QTcpSocket::errorOccurred, client,
                         [client, upstream](QAbstractSocket::SocketError) {
                             if (upstream->state() != QAbstractSocket::ConnectedState) client->abort();
                         });
        upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server_port_));
        auto drop_next_answer = std::make_shared<bool>(false);
        QObject::connect(client, &QTcpSocket::readyRead, upstream,
                         [this, client, upstream, drop_next_answer] {
                             const QByteArray bytes = client->readAll();
                             if (bytes.startsWith("PUT ")) {
                                 dropped_ = true;
                                 *drop_next_answer = true;
                             }
                             upstream->write(bytes);
                         });
        QObject::connect(upstream, &QTcpSocket::readyRead, client,
                         [client, upstream, drop_next_answer] {
                             const QByteArray bytes = upstream->readAll();
                             if (*drop_next_answer) {
                                 client->abort();
                                 return;
                             }
                             client->write(bytes);
                         });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    int server_port_;
    QTcpServer server_;
    bool dropped_ = false;
};

// An HTTP proxy on 127.0.0.1 in front of a real server, to give it the habits of other servers:
// each request passes through rewrite_request on its way there (a request may also be answered
// here, without reaching the server), and each answer through rewrite_answer on its way back. It
// keeps every request it saw.
class t_http_proxy {
public:
    struct t_message {
        std::string start;  // the request line, or the status line
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        std::string method() const { return start.substr(0, start.find(' ')); }
        std::string path() const {
            const std::size_t a = start.find(' ') + 1;
            return start.substr(a, start.find(' ', a) - a);
        }
        int status() const { return std::atoi(start.c_str() + start.find(' ') + 1); }
        void set_status(int status, const std::string& reason) {
            start = "HTTP/1.1 " + std::to_string(status) + " " + reason;
        }
        std::string header(const std::string& name) const {
            for (const auto& [n, v] : headers)
                if (QByteArray::fromStdString(n).toLower() == QByteArray::fromStdString(name).toLower())
                    return v;
            return {};
        }
        bool has_header(const std::string& name) const {
            for (const auto& [n, v] : headers)
                if (QByteArray::fromStdString(n).toLower() == QByteArray::fromStdString(name).toLower())
                    return true;
            return false;
        }
        void remove_header(const std::string& name) {
            headers.erase(std::remove_if(headers.begin(), headers.end(),
                                         [&](const auto& h) {
                                             return QByteArray::fromStdString(h.first).toLower() ==
                                                    QByteArray::fromStdString(name).toLower();
                                         }),
                          headers.end());
        }
        void set_header(const std::string& name, const std::string& value) {
            remove_header(name);
            headers.emplace_back(name, value);
        }
        std::string text() const {
            std::string out = start + "\r\n";
            for (const auto& [n, v] : headers) out += n + ": " + v + "\r\n";
            return out + "\r\n" + body;
        }
    };
    // Returns true when it answered the request itself, in answer.
    std::function<bool(t_message& request, t_message& answer)> rewrite_request;
    std::function<void(const t_message& request, t_message& answer)> rewrite_answer;

    explicit t_http_proxy(int server_port) : server_port_(server_port) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) serve(client);
        });
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    const std::vector<t_message>& requests() const { return seen_; }

private:
    // Reads one whole message from the front of buffer; false while it is not all there. A
    // message read to the end of its connection (an answer) passes whole_stream.
    static bool take_message(std::string& buffer, t_message& m, bool whole_stream) {
        const std::size_t end = buffer.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        std::vector<std::string> lines;
        for (std::size_t pos = 0; pos < end;) {
            const std::size_t eol = std::min(buffer.find("\r\n", pos), end);
            lines.push_back(buffer.substr(pos, eol - pos));
            pos = eol + 2;
        }
        t_message out;
        out.start = lines.empty() ? std::string() : lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::size_t colon = lines[i].find(':');
            if (colon == std::string::npos) continue;
            std::string value = lines[i].substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            out.headers.emplace_back(lines[i].substr(0, colon), value);
        }
        std::string rest = buffer.substr(end + 4);
        if (QByteArray::fromStdString(out.header("Transfer-Encoding")).toLower().contains("chunked")) {
            if (!whole_stream) return false;
            std::string body;
            std::size_t pos = 0;
            for (;;) {
                const std::size_t eol = rest.find("\r\n", pos);
                if (eol == std::string::npos) break;
                const std::size_t n = std::stoul(rest.substr(pos, eol - pos), nullptr, 16);
                if (n == 0) break;
                body += rest.substr(eol + 2, n);
                pos = eol + 2 + n + 2;
            }
            out.body = body;
            out.remove_header("Transfer-Encoding");
            buffer.clear();
        } else if (out.has_header("Content-Length")) {
            const std::size_t n = std::stoul(out.header("Content-Length"));
            if (rest.size() < n) return false;
            out.body = rest.substr(0, n);
            buffer = rest.substr(n);
        } else if (whole_stream || out.start.rfind("HTTP/", 0) != 0) {
            out.body = whole_stream ? rest : std::string();
            buffer = whole_stream ? std::string() : rest;
        } else {
            return false;
        }
        m = std::move(out);
        return true;
    }

    struct t_connection {
        std::string buffer;
        bool busy = false;
    };

    void serve(QTcpSocket* client) {
        auto conn = std::make_shared<t_connection>();
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, conn] {
            conn->buffer += client->readAll().toStdString();
            next(client, conn);
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    void next(QTcpSocket* client, const std::shared_ptr<t_connection>& conn) {
        if (conn->busy) return;
        t_message request;
        if (!take_message(conn->buffer, request, false)) return;
        seen_.push_back(request);
        t_message answer;
        if (rewrite_request && rewrite_request(request, answer)) return reply(client, conn, request, answer);
        conn->busy = true;
        request.set_header("Connection", "close");
        // Answers it can read and rewrite: not compressed.
        request.remove_header("Accept-Encoding");
        request.set_header("Content-Length", std::to_string(request.body.size()));
        // The Host stays the proxy's, so that a server's redirects lead back through it.
        auto* upstream = new QTcpSocket(client);
        auto got = std::make_shared<std::string>();
        QObject::connect(upstream, &QTcpSocket::connected, upstream,
                         [upstream, text = request.text()] { upstream->write(text.data(), static_cast<qint64>(text.size())); });
        QObject::connect(upstream, &QTcpSocket::readyRead, upstream,
                         [upstream, got] { *got += upstream->readAll().toStdString(); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client,
                         [this, client, conn, upstream, got, request] {
                             *got += upstream->readAll().toStdString();
                             upstream->deleteLater();
                             t_message answered;
                             if (!take_message(*got, answered, true)) {
                                 client->abort();
                                 return;
                             }
                             conn->busy = false;
                             reply(client, conn, request, answered);
                         });
        // A server that is not there: the client's connection drops, as it would to the server.
        QObject::connect(upstream, &QTcpSocket::errorOccurred, client,
                         [client, upstream](QAbstractSocket::SocketError) {
                             if (upstream->state() != QAbstractSocket::ConnectedState) client->abort();
                         });
        upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server_port_));
    }

    void reply(QTcpSocket* client, const std::shared_ptr<t_connection>& conn,
               const t_message& request, t_message& answer) {
        if (rewrite_answer) rewrite_answer(request, answer);
        answer.set_header("Content-Length", std::to_string(answer.body.size()));
        answer.set_header("Connection", "keep-alive");
        const std::string text = answer.text();
        client->write(text.data(), static_cast<qint64>(text.size()));
        next(client, conn);
    }

    int server_port_;
    QTcpServer server_;
    std::vector<t_message> seen_;
};

}  // namespace test_support
