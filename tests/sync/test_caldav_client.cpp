// The CalDAV client's own rules about what a server sends: where a href lies, which ETags may
// be sent back, where the credentials may go, and how long the client waits.
#include "sync/caldav_client.h"

#include <string>
#include <vector>

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/hostile_server.h"

namespace {

using t_place = t_caldav_client::t_place;

TEST(CaldavClient, OnlyTheCalendarsOwnMembersAreMembers) {
    // The trailing slash counts when a relative href is resolved: "x.ics" becomes
    // /alice/cal/x.ics, a member, while "../bob/cal/x.ics" becomes /alice/bob/cal/x.ics and lies
    // outside.
    const QUrl calendar(QStringLiteral("http://127.0.0.1:5232/alice/cal/"));
    struct t_case {
        const char* href;
        t_place place;
    };
    // Dot segments have to be resolved before the paths are compared, and %2e is just another
    // spelling of a dot. An encoded slash is different: a%2Fb.ics stays one segment, so it is
    // still a direct member. /alice/calendar2/ begins with the text /alice/cal, so a comparison of
    // bare prefixes would wrongly let it in. Scheme, host and port must match too: leaving out the
    // port means 80 for http, which is not 5232.
    const t_case cases[] = {
        {"x.ics", t_place::member},
        {"/alice/cal/x.ics", t_place::member},
        {"http://127.0.0.1:5232/alice/cal/x.ics", t_place::member},
        {"HTTP://127.0.0.1:5232/alice/cal/x.ics", t_place::member},
        {"/alice/cal/a%2Fb.ics", t_place::member},
        {"/alice/cal/", t_place::calendar},
        {"/alice/cal", t_place::calendar},
        {"/alice/cal/./", t_place::calendar},
        {"../bob/cal/x.ics", t_place::outside},
        {"/alice/cal/../../root/z.ics", t_place::outside},
        {"%2e%2e/bob/w.ics", t_place::outside},
        {"/alice/cal/%2E%2E/%2e%2E/etc/x.ics", t_place::outside},
        {"/alice/cal/x/../../bob.ics", t_place::outside},
        {"/alice/calendar2/x.ics", t_place::outside},
        {"/alice/", t_place::outside},
        {"http://127.0.0.2:5232/alice/cal/y.ics", t_place::outside},
        {"https://127.0.0.1:5232/alice/cal/y.ics", t_place::outside},
        {"http://127.0.0.1/alice/cal/y.ics", t_place::outside},
        {"//evil.example/alice/cal/y.ics", t_place::outside},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(t_caldav_client::place_of(calendar, c.href), c.place);
    }
}

// An ETag taken from an answer is later sent back in a request header, so a line break inside it
// would end that header and begin another. The check works on characters and does not insist on
// the quotes, as a1b2-3 without them passes.
TEST(CaldavClient, AnETagHoldsOnlyEntityTagCharacters) {
    struct t_case {
        const char* etag;
        bool valid;
    };
    // Bytes from 0x80 up are allowed, here the two UTF-8 bytes of an accented letter. Spaces,
    // tabs, line breaks, DEL and a quote between the outer quotes are refused, and so is an empty
    // value, although an empty pair of quotes is a valid tag.
    const t_case cases[] = {
        {"\"a1b2\"", true},
        {"W/\"a1b2\"", true},
        {"\"\"", true},
        {"a1b2-3", true},
        {"\"1234-5678\xC3\xA9\"", true},
        {"", false},
        {"\"a\"\r\nX-Injected: yes", false},
        {"\"a\"\nX-Injected: yes", false},
        {"\"a b\"", false},
        {"\"a\"b\"", false},
        {"\"a\tb\"", false},
        {"\"a\x7f\"", false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.etag);
        EXPECT_EQ(t_caldav_client::valid_etag(c.etag), c.valid);
    }
}

// The rule has a direction: the first URL is where the credentials belong and the second is where
// a request would take them. Swapping the arguments changes the answer when one is http and the
// other https.
TEST(CaldavClient, CredentialsGoOnlyToTheirOriginOrItsHttpsForm) {
    struct t_case {
        const char* from;
        const char* to;
        bool same;
    };
    // A port that is left out equals the scheme's default, so port 80 on http and 443 on https
    // change nothing. Moving from http to https on the same host is allowed even from port 5232 to
    // 5233, since the two schemes cannot share a port. With the scheme unchanged a different port
    // is another origin, and going from https down to http is refused.
    const t_case cases[] = {
        {"http://dav.example.org/cal/", "http://dav.example.org/other/", true},
        {"http://dav.example.org/", "http://DAV.example.org:80/cal/", true},
        {"https://dav.example.org/", "https://dav.example.org:443/cal/", true},
        {"http://dav.example.org:5232/", "https://dav.example.org:5233/cal/", true},
        {"https://dav.example.org/", "http://dav.example.org/cal/", false},
        {"https://dav.example.org/", "https://dav.example.org:8443/cal/", false},
        {"http://dav.example.org/", "http://evil.example.org/cal/", false},
        {"http://127.0.0.1:18001/", "http://127.0.0.2:18001/cal/", false},
        {"http://127.0.0.1:18001/", "http://127.0.0.1:18002/cal/", false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(t_caldav_client::same_origin(QUrl(QString::fromLatin1(c.from)),
                                               QUrl(QString::fromLatin1(c.to))),
                  c.same);
    }
    for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost", "LocalHost"})
        EXPECT_TRUE(t_caldav_client::is_loopback(QString::fromLatin1(host))) << host;
    // A name that merely begins with localhost belongs to some other host, and an empty host is
    // not taken for this machine.
    for (const char* host : {"128.0.0.1", "10.0.0.1", "localhost.example.org", "::2", ""})
        EXPECT_FALSE(t_caldav_client::is_loopback(QString::fromLatin1(host))) << host;
}

// Calendar data larger than any event is passed over while the answer is read, never held.
TEST(CaldavClient, CalendarDataOverTheLimitIsPassedOverUnread) {
    // The two sizes sit on either side of the boundary: text of exactly max_calendar_data bytes is
    // kept, one byte more is not.
    for (const std::size_t size : {max_calendar_data, max_calendar_data + 1}) {
        SCOPED_TRACE(size);
        // The text comes in several pieces: a run of x, an entity, a CDATA section and a last
        // letter. The entity decodes to one byte, so the tail "&yza" adds four and the decoded
        // text is exactly size bytes long, though the XML source is longer. The limit therefore
        // has to count decoded bytes, summed over the pieces.
        const QByteArray body =
            "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
            "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:response><d:href>/cal/a.ics</d:href>"
            "<d:propstat><d:prop><d:getetag>\"1\"</d:getetag><c:calendar-data>" +
            QByteArray(static_cast<qsizetype>(size) - 4, 'x') + "&amp;<![CDATA[yz]]>a"
            "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
            "</d:response></d:multistatus>";
        const t_multistatus ms = parse_multistatus(body);
        ASSERT_EQ(ms.responses.size(), 1u);
        const t_dav_response& r = ms.responses[0];
        EXPECT_EQ(r.etag, "\"1\"");
        if (size == max_calendar_data) {
            EXPECT_FALSE(r.calendar_data_too_large);
            EXPECT_EQ(r.calendar_data, std::string(size - 4, 'x') + "&yza");
        } else {
            // Text over the limit leaves the flag and an empty string, not a cut-off event that
            // could be mistaken for a whole one. The ETag beside it is still read.
            EXPECT_TRUE(r.calendar_data_too_large);
            EXPECT_TRUE(r.calendar_data.empty());
        }
    }
}

// Runs discover to its end and gives its failure, empty when it found calendars.
std::string discover_with(const t_caldav_account& account, const t_caldav_limits& limits = {}) {
    t_caldav_client client(account, limits);
    // Success is the empty string, so the starting value must be something else; otherwise a
    // client that called neither callback would look like one that found calendars.
    std::string failure = "did not end";
    QEventLoop loop;
    client.discover(
        [&](const t_discovery&) {
            failure.clear();
            loop.quit();
        },
        [&](const std::string& reason) {
            failure = reason;
            loop.quit();
        });
    // The loop is the timer's context object, so the timer cannot fire into a loop that is already
    // gone. It bounds the wait when no callback comes.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return failure;
}

// A password never crosses the network in the clear unasked: plain http is refused before
// anything is looked up or sent, except to this machine itself.
TEST(CaldavClient, PlainHttpCarriesAPasswordOnlyToThisMachineUnasked) {
    // Names under .invalid are reserved and do not resolve, so a lookup would fail with some other
    // reason. Getting this one shows that the refusal came first.
    const std::string refused =
        discover_with({QUrl(QStringLiteral("http://calendar.invalid/cal/")), "alice", "wonderland"});
    EXPECT_NE(refused.find("the password would cross the network as readable text"),
              std::string::npos)
        << refused;
    EXPECT_EQ(refused.find("wonderland"), std::string::npos);

    test_support::t_hostile_server server({});
    ASSERT_TRUE(server.start()) << server.error();
    // The same plain http is accepted here because the server listens on this machine. The first
    // request already carries the credentials.
    EXPECT_EQ(discover_with({QUrl(QString::fromStdString(server.calendar_url())), "alice", "w"}), "");
    ASSERT_FALSE(server.requests().empty());
    EXPECT_TRUE(server.requests().front().authorization);
}

// The deadline of a whole client is its own: a server whose every answer trickles in slower
// than the client may wait ends the client's work although no single request is late yet.
TEST(CaldavClient, AllRequestsTogetherEndByTheClientsDeadline) {
    test_support::t_hostile_scenario scenario;
    test_support::t_hostile_scenario::t_rule slow;
    slow.status = 207;
    slow.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"></d:multistatus>";
    slow.trickle_ms = 100;
    scenario.rules.push_back(slow);
    test_support::t_hostile_server server(scenario);
    ASSERT_TRUE(server.start()) << server.error();
    // The first limit is generous and the second short, so the failure must come from the time
    // allowed for all requests together.
    const std::string failure = discover_with(
        {QUrl(QString::fromStdString(server.calendar_url())), "alice", "w"}, {60, 1});
    EXPECT_NE(failure.find("the server did not answer in time"), std::string::npos) << failure;
}

// The answers of a fetch and the events in them are read away from the event loop's thread,
// and only what was asked for comes back.
TEST(CaldavClient, FetchedEventsAreReadOnAnotherThread) {
    test_support::t_hostile_scenario scenario;
    const std::string body =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
        "DTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20270301\r\nSUMMARY:Dentist\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // The answer holds more than was asked for: another member, and one elsewhere.
    test_support::t_hostile_scenario::t_rule answer;
    answer.method = "REPORT";
    answer.status = 207;
    answer.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                  "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
    for (const char* href : {"/cal/a.ics", "/cal/b.ics", "/other/a.ics"})
        answer.body += std::string("<d:response><d:href>") + href +
                       "</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag>"
                       "<c:calendar-data>" + body + "</c:calendar-data></d:prop>"
                       "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    answer.body += "</d:multistatus>";
    scenario.rules.push_back(answer);
    test_support::t_hostile_server server(scenario);
    ASSERT_TRUE(server.start()) << server.error();
    const QUrl calendar(QString::fromStdString(server.calendar_url()));
    t_caldav_client client({calendar, "alice", "w"});
    QThread* const loop_thread = QThread::currentThread();
    // Filled from the reading thread and looked at here after the loop has ended, when the result
    // has already been delivered.
    std::vector<QThread*> read_on;
    std::vector<t_fetched_event> got;
    QEventLoop loop;
    client.fetch(
        calendar, {"/cal/a.ics"},
        [&](std::vector<t_fetched_event> events) {
            got = std::move(events);
            loop.quit();
        },
        [&](const std::string& reason) {
            ADD_FAILURE() << reason;
            loop.quit();
        },
        [&](const std::string& data) {
            read_on.push_back(QThread::currentThread());
            return read_event(data, 7, {2027, 1, 10, 12, 0, 0, 0});
        });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].href, "/cal/a.ics");
    ASSERT_TRUE(got[0].reading.has_value());
    ASSERT_EQ(got[0].reading->messages.size(), 1u);
    EXPECT_EQ(got[0].reading->messages[0].text, "Dentist");
    // One call means that /cal/b.ics and /other/a.ics were dropped before their data was read, not
    // merely left out of the result.
    ASSERT_EQ(read_on.size(), 1u);
    EXPECT_NE(read_on[0], loop_thread);
}

}  // namespace
