#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "messages/event.h"
#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/local_clock.h"

// libical's component, as its own header names it.
typedef struct icalcomponent_impl icalcomponent;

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
    too_many_repeats, // it repeats more often than max_repeats_per_event; the rest are left out
    rule_refused,     // its rule repeats every second or minute, or on a day that never comes:
                      // only its own start and its extra dates are taken
    too_costly,       // working out its repeats took longer than an import allows: only those
                      // found by then are taken
    nested,           // it lies inside another part of the file (a task, an unknown part)
                      // rather than in the calendar itself
    older,            // the calendar holds this event already, in this version or a newer one
                      // (by its UID, SEQUENCE and DTSTAMP)
    nothing_to_cancel,  // it cancels an event the calendar does not hold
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

// What the messages of an import cannot keep of their events, counted over the events that
// give at least one message (shared blocks over the messages added).
struct t_import_notes {
    std::size_t resized = 0;         // timed events made as long as their block: a 30-minute
                                     // meeting on a quarter-hour, a start between quarters
    std::size_t multi_day = 0;       // events of several days, kept on their first day
    std::size_t descriptions = 0;    // events whose description is left out
    std::size_t locations = 0;       // events whose location is left out
    std::size_t attendees = 0;       // events whose attendees are left out
    std::size_t alarms = 0;          // events whose alarms are left out: the calendar reminds
                                     // of every message by its own reminder settings
    std::size_t unknown_zones = 0;   // events with a time zone that is not known or cannot be
                                     // used, whose times are read as local times
    std::size_t shared_blocks = 0;   // messages added on a block that holds another message
    // Kept as events, whole: those a message cannot hold (they repeat, last longer than a block
    // or are invitations) when the import keeps events whole.
    std::size_t events = 0;
    std::size_t updated = 0;    // events held that a newer version of the file replaces
    std::size_t cancelled = 0;  // events or occurrences the file cancels, and messages they were
};

// What an import would do, worked out before anything changes.
struct t_import_plan {
    std::vector<t_import_item> to_add;  // in file order, the occurrences of an event by date
    // The events to put in whole, and the held ones that updates and cancellations change.
    std::vector<t_event_edit> events;
    // The messages that the file's cancellations take away.
    std::vector<t_import_item> to_remove;
    std::vector<t_skipped_event> skipped;
    t_import_notes notes;
    bool cancelled = false;  // the progress callback asked to stop; nothing is planned then

    std::size_t skipped_for(t_skip_reason reason) const;
};

// A repeating event gives at most this many messages.
inline constexpr std::size_t max_repeats_per_event = 2000;

// The longest message, in UTF-16 code units as the edit line counts them: what the edit line
// under the calendar holds (QLineEdit's maximum length). A longer imported text is cut to it.
inline constexpr std::size_t max_message_length = 32767;

// How much work an import may spend on what a file asks for, so that no file can make it run
// without end. Steps are calls of libical's recurrence iterator; the times bound the same work
// where single steps are slow. The defaults fit every calendar a program writes.
struct t_import_limits {
    std::size_t steps_per_event = 1000000;
    std::size_t steps_per_file = 5000000;
    double seconds_per_event = 1.0;
    double seconds_per_file = 10.0;
    // A file's own time zones: how many are taken, and how many parts (the standard and the
    // summer times of the years), and parts with a rule, one zone may have.
    std::size_t zones_per_file = 100;
    std::size_t parts_per_zone = 1000;
    std::size_t ruled_parts_per_zone = 20;
};

// Reports the fraction done, from 0 to 1; false asks the import to stop.
using t_import_progress = std::function<bool(double fraction)>;

// What an import does with the events a message cannot hold, and with invitations.
struct t_import_events {
    // The event the calendar holds with a UID, or nullptr; the file's events are matched with
    // them: a newer SEQUENCE (or the same with a later DTSTAMP) replaces one, a cancellation
    // (METHOD:CANCEL, STATUS:CANCELLED) takes it or one of its occurrences away. Unset: only
    // messages are matched, by block and text.
    std::function<const t_event*(const std::string& uid)> held;
    // Keep each event that repeats, lasts over several blocks or is an invitation as one
    // event, with everything it carries; otherwise each of its occurrences becomes a message on
    // the block it starts on, as the import always did.
    bool keep_whole = false;
};

// Reads ics_text (the contents of file_name) and plans its import into current: one message
// per event and per occurrence of a repeating event within the four years the calendar shows
// (now's year and the three after it), on the finest block holding its start in local time: a
// timed event on its quarter-hour, or on its hour when it lasts exactly that clock hour; an
// all-day event on its day, or on the month or year it covers exactly. UTC and zoned times
// (from the file's VTIMEZONEs or the zones libical knows by name) are converted to the
// system's local time; floating times and dates are taken as local.
// Messages older than expiry_days relative to now, and those already in current with the same
// text on the same block, are planned as skipped. progress gets the fraction done and returns
// false to cancel, which gives an empty plan. Throws t_ical_error when the text is not
// iCalendar or breaks off in the middle.
t_import_plan plan_ical_import(const std::string& ics_text, const std::string& file_name,
                               const t_mess_list& current, int expiry_days,
                               const t_local_time& now, const t_import_progress& progress = {},
                               const t_import_limits& limits = {},
                               const t_import_events& events = {});

// True when a VTIMEZONE of a file can be used as the import uses it: it has a TZID, its parts
// repeat yearly or monthly at the finest on days that occur, and it has no more parts and
// rules than limits allow. libical works out every change of a zone from its first part on, so
// any other zone could keep it busy for ever.
bool zone_is_usable(icalcomponent* zone, const t_import_limits& limits = {});

// True when tzid names a zone libical knows (its list, UTC, GMT, a zone file under its zone
// folder, with or without the prefix libical writes before a name). The name is only compared
// with that list, never looked up on the file system, so a name such as
// "Europe/../../tmp/pipe" cannot make anything open a file.
bool is_known_zone_name(const std::string& tzid);

// The same for the file at path, read a piece at a time and never held whole. Only a regular
// file is read, so that a named pipe or a device given as the file cannot stall or flood the
// import; one that cannot be read throws t_ical_error naming it and the reason.
t_import_plan plan_ical_file(const std::string& path, const t_mess_list& current,
                             int expiry_days, const t_local_time& now,
                             const t_import_progress& progress = {},
                             const t_import_limits& limits = {},
                             const t_import_events& events = {});

// Where a plan goes as it is worked out, one message or skipped event at a time, for a plan
// that is passed on rather than held (a child process hands it to the window this way).
struct t_plan_receiver {
    std::function<void(t_import_item&&)> add;
    std::function<void(t_skipped_event&&)> skip;
    std::function<void(t_event_edit&&)> event;
    std::function<void(t_import_item&&)> remove;
};

// An import of one file in its two readings, each a piece at a time: scan() checks the whole
// file and reads its time zones and the occurrences that its events move, which any event may
// need; plan() then works out the messages, an event at a time. A file that cannot be imported
// fails in scan(), before the caller has touched anything else.
class t_ical_import {
public:
    // The file at path. Only a regular file is read, so that a named pipe or a device given as
    // the file cannot stall or flood the import; one that cannot be read throws t_ical_error
    // naming it and the reason.
    explicit t_ical_import(const std::string& path, const t_import_limits& limits = {});
    // The contents of a file named file_name; text must outlive the import.
    t_ical_import(const std::string& text, const std::string& file_name,
                  const t_import_limits& limits = {});
    ~t_ical_import();
    t_ical_import(const t_ical_import&) = delete;
    t_ical_import& operator=(const t_ical_import&) = delete;

    // The first reading. progress runs from 0 to a quarter; false when it asked to stop.
    // Throws t_ical_error when the file is not iCalendar, breaks off or cannot be read.
    bool scan(const t_import_progress& progress = {});
    // The second reading, after scan(), handing each message and skipped event to receiver as
    // it is found (see plan_ical_import). progress runs from a quarter to 1. Returns the notes,
    // all but the shared blocks, which note_shared_blocks counts over the whole plan; sets
    // cancelled when progress asked to stop.
    t_import_notes plan(const t_mess_list& current, int expiry_days, const t_local_time& now,
                        const t_plan_receiver& receiver, bool& cancelled,
                        const t_import_progress& progress = {},
                        const t_import_events& events = {});

private:
    struct t_impl;
    std::unique_ptr<t_impl> impl_;
};

// Counts the messages of the plan that land on a block holding another message, of current
// or of the plan itself.
void note_shared_blocks(t_import_plan& plan, const t_mess_list& current);
