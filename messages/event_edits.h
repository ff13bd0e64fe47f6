#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "messages/event.h"
#include "messages/event_shape.h"
#include "model/block_key.h"

// Making events and changing them in the ways RFC 5545 gives a series. Each change works on the
// event's own text and keeps everything in it that it does not change; it gives the edits that
// the message store then makes as one change. A change the program may not make throws
// t_entry_error (messages/message_log.h) with the text the user is shown.

// Which occurrences of a series a change or a deletion is for.
enum class t_series_part {
    this_one,   // a component of its own with a RECURRENCE-ID; an EXDATE for a deletion
    following,  // the series ends before it (UNTIL, or a smaller COUNT) and a new one goes on
    all,        // the series itself; the whole event for a deletion
};

// A new event starting on the block of key, showing text, repeating as shape says and lasting
// shape.length blocks of key's level. Its times are floating local times, as the program keeps
// its blocks: dates for a day, a month or a year, date-times for an hour or a quarter-hour.
t_event make_event(const t_block_key& key, const std::string& text, const t_event_shape& shape,
                   std::time_t stamp, const std::string& uid);

// The length of an occurrence in blocks of key's level, as the window's controls show it.
int length_in_blocks(const t_occurrence& occurrence, const t_block_key& key);

// Changes the occurrence of event (as its reading gives it) to show text and, where shape says
// otherwise than the event does, to repeat, end and last as shape says: the length counts blocks
// of key's level, from the occurrence's start. A change of how it repeats is never for this
// occurrence alone. new_uid names the series that following begins.
// info is the event's reading (read_event), as the event list holds it.
std::vector<t_event_edit> change_occurrence(const t_event& event, const t_event_info& info,
                                            const t_occurrence& occurrence, t_series_part part,
                                            const std::string& text, const t_event_shape& shape,
                                            const t_block_key& key, std::time_t stamp,
                                            const std::string& new_uid);

// Deletes the occurrence of event, the occurrences from it on, or the whole event.
std::vector<t_event_edit> delete_occurrence(const t_event& event, const t_event_info& info,
                                            const t_occurrence& occurrence, t_series_part part,
                                            std::time_t stamp);
