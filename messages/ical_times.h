#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <libical/ical.h>

#include "messages/ical_import.h"
#include "model/block_key.h"
#include "program_version_number.h"

// What the iCalendar import, the events beside the messages and the sync share in reading the
// times of an event: local times, zones, rules and the texts an event shows.

// The PRODID of every calendar the program writes.
inline constexpr const char* ical_product_id = "-//Vellamoor//Vellamoor " VELLAMOOR_VERSION "//EN";

struct t_component_free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using t_component = std::unique_ptr<icalcomponent, t_component_free>;

struct t_property_free {
    void operator()(icalproperty* p) const { icalproperty_free(p); }
};
using t_property = std::unique_ptr<icalproperty, t_property_free>;

// A component as iCalendar text, its lines folded and ended by CR LF.
std::string ical_text(icalcomponent* c);
// Takes off c and the components inside it the X-LIC-ERROR properties that libical's parser puts
// in for what it could not read, so that a component read and written again does not grow by
// them each time.
void strip_parse_errors(icalcomponent* c);

// A local date and time as the calendar sees it; is_date marks an all-day start.
struct t_local {
    int yr = 0, mth = 0, day = 0, hr = 0, min = 0, sec = 0;
    bool is_date = false;

    auto tie() const { return std::tie(yr, mth, day, hr, min, sec); }
    friend bool operator<(const t_local& a, const t_local& b) { return a.tie() < b.tie(); }
    friend bool operator==(const t_local& a, const t_local& b) {
        return a.tie() == b.tie() && a.is_date == b.is_date;
    }
};

bool fields_are_real(const t_local& t);
// The local time as the calendar counts it, in days since 30 December 1899.
t_date_time date_time_of(const t_local& t);
// The fields of a date-time; is_date stays false.
t_local local_of(t_date_time t);

// The instant a time names, in seconds since 1970: a UTC time as it stands, a zoned time as RFC
// 5545 reads wall-clock times: one that occurs twice at a change to standard time is the first
// of the two, one that does not occur at a change to summer time is read with the offset before
// the gap, and so lies that much later on the clock after it. Floating times and dates have no
// instant; they are read as UTC here.
std::time_t instant_of(icaltimetype t);
// The system's local wall-clock time at an instant.
bool local_at(std::time_t instant, t_local& out);

// Converts an iCalendar time to the system's local time. Dates and floating times are local
// already; UTC and zoned times go through the instant they name.
bool to_local(icaltimetype t, t_local& out);

// Whether some day of some year meets the rule's day parts; a rule that fails here has no time
// at all, and libical would search for one for ever.
bool days_can_occur(const icalrecurrencetype& r);
// A rule the calendar follows: none that repeats every second or minute, none that can never
// occur.
bool rule_can_be_followed(const icalrecurrencetype& rule);

bool is_blank(std::string_view s);
std::string_view trimmed(std::string_view s);

// A text of a file as a message: taken as UTF-8 when it is, otherwise as Windows-1252, on one
// line, without blanks at either end and cut to what a message holds.
std::string message_text(std::string_view raw);

// The text of an event: its summary, or else the first line of its description that is not
// blank; and whether a description is left out.
struct t_event_text {
    std::string text;
    bool description_left_out = false;
};
t_event_text event_text(icalcomponent* event);

std::string uid_of(icalcomponent* event);
// The property of that kind holds a text that is not blank.
bool has_text(icalcomponent* event, icalproperty_kind kind);
bool has_recurrence_id(icalcomponent* event);

// How long an event lasts: whole days for all-day events (at least 1); for a timed event its
// length in seconds (0 without an end) and whether it is exactly one clock hour.
struct t_span {
    long days = 1;
    long seconds = 0;
    bool whole_hour = false;
};
t_span span_of(icalcomponent* event, icaltimetype start);

// The zones an import or an event may use, shared by the calendars of one file: each calendar's
// own VTIMEZONEs, taken only when they are zones at all and within the limits, and the zones
// libical knows by name. A TZID that names neither is taken off the times, which are then read
// as local wall-clock times.
class t_file_zones {
public:
    explicit t_file_zones(const t_import_limits& limits) : limits_(limits) {}

    // A VTIMEZONE of calendar; the zones take it over. False when it is not kept.
    bool take_zone(std::size_t calendar, icalcomponent* zone);
    // The component that holds a calendar's zones; an event put into it finds them.
    icalcomponent* holder(std::size_t calendar);
    // The zone a TZID names in calendar, or nullptr.
    icaltimezone* zone_of(std::size_t calendar, const char* tzid);
    // Takes the TZID off every time of the event whose zone is unknown. True when there was one.
    bool drop_unknown_zones(std::size_t calendar, icalcomponent* event);
    // The time of prop with the zone its TZID names.
    icaltimetype with_zone(std::size_t calendar, icalproperty* prop, icaltimetype t);

private:
    const t_import_limits limits_;
    std::vector<t_component> holders_;
    std::size_t zones_taken_ = 0;
    std::unordered_map<std::string, bool> known_tzids_;
};

// The work a file may still spend on following rules.
struct t_rule_budget {
    explicit t_rule_budget(const t_import_limits& given)
        : limits(given), file_steps_left(given.steps_per_file) {}
    const t_import_limits limits;
    std::size_t file_steps_left;
    double file_seconds = 0;
};

// How far a rule was followed.
enum class t_expanded { whole, too_many, stopped };

// The years the calendar shows: first_year and the three after it.
struct t_years {
    int first_year = 0;
    int end_year = 0;  // the first year after them
    bool holds(const t_local& t) const { return t.yr >= first_year && t.yr < end_year; }
};

// One start of a series: its local time, and the time the series gives it in its own zone,
// which is what a RECURRENCE-ID or an EXDATE names.
struct t_series_start {
    t_local local;
    icaltimetype at;
};

// The starts of a series within the years shown: its DTSTART, its rules and its RDATEs, less
// its EXDATEs and the starts that other components move (given as local times), in local order.
struct t_series {
    std::vector<t_series_start> starts;
    t_expanded expanded = t_expanded::whole;
    bool refused = false;    // a rule was not followed
    bool any_shown = false;  // some start lies within the years, taken out or not
};
t_series expand_series(std::size_t calendar, icalcomponent* event, icaltimetype start,
                       const t_local& local_start, const std::set<t_local>& moved,
                       t_file_zones& zones, const t_years& years, t_rule_budget& budget,
                       std::size_t most);

// The last start of a series over all time, when it has an end (an UNTIL or a COUNT on every
// rule) and can be followed to it within the budget; none for a series that repeats for ever.
bool last_series_start(std::size_t calendar, icalcomponent* event, icaltimetype start,
                       t_file_zones& zones, t_rule_budget& budget, t_local& last);
