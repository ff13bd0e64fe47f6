/*
 * Gives the sync tests a folder to sync, a second client that changes the calendar directly, and a
 * proxy that loses answers. t_sync_folder and t_phone both turn asynchronous work into blocking
 * calls by running a local event loop until the answer or a timeout comes. The proxy lives in the
 * same thread and forwards bytes only while such a loop runs, so a folder can sync through it with
 * no further setup. t_phone::events() returns the server's side as a map, to be compared with the
 * folder's messages() or with an earlier snapshot.
 */
#pragma once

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
#include "sync/sync_engine.h"
#include "tests/radicale_server.h"
#include "tests/test_support.h"

namespace test_support {

// One program folder: its message store, its sync state, its engine.
class t_sync_folder {
public:
    t_sync_folder()
        : store_(dir_.file("vellamor.dat"), dir_.file("vellamor.bak"), dir_.file("vellamor.log")) {
        // Loaded at once, so a test can enter messages straight away; sync_with() hands the engine
        // the same 7.
        store_.load(7, now_date_time());
    }
    t_message_store& store() { return store_; }
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string state_file() const { return dir_.file("vellamor.sync"); }

    // One sync, run to its end from the event loop, by an engine made for it (as the command
    // line makes one).
    t_sync_result sync(const std::string& server, const std::string& password = "wonderland",
                       const std::string& calendar = "",
                       std::function<void(t_sync_engine&, std::size_t)> on_write = {}) {
        // The engine ends with this call, so the next sync knows only what the store and the state
        // file hold.
        t_sync_engine engine(store_, state_file(), [this] { store_.save(); });
        return sync_with(engine, server, password, calendar, std::move(on_write));
    }
    // The same by one engine kept for every such sync of the folder (as the window keeps one).
    t_sync_result sync_kept(const std::string& server) {
        // Made on first use and then reused, so what the engine keeps in memory from one sync to
        // the next is put to the test too.
        if (!kept_)
            kept_ = std::make_unique<t_sync_engine>(store_, state_file(), [this] { store_.save(); });
        return sync_with(*kept_, server, "wonderland", "", {});
    }

    t_sync_result sync_with(t_sync_engine& engine, const std::string& server,
                            const std::string& password, const std::string& calendar,
                            std::function<void(t_sync_engine&, std::size_t)> on_write) {
        // The engine reports two counts and only the first is passed on. The handler also gets the
        // engine, so a test can act in the middle of a sync.
        if (on_write)
            engine.on_write([&engine, on_write](std::size_t done, std::size_t) {
                on_write(engine, done);
            });
        t_sync_result result;
        // Set beforehand and overwritten by the callback, so a sync that outlasts the timer comes
        // back with this text.
        result.error = "the sync did not end";
        QEventLoop loop;
        engine.start({QUrl(QString::fromStdString(server)), "alice", calendar}, password, 7,
                     [&](const t_sync_result& r) {
                         result = r;
                         loop.quit();
                     });
        // The loop is the timer's context object, so a timer still pending when this method
        // returns cannot fire into a destroyed loop.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The callback may already have run inside start(). A quit() before exec() has no effect,
        // so entering the loop then would wait for the whole 60 seconds.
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

private:
    // The order matters: store_ is built from paths in dir_, and kept_ refers to store_. Members
    // are destroyed in reverse, so the engine goes first and the folder last.
    temp_dir dir_;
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
        const t_answer a = send("REPORT", calendar_path, report, {{"Depth", "1"}});
        std::map<std::string, std::string> out;
        const t_multistatus ms = parse_multistatus(QByteArray::fromStdString(a.body));
        // Entries without calendar data are left out. The map is ordered by href, so two snapshots
        // of an unchanged calendar compare equal whatever order the server lists them in.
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
        // As a child of the client socket, the upstream socket is deleted together with it.
        auto* upstream = new QTcpSocket(client);
        upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server_port_));
        // Shared by both handlers below, which outlive this call. Each connection has its own
        // flag, so other connections still get their answers.
        auto drop_next_answer = std::make_shared<bool>(false);
        QObject::connect(client, &QTcpSocket::readyRead, upstream,
                         [this, client, upstream, drop_next_answer] {
                             const QByteArray bytes = client->readAll();
                             // Later chunks of the same request do not clear the flag; it holds
                             // until the answer comes and the connection is cut.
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
                                 // Runs once the server has answered, so the PUT has been handled
                                 // by then. The deletion that follows the disconnect is deferred,
                                 // so both sockets outlive this handler.
                                 client->abort();
                                 return;
                             }
                             client->write(bytes);
                         });
        // disconnectFromHost() first sends what is still buffered, so the end of a passed-on
        // answer is not cut off.
        QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    int server_port_;
    QTcpServer server_;
    bool dropped_ = false;
};

}  // namespace test_support
