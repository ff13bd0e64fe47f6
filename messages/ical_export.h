#pragma once

#include <cstddef>
#include <ctime>
#include <set>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

// How many messages an export wrote as events, and how many could not become one.
struct t_ical_export_count {
    std::size_t exported = 0;
    // The events beside the messages, each written as it is kept.
    std::size_t events = 0;
    // Messages with an empty text, and keys that name no block of the calendar (a gap among
    // the fields, a quarter-hour that starts at another minute, or a block that ends after
    // the year 3000, the last one libical writes).
    std::size_t skipped = 0;
};

// The result of an export held whole: the iCalendar text and its counts.
struct t_ical_export : t_ical_export_count {
    std::string text;
};

// Takes the text of an export piece by piece, in order.
using t_ical_sink = std::function<void(std::string_view)>;

// Writes one VCALENDAR a VEVENT at a time, so that an export holds one event and never the
// whole calendar: the calendar's head when it is made, each message as it is added, the end
// at finish(). Block starts are written as floating local times, as the program keeps them;
// no VTIMEZONE is written. dtstamp is the moment of the export; it is written in UTC.
class t_ical_writer {
public:
    t_ical_writer(t_ical_sink sink, std::time_t dtstamp);

    // Writes the message as one event whose UID is ical_uid(key, text, rank); false, and
    // nothing written, when it can be no event.
    bool add(const t_block_key& key, const std::string& text, std::size_t rank);
    // Writes an event as it is kept: its VEVENTs, and the VTIMEZONEs they name that the calendar
    // does not hold yet, before them. False, and nothing written, when it cannot be read.
    bool add_event(const t_event& event);
    void finish();

    const t_ical_export_count& count() const { return count_; }

private:
    t_ical_sink sink_;
    std::time_t dtstamp_;
    t_ical_export_count count_;
    // The TZIDs of the zones written so far.
    std::set<std::string> zones_;
};

// The messages the calendar shows (t_mess_list::is_shown), in list order, through a writer to
// sink: a text the user replaced on its block is history and stays out. Then the events, when
// given, each as it is kept.
t_ical_export_count write_ical(const t_mess_list& messages, std::time_t dtstamp,
                               const t_ical_sink& sink, const t_event_list* events = nullptr);

// The same held whole as one text.
t_ical_export export_ical(const t_mess_list& messages, std::time_t dtstamp,
                          const t_event_list* events = nullptr);
// Every message given, in order, as one text.
t_ical_export export_ical(const std::vector<std::pair<t_block_key, std::string>>& messages,
                          std::time_t dtstamp);

// The UID of a message: the same for the same block, text and rank among identical messages,
// so that a calendar that reads two exports updates its events instead of doubling them.
std::string ical_uid(const t_block_key& key, const std::string& text, std::size_t rank);
