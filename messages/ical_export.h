#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "messages/mess_list.h"
#include "model/block_key.h"

// The result of an export: the iCalendar text and how many messages could not become events.
struct t_ical_export {
    std::string text;
    std::size_t exported = 0;
    // Messages with an empty text, and keys that name no block of the calendar (a gap among
    // the fields, a quarter-hour that starts at another minute, or a block that ends after
    // the year 3000, the last one libical writes).
    std::size_t skipped = 0;
};

// One VCALENDAR with a VEVENT per message, in list order. Block starts are written as
// floating local times, as the program keeps them; no VTIMEZONE is written. dtstamp is the
// moment of the export; it is written in UTC.
t_ical_export export_ical(const std::vector<std::pair<t_block_key, std::string>>& messages,
                          std::time_t dtstamp);
t_ical_export export_ical(const t_mess_list& messages, std::time_t dtstamp);

// The UID of a message: the same for the same block, text and rank among identical messages,
// so that a calendar that reads two exports updates its events instead of doubling them.
std::string ical_uid(const t_block_key& key, const std::string& text, std::size_t rank);
