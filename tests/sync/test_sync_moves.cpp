#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/message_log.h"
#include "model/local_clock.h"
#include "sync/event_mapping.h"
#include "tests/sync/sync_fixture.h"

namespace {

using test_support::t_http_proxy;
using test_support::t_phone;
using test_support::t_sync_folder;

using test_support::day_key;
using test_support::next_year;
using test_support::qtr;
using test_support::stamp;
using test_support::taken;

// Moving a message moves its event on the server, against each real server the tests start.
// The program talks to the server through a proxy that keeps every request, so that a test can
// tell which writes a move made.
class SyncMoves : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->start()) << server->error();
        phone.set_base(server->url());
        calendar_path = server->calendar_path();
        proxy = std::make_unique<t_http_proxy>(server->port());
    }

    std::string url() const { return proxy->url() + "/"; }
    // Syncs by the folder's one engine, which recorded the moves, and expects it to work.
    t_sync_result synced(t_sync_folder& folder) {
        const t_sync_result r = folder.sync_kept(url());
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }

    // The writes the program sent since the proxy had seen `from` requests.
    std::vector<t_http_proxy::t_message> writes_since(std::size_t from) const {
        std::vector<t_http_proxy::t_message> out;
        const auto& seen = proxy->requests();
        for (std::size_t i = from; i < seen.size(); ++i)
            if (seen[i].method() == "PUT" || seen[i].method() == "DELETE") out.push_back(seen[i]);
        return out;
    }

    // The address of the calendar's one event that says text.
    std::string href_of(const std::string& text) {
        std::string found;
        for (const auto& [href, body] : phone.events(calendar_path))
            if (body.find("SUMMARY:" + text + "\n") != std::string::npos) {
                EXPECT_TRUE(found.empty()) << "two events say " << text;
                found = href;
            }
        return found;
    }

    std::string body_of(const std::string& href) {
        const auto events = phone.events(calendar_path);
        const auto it = events.find(href);
        return it == events.end() ? std::string() : it->second;
    }

    // What the program makes of the server's event.
    static std::vector<t_synced_message> read_back(const std::string& body) {
        return read_event(body, 7, local_now()).messages;
    }

    // The server's event as another client leaves it, with a place and a property of its own.
    void add_what_a_phone_adds(const std::string& href) {
        std::string body = body_of(href);
        ASSERT_FALSE(body.empty());
        body.insert(body.find("END:VEVENT"), "LOCATION:Room 4\nX-PHONE-COLOUR:teal\n");
        ASSERT_TRUE(taken(phone.send("PUT", href, body, {{"Content-Type", "text/calendar"}}).status));
    }

    // The writes since `from` are one update of href, sent with the ETag it changes.
    void expect_one_update(std::size_t from, const std::string& href) {
        const std::vector<t_http_proxy::t_message> writes = writes_since(from);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].method(), "PUT");
        EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(writes[0].path())).toStdString(),
                  QUrl::fromPercentEncoding(QByteArray::fromStdString(href)).toStdString());
        EXPECT_FALSE(writes[0].header("If-Match").empty());
        EXPECT_TRUE(writes[0].header("If-None-Match").empty());
    }

    std::unique_ptr<test_support::t_caldav_server> server = test_support::make_caldav_server(GetParam());
    t_phone phone;
    std::string calendar_path;
    std::unique_ptr<t_http_proxy> proxy;
};

TEST_P(SyncMoves, AMovedMessageMovesItsEventKeepingEverythingItCarries) {
    const struct {
        const char* text;
        t_block_key from, to;
    } cases[] = {
        {"Dentist", qtr(3, 10, 9, 0), qtr(3, 12, 9, 0)},
        {"Month end", qtr(5, 31, 23, 45), qtr(6, 1, 0, 0)},
        {"New year", day_key(12, 31), {next_year() + 1, 1, 1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t_sync_folder laptop;
        laptop.store().enter(c.from, c.text);
        EXPECT_EQ(synced(laptop).sent, 1u);
        const std::string href = href_of(c.text);
        ASSERT_FALSE(href.empty());
        add_what_a_phone_adds(href);
        synced(laptop);
        const std::string uid = read_event(body_of(href), 7, local_now()).uid;

        const t_message_change move = laptop.store().move(c.from, c.to);
        ASSERT_EQ(move.moved.size(), 1u);
        std::size_t before = proxy->requests().size();
        EXPECT_EQ(synced(laptop).sent, 1u);
        expect_one_update(before, href);
        std::string body = body_of(href);
        EXPECT_EQ(read_event(body, 7, local_now()).uid, uid);
        EXPECT_EQ(read_back(body), (std::vector<t_synced_message>{{c.to, c.text}})) << body;
        EXPECT_NE(body.find("LOCATION:Room 4"), std::string::npos) << body;
        EXPECT_NE(body.find("X-PHONE-COLOUR:teal"), std::string::npos) << body;
        EXPECT_EQ(href_of(c.text), href);
        // The next sync finds nothing more to do.
        EXPECT_EQ(synced(laptop).sent, 0u);

        // Undone, it moves back the same way.
        laptop.store().revert(move);
        before = proxy->requests().size();
        EXPECT_EQ(synced(laptop).sent, 1u);
        expect_one_update(before, href);
        body = body_of(href);
        EXPECT_EQ(read_back(body), (std::vector<t_synced_message>{{c.from, c.text}})) << body;
        EXPECT_NE(body.find("X-PHONE-COLOUR:teal"), std::string::npos) << body;
        EXPECT_EQ(laptop.texts_on(c.from), std::vector<std::string>{c.text});
        EXPECT_TRUE(laptop.texts_on(c.to).empty());
    }
}

TEST_P(SyncMoves, OneOfTheMessagesOfASharedBlockMovesAloneAndAMoveOutlivesARestart) {
    t_sync_folder laptop;
    synced(laptop);  // makes the calendar
    const t_block_key from = qtr(4, 7, 14, 0), to = qtr(4, 9, 16, 30);
    const std::string times = "DTSTART:" + stamp(4, 7, 14, 0) + "\r\nDTEND:" + stamp(4, 7, 14, 15) + "\r\n";
    const std::string budget = calendar_path + "budget.ics", review = calendar_path + "review.ics";
    ASSERT_TRUE(taken(phone.put_event(budget, "budget-1", times + "SUMMARY:Budget\r\n")));
    ASSERT_TRUE(taken(phone.put_event(review, "review-1", times + "SUMMARY:Review\r\nLOCATION:Hall\r\n")));
    EXPECT_EQ(synced(laptop).received, 2u);
    ASSERT_EQ(laptop.shown_on(from), (std::vector<std::string>{"Budget", "Review"}));
    const std::string budget_before = body_of(budget);

    std::size_t place = 0;
    while (laptop.store().list()[place].mess != "Review") ++place;
    laptop.store().move(from, to, place);
    std::size_t before = proxy->requests().size();
    EXPECT_EQ(synced(laptop).sent, 1u);
    expect_one_update(before, review);
    EXPECT_EQ(read_back(body_of(review)), (std::vector<t_synced_message>{{to, "Review"}}));
    EXPECT_NE(body_of(review).find("LOCATION:Hall"), std::string::npos);
    EXPECT_EQ(body_of(budget), budget_before);
    EXPECT_EQ(laptop.shown_on(from), std::vector<std::string>{"Budget"});
    EXPECT_EQ(laptop.shown_on(to), std::vector<std::string>{"Review"});

    // A move made before the program ended is one update at the next start's sync too.
    const t_block_key later = qtr(4, 10, 8, 0);
    {
        t_sync_engine engine(laptop.store(), laptop.state_file(), [&laptop] { laptop.store().save(); });
        EXPECT_TRUE(laptop.sync_with(engine, url(), "wonderland", "", {}).ok);
        laptop.store().move(from, later);
        laptop.store().save();
        engine.keep_journal();
    }
    laptop.reload();
    before = proxy->requests().size();
    EXPECT_EQ(laptop.sync(url()).sent, 1u);
    expect_one_update(before, budget);
    EXPECT_EQ(read_back(body_of(budget)), (std::vector<t_synced_message>{{later, "Budget"}}));
}

TEST_P(SyncMoves, AMessageTheServersCalendarKeepsIsNotMoved) {
    t_sync_folder laptop;
    t_sync_engine engine(laptop.store(), laptop.state_file(), [&laptop] { laptop.store().save(); });
    laptop.store().keep_on_deletion(
        [&engine](const t_block_key& key) { return engine.read_only_texts(key); });
    const auto sync = [&] {
        const t_sync_result r = laptop.sync_with(engine, url(), "wonderland", "", {});
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    };
    sync();  // makes the calendar
    const t_block_key monday = qtr(1, 4, 9, 0), later = qtr(1, 6, 9, 0);
    ASSERT_TRUE(taken(phone.put_event(calendar_path + "weekly.ics", "weekly-1",
                                      "DTSTART:" + stamp(1, 4, 9, 0) + "\r\nDTEND:" + stamp(1, 4, 9, 15) +
                                          "\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Sprint\r\n")));
    ASSERT_TRUE(taken(phone.put_event(calendar_path + "call.ics", "call-1",
                                      "DTSTART:" + stamp(1, 4, 9, 0) + "\r\nDTEND:" + stamp(1, 4, 9, 15) +
                                          "\r\nSUMMARY:Call Ann\r\n")));
    EXPECT_EQ(sync().received, 2u);
    ASSERT_EQ(laptop.shown_on(monday), (std::vector<std::string>{"Call Ann", "Sprint"}));
    const auto place_of = [&](const std::string& text) {
        std::size_t i = 0;
        while (laptop.store().list()[i].mess != text) ++i;
        return i;
    };
    const std::string dat = test_support::read_file(laptop.file("vellamor.dat"));

    // The repeating one alone, or the whole block with it, is refused, and nothing changes.
    for (const std::optional<std::size_t> only : {std::optional<std::size_t>(place_of("Sprint")),
                                                  std::optional<std::size_t>()}) {
        try {
            laptop.store().move(monday, later, only);
            ADD_FAILURE() << "moved";
        } catch (const t_entry_error& e) {
            EXPECT_NE(std::string(e.what()).find("belongs to the server's calendar"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(laptop.shown_on(monday), (std::vector<std::string>{"Call Ann", "Sprint"}));
        EXPECT_TRUE(laptop.shown_on(later).empty());
    }
    laptop.store().save();
    EXPECT_EQ(test_support::read_file(laptop.file("vellamor.dat")), dat);

    // The block's other message moves, and only its event changes.
    laptop.store().move(monday, later, place_of("Call Ann"));
    const std::size_t before = proxy->requests().size();
    EXPECT_EQ(sync().sent, 1u);
    expect_one_update(before, calendar_path + "call.ics");
    EXPECT_EQ(laptop.shown_on(monday), std::vector<std::string>{"Sprint"});
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncMoves, testing::ValuesIn(test_support::caldav_servers()),
                         [](const testing::TestParamInfo<std::string>& server) { return server.param; });

}  // namespace
