/*
 * Checks that moving a message locally reaches a calendar server as one update of the event it
 * came from, once for each server in the suite. The tests play two clients: `phone` writes events
 * straight to the server, while a `t_sync_folder` changes its own store and then syncs. They
 * follow one order: sync until both sides agree, move in the store, note the request count, sync
 * again, then read the server's event back. The count must be taken right before the sync under
 * test, because the helpers' own traffic goes through the same fixture.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "sync/event_mapping.h"
#include "tests/sync/proxied_sync.h"

namespace {

using test_support::t_phone;
using test_support::t_sync_folder;

using test_support::day_key;
using test_support::next_year;
using test_support::qtr;
using test_support::stamp;
using test_support::taken;

// Moving a message moves its event on the server.
class SyncMoves : public test_support::t_proxied_sync {
protected:
    // The server's event as another client leaves it, with a place and a property of its own.
    void add_what_a_phone_adds(const std::string& href) {
        // The new lines go in just before END:VEVENT so that they belong to the event. The empty
        // check comes first because inserting at a position that was not found would throw.
        std::string body = body_of(href);
        ASSERT_FALSE(body.empty());
        body.insert(body.find("END:VEVENT"), "LOCATION:Room 4\nX-PHONE-COLOUR:teal\n");
        ASSERT_TRUE(taken(phone.send("PUT", href, body, {{"Content-Type", "text/calendar"}}).status));
    }
};

TEST_P(SyncMoves, AMovedMessageMovesItsEventKeepingEverythingItCarries) {
    // Month end moves by a single quarter hour, 23:45 to 0:00, yet changes both day and month. New
    // year changes the year as well, and uses keys without a time of day.
    const struct {
        const char* text;
        t_block_key from, to;
    } cases[] = {
        {"Dentist", qtr(3, 10, 9, 0), qtr(3, 12, 9, 0)},
        {"Month end", qtr(5, 31, 23, 45), qtr(6, 1, 0, 0)},
        {"New year", day_key(12, 31), {next_year() + 1, 1, 1, -1, -1}},
    };
    // Each case starts with a fresh folder but the server stays the same, so the texts must differ
    // for `href_of` to find the right event.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t_sync_folder laptop;
        laptop.store().enter(c.from, c.text);
        EXPECT_EQ(synced(laptop).sent, 1u);
        const std::string href = href_of(c.text);
        ASSERT_FALSE(href.empty());
        add_what_a_phone_adds(href);
        // Brings the phone's edit into the folder first, so that the next sync has only the move
        // to deal with.
        synced(laptop);
        const std::string uid = read_event(body_of(href), 7, local_now()).uid;

        // The returned change is kept because `revert` needs it further down.
        const t_message_change move = laptop.store().move(c.from, c.to);
        ASSERT_EQ(move.moved.size(), 1u);
        std::size_t before = requests_so_far();
        EXPECT_EQ(synced(laptop).sent, 1u);
        expect_one_update(before, href);
        std::string body = body_of(href);
        EXPECT_EQ(read_event(body, 7, local_now()).uid, uid);
        // Comparing the whole list also fails if a copy stayed behind at the old time.
        EXPECT_EQ(read_back(body), (std::vector<t_synced_message>{{c.to, c.text}})) << body;
        EXPECT_NE(body.find("LOCATION:Room 4"), std::string::npos) << body;
        EXPECT_NE(body.find("X-PHONE-COLOUR:teal"), std::string::npos) << body;
        // The same address and the same uid together show that the event was updated in place, not
        // deleted and created anew.
        EXPECT_EQ(href_of(c.text), href);
        // The next sync finds nothing more to do.
        EXPECT_EQ(synced(laptop).sent, 0u);

        // Undone, it moves back the same way.
        laptop.store().revert(move);
        // Counted afresh, or the first move's update would be counted with this one.
        before = requests_so_far();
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
    // 14:00 to 14:15 fills exactly one quarter, so both events land in the block `from`.
    const std::string times = "DTSTART:" + stamp(4, 7, 14, 0) + "\r\nDTEND:" + stamp(4, 7, 14, 15) + "\r\n";
    const std::string budget = calendar_path + "budget.ics", review = calendar_path + "review.ics";
    ASSERT_TRUE(taken(phone.put_event(budget, "budget-1", times + "SUMMARY:Budget\r\n")));
    ASSERT_TRUE(taken(phone.put_event(review, "review-1", times + "SUMMARY:Review\r\nLOCATION:Hall\r\n")));
    EXPECT_EQ(synced(laptop).received, 2u);
    ASSERT_EQ(laptop.shown_on(from), (std::vector<std::string>{"Budget", "Review"}));
    const std::string budget_before = body_of(budget);

    // `move` takes a position in `list()` to pick one message of a shared block. The search has no
    // end check and relies on the assertion above having found Review.
    std::size_t place = 0;
    while (laptop.store().list()[place].mess != "Review") ++place;
    laptop.store().move(from, to, place);
    std::size_t before = requests_so_far();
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
        // The engine lives only in this scope, so it is gone before the reload, as when the
        // program ends.
        t_sync_engine engine(laptop.store(), laptop.state_file(), [&laptop] { laptop.store().save(); });
        EXPECT_TRUE(laptop.sync_with(engine, url(), "wonderland", "", {}).ok);
        // Made after this engine's last sync, so the server has not heard of it. The saved store
        // and the kept journal have to carry it over to the next start. No position is needed, as
        // Budget is now alone in the block.
        laptop.store().move(from, later);
        laptop.store().save();
        engine.keep_journal();
    }
    laptop.reload();
    before = requests_so_far();
    EXPECT_EQ(laptop.sync(url()).sent, 1u);
    expect_one_update(before, budget);
    EXPECT_EQ(read_back(body_of(budget)), (std::vector<t_synced_message>{{later, "Budget"}}));
}

// A block that shows a message and an occurrence of a repeating event of the server: the
// message moves alone, and only its event changes there.
TEST_P(SyncMoves, AMessageMovesAloneFromABlockAnEventAlsoShows) {
    t_sync_folder laptop;
    synced(laptop);  // makes the calendar
    const t_block_key monday = qtr(1, 4, 9, 0), later = qtr(1, 6, 9, 0);
    const std::string weekly = calendar_path + "weekly.ics", call = calendar_path + "call.ics";
    // Three weekly occurrences fall on January 4, 11 and 18. The first shares the block with the
    // call, and none falls on the 6th, where the call goes.
    ASSERT_TRUE(taken(phone.put_event(weekly, "weekly-1",
                                      "DTSTART:" + stamp(1, 4, 9, 0) + "\r\nDTEND:" + stamp(1, 4, 9, 15) +
                                          "\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Sprint\r\n")));
    ASSERT_TRUE(taken(phone.put_event(call, "call-1",
                                      "DTSTART:" + stamp(1, 4, 9, 0) + "\r\nDTEND:" + stamp(1, 4, 9, 15) +
                                          "\r\nSUMMARY:Call Ann\r\n")));
    EXPECT_EQ(synced(laptop).received, 2u);
    // The single event arrives as a message, while the repeating one is kept apart in `events()`,
    // so each is checked in its own place.
    ASSERT_EQ(laptop.shown_on(monday), std::vector<std::string>{"Call Ann"});
    ASSERT_EQ(laptop.store().events().shown(monday).size(), 1u);
    const std::string weekly_before = body_of(weekly);

    laptop.store().move(monday, later);
    const std::size_t before = requests_so_far();
    EXPECT_EQ(synced(laptop).sent, 1u);
    expect_one_update(before, call);
    EXPECT_EQ(read_back(body_of(call)), (std::vector<t_synced_message>{{later, "Call Ann"}}));
    EXPECT_EQ(body_of(weekly), weekly_before);
    EXPECT_EQ(laptop.store().events().shown(monday).size(), 1u);
}

// The server's name becomes part of the test name, so it must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Servers, SyncMoves, testing::ValuesIn(test_support::caldav_servers()),
                         [](const testing::TestParamInfo<std::string>& server) { return server.param; });

}  // namespace
