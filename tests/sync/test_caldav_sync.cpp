/*
 * Runs whole syncs between a folder of messages and a calendar on a real CalDAV server, and checks
 * both sides afterwards. Messages are entered in a t_sync_folder, a sync carries them over, and
 * t_phone acts as a second client that reads or changes the calendar directly. Results are judged
 * by the counts a sync returns, by the folder's files and by the requests the server recorded
 * since the last mark(). A folder's first sync makes the calendar if need be, so tests that put
 * events there by hand sync once before. After a sync that wrote something, one more is needed
 * before a quiet one, because the server's next report lists those writes.
 */
#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "sync/sync_state.h"
#include "tests/sync/sync_fixture.h"

namespace {

using test_support::read_file;
using test_support::t_phone;
using test_support::t_sync_folder;

using test_support::day_key;
using test_support::next_year;
using test_support::qtr;
using test_support::stamp;
using test_support::taken;

// Each test runs against each real server the tests start.
class CaldavSync : public testing::TestWithParam<std::string> {
protected:
    // The server's URL and calendar path are asked for after it has started, and the phone gets
    // its base from there. When the start fails, the fatal assertion ends SetUp and googletest
    // does not run the test body.
    void SetUp() override {
        ASSERT_TRUE(server->start()) << server->error();
        phone.set_base(server->url());
        calendar_path = server->calendar_path();
    }

    // Syncs and expects it to work.
    t_sync_result synced(t_sync_folder& folder) {
        // A failed sync is recorded without ending the test, and the result is returned either way
        // so that the caller can still check its counts.
        const t_sync_result r = folder.sync(server->url());
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    // How many events of the calendar hold this text.
    int on_server(const std::string& text) {
        // The line end is part of the search, so "Gym" does not count an event called "Gym at 9".
        // An event counts once however often the text occurs in it. A text that iCalendar would
        // fold or escape is not found this way, so the texts used here are short and plain.
        int n = 0;
        // XML hands the calendar data over with its line ends as plain LF.
        for (const auto& [href, body] : phone.events(calendar_path))
            if (body.find("SUMMARY:" + text + "\n") != std::string::npos ||
                body.find("SUMMARY:" + text + "\r\n") != std::string::npos)
                ++n;
        return n;
    }

    // googletest makes a new fixture for each test, so each one has its own server, of the kind
    // named by the parameter. Members are destroyed in reverse order, so the server outlives the
    // phone.
    std::unique_ptr<test_support::t_caldav_server> server = test_support::make_caldav_server(GetParam());
    t_phone phone;
    std::string calendar_path;
};



// Follows two messages, one on a quarter of an hour and one on a whole day, from one folder to the
// server and on to a folder that has never synced. The day's text has letters outside ASCII, so it
// also shows that the encoding survives the round trip.
TEST_P(CaldavSync, AMessageGoesToTheServerAndReachesASecondFolderAndAPhone) {
    t_phone direct(server->url());
    t_sync_folder laptop, desktop;
    laptop.store().enter(qtr(3, 14, 10, 15), "Dentist");
    laptop.store().enter(day_key(3, 15), "Café Müller");
    const t_sync_result first = synced(laptop);
    EXPECT_EQ(first.summary(), "Synced with Vellamoor: 0 received, 2 sent, 0 conflicts");

    const auto events = direct.events(calendar_path);
    ASSERT_EQ(events.size(), 2u);
    bool seen = false;
    for (const auto& [href, body] : events)
        if (body.find("SUMMARY:Dentist") != std::string::npos) {
            seen = true;
            // A quarter's event ends where the next quarter begins: the block at 10:15 gives a
            // DTSTART of 10:15 and a DTEND of 10:30.
            EXPECT_NE(body.find("DTSTART:" + stamp(3, 14, 10, 15)), std::string::npos) << body;
            EXPECT_NE(body.find("DTEND:" + stamp(3, 14, 10, 30)), std::string::npos) << body;
        }
    EXPECT_TRUE(seen);

    const t_sync_result second = synced(desktop);
    EXPECT_EQ(second.received, 2u);
    EXPECT_EQ(desktop.texts_on(qtr(3, 14, 10, 15)), std::vector<std::string>{"Dentist"});
    EXPECT_EQ(desktop.texts_on(day_key(3, 15)), std::vector<std::string>{"Café Müller"});
    // What the second folder received is on its disk.
    EXPECT_NE(read_file(desktop.file("vellamor.dat")).find("Dentist"), std::string::npos);
}

// Takes one event through its life on the server, made, changed and deleted, with one sync after
// each step. Each step counts as one received change, the deletion included.
TEST_P(CaldavSync, AnEventMadeOnTheServerAppearsChangesAndDisappears) {
    t_phone direct(server->url());
    t_sync_folder laptop;
    synced(laptop);  // makes the calendar
    const std::string path = calendar_path + "lunch.ics";
    ASSERT_TRUE(taken(direct.put_event(path, "lunch-1", "DTSTART:" + stamp(5, 2, 12, 0) + "\r\nDTEND:" +
                                                    stamp(5, 2, 13, 0) + "\r\nSUMMARY:Lunch\r\n")));
    EXPECT_EQ(synced(laptop).received, 1u);
    // An event from 12:00 to 13:00 fills exactly one hour, so it lands on the hour's own block,
    // whose last field is -1 instead of a quarter.
    const t_block_key hour{next_year(), 5, 2, 12, -1};
    EXPECT_EQ(laptop.texts_on(hour), std::vector<std::string>{"Lunch"});

    // The path and the UID are the same as before, so this replaces the event and the folder must
    // change its message instead of adding a second.
    ASSERT_TRUE(taken(direct.put_event(path, "lunch-1", "DTSTART:" + stamp(5, 2, 12, 0) + "\r\nDTEND:" +
                                                    stamp(5, 2, 13, 0) + "\r\nSUMMARY:Lunch with Bob\r\n")));
    EXPECT_EQ(synced(laptop).received, 1u);
    EXPECT_EQ(laptop.texts_on(hour), std::vector<std::string>{"Lunch with Bob"});

    ASSERT_TRUE(taken(direct.send("DELETE", path).status));
    EXPECT_EQ(synced(laptop).received, 1u);
    EXPECT_TRUE(laptop.texts_on(hour).empty());
    // The log has a line for every change the server made.
    EXPECT_NE(read_file(laptop.file("vellamor.log")).find("Lunch with Bob"), std::string::npos);
}

// Replacing a text leaves the older one in the folder's history. The sync must carry over just the
// text that shows, into the event that the block already has.
TEST_P(CaldavSync, AReplacedTextChangesItsEventAndAnEmptiedBlockDeletesIt) {
    t_sync_folder laptop;
    const t_block_key key = qtr(4, 1, 9, 0);
    laptop.store().enter(key, "Standup");
    synced(laptop);
    const auto before = phone.events(calendar_path);
    ASSERT_EQ(before.size(), 1u);

    laptop.store().enter(key, "Standup in room 4");
    EXPECT_EQ(synced(laptop).sent, 1u);
    const auto after = phone.events(calendar_path);
    // One event under the same href, with its SEQUENCE raised, shows an update in place; a
    // deletion followed by a new event would give another href or count.
    ASSERT_EQ(after.size(), 1u);
    // The same event, changed: the replaced text is history, not a second event.
    EXPECT_EQ(after.begin()->first, before.begin()->first);
    EXPECT_NE(after.begin()->second.find("SUMMARY:Standup in room 4"), std::string::npos);
    EXPECT_NE(after.begin()->second.find("SEQUENCE:1"), std::string::npos);
    // Another sync still sends nothing: the hidden older text stays history.
    EXPECT_EQ(synced(laptop).sent, 0u);

    // Entering an empty text empties the block. That goes out as the deletion of the event and
    // counts as one sent change.
    laptop.store().enter(key, "");
    EXPECT_EQ(synced(laptop).sent, 1u);
    EXPECT_TRUE(phone.events(calendar_path).empty());
}

// Both sides start from the synced "Call Ann" and change it without seeing the other's change.
// Neither text may be dropped, so the block ends with two messages and the calendar with two
// events.
TEST_P(CaldavSync, AMessageChangedOnBothSidesKeepsBothVersions) {
    t_sync_folder laptop;
    const t_block_key key = qtr(6, 9, 15, 30);
    laptop.store().enter(key, "Call Ann");
    synced(laptop);
    const auto events = phone.events(calendar_path);
    ASSERT_EQ(events.size(), 1u);
    std::string body = events.begin()->second;
    // The 16 characters replaced are "SUMMARY:Call Ann", eight for the property name with its
    // colon and eight for the text. The rest of the event, its UID included, stays as the folder
    // wrote it.
    body.replace(body.find("SUMMARY:Call Ann"), 16, "SUMMARY:Call Ann at home");
    ASSERT_TRUE(taken(phone.send("PUT", events.begin()->first, body).status));
    laptop.store().enter(key, "Call Ann at work");

    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.conflicts, 1u);
    std::vector<std::string> texts = laptop.texts_on(key);
    // The order in which a block gives its two texts is not part of what is tested, so they are
    // sorted before the comparison.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Call Ann at home", "Call Ann at work"}));
    EXPECT_EQ(on_server("Call Ann at home"), 1);
    EXPECT_EQ(on_server("Call Ann at work"), 1);
    EXPECT_NE(read_file(laptop.file("vellamor.log")).find("both kept"), std::string::npos);
    // Settled: the next sync changes nothing.
    const t_sync_result again = synced(laptop);
    EXPECT_EQ(again.sent + again.received + again.conflicts, 0u);
}

// When one side deletes and the other changes, the change wins in both directions. "Gym" is
// emptied here but edited on the server and comes back as "Gym at 9"; "Piano" is deleted on the
// server but edited here and is sent again as "Piano lesson".
TEST_P(CaldavSync, DeletedHereAndChangedThereComesBackDeletedThereAndChangedHereGoesOut) {
    t_sync_folder laptop;
    const t_block_key a = qtr(7, 1, 8, 0), b = qtr(7, 2, 8, 0);
    laptop.store().enter(a, "Gym");
    laptop.store().enter(b, "Piano");
    synced(laptop);
    for (const auto& [href, body0] : phone.events(calendar_path)) {
        std::string body = body0;
        if (body.find("SUMMARY:Gym") != std::string::npos) {
            body.replace(body.find("SUMMARY:Gym"), 11, "SUMMARY:Gym at 9");
            ASSERT_TRUE(taken(phone.send("PUT", href, body).status));
        } else {
            ASSERT_TRUE(taken(phone.send("DELETE", href).status));
        }
    }
    // These edits come after the server's and before any sync, so the next sync meets both sides'
    // changes at once.
    laptop.store().enter(a, "");
    laptop.store().enter(b, "Piano lesson");
    synced(laptop);
    EXPECT_EQ(laptop.texts_on(a), std::vector<std::string>{"Gym at 9"});
    EXPECT_EQ(on_server("Piano lesson"), 1);
    // Two events are left, one for each surviving change.
    EXPECT_EQ(phone.events(calendar_path).size(), 2u);
}

// A repeating event and one longer than its block are kept whole among the events, each shown
// where it falls; a text typed on one of their blocks is a message and an event of its own, and
// the server's events stay exactly as they were.
TEST_P(CaldavSync, EventsABlockCannotHoldAreKeptWholeAndLeftAsTheyWere) {
    t_sync_folder laptop;
    // Syncing the empty folder makes the calendar, so that the two events below have a place to be
    // put.
    synced(laptop);
    const std::string weekly = calendar_path + "weekly.ics", long_one = calendar_path + "long.ics";
    // The event fits a quarter but repeats. With no BYDAY the rule takes its weekday from DTSTART,
    // so it gives 4, 11 and 18 January in whatever year the stamps fall.
    ASSERT_EQ(phone.put_event(weekly, "weekly-1",
                              "DTSTART:" + stamp(1, 4, 9, 0) + "\r\nDTEND:" + stamp(1, 4, 9, 15) +
                                  "\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Sprint\r\n"),
              201);
    ASSERT_TRUE(taken(phone.put_event(long_one, "long-1",
                              "DTSTART:" + stamp(2, 8, 14, 0) + "\r\nDTEND:" + stamp(2, 8, 15, 30) +
                                  "\r\nSUMMARY:Review\r\n")));
    const auto before = phone.events(calendar_path);
    EXPECT_EQ(synced(laptop).received, 2u);
    const t_block_key first = qtr(1, 4, 9, 0), review = qtr(2, 8, 14, 0);
    const t_event_list& events = laptop.store().events();
    // The list holds two events, not four: the repeating one is kept once, and its three
    // occurrences are worked out when a block is shown. 25 January would be the fourth week, past
    // COUNT=3. The review from 14:00 to 15:30 shows on the quarter where it starts.
    EXPECT_EQ(events.size(), 2u);
    for (const t_block_key& k : {first, qtr(1, 11, 9, 0), qtr(1, 18, 9, 0), review})
        EXPECT_EQ(events.shown(k).size(), 1u) << k.day;
    EXPECT_TRUE(events.shown(qtr(1, 25, 9, 0)).empty());
    // Events of this kind do not become messages, or the next sync might send them back as events
    // of their own.
    EXPECT_TRUE(laptop.messages().empty());

    // Typing on a block where a server event shows does not edit that event. One new event goes
    // out, and the bodies of the other two are compared whole further down.
    laptop.store().enter(first, "Sprint planning");
    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.sent, 1u);
    EXPECT_EQ(synced(laptop).sent, 0u);
    const auto after = phone.events(calendar_path);
    EXPECT_EQ(after.at(weekly), before.at(weekly));
    EXPECT_EQ(after.at(long_one), before.at(long_one));
    EXPECT_EQ(on_server("Sprint planning"), 1);
    EXPECT_EQ(server->count("DELETE"), 0u);
}

// Five messages are settled by two syncs, and the third must be as cheap as possible: one REPORT,
// with no search for the calendar and no listing of it.
TEST_P(CaldavSync, ASecondSyncWithNothingChangedSendsOneReport) {
    t_sync_folder laptop;
    for (int d = 1; d <= 5; ++d) laptop.store().enter(day_key(8, d), "Day " + std::to_string(d));
    synced(laptop);
    synced(laptop);  // the server's own report of the writes above
    server->mark();
    const std::string state = read_file(laptop.state_file());
    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.sent + r.received, 0u);
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].method, "REPORT");
    // The state is not rewritten when nothing changed; it is the same text as before.
    EXPECT_EQ(read_file(laptop.state_file()), state);
}

// A sync that the report and the messages show to have nothing to do reads the header of the
// state and nothing after it: events under the header that are damaged are left as they are,
// and are made afresh, losing and doubling nothing, once something changes.
TEST_P(CaldavSync, ANoChangeSyncReadsOnlyTheHeaderAndAChangeRebuildsADamagedRest) {
    t_sync_folder laptop;
    laptop.store().enter(day_key(5, 1), "Shown");
    laptop.store().enter(qtr(5, 1, 9, 0), "Replaced");
    // The second text on this block hides the first, which stays in the history. The rebuilding
    // further down must not take that hidden text for a message that still has to be sent.
    laptop.store().enter(qtr(5, 1, 9, 0), "Replacing");
    synced(laptop);
    synced(laptop);  // the server's own report of the writes above
    const std::string whole = read_file(laptop.state_file());
    // The header is the first line with its line end. It is kept as it was, and everything after
    // it is replaced by bytes that cannot be read as events.
    const std::string damaged = whole.substr(0, whole.find('\n') + 1) + "\x01garbage\n";
    test_support::write_file(laptop.state_file(), damaged);
    const auto server_before = phone.events(calendar_path);
    auto messages = laptop.messages();

    server->mark();
    const t_sync_result quiet = synced(laptop);
    EXPECT_EQ(quiet.sent + quiet.received, 0u);
    EXPECT_EQ(server->requests().size(), 1u);
    // The damage is still in the file and the log does not mention it, so the quiet sync neither
    // read nor rewrote that part.
    EXPECT_EQ(read_file(laptop.state_file()), damaged);
    EXPECT_EQ(read_file(laptop.file("vellamor.log")).find("damaged"), std::string::npos);

    // A change on the server means the events in the state are needed, so the damage is found now.
    // The two older events must be matched with the messages again without a PUT or a DELETE,
    // which leaves the lunch as the one received change.
    ASSERT_TRUE(taken(phone.put_event(calendar_path + "lunch.ics", "lunch-1",
                              "DTSTART:" + stamp(5, 2, 12, 0) + "\r\nDTEND:" + stamp(5, 2, 13, 0) +
                                  "\r\nSUMMARY:Lunch\r\n")));
    server->mark();
    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.received, 1u);
    EXPECT_EQ(r.sent, 0u);
    EXPECT_EQ(server->count("PUT") + server->count("DELETE"), 0u);
    messages.emplace_back(t_block_key{next_year(), 5, 2, 12, -1}, "Lunch");
    EXPECT_EQ(laptop.messages(), messages);
    auto server_after = phone.events(calendar_path);
    // The lunch is taken out of the later picture, so that the remaining events can be compared
    // with those from before the damage.
    server_after.erase(calendar_path + "lunch.ics");
    EXPECT_EQ(server_after, server_before);
    EXPECT_NE(read_file(laptop.file("vellamor.log")).find("damaged"), std::string::npos);
    const std::optional<t_sync_state> rebuilt = read_sync_state(laptop.state_file());
    ASSERT_TRUE(rebuilt.has_value());
    // Three events: "Shown", "Replacing" and "Lunch". The hidden text "Replaced" has none.
    EXPECT_EQ(rebuilt->events.size(), 3u);
    const t_sync_result again = synced(laptop);
    EXPECT_EQ(again.sent + again.received, 0u);
}

// A change made here between two syncs is seen although the server's report lists none, by an
// engine made for each sync and by one kept for all of them.
TEST_P(CaldavSync, AChangeMadeHereAloneGoesOutAndThenNothingMore) {
    struct t_case {
        const char* name;
        std::function<t_sync_result(t_sync_folder&)> sync;
    };
    const std::vector<t_case> cases = {
        {"an engine per sync", [this](t_sync_folder& f) { return f.sync(server->url()); }},
        {"one engine kept", [this](t_sync_folder& f) { return f.sync_kept(server->url()); }},
    };
    // Both cases share the fixture's server and calendar, so each takes its own month and the
    // first case's block cannot meddle with the second.
    int mth = 1;
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_sync_folder laptop;
        const t_block_key key = day_key(mth++, 1);
        laptop.store().enter(key, "Gym");
        // Brings the folder to rest and proves it: the first sync sends what is pending, the
        // second takes in the server's report of those writes, and the third must do nothing with
        // a single request.
        const auto settle = [&] {
            EXPECT_TRUE(c.sync(laptop).ok);
            EXPECT_TRUE(c.sync(laptop).ok);  // the server's own report of the writes
            server->mark();
            const t_sync_result quiet = c.sync(laptop);
            EXPECT_TRUE(quiet.ok) << quiet.error;
            EXPECT_EQ(quiet.sent + quiet.received, 0u);
            EXPECT_EQ(server->requests().size(), 1u);
        };
        settle();
        // A changed text comes first and then an emptied block, so both an update and a deletion
        // go out from a settled folder. Each is one sent change, and after the deletion the count
        // on the server is zero.
        for (const char* text : {"Gym at 9", ""}) {
            SCOPED_TRACE(text);
            laptop.store().enter(key, text);
            server->mark();
            const t_sync_result r = c.sync(laptop);
            EXPECT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.sent, 1u);
            EXPECT_EQ(on_server("Gym at 9"), *text ? 1 : 0);
            settle();
        }
    }
}

// Covers a refused password and a server that is gone. In either case the messages, the state and
// the log must be the same after the sync as before it.
TEST_P(CaldavSync, FailuresLeaveEveryFileAsItWas) {
    t_sync_folder laptop;
    laptop.store().enter(qtr(9, 1, 10, 0), "Flight");
    synced(laptop);
    laptop.store().enter(qtr(9, 2, 10, 0), "Hotel");
    // The new message is saved by hand before the files are read. A later difference can then come
    // from the failed sync alone, and there is something waiting to be sent.
    laptop.store().save();
    const std::string dat = read_file(laptop.file("vellamor.dat"));
    const std::string state = read_file(laptop.state_file());
    const std::string log = read_file(laptop.file("vellamor.log"));

    struct t_case {
        const char* name;
        // The URL is a function so that the server is killed when its case runs. Working it out
        // while the table is built would kill the server before the password case.
        std::function<std::string()> url;
        std::string password;
        const char* reason;
    };
    const int port = server->port();
    const std::vector<t_case> cases = {
        {"wrong password", [&] { return server->url(); }, "looking-glass", "refused the password"},
        {"server down", [&] { server->kill(); return "http://127.0.0.1:" + std::to_string(port); },
         "wonderland", "refused the connection"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server that does not check passwords would accept the wrong one, so that case is
        // passed over for it.
        if (c.password != "wonderland" && !server->checks_passwords()) continue;
        const t_sync_result r = laptop.sync(c.url(), c.password);
        EXPECT_FALSE(r.ok);
        // The error has to give the cause and the host, and must not repeat the password that was
        // used.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("127.0.0.1"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find(c.password), std::string::npos) << r.error;
        EXPECT_EQ(read_file(laptop.file("vellamor.dat")), dat);
        EXPECT_EQ(read_file(laptop.state_file()), state);
        EXPECT_EQ(read_file(laptop.file("vellamor.log")), log);
    }
}

TEST_P(CaldavSync, AServerKilledBetweenTwoWritesLosesAndDuplicatesNothing) {
    t_sync_folder laptop;
    // The calendar is made first, so that the kill below falls among the writes of the events and
    // not in the setting up.
    synced(laptop);
    for (int d = 1; d <= 12; ++d) laptop.store().enter(day_key(10, d), "Task " + std::to_string(d));
    // The hook is called during the sync with the number of writes done so far. Killing the server
    // at one leaves the rest of the twelve unsent or unanswered.
    const t_sync_result cut = laptop.sync(server->url(), "wonderland", "",
                                          [this](t_sync_engine&, std::size_t done) {
                                              if (done == 1) server->kill();
                                          });
    EXPECT_FALSE(cut.ok);
    ASSERT_TRUE(server->start()) << server->error();
    const t_sync_result r = synced(laptop);
    // How many writes reached the server before it died is not fixed, so the test asks for more
    // than none. What must be exact is the end: twelve events, each text once, and twelve
    // messages.
    EXPECT_GT(r.sent, 0u);
    const auto events = phone.events(calendar_path);
    EXPECT_EQ(events.size(), 12u);
    for (int d = 1; d <= 12; ++d) EXPECT_EQ(on_server("Task " + std::to_string(d)), 1) << d;
    EXPECT_EQ(laptop.messages().size(), 12u);
    const t_sync_result again = synced(laptop);
    EXPECT_EQ(again.sent + again.received, 0u);
}

// The server makes the event, but its answer is lost on the way, so the folder sees a failed sync
// and cannot tell whether the PUT was carried out. The next sync has to find the event and take it
// for its own.
TEST_P(CaldavSync, ALostAnswerToAPutIsRecognisedByItsUid) {
    t_sync_folder laptop;
    synced(laptop);
    laptop.store().enter(qtr(11, 3, 18, 45), "Concert");
    test_support::t_answer_dropping_proxy proxy(server->port());
    const t_sync_result lost = laptop.sync(proxy.url() + "/");
    EXPECT_FALSE(lost.ok);
    EXPECT_TRUE(proxy.dropped());
    EXPECT_EQ(on_server("Concert"), 1);  // the server made it all the same
    server->mark();
    const t_sync_result r = synced(laptop);
    // Neither sent nor received: the event on the server and the message here are joined as one. A
    // second PUT would risk a double, and receiving the event would add a second "Concert" to the
    // block.
    EXPECT_EQ(r.sent, 0u);
    EXPECT_EQ(r.received, 0u);
    EXPECT_EQ(server->count("PUT"), 0u);
    EXPECT_EQ(on_server("Concert"), 1);
    EXPECT_EQ(laptop.texts_on(qtr(11, 3, 18, 45)), std::vector<std::string>{"Concert"});
}

TEST_P(CaldavSync, ARefusedTokenFallsBackToListingEtags) {
    t_sync_folder laptop;
    laptop.store().enter(day_key(12, 1), "Advent");
    synced(laptop);
    synced(laptop);
    // The stored sync token is exchanged in the state file for one the server did not issue, while
    // the events and their ETags stay. The next sync then has to compare a listing with those
    // ETags.
    t_sync_state state = *read_sync_state(laptop.state_file());
    state.sync_token = "http://radicale.org/ns/sync/0000000000000000000000000000000000000000000000000000000000000000";
    write_sync_state(laptop.state_file(), state);
    // The first eight characters of a stamp are its date. DTEND is exclusive for whole days, so an
    // event from 2 to 3 December covers just the 2nd and lands on that day's block.
    ASSERT_EQ(phone.put_event(calendar_path + "x.ics", "x-1",
                              "DTSTART;VALUE=DATE:" + stamp(12, 2, 0, 0).substr(0, 8) +
                                  "\r\nDTEND;VALUE=DATE:" + stamp(12, 3, 0, 0).substr(0, 8) +
                                  "\r\nSUMMARY:Market\r\n"),
              201);
    server->mark();
    const t_sync_result r = synced(laptop);
    // "Advent" is in the answer too, but its ETag is the one already stored, so only "Market"
    // counts as received.
    EXPECT_EQ(r.received, 1u);
    EXPECT_EQ(r.sent, 0u);
    // DAViCal answers a token it never gave as a first sync, with every member, and no listing
    // follows.
    if (GetParam() != "davical") {
        EXPECT_EQ(server->count("PROPFIND"), 1u);
    }
    EXPECT_EQ(laptop.texts_on(day_key(12, 2)), std::vector<std::string>{"Market"});
    EXPECT_EQ(laptop.texts_on(day_key(12, 1)), std::vector<std::string>{"Advent"});
}

// Without a usable state the sync cannot look up what it sent before. It must neither take the
// server's events as deleted here nor send the messages a second time.
TEST_P(CaldavSync, ADamagedOrMissingStateDeletesNothingAndDoublesNothing) {
    t_sync_folder laptop;
    int day = 1;
    // The empty entry stands for a file that is removed. The second is well-formed JSON with a
    // number where an href belongs, and the third is not JSON at all.
    for (const char* damage : {"", "{\"version\": 1, \"events\": [{\"href\": 3}]}", "\x01garbage"}) {
        SCOPED_TRACE(damage);
        laptop.store().enter(day_key(2, day), "Shown");
        laptop.store().enter(qtr(2, day, 9, 0), "Replaced");
        laptop.store().enter(qtr(2, day, 9, 0), "Replacing");
        // The next round moves to a new day, so each starts with messages that still have to be
        // sent while the earlier ones remain in the calendar.
        ++day;
        synced(laptop);
        const auto server_before = phone.events(calendar_path);
        const auto messages_before = laptop.messages();
        if (*damage) test_support::write_file(laptop.state_file(), damage);
        else std::remove(laptop.state_file().c_str());
        const t_sync_result r = synced(laptop);
        EXPECT_EQ(r.sent + r.received, 0u);
        EXPECT_EQ(phone.events(calendar_path), server_before);
        EXPECT_EQ(laptop.messages(), messages_before);
        if (*damage) {
            EXPECT_NE(read_file(laptop.file("vellamor.log")).find("damaged"), std::string::npos);
        }
    }
    // Over the three rounds each "Replacing" gives one event, three in all, and the hidden
    // "Replaced" gives none even though it is in the history each time.
    EXPECT_EQ(on_server("Replaced"), 0);
    EXPECT_EQ(on_server("Replacing"), 3);
}

// Removals the user confirmed are made, and what the sync did then stands.
TEST_P(CaldavSync, RemovalsHeldBackAreMadeOnceAccepted) {
    t_sync_folder laptop;
    for (int d = 1; d <= 7; ++d) laptop.store().enter(day_key(3, d), "Task " + std::to_string(d));
    synced(laptop);
    for (const auto& [href, body] : phone.events(calendar_path))
        ASSERT_TRUE(taken(phone.send("DELETE", href).status));
    // The plain sync is called here because synced() would count the expected refusal as a
    // failure.
    const t_sync_result held = laptop.sync(server->url());
    EXPECT_FALSE(held.ok);
    // All seven messages would go, so the sync stops and reports seven of seven, and the messages
    // stay until the removals are accepted.
    EXPECT_TRUE(held.removals_held);
    EXPECT_EQ(held.held_here, 7u);
    EXPECT_EQ(held.held_here_of, 7u);
    EXPECT_EQ(laptop.messages().size(), 7u);
    const t_sync_result made = laptop.sync_accepting(server->url());
    EXPECT_TRUE(made.ok) << made.error;
    // Removals that come from the server count as received, here all seven.
    EXPECT_EQ(made.received, 7u);
    EXPECT_TRUE(laptop.messages().empty());
    const t_sync_result again = synced(laptop);
    EXPECT_EQ(again.sent + again.received, 0u);
}

// A first sync between a calendar that holds events and a folder that holds messages keeps
// both whole and says so.
TEST_P(CaldavSync, AFirstSyncOfTwoFullSidesMergesBothAndRemovesNothing) {
    t_sync_folder laptop, desktop;
    laptop.store().enter(day_key(4, 1), "Shared");
    laptop.store().enter(day_key(4, 2), "Laptop only");
    synced(laptop);
    desktop.store().enter(day_key(4, 1), "Shared");
    desktop.store().enter(day_key(4, 3), "Desktop only");
    // This is the desktop's first sync. "Laptop only" comes in, "Desktop only" goes out, and
    // "Shared", the same text on the same day on both sides, is joined without being counted or
    // doubled. Both sides end with three.
    const t_sync_result r = synced(desktop);
    EXPECT_EQ(r.received, 1u);
    EXPECT_EQ(r.sent, 1u);
    EXPECT_NE(r.first_sync.find("nothing is removed"), std::string::npos) << r.first_sync;
    EXPECT_NE(read_file(desktop.file("vellamor.log")).find("First sync"), std::string::npos);
    EXPECT_EQ(desktop.messages().size(), 3u);
    EXPECT_EQ(phone.events(calendar_path).size(), 3u);
    EXPECT_EQ(on_server("Shared"), 1);
}

// A server that forgot what its token stood for answers as for a first sync and leaves out what
// it deleted: once a day, and after a sync that failed, the calendar is listed whole.
TEST_P(CaldavSync, AForgottenTokenLosesNoDeletionForLong) {
    struct t_case {
        const char* name;
        bool failed_before;
    };
    int mth = 5;
    for (const t_case& c : {t_case{"a day after the last listing", false}, t_case{"after a sync that failed", true}}) {
        SCOPED_TRACE(c.name);
        t_sync_folder laptop;
        // The cases share one calendar, so each uses a month of its own; one message is kept and
        // the other is deleted on the server later.
        const t_block_key kept = day_key(mth, 1), gone = day_key(mth, 2);
        ++mth;
        laptop.store().enter(kept, "Kept");
        laptop.store().enter(gone, "Gone");
        test_support::t_http_proxy forgetful(server->port());
        bool forgets = false;
        // Once the switch is on, the token is cut out of each REPORT while the tags and their
        // prefix stay, so the server receives the request of a first sync. The switch is captured
        // by reference, so setting it further down takes effect without a new hook.
        forgetful.rewrite_request = [&forgets](test_support::t_http_proxy::t_message& request,
                                               test_support::t_http_proxy::t_message&) {
            if (forgets && request.method() == "REPORT")
                request.body = std::regex_replace(request.body, std::regex("<([A-Za-z0-9]+:)?sync-token>[^<]+</"),
                                                  "<$1sync-token></");
            return false;
        };
        const std::string url = forgetful.url() + "/";
        ASSERT_TRUE(laptop.sync_kept(url).ok);
        ASSERT_TRUE(laptop.sync_kept(url).ok);
        for (const auto& [href, body] : phone.events(calendar_path))
            if (body.find("SUMMARY:Gone") != std::string::npos) {
                ASSERT_TRUE(taken(phone.send("DELETE", href).status));
            }
        forgets = true;
        // Forgotten, the token gives every member as for a first sync, and no deletion.
        const t_sync_result quiet = laptop.sync_kept(url);
        ASSERT_TRUE(quiet.ok) << quiet.error;
        if (c.failed_before) {
            // The kill makes one sync fail, which must lead the next to list the calendar. The
            // proxy was given the port once, so the server has to come back on the same one.
            server->kill();
            EXPECT_FALSE(laptop.sync_kept(url).ok);
            ASSERT_TRUE(server->start());
        } else {
            t_sync_state state = *read_sync_state(laptop.state_file());
            // The time of the last listing is moved back by 25 * 3600 = 90000 seconds, more than
            // the 86400 of a day, so the next sync must list again.
            state.listed -= 25 * 3600;
            write_sync_state(laptop.state_file(), state);
        }
        // The engine that lived through the failure is used again, since it is the one that met
        // it. In the other case the edited state is on disk, so a new engine is used to read it.
        const t_sync_result r = c.failed_before ? laptop.sync_kept(url) : laptop.sync(url);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(laptop.texts_on(gone), std::vector<std::string>{});
        EXPECT_EQ(laptop.texts_on(kept), std::vector<std::string>{"Kept"});
    }
}

// The requests as RFC 4791 has them, and errors that name the server as it was given.
TEST_P(CaldavSync, AMultigetCarriesNoDepthAndErrorsNameHostAndPort) {
    t_sync_folder laptop;
    // The proxy records the requests on their way, so their headers can be looked at as they were
    // sent.
    test_support::t_http_proxy proxy(server->port());
    EXPECT_TRUE(laptop.sync(proxy.url() + "/").ok);
    ASSERT_TRUE(taken(phone.put_event(calendar_path + "lunch.ics", "lunch-1",
                                      "DTSTART:" + stamp(5, 2, 12, 0) + "\r\nDTEND:" + stamp(5, 2, 13, 0) +
                                          "\r\nSUMMARY:Lunch\r\n")));
    EXPECT_EQ(laptop.sync(proxy.url() + "/").received, 1u);
    int multigets = 0;
    // The requests of both syncs are searched. The first found an empty calendar and had nothing
    // to fetch, so the one multiget belongs to the lunch.
    for (const auto& request : proxy.requests())
        if (request.body.find("calendar-multiget") != std::string::npos) {
            ++multigets;
            EXPECT_FALSE(request.has_header("Depth"));
        }
    EXPECT_EQ(multigets, 1);

    // A new folder asks for a calendar that does not exist. The error must give host and port
    // together, as several servers on one machine differ by port alone.
    const t_sync_result r = t_sync_folder().sync(server->url() + "/", "wonderland", "Nope");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("127.0.0.1:" + std::to_string(server->port()) + ": the server has no calendar named \"Nope\""),
              std::string::npos)
        << r.error;
}

// A server that gives no ETag for what is put is asked for it, so that the state has it.
TEST_P(CaldavSync, TheEtagOfAPutAnsweredWithoutOneIsFetched) {
    t_sync_folder laptop;
    test_support::t_http_proxy proxy(server->port());
    // The header is taken from answers to PUT alone; other answers still carry the ETag, so there
    // is a way to learn it.
    proxy.rewrite_answer = [](const test_support::t_http_proxy::t_message& request,
                              test_support::t_http_proxy::t_message& answer) {
        if (request.method() == "PUT") answer.remove_header("ETag");
    };
    EXPECT_TRUE(laptop.sync(proxy.url() + "/").ok);
    laptop.store().enter(day_key(6, 6), "Picnic");
    EXPECT_EQ(laptop.sync(proxy.url() + "/").sent, 1u);
    const std::optional<t_sync_state> state = read_sync_state(laptop.state_file());
    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(state->events.size(), 1u);
    // The ETag cannot have come from the PUT, so it must have been asked for afterwards. Without
    // it the state could not tell a later change on the server from its own write.
    EXPECT_FALSE(state->events[0].etag.empty());
}

// Runs each test once for each server name that caldav_servers() gives. The name itself becomes
// the end of the test's name, so it may hold only letters, digits and underscores, as googletest
// requires.
INSTANTIATE_TEST_SUITE_P(Servers, CaldavSync, testing::ValuesIn(test_support::caldav_servers()),
                         [](const testing::TestParamInfo<std::string>& server) { return server.param; });

}  // namespace
