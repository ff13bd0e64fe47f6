/*
 * Sends real HTTP requests to a local calendar server to check its password test, its request log,
 * and that a kill and restart keep its port and calendars.
 */
#include "tests/radicale_server.h"

#include <gtest/gtest.h>

namespace {

int status_of(const std::string& url, const QByteArray& method,
              const QByteArray& user_password = {}) {
    return test_support::status_of_request(method, url, user_password);
}

TEST(RadicaleServer, AnswersOnLoopbackWithThePasswordsItWasGivenAndLogsRequests) {
    test_support::t_radicale_server server({"alice:wonderland"});
    ASSERT_TRUE(server.start()) << server.error();
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(server.url().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(status_of(server.url() + "/alice/", "PROPFIND", "alice:wonderland"), 207);
    EXPECT_EQ(status_of(server.url() + "/alice/", "PROPFIND", "alice:looking-glass"), 401);
    // The request refused with 401 is logged too, hence 2.
    EXPECT_EQ(server.count("PROPFIND"), 2u);
    // Without this mark the two PROPFINDs above would make requests() below hold three entries,
    // not one.
    server.mark();
    EXPECT_EQ(status_of(server.url() + "/alice/cal/", "MKCALENDAR", "alice:wonderland"), 201);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "MKCALENDAR");
    EXPECT_EQ(server.requests()[0].path, "/alice/cal/");
}

TEST(RadicaleServer, AKilledServerAnswersNothingAndStartsAgainWithItsCalendars) {
    test_support::t_radicale_server server;
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_EQ(status_of(server.url() + "/alice/cal/", "MKCALENDAR", "alice:wonderland"), 201);
    const int port = server.port();
    server.kill();
    EXPECT_FALSE(server.running());
    // No HTTP status is 0; here it means that no answer came.
    EXPECT_EQ(status_of(server.url() + "/alice/cal/", "PROPFIND", "alice:wonderland"), 0);
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_EQ(server.port(), port);
    // 207 shows that the calendar made before the kill is still there.
    EXPECT_EQ(status_of(server.url() + "/alice/cal/", "PROPFIND", "alice:wonderland"), 207);
}

}  // namespace
