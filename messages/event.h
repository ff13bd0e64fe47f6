#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "messages/event_shape.h"
#include "model/block_key.h"

// One event kept whole, as it came or as it was made here: a calendar object in iCalendar text,
// one VCALENDAR holding the VEVENTs of one UID (the series and the occurrences it moves) and
// the VTIMEZONEs their times name. The program changes only what the user changes; everything
// else in the text goes back out as it came.
struct t_event {
    std::string uid;
    std::string text;

    friend bool operator==(const t_event& a, const t_event& b) {
        return a.uid == b.uid && a.text == b.text;
    }
    friend bool operator!=(const t_event& a, const t_event& b) { return !(a == b); }
};

// One event taken out, put in or changed: before is what the list held, after what it holds
// afterwards; one of them may be missing.
struct t_event_edit {
    std::optional<t_event> before;
    std::optional<t_event> after;

    const std::string& uid() const { return after ? after->uid : before->uid; }
    t_event_edit inverse() const { return {after, before}; }
};

// A time as a series gives it in its own zone, before any move: what a RECURRENCE-ID or an
// EXDATE names, written as its DTSTART is written.
struct t_series_time {
    int yr = 0, mth = 0, day = 0, hr = 0, min = 0, sec = 0;

    friend bool operator==(const t_series_time& a, const t_series_time& b) {
        return a.yr == b.yr && a.mth == b.mth && a.day == b.day && a.hr == b.hr &&
               a.min == b.min && a.sec == b.sec;
    }
    friend bool operator!=(const t_series_time& a, const t_series_time& b) { return !(a == b); }
};

// One occurrence of an event, in local time.
struct t_occurrence {
    t_date_time start = 0;
    t_date_time end = 0;  // equal to start for an event without length
    bool all_day = false;
    // Its place in the series.
    t_series_time original;
    // Which of the event's texts it shows (t_event_info::texts).
    std::size_t text = 0;
    // A component of its own gives it: a moved or changed occurrence.
    bool moved = false;
    // Its own level, the level of the blocks it is shown on first (event_blocks.h).
    t_level level = level_qtr_hr;
};

// What the program makes of an event within the years the calendar shows.
struct t_event_info {
    // What its occurrences show: the series' own text first, then the moved ones'.
    std::vector<std::string> texts;
    // Within the years shown, by start.
    std::vector<t_occurrence> occurrences;
    bool repeats = false;
    // How it repeats and ends as the window's controls say it; the length is left to the block
    // it is looked at from.
    t_event_shape shape;
    // The start and end of the series' own first occurrence, in local time.
    t_date_time first_start = 0;
    t_date_time first_end = 0;
    bool all_day = false;
    // The end of its last occurrence over all time, in local time; none for one that repeats
    // without end.
    std::optional<t_date_time> last_end;
    // Why the program shows it but does not change it; empty when it may.
    std::string read_only;
    // Why none of it is shown; empty when it can be.
    std::string damage;
    // Its rule gives more occurrences within the years than are shown, or could not be
    // followed to its end.
    bool cut_short = false;
};

// Reads an event for the years first_year to first_year + 3. Never throws: what cannot be read
// is its damage. Following its rules takes at most seconds_left, when given, which is then
// lessened by the time taken, so that the events of a file together take no more than it
// allows.
t_event_info read_event(const t_event& event, int first_year, double* seconds_left = nullptr);

// A new UID for an event made here: unique, and the same nowhere else.
std::string new_event_uid();
