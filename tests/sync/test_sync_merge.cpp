#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "sync/event_mapping.h"
#include "sync/sync_merge.h"
#include "tests/test_support.h"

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
TEST(SyncMerge, WithoutAStateNothingIsTakenAwayOrWrittenOver) {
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

TEST(SyncMerge, OnlyTheShownTextOfABlockGoesOutAndEventsSharingABlockAllStay) {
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
TEST(SyncMerge, AChangedEventTakesThePartOfTheMessageItReplaces) {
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

TEST(SyncMerge, AnExpiredMessageIsNoDeletion) {
    const t_block_key old{local_now().yr - 1, 1, 1, 9, 0};
    t_sync_state state;
    state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {{old, "Long ago"}}});
    const t_sync_plan p = plan(state, {}, t_mess_list());
    EXPECT_TRUE(p.writes.empty());
    ASSERT_EQ(p.next.events.size(), 1u);
    EXPECT_TRUE(p.next.events[0].messages.empty());
}

TEST(SyncMerge, AListingFetchesOnlyWhatChangedAndFindsWhatIsGone) {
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


// A sync in miniature, to follow what the merge does over several syncs: a message store of one
// program folder, the state the syncs leave, a journal of the blocks the store changed, and a
// calendar held here in memory that takes every write at once (or, for a sync cut short, only
// some, and answers only some of those).
class t_world {
public:
    struct t_event {
        t_block_key key;
        std::string text;
        std::string uid;
        int etag = 1;
    };

    t_world() : store_(dir_.file("vellamor.dat"), dir_.file("vellamor.bak"), dir_.file("vellamor.log")) {
        store_.load(7, now_date_time());
        follows_ = store_.listen([this](const t_message_change& c) {
            if (applying_) return;
            for (const t_placed_item& r : c.removed) journal_.insert(r.item.key());
            for (const t_placed_item& a : c.added) journal_.insert(a.item.key());
        });
    }
    t_message_store& store() { return store_; }
    std::map<std::string, t_event>& server() { return server_; }

    // Lets the server take only the first `taken` writes of the next sync, and answer only the
    // first `answered` of those: the sync is then cut short.
    void cut_next_sync(std::size_t taken, std::size_t answered) {
        taken_ = taken;
        answered_ = answered;
    }

    t_sync_plan sync() {
        t_remote_changes remote;
        remote.sync_token = "token";
        std::set<std::string> known;
        for (const t_synced_event& e : state_.events) known.insert(e.href);
        for (const t_synced_event& e : state_.pending) known.insert(e.href);
        for (const auto& [href, e] : server_) {
            const t_synced_event* mine = nullptr;
            for (const t_synced_event& s : state_.events)
                if (s.href == href) mine = &s;
            if (mine && mine->etag == etag_of(e)) continue;
            t_remote_event r;
            r.href = href;
            r.etag = etag_of(e);
            r.uid = e.uid;
            r.read_only = false;
            r.messages = {{e.key, e.text}};
            r.body = new_event_body({e.key, e.text}, e.uid, 0);
            remote.changed.push_back(r);
        }
        // Only what the server once held can it report gone.
        for (const auto& [href, e] : server_) held_.insert(href);
        for (const std::string& href : known)
            if (!server_.count(href) && held_.count(href)) remote.removed.push_back(href);
        std::vector<t_journal_entry> journal;
        for (const t_block_key& k : journal_) journal.push_back({k, t_journal_entry::t_origin::program});
        t_merge_scope scope;
        scope.every_block = first_;
        scope.journal = &journal;
        t_sync_clock clock;
        clock.oldest_kept = now_date_time() - 7;
        t_sync_plan p = plan_sync(state_, remote, store_.list(), clock, "/cal/", scope);
        applying_ = true;
        store_.apply(p.local);
        applying_ = false;
        t_sync_plan result = p;
        state_ = std::move(p.next);
        t_event_places places(state_);
        std::size_t n = 0;
        bool cut = false;
        for (const t_outgoing_write& w : result.writes) {
            if (n++ >= taken_) {
                cut = true;
                break;
            }
            const t_write_result r = take(w);
            if (n <= answered_) record_write(state_, places, w, r);
            else cut = true;
        }
        compact_state(state_);
        taken_ = answered_ = static_cast<std::size_t>(-1);
        if (!cut) journal_.clear();
        first_ = false;
        return result;
    }

    // The texts a block shows, sorted.
    std::vector<std::string> shown(const t_block_key& k) const {
        std::vector<std::string> out;
        for (const t_list_itm* i : store_.list().shown_items(k)) out.push_back(i->mess);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The texts of the server's events on a block, sorted.
    std::vector<std::string> on_server(const t_block_key& k) const {
        std::vector<std::string> out;
        for (const auto& [href, e] : server_)
            if (e.key == k) out.push_back(e.text);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string href_of(const std::string& text) const {
        for (const auto& [href, e] : server_)
            if (e.text == text) return href;
        return {};
    }

private:
    static std::string etag_of(const t_event& e) { return "\"" + std::to_string(e.etag) + "\""; }

    t_write_result take(const t_outgoing_write& w) {
        t_write_result r;
        auto it = server_.find(w.href);
        switch (w.kind) {
        case t_outgoing_write::t_kind::create:
            if (it != server_.end()) {
                r.outcome = t_write_result::t_outcome::conflict;
                return r;
            }
            server_[w.href] = {w.message.key, w.message.text, w.uid, 1};
            held_.insert(w.href);
            r.etag = etag_of(server_[w.href]);
            return r;
        case t_outgoing_write::t_kind::update:
            if (it == server_.end() || etag_of(it->second) != w.etag) {
                r.outcome = t_write_result::t_outcome::conflict;
                return r;
            }
            it->second.text = w.message.text;
            ++it->second.etag;
            r.etag = etag_of(it->second);
            return r;
        case t_outgoing_write::t_kind::remove:
            if (it == server_.end()) r.outcome = t_write_result::t_outcome::gone;
            else if (etag_of(it->second) != w.etag) r.outcome = t_write_result::t_outcome::conflict;
            else server_.erase(it);
            return r;
        }
        return r;
    }

    test_support::temp_dir dir_;
    t_message_store store_;
    t_store_listener follows_;
    t_sync_state state_;
    std::set<t_block_key, bool (*)(const t_block_key&, const t_block_key&)> journal_{
        [](const t_block_key& a, const t_block_key& b) {
            return std::tie(a.yr, a.mth, a.day, a.hr, a.qtr_hr) <
                   std::tie(b.yr, b.mth, b.day, b.hr, b.qtr_hr);
        }};
    std::map<std::string, t_event> server_;
    std::set<std::string> held_;
    bool applying_ = false;
    bool first_ = true;
    std::size_t taken_ = static_cast<std::size_t>(-1);
    std::size_t answered_ = static_cast<std::size_t>(-1);
};

const t_block_key other_block{yr, 3, 2, 9, 0};

// What the user does here between two syncs, and what another device does on the server.
struct t_step {
    const char* what;
    std::function<void(t_world&)> act;
};

t_step nothing() { return {"nothing", [](t_world&) {}}; }
t_step type(const std::string& text) {
    return {"types a text", [text](t_world& w) { w.store().enter(key, text); }};
}
t_step delete_block() {
    return {"deletes the block", [](t_world& w) { w.store().enter(key, ""); }};
}
t_step import_one(const std::string& text) {
    return {"imports an event", [text](t_world& w) { w.store().add({{key, text}}); }};
}
// Retypes the block, then takes that back with Undo (and, with redo, makes it again).
t_step retype_and_undo(const std::string& text, bool redo) {
    return {redo ? "retypes, undoes and redoes" : "retypes and undoes", [text, redo](t_world& w) {
                const t_message_change made = w.store().enter(key, text);
                const t_message_change undone = w.store().revert(made);
                if (redo) w.store().apply(undone.inverse());
            }};
}
t_step change_there(const std::string& from, const std::string& to) {
    return {"changes it there", [from, to](t_world& w) {
                auto& e = w.server().at(w.href_of(from));
                e.text = to;
                ++e.etag;
            }};
}
t_step move_there(const std::string& text) {
    return {"moves it there", [text](t_world& w) {
                auto& e = w.server().at(w.href_of(text));
                e.key = other_block;
                ++e.etag;
            }};
}
t_step delete_there(const std::string& text) {
    return {"deletes it there", [text](t_world& w) { w.server().erase(w.href_of(text)); }};
}
t_step create_there(const std::string& text) {
    return {"makes one there", [text](t_world& w) {
                w.server()["/cal/phone-" + text + ".ics"] = {key, text, "phone-" + text, 1};
            }};
}

t_step both(t_step a, t_step b) {
    return {"does two things", [a, b](t_world& w) {
                a.act(w);
                b.act(w);
            }};
}

using t_texts = std::vector<std::string>;

// Local change x server change, for a block with one event and with several, after a replace,
// after an undo and a redo: what each side holds once the sync is done, and that another sync
// then finds nothing to do.
TEST(SyncMerge, EachChangeHereAndThereEndsTheSameOnBothSides) {
    struct t_row {
        const char* name;
        std::vector<std::string> synced;  // typed on the block, each synced, in this order
        std::vector<std::string> joined;  // events of the server on the block, synced after
        t_step here;
        t_step there;
        t_texts shown;                 // what the block shows after the sync (and the server holds)
        t_texts shown_elsewhere = {};  // the same on the block an event was moved to
        std::size_t conflicts = 0;
    };
    const t_step undo_replace = {"undoes the replace", [](t_world& w) {
        t_message_change replaced;
        replaced.added = {{1, t_list_itm("Dentist moved", key.yr, key.mth, key.day, key.hr, key.qtr_hr)}};
        w.store().revert(replaced);
    }};
    const std::vector<t_row> rows = {
        // One typed event.
        {"unchanged x unchanged", {"Dentist"}, {}, nothing(), nothing(), {"Dentist"}},
        {"retyped x unchanged", {"Dentist"}, {}, type("Dentist 3pm"), nothing(), {"Dentist 3pm"}},
        {"deleted x unchanged", {"Dentist"}, {}, delete_block(), nothing(), {}},
        {"unchanged x changed", {"Dentist"}, {}, nothing(), change_there("Dentist", "Dentist 4pm"), {"Dentist 4pm"}},
        {"unchanged x deleted", {"Dentist"}, {}, nothing(), delete_there("Dentist"), {}},
        {"unchanged x moved", {"Dentist"}, {}, nothing(), move_there("Dentist"), {}, {"Dentist"}},
        {"retyped x changed: both shown", {"Dentist"}, {}, type("Dentist 3pm"), change_there("Dentist", "Dentist 4pm"), {"Dentist 3pm", "Dentist 4pm"}, {}, 1},
        {"retyped x deleted: the new text goes out", {"Dentist"}, {}, type("Dentist 3pm"), delete_there("Dentist"), {"Dentist 3pm"}},
        {"retyped x moved: both shown", {"Dentist"}, {}, type("Dentist 3pm"), move_there("Dentist"), {"Dentist 3pm"}, {"Dentist"}, 1},
        {"deleted x changed: it comes back", {"Dentist"}, {}, delete_block(), change_there("Dentist", "Dentist 4pm"), {"Dentist 4pm"}},
        {"deleted x deleted", {"Dentist"}, {}, delete_block(), delete_there("Dentist"), {}},
        {"deleted x moved: it comes back where it went", {"Dentist"}, {}, delete_block(), move_there("Dentist"), {}, {"Dentist"}},
        {"unchanged x created", {"Dentist"}, {}, nothing(), create_there("Lunch"), {"Dentist", "Lunch"}},
        {"imported x unchanged: the typed event stays as it was", {"Dentist"}, {}, import_one("Lunch"), nothing(), {"Dentist", "Lunch"}},
        {"imported x changed: the server's text takes the typed event's place", {"Dentist"}, {}, import_one("Lunch"), change_there("Dentist", "Dentist 4pm"), {"Dentist 4pm", "Lunch"}},
        {"created x created", {}, {}, type("Dentist"), create_there("Lunch"), {"Dentist", "Lunch"}},
        // After a replace: the text it replaced never comes back, nor is it taken for an event.
        {"after a replace, unchanged x deleted", {"Dentist", "Dentist moved"}, {}, nothing(), delete_there("Dentist moved"), {}},
        {"after a replace, unchanged x moved", {"Dentist", "Dentist moved"}, {}, nothing(), move_there("Dentist moved"), {}, {"Dentist moved"}},
        {"after a replace, unchanged x changed", {"Dentist", "Dentist moved"}, {}, nothing(), change_there("Dentist moved", "Dentist at 5"), {"Dentist at 5"}},
        {"after a replace, deleted x unchanged", {"Dentist", "Dentist moved"}, {}, delete_block(), nothing(), {}},
        {"after a replace, a hidden older text is no match for a new event", {"Dentist", "Dentist moved"}, {}, nothing(), create_there("Dentist"), {"Dentist", "Dentist moved"}},
        // Found by the model check (seed 20270104): the typed text goes while an event that joined
        // it changes in its place; what the typed text hid still stays hidden.
        {"after a replace and a joined event, deleted and the other changed there", {"Dentist", "Dentist moved"}, {"Team"}, nothing(), both(delete_there("Dentist moved"), change_there("Team", "Team at 4")), {"Team at 4"}},
        // Undo and redo of a change that reached the server send what they leave.
        {"after a replace, undone", {"Dentist", "Dentist moved"}, {}, undo_replace, nothing(), {"Dentist"}},
        {"retyped and undone", {"Dentist"}, {}, retype_and_undo("Dentist 3pm", false), nothing(), {"Dentist"}},
        {"retyped, undone and redone", {"Dentist"}, {}, retype_and_undo("Dentist 3pm", true), nothing(), {"Dentist 3pm"}},
        {"retyped and undone x changed", {"Dentist"}, {}, retype_and_undo("Dentist 3pm", false), change_there("Dentist", "Dentist 4pm"), {"Dentist 4pm"}},
        // A block that shows several events of the server.
        {"several, unchanged x unchanged", {}, {"Budget", "Review", "Team"}, nothing(), nothing(), {"Budget", "Review", "Team"}},
        {"several, typed over x unchanged: every one changes or goes", {}, {"Budget", "Review", "Team"}, type("Offsite"), nothing(), {"Offsite"}},
        {"several, deleted x unchanged", {}, {"Budget", "Review", "Team"}, delete_block(), nothing(), {}},
        {"several, typed over x one changed: it comes back", {}, {"Budget", "Review", "Team"}, type("Offsite"), change_there("Review", "Review at 2"), {"Offsite", "Review at 2"}},
        {"several, unchanged x one deleted", {}, {"Budget", "Review", "Team"}, nothing(), delete_there("Review"), {"Budget", "Team"}},
        {"several, unchanged x one moved", {}, {"Budget", "Review", "Team"}, nothing(), move_there("Team"), {"Budget", "Review"}, {"Team"}},
        {"several, imported x created", {}, {"Budget", "Review"}, import_one("Lunch"), create_there("Call"), {"Budget", "Call", "Lunch", "Review"}},
    };
    for (const t_row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": here " + row.here.what + ", there " + row.there.what);
        t_world w;
        for (const std::string& t : row.synced) {
            w.store().enter(key, t);
            w.sync();
        }
        for (const std::string& t : row.joined) create_there(t).act(w);
        if (!row.joined.empty()) w.sync();
        row.here.act(w);
        row.there.act(w);
        const t_sync_plan p = w.sync();
        EXPECT_EQ(p.conflicts, row.conflicts);
        EXPECT_EQ(w.shown(key), row.shown);
        EXPECT_EQ(w.on_server(key), row.shown);
        EXPECT_EQ(w.shown(other_block), row.shown_elsewhere);
        EXPECT_EQ(w.on_server(other_block), row.shown_elsewhere);
        const t_sync_plan again = w.sync();
        EXPECT_TRUE(again.writes.empty()) << again.writes.size() << " writes";
        EXPECT_TRUE(again.local.empty());
        EXPECT_EQ(w.shown(key), row.shown);
    }
}

// Found by the model check (seed 518): a sync brought an event onto a block and ended before
// it wrote the state, and the mark that the message joins its block was lost with it, so that
// it looks typed and hides the block's other event. It is that event of the server's, not a text
// typed over the other: nothing is sent, nothing taken away.
TEST(SyncMerge, AMessageThatIsANewEventOfTheServerIsNoTextTypedOverAnother) {
    t_mess_list here;
    here.append(joining_item("Imported", key));
    here.append(t_list_itm("From the phone", key.yr, key.mth, key.day, key.hr, key.qtr_hr));
    ASSERT_EQ(here.shown_texts(key, ";"), "From the phone");
    t_sync_state state;
    state.sync_token = "t1";
    state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {{key, "Imported"}}});
    t_remote_changes changes;
    changes.sync_token = "t2";
    changes.changed = {remote("/cal/p.ics", "phone-1", "From the phone")};
    const t_sync_plan p = plan(state, changes, here);
    EXPECT_TRUE(p.writes.empty()) << p.writes.size() << " writes";
    EXPECT_TRUE(p.local.empty());
    EXPECT_EQ(p.received, 0u);
    ASSERT_EQ(p.next.events.size(), 2u);
}

// Found by the model check (seed 854): an undo took out an event's message, and an older message
// of the same text lies hidden on the block. On a block the program changed, what it shows is
// what the user left: the event is deleted on the server, not taken to stand for the older text.
TEST(SyncMerge, AHiddenOlderTextKeepsNoEventOnABlockTheUserChanged) {
    t_mess_list here;
    here.append(t_list_itm("Team", key.yr, key.mth, key.day, key.hr, key.qtr_hr));
    here.append(t_list_itm("Dentist", key.yr, key.mth, key.day, key.hr, key.qtr_hr));
    ASSERT_EQ(here.shown_texts(key, ";"), "Dentist");
    t_sync_state state;
    state.sync_token = "t1";
    state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {{key, "Team"}}});
    state.events.push_back({"/cal/b.ics", "\"1\"", "b", false, {{key, "Dentist"}}});
    t_remote_changes none;
    none.sync_token = "t1";
    const std::vector<t_journal_entry> journal = {{key, t_journal_entry::t_origin::program}};
    t_sync_clock clock;
    clock.oldest_kept = now_date_time() - 7;
    const t_sync_plan p = plan_sync(state, none, here, clock, "/cal/", {false, &journal});
    ASSERT_EQ(p.writes.size(), 1u);
    EXPECT_EQ(p.writes[0].kind, t_outgoing_write::t_kind::remove);
    EXPECT_EQ(p.writes[0].href, "/cal/a.ics");
    EXPECT_TRUE(p.local.empty());
    // Found by comparing alone (marks of joining lost), the same hidden message stays its event's.
    const t_sync_plan compared = plan(state, none, here);
    EXPECT_TRUE(compared.writes.empty());
}

// A change the server took whose answer was lost is known as the program's own: retyped or
// deleted since, the text it sent does not come back.
TEST(SyncMerge, AChangeTakenWithoutAnAnswerIsKnownAsOurs) {
    const std::vector<std::pair<const char*, t_step>> rows = {
        {"retyped since", type("Dentist 4pm")}, {"deleted since", delete_block()}, {"left", nothing()}};
    for (const auto& [name, after] : rows) {
        SCOPED_TRACE(name);
        t_world w;
        w.store().enter(key, "Dentist");
        w.sync();
        w.store().enter(key, "Dentist 3pm");
        w.cut_next_sync(1, 0);
        w.sync();
        ASSERT_EQ(w.on_server(key), t_texts{"Dentist 3pm"});
        after.act(w);
        const t_sync_plan p = w.sync();
        EXPECT_EQ(p.conflicts, 0u);
        const t_texts shown = w.shown(key);
        EXPECT_EQ(shown, w.on_server(key));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Dentist 3pm"), std::string(name) == "left" ? 1 : 0);
        EXPECT_EQ(shown.size(), std::string(name) == "deleted since" ? 0u : 1u);
        EXPECT_TRUE(w.sync().writes.empty());
    }
}

// A sync cut short keeps what the server took: the events it was making are known as its own
// when they reached the server, made once when they did not, and a deletion made afterwards is
// sent, not undone.
TEST(SyncMerge, ASyncCutShortSendsNothingTwiceAndBringsNothingBack) {
    struct t_row {
        const char* name;
        std::size_t taken, answered;
        t_step after;
        t_texts shown;
    };
    const std::vector<t_row> rows = {
        {"taken, the answer lost", 2, 0, nothing(), {"Dentist"}},
        {"taken, the answer lost, deleted since", 2, 0, delete_block(), {}},
        {"taken, the answer lost, retyped since", 2, 0, type("Dentist 3pm"), {"Dentist 3pm"}},
        {"taken, the answer lost, deleted there since", 2, 0, delete_there("Dentist"), {}},
        {"never taken", 0, 0, nothing(), {"Dentist"}},
        {"never taken, deleted since", 0, 0, delete_block(), {}},
        {"one taken and answered, the next taken without an answer, deleted since", 2, 1, delete_block(), {}},
    };
    const t_block_key second{yr, 3, 1, 11, 0};
    for (const t_row& row : rows) {
        SCOPED_TRACE(row.name);
        t_world w;
        w.sync();
        w.store().enter(second, "Gym");
        w.store().enter(key, "Dentist");
        w.cut_next_sync(row.taken, row.answered);
        w.sync();
        row.after.act(w);
        w.sync();
        EXPECT_EQ(w.shown(key), row.shown);
        EXPECT_EQ(w.on_server(key), row.shown);
        EXPECT_EQ(w.on_server(second), t_texts{"Gym"});
        EXPECT_EQ(w.server().size(), row.shown.size() + 1);
        const t_sync_plan again = w.sync();
        EXPECT_TRUE(again.writes.empty());
        EXPECT_TRUE(again.local.empty());
    }
}

}  // namespace

namespace {

// A message moved here keeps its event: the event whose message left the block a move started
// from is paired with the message the move put where it ended, and the event changes its times
// by one update; it is never deleted there and made anew. What a move cannot explain (a text
// typed over the moved one, an event gone from the server) is merged as before.
TEST(SyncMerge, AMovedMessageUpdatesItsEventInsteadOfReplacingIt) {
    using t_kind = t_outgoing_write::t_kind;
    const t_block_key b{yr, 3, 2, 9, 0}, c{yr + 1, 1, 1, -1, -1};
    const struct {
        const char* name;
        std::vector<t_journal_move> moves;
        std::vector<std::pair<t_block_key, std::string>> here;
        bool gone_there;
        std::vector<t_kind> writes;
    } cases[] = {
        {"one move", {{key, b, "Dentist"}}, {{b, "Dentist"}}, false, {t_kind::update}},
        {"moved on again", {{key, b, "Dentist"}, {b, c, "Dentist"}}, {{c, "Dentist"}}, false,
         {t_kind::update}},
        {"moved back before the sync", {{key, b, "Dentist"}, {b, key, "Dentist"}},
         {{key, "Dentist"}}, false, {}},
        {"onto a block with a message", {{key, b, "Dentist"}}, {{b, "Call Ann"}, {b, "Dentist"}},
         false, {t_kind::update, t_kind::create}},
        {"typed over where it went", {{key, b, "Dentist"}}, {{b, "Dentist at 9"}}, false,
         {t_kind::remove, t_kind::create}},
        {"gone from the server meanwhile", {{key, b, "Dentist"}}, {{b, "Dentist"}}, true,
         {t_kind::create}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        t_sync_state state;
        state.events.push_back({"/cal/a.ics", "\"1\"", "a", false, {{key, "Dentist"}}});
        std::vector<t_journal_entry> journal;
        for (const t_block_key& k : {key, b, c}) journal.push_back({k, t_journal_entry::t_origin::program});
        t_merge_scope scope;
        scope.every_block = false;
        scope.journal = &journal;
        scope.moves = &cs.moves;
        t_remote_changes changes;
        if (cs.gone_there) changes.removed = {"/cal/a.ics"};
        t_sync_clock clock;
        clock.oldest_kept = now_date_time() - 7;
        // A message moved onto a block that shows one joins it, as the store moves it.
        t_mess_list here = list_of(cs.here);
        if (cs.here.size() > 1) {
            here.erase({here.size() - 1});
            here.append(joining_item("Dentist", cs.here.back().first));
        }
        const t_sync_plan p = plan_sync(state, changes, here, clock, "/cal/", scope);
        EXPECT_TRUE(p.local.empty());
        std::vector<t_kind> kinds;
        for (const t_outgoing_write& w : p.writes) kinds.push_back(w.kind);
        EXPECT_EQ(kinds, cs.writes);
        for (const t_outgoing_write& w : p.writes) {
            if (w.kind != t_kind::update) continue;
            EXPECT_EQ(w.href, "/cal/a.ics");
            EXPECT_EQ(w.etag, "\"1\"");
            EXPECT_EQ(w.message, (t_synced_message{cs.here.back().first, "Dentist"}));
            EXPECT_EQ(w.replaced, (std::vector<t_synced_message>{{key, "Dentist"}}));
        }
    }
}

}  // namespace
