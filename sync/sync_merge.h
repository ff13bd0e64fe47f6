#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "messages/message_store.h"
#include "model/local_clock.h"
#include "sync/caldav_client.h"
#include "sync/sync_state.h"

// An event of the server as this sync read it.
struct t_remote_event {
    std::string href;
    std::string etag;
    std::string uid;
    bool read_only = true;
    std::string body;
    std::vector<t_synced_message> messages;
};

// What the server changed since the last sync.
struct t_remote_changes {
    std::vector<t_remote_event> changed;  // new or changed members, with their bodies
    std::vector<std::string> removed;     // members gone
    std::string sync_token;
};

// Which members of a listing must be fetched, and which of the state's are gone.
struct t_fetch_plan {
    std::vector<std::string> fetch;
    std::vector<std::string> removed;
};
t_fetch_plan plan_fetch(const t_sync_state& state, const t_calendar_listing& listing);

// One write to the server.
struct t_outgoing_write {
    enum class t_kind { create, update, remove } kind = t_kind::create;
    std::string href;
    std::string etag;  // the If-Match of an update or a removal
    std::string uid;
    // What is sent. An update's body is made by the sync from the server's copy, fetched just
    // before it, so that what the program does not show (a description, a location) stays.
    std::string body;
    t_synced_message message;  // what a create or an update stands for
    // An update's message before it: history once the update is made.
    std::vector<t_synced_message> replaced;
};

// What one sync does, worked out before anything changes.
struct t_sync_plan {
    // The change of the messages, for the message store's apply.
    t_message_change local;
    std::vector<t_outgoing_write> writes;
    // The state once the local change is made and before any write; each write that works is
    // added to it (see record_write).
    t_sync_state next;
    std::size_t received = 0;
    std::size_t conflicts = 0;
    // Lines for the log: each conflict and what was kept.
    std::vector<std::string> notes;
};

// When messages count as expired: a message whose block began at or before this moment is
// dropped at the next start, which is no deletion to send.
struct t_sync_clock {
    t_date_time oldest_kept = 0;
    std::time_t stamp = 0;  // the DTSTAMP of what goes out
};

// The three-way merge of the last synced state, the server's changes and the messages as they
// are. A message changed on both sides keeps both versions; one deleted here and changed on the
// server comes back; one deleted on the server and changed here goes out as a new event. An
// event whose messages are already here (an answer that was lost, a state that was lost) is
// matched by its UID, then by block and text, never added twice. Read-only events are never
// written. With an empty state nothing is deleted on either side. calendar_path ends with '/'.
t_sync_plan plan_sync(const t_sync_state& state, const t_remote_changes& remote,
                      const t_mess_list& list, const t_sync_clock& clock,
                      const std::string& calendar_path);

// Adds what a write that the server accepted did to the state.
void record_write(t_sync_state& state, const t_outgoing_write& write, const t_write_result& result);
