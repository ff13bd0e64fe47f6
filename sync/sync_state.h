#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "messages/event.h"
#include "model/block_key.h"

class t_mess_list;

// A message as a sync knows it: its block and its text.
struct t_synced_message {
    t_block_key key;
    std::string text;

    friend bool operator==(const t_synced_message& a, const t_synced_message& b) {
        return a.key == b.key && a.text == b.text;
    }
};

// One event of the server's calendar as the last sync left it.
struct t_synced_event {
    std::string href;  // its path on the server
    std::string etag;
    std::string uid;
    // The program cannot hold the event exactly (it repeats, lasts longer than its block, has
    // attendees or alarms...): it is shown, but never changed or deleted on the server.
    bool read_only = false;
    // The messages it stands for: one for an event the program may change, one per block for
    // a read-only one, none for one that falls outside the messages kept.
    std::vector<t_synced_message> messages;
    // Made by the program after the sync token was given: a report from that token need not
    // name it when it is deleted again (RFC 6578 lets a server leave out what came and went).
    bool made = false;
    // Kept whole among the store's events (one a single block cannot hold: it repeats, lasts,
    // has a zone or properties of its own), by its UID, instead of as messages; text_hash is
    // the hash of its text as both sides last agreed on it (event_text_hash), and last_end the
    // end of its last occurrence in local time (0 for one that repeats without end), after
    // which it is expired here and never deleted there.
    bool event = false;
    std::string text_hash{};
    double last_end = 0;
};

// The hash of an event's text that the sync state keeps.
std::string event_text_hash(const std::string& text);

// A block whose messages changed since the last sync, as the sync's journal keeps it until the
// server has what the change asks of it.
struct t_journal_entry {
    // How the change became known: recorded by the program as it made it, or found by comparing
    // the messages with the state (a data file edited by hand, or a record that was lost).
    enum class t_origin { program, comparison };

    t_block_key key;
    t_origin origin = t_origin::program;

    friend bool operator==(const t_journal_entry& a, const t_journal_entry& b) {
        return a.key == b.key && a.origin == b.origin;
    }
};

// A message the program moved from one block to another since the server last took what the
// journal asks for: the sync changes its event's times instead of deleting the event there and
// making a new one.
struct t_journal_move {
    t_block_key from;
    t_block_key to;
    std::string text;

    friend bool operator==(const t_journal_move& a, const t_journal_move& b) {
        return a.from == b.from && a.to == b.to && a.text == b.text;
    }
};

// What the last sync left, kept in a file of its own beside the data file.
struct t_sync_state {
    // The server, user and calendar setting the state belongs to; another one starts afresh.
    std::string account;
    std::string calendar_url;
    std::string calendar_name;
    std::string sync_token;
    // The fingerprint of the message list as the last sync left it (see messages_fingerprint);
    // empty when it is not known, as when the messages changed while the sync ran.
    std::string messages;
    std::vector<t_synced_event> events;
    // Messages that were on the calendar at the last sync and stand for no event: texts the
    // user replaced, which stay in the data file as history and never go out.
    std::vector<t_synced_message> history;
    // Events a sync is making or changing on the server, written down before they are sent: the
    // next sync knows each as its own when the server has it, also when the answer never came.
    // One with the address of an event above is a change of it; any other is a new event.
    std::vector<t_synced_event> pending;
    // The blocks changed here since the server last took what the changes ask for.
    std::vector<t_journal_entry> journal;
    // The moves among the journal's changes, in the order they were made.
    std::vector<t_journal_move> moves;
    // When the calendar was last listed whole (seconds since 1970); 0 when never.
    std::int64_t listed = 0;
    // Written by a sync that keeps whole among the store's events what one block cannot hold;
    // a state without it may hold such events as read-only messages, which the next sync turns
    // into events.
    bool events_whole = false;
};

// The first line of the state file: what a sync needs to tell that nothing changed since the
// last one, so that such a sync reads nothing else. It also ties the rest of the file to it:
// a body that is not the one written with the header counts as damaged.
struct t_sync_state_header {
    std::string account;
    std::string calendar_url;
    std::string calendar_name;
    std::string sync_token;
    std::string messages;
    // How many blocks the journal names, and whether events are being made: with either, a
    // sync has something to do whatever the server says.
    std::size_t journal = 0;
    std::size_t pending = 0;
    // How many events the program made after the token was given: a server whose token names
    // what the calendar holds gives the same token again once they are all deleted.
    std::size_t made = 0;
    std::int64_t listed = 0;
    bool events_whole = false;
};

// The sync state file holds something else than a state; the text says what.
class t_sync_state_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's text: the header on the first line, the events and the history on the second.
std::string sync_state_text(const t_sync_state& state);
// Throws t_sync_state_error for a text that is not a whole state.
t_sync_state parse_sync_state(const std::string& text);
// The header of a state's text, read from its first line alone. Throws t_sync_state_error when
// that line is no header (damaged, or a state written before the file had one).
t_sync_state_header parse_sync_state_header(const std::string& first_line);

// Reads the state file; nothing when there is none. Throws t_sync_state_error when the file is
// there but damaged or cannot be read.
std::optional<t_sync_state> read_sync_state(const std::string& file_name);
// Reads the header of the state file and nothing after it; nothing when there is no file. Throws
// t_sync_state_error as parse_sync_state_header does, or when the file cannot be read. A header
// that reads well says nothing of the rest of the file: read_sync_state checks that.
std::optional<t_sync_state_header> read_sync_state_header(const std::string& file_name);

// A fingerprint of the messages as a sync compares them: every block and text in list order and
// which of them their blocks show, and the events beside them (none is the same as without
// them). Two lists with the same fingerprint give the same sync.
std::string messages_fingerprint(const t_mess_list& list, const std::vector<t_event>* events = nullptr);
// Writes the state through the safe writer: the file holds the old state or the new one, never
// a part. Throws t_sync_state_error with the reason.
void write_sync_state(const std::string& file_name, const t_sync_state& state);
