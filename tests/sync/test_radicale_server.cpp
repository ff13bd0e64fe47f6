/*
 * Drives a calendar server, started through t_radicale_server, with HTTP requests and checks the
 * answers from outside. Requests go through status_of, which turns Qt's asynchronous reply into
 * one number. One test compares those numbers with the request log the helper keeps, the other
 * kills the server and starts it again from the same object.
 */
#include "tests/radicale_server.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The status of one request to the server, or 0 when nothing answered.
int status_of(QNetworkAccessManager& net, const std::string& url, const QByteArray& method,
              const QByteArray& user_password = {}) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    if (!user_password.isEmpty())
        request.setRawHeader("Authorization", "Basic " + user_password.toBase64());
    request.setRawHeader("Depth", "0");
    QNetworkReply* reply = net.sendCustomRequest(request, method);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 10 seconds if no reply finishes. A reply without an HTTP status, such as
    // a refused connection, has an invalid attribute, which toInt() turns into 0.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

TEST(radicale_server, answers_on_loopback_with_the_passwords_it_was_given_and_logs_requests) {
    test_support::t_radicale_server server({"alice:wonderland"});
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_EQ(server.url().rfind("http://127.0.0.1:", 0), 0u);
    QNetworkAccessManager net;
    EXPECT_EQ(status_of(net, server.url() + "/alice/", "PROPFIND", "alice:wonderland"), 207);
    EXPECT_EQ(status_of(net, server.url() + "/alice/", "PROPFIND", "alice:looking-glass"), 401);
    // The request refused with 401 is logged too, so both PROPFINDs count.
    EXPECT_EQ(server.count("PROPFIND"), 2u);
    server.mark();
    EXPECT_EQ(status_of(net, server.url() + "/alice/cal/", "MKCALENDAR", "alice:wonderland"), 201);
    // Only what came after mark() is listed: one MKCALENDAR, without the two PROPFINDs before it.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "MKCALENDAR");
    EXPECT_EQ(server.requests()[0].path, "/alice/cal/");
}

TEST(radicale_server, a_killed_server_answers_nothing_and_starts_again_with_its_calendars) {
    test_support::t_radicale_server server;
    ASSERT_TRUE(server.start()) << server.error();
    QNetworkAccessManager net;
    ASSERT_EQ(status_of(net, server.url() + "/alice/cal/", "MKCALENDAR", "alice:wonderland"), 201);
    const int port = server.port();
    server.kill();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(status_of(net, server.url() + "/alice/cal/", "PROPFIND", "alice:wonderland"), 0);
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_EQ(server.port(), port);
    // 207 instead of an error shows that the calendar made before the kill was kept.
    EXPECT_EQ(status_of(net, server.url() + "/alice/cal/", "PROPFIND", "alice:wonderland"), 207);
}

}  // namespace
