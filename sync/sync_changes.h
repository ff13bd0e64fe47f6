#pragma once

// What a sync's merges take in and give out: the server's changes as the sync read them, the
// writes to the server, and the clock the merges judge expiry by. The merge of the messages
// (sync_merge.h) and the merge of the events the store keeps whole (event_merge.h) share them.

#include <ctime>
#include <string>
#include <vector>

#include "model/local_clock.h"
#include "sync/sync_state.h"

// An event of the server as this sync read it.
struct t_remote_event {
    std::string href;
    std::string etag;
    std::string uid;
    bool read_only = true;
    std::string body;
    std::vector<t_synced_message> messages;
    // One the program keeps whole among the store's events (t_event_reading::event).
    bool event = false;
};

// What the server changed since the last sync.
struct t_remote_changes {
    std::vector<t_remote_event> changed;  // new or changed members, with their bodies
    std::vector<std::string> removed;     // members gone
    std::string sync_token;
};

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
    // A write of one of the store's events, its whole text the body: the state then keeps it
    // with this hash of the text and the end of its last occurrence (t_synced_event).
    bool event = false;
    std::string text_hash{};
    double last_end = 0;
};

// When messages count as expired: a message whose block began at or before this moment is
// dropped at the next start, which is no deletion to send.
struct t_sync_clock {
    t_date_time oldest_kept = 0;
    std::time_t stamp = 0;  // the DTSTAMP of what goes out
};
