#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/local_clock.h"

// A file that cannot be imported; the text names the file and, where known, the line.
class t_ical_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why an event, or one occurrence of it, does not become a message.
enum class t_skip_reason {
    expired,          // its block began the expiry days or more ago: the next start drops it
    already_present,  // the same text is already on the same block
    no_start,         // no start, or one that names no date of the calendar
    no_text,          // neither a summary nor a description to show
    outside_years,    // it repeats, but never within the years the calendar shows
    too_many_repeats  // it repeats more often than max_repeats_per_event; the rest are left out
};

struct t_import_item {
    t_block_key key;
    std::string text;
};

struct t_skipped_event {
    t_skip_reason reason;
    t_block_key key;  // no_block_key where the event has no usable block
    std::string text;
};

// What an import would do, worked out before anything changes.
struct t_import_plan {
    std::vector<t_import_item> to_add;  // in file order, the occurrences of an event by date
    std::vector<t_skipped_event> skipped;
    bool cancelled = false;  // the progress callback asked to stop; nothing is planned then

    std::size_t skipped_for(t_skip_reason reason) const;
};

// A repeating event gives at most this many messages.
inline constexpr std::size_t max_repeats_per_event = 2000;

// Reads ics_text (the contents of file_name) and plans its import into current: one message
// per event and per occurrence of a repeating event within the four years the calendar shows
// (now's year and the three after it), on the finest block holding its start in local time: a
// timed event on its quarter-hour, or on its hour when it lasts exactly that clock hour; an
// all-day event on its day, or on the month or year it covers exactly. UTC and zoned times
// (from the file's VTIMEZONEs or libical's built-in zones) are converted to the system's local
// time; floating times and dates are taken as local.
// Messages older than expiry_days relative to now, and those already in current with the same
// text on the same block, are planned as skipped. progress gets the fraction done and returns
// false to cancel, which gives an empty plan. Throws t_ical_error when the text is not
// iCalendar or breaks off in the middle.
t_import_plan plan_ical_import(const std::string& ics_text, const std::string& file_name,
                               const t_mess_list& current, int expiry_days,
                               const t_local_time& now,
                               const std::function<bool(double)>& progress = {});
