#include <gtest/gtest.h>

#include "messages/ical_export.h"
#include "model/local_clock.h"
#include "sync/event_mapping.h"
#include "sync/sync_merge.h"

namespace {

const int yr = local_now().yr + 1;
const t_block_key key{yr, 3, 1, 10, 15};

t_mess_list list_of(const std::vector<std::pair<t_block_key, std::string>>& items) {
    t_mess_list l;
    for (const auto& [k, t] : items) l.append(t_list_itm(t, k.yr, k.mth, k.day, k.hr, k.qtr_hr));
    return l;
}

t_remote_event remote(const std::string& href, const std::string& uid, const std::string& text,
                      const t_block_key& k = key) {
    t_remote_event r;
    r.href = href;
    r.etag = "\"" + href + "\"";
    r.uid = uid;
    r.read_only = false;
    r.messages = {{k, text}};
    r.body = new_event_body({k, text}, uid, 0);
    return r;
}

t_sync_plan plan(const t_sync_state& state, const t_remote_changes& changes, const t_mess_list& l) {
    t_sync_clock clock;
    clock.oldest_kept = now_date_time() - 7;
    return plan_sync(state, changes, l, clock, "/cal/");
}

// With no state (a first sync, or a state that was lost or damaged) nothing here is taken away
// and nothing on the server is changed, whatever the server holds.
TEST(sync_merge, without_a_state_nothing_is_taken_away_or_written_over) {
    const t_mess_list here = list_of({{key, "Dentist"}});
    struct t_case {
        const char* name;
        t_remote_event event;
        std::size_t added;
        std::size_t creates;
    };
    const std::vector<t_case> cases = {
        {"the same event under its own UID", remote("/cal/a.ics", ical_uid(key, "Dentist", 0), "Dentist"), 0, 0},
        {"the same block and text under another UID", remote("/cal/b.ics", "phone-1", "Dentist"), 0, 0},
        // Our UID, changed elsewhere since: the server's version comes beside ours, which goes
        // out again as an event of its own.
        {"our UID with another text", remote("/cal/c.ics", ical_uid(key, "Dentist", 0), "Dentist at 10:30"), 1, 1},
        {"another event on the block", remote("/cal/d.ics", "phone-2", "Call Ann"), 1, 1},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_remote_changes changes;
        changes.changed = {c.event};
        const t_sync_plan p = plan(t_sync_state{}, changes, here);
        EXPECT_TRUE(p.local.removed.empty());
        EXPECT_EQ(p.local.added.size(), c.added);
        ASSERT_EQ(p.writes.size(), c.creates);
        for (const t_outgoing_write& w : p.writes) {
            EXPECT_EQ(w.kind, t_outgoing_write::t_kind::create);
            EXPECT_NE(w.uid, c.event.uid);
        }
    }
}

TEST(sync_merge, only_the_shown_text_of_a_block_goes_out_and_events_sharing_a_block_all_stay) {
    const t_block_key other{yr, 3, 2, -1, -1};
    const t_mess_list here =
        list_of({{key, "Lunch with Bob"}, {key, "Lunch with Bob at 1pm"}, {other, "Trip"}});
    const t_sync_plan p = plan(t_sync_state{}, {}, here);
    ASSERT_EQ(p.writes.size(), 2u);
    EXPECT_EQ(p.writes[0].message.text, "Lunch with Bob at 1pm");
    EXPECT_EQ(p.writes[1].message.text, "Trip");
    ASSERT_EQ(p.next.history.size(), 1u);
    EXPECT_EQ(p.next.history[0].text, "Lunch with Bob");

    // Two events of the server on one block: both stay events though one hides the other.
    t_sync_state state;
    t_remote_changes changes;
    changes.changed = {remote("/cal/a.ics", "a", "Budget"), remote("/cal/b.ics", "b", "Review")};
    const t_sync_plan got = plan(state, changes, t_mess_list());
    EXPECT_EQ(got.local.added.size(), 2u);
    EXPECT_EQ(got.next.events.size(), 2u);
    t_mess_list after = list_of({{key, "Budget"}, {key, "Review"}});
    t_remote_changes none;
    const t_sync_plan quiet = plan(got.next, none, after);
    EXPECT_TRUE(quiet.writes.empty());
    EXPECT_TRUE(quiet.local.empty());
    // What the server brings joins the block, so that the calendar shows both and another
    // sync with the list as the change leaves it finds nothing to do.
    t_mess_list applied;
    for (const t_placed_item& a : got.local.added) {
        EXPECT_TRUE(a.item.joins) << a.item.mess;
        applied.insert(a.index, a.item);
    }
    EXPECT_EQ(applied.shown_texts(key, ";"), "Review;Budget");
    const t_sync_plan still = plan(got.next, none, applied);
    EXPECT_TRUE(still.writes.empty());
    EXPECT_TRUE(still.local.empty());
}

// An event changed on the server takes its old message's part on the block: changed where the
// user had typed it, it still replaces the history before it; beside another message of the
// block that the user typed, a changed event of the server's own still joins.
TEST(sync_merge, a_changed_event_takes_the_part_of_the_message_it_replaces) {
    const struct {
        const char* name;
        bool typed;  // the event's message here was typed, not brought by a sync
        const char* shown;
    } cases[] = {
        {"typed here", true, "Lunch at 1"},
        {"brought by a sync", false, "Lunch at 1;Old plan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t_mess_list here = list_of({{key, "Old plan"}});
        if (c.typed)
            here.append(t_list_itm("Lunch", key.yr, key.mth, key.day, key.hr, key.qtr_hr));
        else
            here.append(joining_item("Lunch", key));
        t_sync_state state;
        state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {{key, "Lunch"}}});
        state.history.push_back({key, "Old plan"});
        t_remote_changes changes;
        changes.changed = {remote("/cal/a.ics", "a", "Lunch at 1")};
        const t_sync_plan p = plan(state, changes, here);
        ASSERT_EQ(p.local.removed.size(), 1u);
        ASSERT_EQ(p.local.added.size(), 1u);
        EXPECT_EQ(p.local.added[0].item.joins, !c.typed);
        here.erase({p.local.removed[0].index});
        here.insert(p.local.added[0].index, p.local.added[0].item);
        EXPECT_EQ(here.shown_texts(key, ";"), c.shown);
    }
}

TEST(sync_merge, an_expired_message_is_no_deletion) {
    const t_block_key old{local_now().yr - 1, 1, 1, 9, 0};
    t_sync_state state;
    state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {{old, "Long ago"}}});
    const t_sync_plan p = plan(state, {}, t_mess_list());
    EXPECT_TRUE(p.writes.empty());
    ASSERT_EQ(p.next.events.size(), 1u);
    EXPECT_TRUE(p.next.events[0].messages.empty());
}

TEST(sync_merge, a_listing_fetches_only_what_changed_and_finds_what_is_gone) {
    t_sync_state state;
    state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {}});
    state.events.push_back({"/cal/b.ics", "\"2\"", "b", false, {}});
    t_calendar_listing listing;
    listing.full = true;
    listing.etags = {{"/cal/a.ics", "\"1\""}, {"/cal/c.ics", "\"3\""}};
    const t_fetch_plan fp = plan_fetch(state, listing);
    EXPECT_EQ(fp.fetch, std::vector<std::string>{"/cal/c.ics"});
    EXPECT_EQ(fp.removed, std::vector<std::string>{"/cal/b.ics"});
    listing.full = false;
    EXPECT_TRUE(plan_fetch(state, listing).removed.empty());
}

}  // namespace
