#include "sync/event_merge.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "sync/sync_merge.h"

namespace {

const int yr = local_now().yr + 1;

// A weekly event of four Mondays in January of the given year.
std::string weekly(const std::string& summary, int year = yr) {
    const std::string y = std::to_string(year);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:w-1\r\n"
           "DTSTAMP:20270101T000000Z\r\nDTSTART:" + y + "0104T090000\r\nDTEND:" + y +
           "0104T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:" + summary +
           "\r\nLOCATION:Room 4\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The same event as a server writes it back: its properties in another order, folded, and
// stamped anew.
std::string in_other_words(std::string text) {
    const std::size_t summary = text.find("SUMMARY:");
    const std::size_t end = text.find("\r\n", summary) + 2;
    const std::string line = text.substr(summary, end - summary);
    text.erase(summary, end - summary);
    text.insert(text.find("END:VEVENT"), line.substr(0, 10) + "\r\n " + line.substr(10));
    text.replace(text.find("DTSTAMP:20270101T000000Z"), 24, "DTSTAMP:20270301T120000Z");
    return text;
}

// Each case: the event as both sides last agreed on it, what is here now and what the server
// has now, and what the merge does.
TEST(EventMerge, EachEventGoesOneToOneByItsTable) {
    using t_kind = t_outgoing_write::t_kind;
    enum class t_there { as_agreed, changed, deleted };
    const struct {
        const char* name;
        bool known;                      // the state knows the event
        std::optional<std::string> here;  // the text here; none: not here
        t_there there;
        std::string theirs;               // the server's text when it changed
        std::vector<t_kind> writes;
        std::size_t edits;
        std::size_t conflicts;
    } cases[] = {
        {"unchanged on both sides", true, weekly("Sprint"), t_there::as_agreed, {}, {}, 0, 0},
        {"changed here", true, weekly("Sprint review"), t_there::as_agreed, {}, {t_kind::update}, 0, 0},
        {"deleted here", true, std::nullopt, t_there::as_agreed, {}, {t_kind::remove}, 0, 0},
        {"expired here", true, std::nullopt, t_there::as_agreed, {}, {}, 0, 0},
        {"changed there", true, weekly("Sprint"), t_there::changed, weekly("Sprint in B"), {}, 1, 0},
        {"deleted there", true, weekly("Sprint"), t_there::deleted, {}, {}, 1, 0},
        {"changed on both sides alike", true, weekly("Sprint in B"), t_there::changed,
         weekly("Sprint in B"), {}, 0, 0},
        {"changed on both sides alike, written back otherwise", true, weekly("Sprint in B"),
         t_there::changed, in_other_words(weekly("Sprint in B")), {}, 0, 0},
        {"changed on both sides", true, weekly("Sprint review"), t_there::changed,
         weekly("Sprint in B"), {t_kind::create}, 2, 1},
        {"deleted here, changed there", true, std::nullopt, t_there::changed, weekly("Sprint in B"),
         {}, 1, 0},
        {"changed here, deleted there", true, weekly("Sprint review"), t_there::deleted, {},
         {t_kind::create}, 0, 0},
        {"new there", false, std::nullopt, t_there::changed, weekly("Sprint"), {}, 1, 0},
        {"new here", false, weekly("Sprint"), t_there::as_agreed, {}, {t_kind::create}, 0, 0},
        {"the same on both sides, unknown", false, weekly("Sprint"), t_there::changed, weekly("Sprint"),
         {}, 0, 0},
        {"made here, its answer lost", false, weekly("Sprint"), t_there::changed,
         in_other_words(weekly("Sprint")), {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool expired = std::string(c.name) == "expired here";
        const std::string agreed = weekly("Sprint", expired ? yr - 3 : yr);
        t_sync_state state;
        if (c.known) {
            t_synced_event e;
            e.href = "/cal/w.ics";
            e.etag = "\"1\"";
            e.uid = "w-1";
            e.event = true;
            e.text_hash = event_text_hash(agreed);
            e.last_end = expired ? now_date_time() - 700 : 0;
            state.events.push_back(e);
        }
        t_event_list events;
        if (c.here) events.assign({t_event{"w-1", *c.here}}, yr - 1);
        else events.assign({}, yr - 1);
        t_remote_changes remote;
        if (c.there == t_there::changed) {
            t_remote_event r;
            r.href = "/cal/w.ics";
            r.etag = "\"2\"";
            r.uid = "w-1";
            r.event = true;
            r.body = c.theirs;
            remote.changed.push_back(r);
        } else if (c.there == t_there::deleted) {
            remote.removed.push_back("/cal/w.ics");
        }
        t_sync_clock clock;
        clock.oldest_kept = now_date_time() - 7;
        const t_event_merge m = merge_events(state, remote, events, clock, "/cal/");
        std::vector<t_kind> kinds;
        for (const t_outgoing_write& w : m.writes) {
            kinds.push_back(w.kind);
            EXPECT_TRUE(w.event);
            if (w.kind == t_kind::update) {
                EXPECT_EQ(w.href, "/cal/w.ics");
                EXPECT_EQ(w.etag, "\"1\"");
                EXPECT_EQ(w.body, *c.here);
            }
            if (w.kind == t_kind::remove) {
                EXPECT_EQ(w.etag, "\"1\"");
            }
            // What goes out as new is this side's text, under a UID of its own when the server's
            // version keeps the event's.
            if (w.kind == t_kind::create) {
                EXPECT_NE(w.body.find("Sprint"), std::string::npos);
                EXPECT_EQ(w.uid == "w-1", c.conflicts == 0);
            }
        }
        EXPECT_EQ(kinds, c.writes);
        EXPECT_EQ(m.edits.size(), c.edits);
        EXPECT_EQ(m.conflicts, c.conflicts);
        // What the server has now is in the edits as the event's new text.
        for (const t_event_edit& e : m.edits)
            if (e.after && e.after->uid == "w-1") {
                EXPECT_EQ(e.after->text, c.theirs);
            }
        // Every event the server holds is known to the next state (one being deleted until the
        // server takes the deletion, an expired one for good); one being made is pending.
        const bool held_there = c.there != t_there::deleted && (c.known || c.there == t_there::changed);
        std::size_t known = 0;
        for (const t_synced_event& e : m.events) known += e.uid == "w-1";
        EXPECT_EQ(known, held_there ? 1u : 0u);
        // Bound to the text here when the server says the same in other words, so that the next
        // sync finds nothing changed.
        for (const t_synced_event& e : m.events)
            if (c.edits == 0 && c.writes.empty() && c.here && c.there == t_there::changed) {
                EXPECT_EQ(e.text_hash, event_text_hash(*c.here));
                EXPECT_EQ(e.etag, "\"2\"");
            }
        std::size_t pending = 0;
        for (const t_synced_event& e : m.pending) pending += e.uid == "w-1";
        EXPECT_EQ(pending, static_cast<std::size_t>(std::count(c.writes.begin(), c.writes.end(), t_kind::update)) +
                               (c.conflicts == 0 ? std::count(c.writes.begin(), c.writes.end(), t_kind::create) : 0));
    }
}

}  // namespace

namespace {

// An events file gone (removed by hand, or another folder's) would delete every event there:
// the guard against removing much by mistake counts them, as it counts messages.
TEST(EventMerge, EventsGoneHereCountForTheGuardAgainstRemovingMuch) {
    t_sync_state state;
    for (int i = 0; i < 8; ++i) {
        t_synced_event e;
        e.href = "/cal/w" + std::to_string(i) + ".ics";
        e.etag = "\"1\"";
        e.uid = "w-" + std::to_string(i);
        e.event = true;
        e.text_hash = event_text_hash(weekly("Sprint"));
        state.events.push_back(e);
    }
    t_event_list none;
    none.assign({}, yr - 1);
    t_sync_clock clock;
    clock.oldest_kept = now_date_time() - 7;
    const t_sync_plan p = plan_sync(state, {}, t_mess_list(), clock, "/cal/", {}, &none);
    EXPECT_EQ(p.removed_there, 8u);
    EXPECT_EQ(p.synced_there, 8u);
    EXPECT_EQ(p.writes.size(), 8u);
}

}  // namespace
