/*
 * Shared helpers for the calendar import and message search tests. They build iCalendar text from
 * a few property lines, convert line ends, turn import items into a message list and back, and
 * switch the time zone for a while. The operators at the end let gtest compare and print the
 * import types; they stand outside the namespace so that lookup by argument type finds them.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "messages/ical_import.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "tests/test_support.h"

namespace ical_test {

// Sets the system time zone for the lifetime of the object and restores the one before.
class zone {
public:
    explicit zone(const char* tz) {
        // The old value has to be copied before setenv, which may invalidate the pointer that
        // getenv returned.
        const char* old = std::getenv("TZ");
        // Tells an unset TZ from an empty one, so that the destructor can unset it again instead
        // of leaving it empty.
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again; local times could otherwise still follow the zone
        // before.
        tzset();
    }
    ~zone() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // A copy would restore the old zone a second time when it is destroyed, perhaps while another
    // zone is in force.
    zone(const zone&) = delete;
    zone& operator=(const zone&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

inline std::string fixture(const std::string& name) {
    return test_support::read_file(std::string(VELLAMOOR_SOURCE_DIR) + "/tests/fixtures/ics/" +
                                   name);
}

// The same text with every line ended by CR LF, or by LF alone.
inline std::string with_crlf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line end that already has its CR is left alone, so "a\nb\r\n" becomes "a\r\nb\r\n".
        // The test for i == 0 keeps the look back inside the text.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Drops a CR only when an LF follows directly; a CR on its own stays.
inline std::string with_lf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// A calendar around the given VEVENT lines (LF-separated, without BEGIN/END).
inline std::string calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//Test//EN\n" + body + "END:VCALENDAR\n";
}

// The lines must end with a line feed, since END:VEVENT is put straight after them. The UID is a
// hash of the lines, so the same lines give the same UID.
inline std::string event(const std::string& lines) {
    return "BEGIN:VEVENT\nUID:" + std::to_string(std::hash<std::string>()(lines)) +
           "@test\nDTSTAMP:20261201T000000Z\n" + lines + "END:VEVENT\n";
}

// Appends in the order given, so an item's index in the vector is also its place in the list.
inline t_mess_list list_of(const std::vector<t_import_item>& items) {
    t_mess_list list;
    for (const auto& i : items)
        list.append(t_list_itm(i.text, i.key.yr, i.key.mth, i.key.day, i.key.hr, i.key.qtr_hr));
    return list;
}

inline std::vector<t_import_item> items_of(const t_mess_list& list) {
    std::vector<t_import_item> out;
    for (const t_list_itm& i : list) out.push_back({i.key(), i.mess});
    return out;
}

}  // namespace ical_test

inline bool operator==(const t_import_item& a, const t_import_item& b) {
    return a.key == b.key && a.text == b.text;
}

inline std::ostream& operator<<(std::ostream& os, const t_block_key& k) {
    return os << "(" << k.yr << "," << k.mth << "," << k.day << "," << k.hr << "," << k.qtr_hr
              << ")";
}

inline std::ostream& operator<<(std::ostream& os, const t_import_item& i) {
    return os << i.key << " '" << i.text << "'";
}

// The enumerator's number is the index into the names, so the names must stay in the order of
// t_skip_reason and cover each of its values.
inline std::ostream& operator<<(std::ostream& os, t_skip_reason r) {
    const char* names[] = {"expired",       "already_present",  "no_start",
                           "no_text",       "outside_years",    "too_many_repeats",
                           "rule_refused",  "too_costly",       "nested"};
    return os << names[static_cast<int>(r)];
}

inline bool operator==(const t_skipped_event& a, const t_skipped_event& b) {
    return a.reason == b.reason && a.key == b.key && a.text == b.text;
}

inline std::ostream& operator<<(std::ostream& os, const t_skipped_event& s) {
    return os << s.reason << " " << s.key << " '" << s.text << "'";
}

inline bool operator==(const t_import_notes& a, const t_import_notes& b) {
    return a.resized == b.resized && a.multi_day == b.multi_day &&
           a.descriptions == b.descriptions && a.locations == b.locations &&
           a.attendees == b.attendees && a.alarms == b.alarms && a.unknown_zones == b.unknown_zones &&
           a.shared_blocks == b.shared_blocks;
}

inline std::ostream& operator<<(std::ostream& os, const t_import_notes& n) {
    return os << "resized " << n.resized << ", multi-day " << n.multi_day << ", descriptions "
              << n.descriptions << ", locations " << n.locations << ", attendees "
              << n.attendees << ", alarms " << n.alarms << ", unknown zones " << n.unknown_zones << ", shared "
              << n.shared_blocks;
}
