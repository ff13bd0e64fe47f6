#include "sync/event_mapping.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"

namespace {

// Freeing the calendar also frees the components inside it, so the raw event pointers used below
// are valid only while their t_component lives.
struct t_component_free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using t_component = std::unique_ptr<icalcomponent, t_component_free>;

std::string as_text(icalcomponent* c) {
    // The _r variant hands over a buffer that the caller must free.
    char* s = icalcomponent_as_ical_string_r(c);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

struct t_parser_free {
    void operator()(icalparser* p) const { icalparser_free(p); }
};

// Hands the text to libical a piece at a time, each piece ending at a line end or where the
// piece is full, so that reading the text costs its length once: libical's own reader of a
// string looks for the line end from the start of every piece, the square of a long line's
// length. A NUL is a blank inside a line and nothing at its start, as the import reads it.
struct t_text_pieces {
    const std::string& text;
    std::size_t at = 0;
    bool line_start = true;
};

char* next_piece(char* out, std::size_t size, void* data) {
    auto& t = *static_cast<t_text_pieces*>(data);
    if (size < 2) return nullptr;
    std::size_t n = 0;
    while (n < size - 1 && t.at < t.text.size()) {
        char c = t.text[t.at++];
        if (c == '\0') {
            if (t.line_start) continue;
            c = ' ';
        }
        t.line_start = false;
        out[n++] = c;
        if (c == '\n') {
            t.line_start = true;
            break;
        }
    }
    if (n == 0) return nullptr;
    out[n] = '\0';
    return out;
}

// Which of a calendar's own zones the reading keeps.
enum class t_zones { all, usable };

// The calendar of text. With t_zones::usable only the zones the import would use stay, so
// that no time of the events can make libical work out a zone without end.
t_component parse(const std::string& text, t_zones zones = t_zones::all) {
    icalerror_set_errors_are_fatal(0);
    const std::unique_ptr<icalparser, t_parser_free> parser(icalparser_new());
    t_text_pieces pieces{text};
    icalparser_set_gen_data(parser.get(), &pieces);
    t_component c(icalparser_parse(parser.get(), next_piece));
    if (c && icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) c.reset();
    if (!c || zones == t_zones::all) return c;
    const t_import_limits limits;
    std::vector<icalcomponent*> refused;
    std::size_t kept = 0;
    for (icalcomponent* zone = icalcomponent_get_first_component(c.get(), ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(c.get(), ICAL_VTIMEZONE_COMPONENT)) {
        if (kept < limits.zones_per_file && zone_is_usable(zone, limits)) ++kept;
        else refused.push_back(zone);
    }
    for (icalcomponent* zone : refused) {
        icalcomponent_remove_component(c.get(), zone);
        icalcomponent_free(zone);
    }
    return c;
}

// Takes off every TZID of the calendar's events that names neither one of the calendar's own
// zones nor a zone libical knows, before any time is read: libical would look such a name up on
// the file system, and a server's "Europe/../../tmp/pipe" could open, or hang on, anything. The
// times it leaves are read as floating, as the import reads them.
void drop_unknown_zones(icalcomponent* calendar) {
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // All kinds are walked because DTSTART, DTEND, RDATE, EXDATE and RECURRENCE-ID can each
        // carry a TZID. Taking off a parameter leaves the property list, and so the iteration,
        // intact.
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
            icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
            if (!param || (tzid && (icalcomponent_get_timezone(calendar, tzid) ||
                                    is_known_zone_name(tzid))))
                continue;
            icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
        }
    }
}

// This moves the event's built-in property cursor, so it must not be called inside a first/next
// loop over the same event.
bool has(icalcomponent* event, icalproperty_kind kind) {
    return icalcomponent_get_first_property(event, kind) != nullptr;
}

// A start or end as local wall-clock fields: dates and floating times as they are, UTC and
// zoned times through the instant they name.
struct t_wall {
    int yr = 0, mth = 0, day = 0, hr = 0, min = 0, sec = 0;
    // Part of the comparison: an all-day date and midnight of that day have equal numbers but do
    // not match.
    bool is_date = false;
    bool operator==(const t_wall& o) const {
        return yr == o.yr && mth == o.mth && day == o.day && hr == o.hr && min == o.min &&
               sec == o.sec && is_date == o.is_date;
    }
};

// Gives a time that came without a zone the one its property's TZID names. A zone defined in the
// calendar wins over a built-in one of the same name; with neither, the time stays floating.
icaltimetype zoned(icalcomponent* event, icalproperty_kind kind, icaltimetype t) {
    if (t.is_date || t.zone || icaltime_is_utc(t)) return t;
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    icalparameter* param = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid || !*tzid) return t;
    icaltimezone* zone = nullptr;
    // Zone definitions sit in the calendar, not in the event, so the search climbs through the
    // parents.
    for (icalcomponent* c = event; c && !zone; c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, tzid);
    if (!zone && is_known_zone_name(tzid)) zone = icaltimezone_get_builtin_timezone(tzid);
    if (zone) t.zone = zone;
    return t;
}

bool wall_of(icaltimetype t, t_wall& out) {
    if (icaltime_is_null_time(t)) return false;
    if (t.is_date || (!t.zone && !icaltime_is_utc(t))) {
        out = {t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
               t.is_date ? 0 : t.second, t.is_date != 0};
        return true;
    }
    // On a computer two hours ahead of UTC, 10:00 UTC comes out as 12:00, which can be compared
    // with a floating 12:00.
    const std::time_t instant = icaltime_as_timet_with_zone(
        t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
    std::tm local{};
    if (!localtime_r(&instant, &local)) return false;
    // tm counts years from 1900 and months from 0: 125 and 5 become 2025 and 6.
    out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
           local.tm_sec, false};
    return true;
}

// Start and end of an event as local fields; false when it has no usable end.
bool span_of(icalcomponent* event, t_wall& start, t_wall& end) {
    const icaltimetype s = zoned(event, ICAL_DTSTART_PROPERTY, icalcomponent_get_dtstart(event));
    if (!wall_of(s, start)) return false;
    if (!has(event, ICAL_DTEND_PROPERTY) && !has(event, ICAL_DURATION_PROPERTY)) return false;
    // A DURATION has no TZID for zoned to look up; libical works out the end from DTSTART.
    icaltimetype e = has(event, ICAL_DTEND_PROPERTY)
                         ? zoned(event, ICAL_DTEND_PROPERTY, icalcomponent_get_dtend(event))
                         : icalcomponent_get_dtend(event);
    return wall_of(e, end);
}

// The start and end of a block as the export writes them.
bool block_span(const t_synced_message& m, t_wall& start, t_wall& end) {
    // Only the span is read back, so a fixed text and stamp will do.
    const t_ical_export e = export_ical({{m.key, "x"}}, 0);
    t_component cal = parse(e.text);
    if (!cal || e.exported != 1) return false;
    icalcomponent* event = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT);
    return event && span_of(event, start, end);
}

// Everything that keeps the program from holding an event exactly, beside its span.
bool only_what_the_program_holds(icalcomponent* calendar, icalcomponent* event) {
    if (icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT) != 1) return false;
    for (icalproperty_kind k : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                ICAL_RECURRENCEID_PROPERTY, ICAL_ATTENDEE_PROPERTY,
                                ICAL_ORGANIZER_PROPERTY})
        if (has(event, k)) return false;
    return icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT) == nullptr;
}

// Puts a time into a start or end property. A time like the one it had (both times, the old
// one zoned or in UTC) keeps its parameters, its zone among them; any other takes the block's
// form, floating or a date, as the export writes it.
void set_time(icalproperty* p, icaltimetype old, icaltimetype value) {
    if (!value.is_date && !old.is_date && (old.zone || icaltime_is_utc(old))) {
        std::tm local{};
        local.tm_year = value.year - 1900;
        local.tm_mon = value.month - 1;
        local.tm_mday = value.day;
        local.tm_hour = value.hour;
        local.tm_min = value.minute;
        local.tm_sec = value.second;
        local.tm_isdst = -1;
        const std::time_t instant = std::mktime(&local);
        icaltimezone* zone = icaltime_is_utc(old) ? icaltimezone_get_utc_timezone()
                                                  : const_cast<icaltimezone*>(old.zone);
        const icaltimetype in_zone = icaltime_from_timet_with_zone(instant, 0, zone);
        if (zone == icaltimezone_get_utc_timezone()) {
            value = in_zone;
        } else {
            // The wall-clock time of the zone the TZID parameter names, which stays.
            value = icaltime_null_time();
            value.year = in_zone.year;
            value.month = in_zone.month;
            value.day = in_zone.day;
            value.hour = in_zone.hour;
            value.minute = in_zone.minute;
            value.second = in_zone.second;
        }
    } else {
        icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
        icalproperty_remove_parameter_by_kind(p, ICAL_VALUE_PARAMETER);
    }
    icalproperty_set_value(p, icalvalue_new_datetimedate(value));
}

// Moves an event's start and end to those of a block, as the export writes them.
bool move_to_block(icalcomponent* event, const t_block_key& block) {
    const t_ical_export e = export_ical({{block, "x"}}, 0);
    if (e.exported != 1) return false;
    t_component made_cal = parse(e.text);
    icalcomponent* made =
        made_cal ? icalcomponent_get_first_component(made_cal.get(), ICAL_VEVENT_COMPONENT) : nullptr;
    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!made || !start) return false;
    const icaltimetype old_start = zoned(event, ICAL_DTSTART_PROPERTY, icalproperty_get_dtstart(start));
    icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    const icaltimetype old_end =
        end ? zoned(event, ICAL_DTEND_PROPERTY, icalproperty_get_dtend(end)) : old_start;
    set_time(start, old_start, icalcomponent_get_dtstart(made));
    // An end given as a duration becomes an end of the same form as the start.
    if (!end) {
        end = icalproperty_new_dtend(icalcomponent_get_dtend(made));
        if (icalparameter* zone = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER))
            icalproperty_add_parameter(end, icalparameter_new_clone(zone));
        icalcomponent_add_property(event, end);
    }
    while (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        icalcomponent_remove_property(event, d);
        icalproperty_free(d);
    }
    set_time(end, old_end, icalcomponent_get_dtend(made));
    return true;
}

}  // namespace

t_event_reading read_event(const std::string& calendar_data, int expiry_days,
                           const t_local_time& now) {
    // Nothing a program writes for one event comes near this; a larger body is not read at all.
    if (calendar_data.size() > max_event_data) return oversized_event();
    t_event_reading r;
    t_import_plan plan;
    try {
        plan = plan_ical_import(
            calendar_data,
            QCoreApplication::translate("t_event_mapping", "the server's event").toStdString(),
            t_mess_list(), expiry_days, now);
    } catch (const t_ical_error& e) {
        r.damage = e.what();
        return r;
    }
    for (const t_import_item& i : plan.to_add) r.messages.push_back({i.key, i.text});

    t_component cal = parse(calendar_data, t_zones::usable);
    if (cal) drop_unknown_zones(cal.get());
    icalcomponent* event =
        cal ? icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT) : nullptr;
    if (!event) {
        r.damage =
            QCoreApplication::translate("t_event_mapping", "no event in the server's calendar data")
                .toStdString();
        r.messages.clear();
        return r;
    }
    const char* uid = icalcomponent_get_uid(event);
    r.uid = uid ? uid : "";
    r.event = true;
    if (r.messages.size() != 1 || !only_what_the_program_holds(cal.get(), event)) return r;
    const char* summary = icalcomponent_get_summary(event);
    if (!summary || r.messages[0].text != summary) return r;
    t_wall start, end, block_start, block_end;
    if (!span_of(event, start, end) || !block_span(r.messages[0], block_start, block_end))
        return r;
    r.read_only = !(start == block_start && end == block_end);
    r.event = r.read_only;
    return r;
}

t_event_reading oversized_event() {
    t_event_reading r;
    r.damage = QCoreApplication::translate("t_event_mapping",
                                           "its calendar data is larger than %1 MB")
                   .arg(max_event_data >> 20)
                   .toStdString();
    return r;
}

std::string new_event_body(const t_synced_message& message, const std::string& uid,
                           std::time_t stamp) {
    const t_ical_export e = export_ical({{message.key, message.text}}, stamp);
    if (e.exported != 1) return {};
    t_component cal = parse(e.text);
    icalcomponent* event =
        cal ? icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT) : nullptr;
    if (!event) return {};
    // Replaces whatever UID the export wrote, so that the event carries the one the caller knows
    // it by.
    icalcomponent_set_uid(event, uid.c_str());
    return as_text(cal.get());
}

std::string changed_event_body(const std::string& body, const std::string& text,
                               std::time_t stamp, const t_block_key* block) {
    if (body.size() > max_event_data) return {};
    // The server's zones stay as they are: nothing here converts a time.
    t_component cal = parse(body);
    icalcomponent* event =
        cal ? icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT) : nullptr;
    if (!event) return {};
    icalcomponent_set_summary(event, text.c_str());
    if (block && !move_to_block(event, *block)) return {};
    icalcomponent_set_dtstamp(
        event, icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone()));
    // Other calendars take a higher sequence number as the newer version.
    icalproperty* seq = icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY);
    const int next = seq ? icalproperty_get_sequence(seq) + 1 : 1;
    icalcomponent_set_sequence(event, next);
    return as_text(cal.get());
}

std::string event_with_uid(const std::string& calendar_data, const std::string& uid) {
    if (calendar_data.size() > max_event_data) return {};
    t_component cal = parse(calendar_data);
    if (!cal) return {};
    bool any = false;
    for (icalcomponent* event = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT)) {
        icalcomponent_set_uid(event, uid.c_str());
        any = true;
    }
    return any ? as_text(cal.get()) : std::string();
}

std::string event_file_name(const std::string& uid) {
    std::string name;
    for (char c : uid) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        // Works byte by byte: "a/b@c" gives "a-b-c.ics", and a two-byte UTF-8 letter gives two
        // dashes.
        name += safe ? c : '-';
    }
    return name + ".ics";
}
