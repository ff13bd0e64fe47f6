#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "model/local_clock.h"
#include "sync/dav_xml.h"
#include "sync/sync_state.h"

// What the program makes of one event of the server (one calendar object: a VCALENDAR with an
// event and, for a repeating one, its moved occurrences).
struct t_event_reading {
    std::string uid;
    bool read_only = true;
    // The messages it stands for, on the blocks the iCalendar import puts them on.
    std::vector<t_synced_message> messages;
    // Set when the calendar data could not be read at all; the event then stands for nothing.
    std::string damage;
    // The program cannot hold it as one message: a sync that keeps events whole keeps it as
    // one of the store's events, its calendar data as it came.
    bool event = false;
};

// The most calendar data one event may hold; a larger one is refused before it is read.
inline constexpr std::size_t max_event_data = max_calendar_data;

// What an event too large to read stands for: nothing, with the reason.
t_event_reading oversized_event();

// Reads calendar_data as the import would read a file holding only it, with the same expiry
// and the same bounds: the zones it would use, the work a repeating event may take, the length
// of a text. The time it takes grows with the data's length, not its square.
// An event is writable only when the program holds it exactly: one event, not repeating, no
// attendees or alarms, starting and ending with its block, its summary the message's text.
t_event_reading read_event(const std::string& calendar_data, int expiry_days,
                           const t_local_time& now);

// A new event for a message, as the export writes it, under the given UID.
std::string new_event_body(const t_synced_message& message, const std::string& uid,
                           std::time_t stamp);
// The server's copy of an event with its summary replaced by text, everything else kept; with
// a block, its start and end are moved to that block's, in the form and zone they had where
// the block allows it (a day stays a date, a zoned time stays in its zone). Empty when body
// cannot be read.
std::string changed_event_body(const std::string& body, const std::string& text,
                               std::time_t stamp, const t_block_key* block = nullptr);

// The same calendar data with each event's UID replaced by uid, everything else kept; empty
// when it cannot be read.
std::string event_with_uid(const std::string& calendar_data, const std::string& uid);

// The name under which a new event is put into the calendar: its UID, cut to safe letters.
std::string event_file_name(const std::string& uid);
