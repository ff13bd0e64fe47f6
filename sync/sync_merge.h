#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "messages/message_store.h"
#include "model/local_clock.h"
#include "sync/caldav_client.h"
#include "sync/sync_changes.h"
#include "sync/sync_state.h"

// Which members of a listing must be fetched, and which of the state's are gone.
struct t_fetch_plan {
    std::vector<std::string> fetch;
    std::vector<std::string> removed;
    // Members the program made after the token that the report does not name: fetched too, and
    // gone when the server has them no longer.
    std::vector<std::string> check;
};
// events_whole: the sync keeps whole among the store's events what one block cannot hold, so
// the state's read-only events that stand for messages are fetched too, to become such events.
t_fetch_plan plan_fetch(const t_sync_state& state, const t_calendar_listing& listing,
                        bool events_whole = false);

// What one sync does, worked out before anything changes.
struct t_sync_plan {
    // The change of the messages, for the message store's apply.
    t_message_change local;
    std::vector<t_outgoing_write> writes;
    // The state once the local change is made and before any write: the events the writes make
    // are in its pending list. Each write that works is added to it (see record_write).
    t_sync_state next;
    std::size_t received = 0;
    std::size_t conflicts = 0;
    // Lines for the log: each conflict and what was kept.
    std::vector<std::string> notes;
    // A first sync where the calendar and the messages both held something: what it did with
    // them (also among the notes).
    std::string first_sync;
    // Blocks whose messages differ from the state although the journal does not name them, found
    // by comparing every block: changes made while no program recorded them.
    std::vector<t_block_key> found;
    // What the sync would remove at once, for the guard against removing much by mistake:
    // messages here that the server no longer has, and events there that are no longer here
    // without the program having recorded their deletion. Beside each, how many that side holds.
    std::size_t removed_here = 0;
    std::size_t synced_here = 0;
    std::size_t removed_there = 0;
    std::size_t synced_there = 0;
    // The state stands for messages of which none is in the list, though it stands for many: the
    // data file is another one than the state was made for.
    bool foreign_messages = false;
};

// Which blocks a sync compares with the state. Every block when the state is new or the
// messages changed where nothing recorded it; else the blocks of the journal and those the
// server's changes touch, so that a sync costs what changed, not what there is.
struct t_merge_scope {
    bool every_block = true;
    const std::vector<t_journal_entry>* journal = nullptr;
    // The messages moved here, in the order they were moved: each keeps its event.
    const std::vector<t_journal_move>* moves = nullptr;
};

// How one event stands since the last sync, here and on the server.
enum class t_here { unchanged, changed, deleted };
enum class t_there {
    unchanged,
    changed,
    moved,    // changed onto another block
    deleted,
    missing,  // an event being made that never reached the server
};
// What the merge does with one event.
enum class t_decision {
    keep,          // nothing to do
    take_theirs,   // the server's version replaces the message here, in its place or on its new block
    remove_here,   // gone from the server: gone here, with the older texts it hid
    send_ours,     // the text here changes the server's event
    same_change,   // both sides made the same change: nothing to send
    keep_both,     // changed on both sides: the server's version joins the text here, which goes
                   // out as an event of its own
    send_as_new,   // the event is gone from the server, the message here goes out as a new one
    delete_there,  // deleted here: deleted on the server
    bring_back,    // deleted here, changed there (or the server's calendar keeps it): it comes back
    forget,        // gone on both sides
};
// The table of cases. same_text: the server's version says what the text here says.
// read_only: the program never writes the event, so what is deleted here comes back.
t_decision decide(t_here here, t_there there, bool same_text, bool read_only);

// The three-way merge of the last synced state, the server's changes and the messages as they
// are. Only the messages a block shows take part: a text the user replaced stays history and is
// never sent, matched or brought back. A message changed on both sides keeps both versions; one
// deleted here and changed on the server comes back; one deleted on the server and changed here
// goes out as a new event. Typed over a block of several events, the newest changes and the
// others are deleted. An event whose messages are already here (an answer that was lost, a state
// that was lost) is matched by its UID, then by block and text, never added twice. Read-only
// events are never written. With an empty state nothing is deleted on either side.
// calendar_path ends with '/'.
// With events, the server's events that one block cannot hold are kept whole among them
// (merge_events in event_merge.h) instead of as read-only messages, and those the state knows as
// read-only messages become such events without a write to either side; the plan's local change
// then holds the edits of the events too.
t_sync_plan plan_sync(const t_sync_state& state, const t_remote_changes& remote,
                      const t_mess_list& list, const t_sync_clock& clock,
                      const std::string& calendar_path, const t_merge_scope& scope = {},
                      const t_event_list* events = nullptr);

// Where each event of a state is, by its address, so that recording a write costs the same
// however many events there are.
class t_event_places {
public:
    explicit t_event_places(const t_sync_state& state);
    // The place of href in state.events or state.pending; npos when none.
    std::size_t event(const std::string& href) const;
    std::size_t pending(const std::string& href) const;
    void set_event(const std::string& href, std::size_t place) { events_[href] = place; }
    void forget(const std::string& href) { events_.erase(href); pending_.erase(href); }

private:
    std::unordered_map<std::string, std::size_t> events_;
    std::unordered_map<std::string, std::size_t> pending_;
};

// Adds what a write that the server accepted did to the state: a made event leaves the pending
// list for the events, a changed one takes its new text, a deleted one is taken out. The places
// emptied are left with an empty address; compact_state takes them out.
void record_write(t_sync_state& state, t_event_places& places, const t_outgoing_write& write,
                  const t_write_result& result);
void compact_state(t_sync_state& state);
