#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/event_edits.h"
#include "messages/message_log.h"
#include "sync/sync_state.h"
#include "tests/sync/proxied_sync.h"

namespace {

using test_support::read_file;
using test_support::t_sync_folder;
using test_support::write_file;

using test_support::day_key;
using test_support::next_year;
using test_support::stamp;
using test_support::taken;

// The hour of 9 o'clock on a day of January next year.
t_block_key nine(int day) { return {next_year(), 1, day, 9, -1}; }

// Events one block cannot hold are one event here and one event on the server, against each
// real server the tests start.
class SyncEvents : public test_support::t_proxied_sync {
protected:
    void SetUp() override {
        t_proxied_sync::SetUp();
        weekly = calendar_path + "weekly.ics";
    }
    std::string weekly;

    // A weekly meeting of four Mondays made by another client, with what that client adds.
    void put_weekly(const std::string& extra = {}) {
        ASSERT_TRUE(taken(phone.put_event(
            weekly, "weekly-1",
            "DTSTART:" + stamp(1, 4, 9, 0) + "\r\nDTEND:" + stamp(1, 4, 10, 0) +
                "\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Team meeting\r\nLOCATION:Room 4\r\n"
                "X-PHONE-COLOUR:teal\r\n" + extra)));
    }
    static t_occurrence_ref on(t_sync_folder& folder, const t_block_key& key) {
        const std::vector<t_occurrence_ref> shown = folder.store().events().shown(key);
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? t_occurrence_ref{} : shown.front();
    }
    static t_event_shape shape_of(t_sync_folder& folder, const t_occurrence_ref& ref) {
        t_event_shape shape = folder.store().events().reading(ref.event).shape;
        shape.length = 1;
        return shape;
    }
    static void expect_in(const std::string& body, const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            EXPECT_NE(body.find(line), std::string::npos) << line << "\n" << body;
    }
};

TEST_P(SyncEvents, AWeeklyEventOfTheServerIsOneEventHereAndItsChangesGoBackWhole) {
    t_sync_folder laptop;
    synced(laptop);  // makes the calendar
    put_weekly();
    EXPECT_EQ(synced(laptop).received, 1u);
    const t_event_list& events = laptop.store().events();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_NE(events.find("weekly-1"), nullptr);
    for (int day : {4, 11, 18, 25}) EXPECT_EQ(events.shown(nine(day)).size(), 1u) << day;
    EXPECT_TRUE(events.shown(nine(2)).empty());
    EXPECT_TRUE(laptop.messages().empty());

    // All of it: the series changes, and the same resource takes it whole.
    t_occurrence_ref ref = on(laptop, nine(11));
    laptop.store().change_occurrence(ref, t_series_part::all, "Team meeting in B", shape_of(laptop, ref),
                                     nine(11));
    std::size_t before = requests_so_far();
    EXPECT_EQ(synced(laptop).sent, 1u);
    expect_one_update(before, weekly);
    expect_in(body_of(weekly), {"SUMMARY:Team meeting in B", "RRULE:FREQ=WEEKLY;COUNT=4",
                                "LOCATION:Room 4", "X-PHONE-COLOUR:teal", "UID:weekly-1"});
    EXPECT_EQ(phone.events(calendar_path).size(), 1u);
    EXPECT_EQ(synced(laptop).sent, 0u);

    // This one alone: an occurrence of its own in the same resource.
    ref = on(laptop, nine(18));
    laptop.store().change_occurrence(ref, t_series_part::this_one, "Short team meeting",
                                     shape_of(laptop, ref), nine(18));
    before = requests_so_far();
    EXPECT_EQ(synced(laptop).sent, 1u);
    expect_one_update(before, weekly);
    expect_in(body_of(weekly), {"RECURRENCE-ID", "SUMMARY:Short team meeting",
                                "SUMMARY:Team meeting in B", "X-PHONE-COLOUR:teal"});
    EXPECT_EQ(phone.events(calendar_path).size(), 1u);

    // Changed on the server: it replaces the event here, and nothing goes back.
    std::string body = body_of(weekly);
    body.replace(body.find("LOCATION:Room 4"), 15, "LOCATION:Room 9");
    ASSERT_TRUE(taken(phone.send("PUT", weekly, body, {{"Content-Type", "text/calendar"}}).status));
    before = requests_so_far();
    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.received, 1u);
    EXPECT_TRUE(writes_since(before).empty());
    ASSERT_NE(events.find("weekly-1"), nullptr);
    EXPECT_NE(events.find("weekly-1")->text.find("LOCATION:Room 9"), std::string::npos);
    EXPECT_EQ(events.text_of(on(laptop, nine(18))), "Short team meeting");

    // All of it deleted: one deletion.
    ref = on(laptop, nine(4));
    laptop.store().delete_occurrence(ref, t_series_part::all, nine(4));
    before = requests_so_far();
    EXPECT_EQ(synced(laptop).sent, 1u);
    expect_one_write(before, "DELETE", weekly);
    EXPECT_TRUE(phone.events(calendar_path).empty());
    EXPECT_TRUE(events.empty());
}

TEST_P(SyncEvents, AnEventMadeHereGoesOutAsOneResourceAndAnEditWhileNoProgramRanIsFound) {
    t_sync_folder laptop, desktop;
    synced(laptop);
    t_event_shape weekly_shape;
    weekly_shape.repeat = t_repeat::weekly;
    weekly_shape.end.kind = t_repeat_end::t_kind::count;
    weekly_shape.end.count = 5;
    laptop.store().enter_event(day_key(3, 1), "Yoga", weekly_shape);
    laptop.store().save();
    ASSERT_EQ(laptop.store().events().size(), 1u);
    const std::string uid = laptop.store().events().events().front().uid;
    std::size_t before = requests_so_far();
    EXPECT_EQ(synced(laptop).sent, 1u);
    const auto there = phone.events(calendar_path);
    ASSERT_EQ(there.size(), 1u);
    expect_one_write(before, "PUT", there.begin()->first, false);
    expect_in(there.begin()->second, {"UID:" + uid, "SUMMARY:Yoga", "RRULE:FREQ=WEEKLY;COUNT=5"});
    EXPECT_EQ(synced(laptop).sent, 0u);

    // A second folder gets the one event.
    EXPECT_EQ(desktop.sync(url()).received, 1u);
    ASSERT_EQ(desktop.store().events().size(), 1u);
    EXPECT_EQ(desktop.store().events().events().front().uid, uid);
    EXPECT_TRUE(desktop.messages().empty());

    // The events file edited while no program ran: the next start's sync sends the change.
    const std::string file = laptop.store().events_file_name();
    std::string text = read_file(file);
    ASSERT_NE(text.find("SUMMARY:Yoga"), std::string::npos);
    text.replace(text.find("SUMMARY:Yoga"), 12, "SUMMARY:Yoga at 7");
    write_file(file, text);
    laptop.reload();
    before = requests_so_far();
    EXPECT_EQ(laptop.sync(url()).sent, 1u);
    expect_one_update(before, there.begin()->first);
    expect_in(body_of(there.begin()->first), {"SUMMARY:Yoga at 7", "RRULE:FREQ=WEEKLY;COUNT=5"});
}

// A state written before events were kept whole holds such an event as read-only messages:
// the first sync after the update puts the event in their place, with no write to the server
// and no word of a loss.
TEST_P(SyncEvents, ReadOnlyMessagesOfAnOlderStateBecomeTheEventWithoutAWrite) {
    t_sync_folder laptop;
    EXPECT_TRUE(laptop.sync(url()).ok);
    put_weekly();
    EXPECT_TRUE(laptop.sync(url()).ok);
    ASSERT_NE(laptop.store().events().find("weekly-1"), nullptr);

    // The folder as the older program left it.
    const std::vector<t_synced_message> shown = read_back(body_of(weekly));
    ASSERT_EQ(shown.size(), 4u);
    t_message_change old;
    old.events = {{*laptop.store().events().find("weekly-1"), std::nullopt}};
    for (const t_synced_message& m : shown)
        old.added.push_back({laptop.store().list().size() + old.added.size(), joining_item(m.text, m.key)});
    laptop.store().apply(old);
    laptop.store().save();
    std::optional<t_sync_state> state = read_sync_state(laptop.state_file());
    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(state->events.size(), 1u);
    t_synced_event& e = state->events[0];
    e.event = false;
    e.text_hash.clear();
    e.last_end = 0;
    e.read_only = true;
    e.messages = shown;
    state->events_whole = false;
    state->journal.clear();
    state->messages = messages_fingerprint(laptop.store().list());
    write_sync_state(laptop.state_file(), *state);
    laptop.reload();
    ASSERT_EQ(laptop.texts_on(nine(11)), std::vector<std::string>{"Team meeting"});
    ASSERT_TRUE(laptop.store().events().empty());

    const std::size_t before = requests_so_far();
    const t_sync_result r = laptop.sync(url());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.received, 0u);
    EXPECT_TRUE(r.notes.empty()) << r.notes.front();
    EXPECT_TRUE(writes_since(before).empty());
    EXPECT_TRUE(laptop.messages().empty());
    ASSERT_NE(laptop.store().events().find("weekly-1"), nullptr);
    EXPECT_EQ(laptop.store().events().shown(nine(25)).size(), 1u);
    state = read_sync_state(laptop.state_file());
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->events_whole);
    ASSERT_EQ(state->events.size(), 1u);
    EXPECT_TRUE(state->events[0].event);
    EXPECT_TRUE(state->events[0].messages.empty());
    // Nothing more to do.
    EXPECT_EQ(laptop.sync(url()).sent, 0u);
}

// An invitation from someone else is shown where it falls but never changed here, so nothing
// of it goes back.
TEST_P(SyncEvents, AnInvitationFromSomeoneElseIsNeverWritten) {
    t_sync_folder laptop;
    synced(laptop);
    put_weekly("ORGANIZER:mailto:boss@example.org\r\nATTENDEE:mailto:alice@example.org\r\n");
    EXPECT_EQ(synced(laptop).received, 1u);
    const t_occurrence_ref ref = on(laptop, nine(11));
    const std::string& why = laptop.store().events().reading(ref.event).read_only;
    EXPECT_NE(why.find("boss@example.org"), std::string::npos) << why;
    EXPECT_THROW(laptop.store().change_occurrence(ref, t_series_part::all, "Mine now",
                                                  shape_of(laptop, ref), nine(11)),
                 t_entry_error);
    EXPECT_THROW(laptop.store().delete_occurrence(ref, t_series_part::all, nine(11)), t_entry_error);
    const std::string before_body = body_of(weekly);
    const std::size_t before = requests_so_far();
    EXPECT_EQ(synced(laptop).sent, 0u);
    EXPECT_TRUE(writes_since(before).empty());
    EXPECT_EQ(body_of(weekly), before_body);
}

// Events that could not be read are not the events: a sync would take each for one deleted
// here, so none is made until the file reads.
TEST_P(SyncEvents, AnEventsFileThatCannotBeReadSyncsNothing) {
    t_sync_folder laptop;
    synced(laptop);
    put_weekly();
    EXPECT_EQ(synced(laptop).received, 1u);
    const std::string body = body_of(weekly);
    write_file(laptop.store().events_file_name(), "This is no calendar.\r\n");
    laptop.reload();
    const std::size_t before = requests_so_far();
    const t_sync_result r = laptop.sync(url());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("could not be read, so nothing is synced"), std::string::npos) << r.error;
    EXPECT_TRUE(writes_since(before).empty());
    EXPECT_EQ(body_of(weekly), body);
    EXPECT_EQ(read_file(laptop.store().events_file_name()), "This is no calendar.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncEvents, testing::ValuesIn(test_support::caldav_servers()),
                         [](const testing::TestParamInfo<std::string>& server) { return server.param; });

}  // namespace
