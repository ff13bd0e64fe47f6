#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "messages/event_list.h"
#include "sync/sync_changes.h"

// What a sync does with the events the store keeps whole (those one block cannot hold), each
// mapped to one event of the server by its UID.
struct t_event_merge {
    // The change of the store's events.
    std::vector<t_event_edit> edits;
    std::vector<t_outgoing_write> writes;
    // The events of the next state, and those being made or changed.
    std::vector<t_synced_event> events;
    std::vector<t_synced_event> pending;
    std::size_t received = 0;
    std::size_t conflicts = 0;
    std::vector<std::string> notes;
    // For the guards against removing much by mistake (see t_sync_plan).
    std::size_t removed_here = 0;
    std::size_t removed_there = 0;
    std::size_t synced = 0;
};

// The three-way merge of the state's events, the server's changes that are events, and the
// store's events. An event's text here is compared with the hash the state keeps of the text
// both sides last agreed on, the server's with its ETag and then the same hash: changed here it
// goes out whole by one update, deleted here by one deletion, changed there it replaces the
// event here; changed on both sides, the server's version stays under its UID and this one goes
// out as a new event beside it. The store's events that no server has go out as new events. An
// expired event is never deleted there, and one the server brings already expired is known but
// not put in. calendar_path ends with '/'.
t_event_merge merge_events(const t_sync_state& state, const t_remote_changes& remote,
                           const t_event_list& events, const t_sync_clock& clock,
                           const std::string& calendar_path);
