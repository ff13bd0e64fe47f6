#include "messages/ical_import.h"

#include <dirent.h>
#include <libical/ical.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "messages/ical_reader.h"
#include "messages/text_encoding.h"
#include "platform/input_file.h"
#include "platform/ui_text.h"

namespace {

using t_clock = std::chrono::steady_clock;

// Reading the zones and the moved occurrences takes this share of the progress; planning the
// events the rest.
constexpr double scan_share = 0.25;

struct t_component_free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using t_component = std::unique_ptr<icalcomponent, t_component_free>;

struct t_property_free {
    void operator()(icalproperty* p) const { icalproperty_free(p); }
};
using t_property = std::unique_ptr<icalproperty, t_property_free>;

struct t_recur_free {
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

double seconds_since(t_clock::time_point t) {
    return std::chrono::duration<double>(t_clock::now() - t).count();
}

// A local date and time as the calendar sees it; is_date marks an all-day start.
struct t_local {
    int yr = 0, mth = 0, day = 0, hr = 0, min = 0, sec = 0;
    bool is_date = false;

    auto tie() const { return std::tie(yr, mth, day, hr, min, sec); }
    friend bool operator<(const t_local& a, const t_local& b) { return a.tie() < b.tie(); }
};

bool fields_are_real(const t_local& t) {
    return t.yr >= 1 && t.yr <= 9999 && t.mth >= 1 && t.mth <= 12 && t.day >= 1 &&
           t.day <= days_in_month(t.yr, t.mth) && t.hr >= 0 && t.hr <= 23 && t.min >= 0 &&
           t.min <= 59;
}

// Converts an iCalendar time to the system's local time. Dates and floating times are local
// already; UTC and zoned times go through the instant they name.
bool to_local(icaltimetype t, t_local& out) {
    if (icaltime_is_null_time(t)) return false;
    out = {t.year, t.month, t.day, t.hour, t.minute, t.second, t.is_date != 0};
    if (t.is_date) {
        out.hr = out.min = out.sec = 0;
        return fields_are_real(out);
    }
    if (!t.zone && !icaltime_is_utc(t)) return fields_are_real(out);
    if (!fields_are_real(out)) return false;
    const icaltimetype u = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    std::tm utc{};
    utc.tm_year = u.year - 1900;
    utc.tm_mon = u.month - 1;
    utc.tm_mday = u.day;
    utc.tm_hour = u.hour;
    utc.tm_min = u.minute;
    utc.tm_sec = u.second;
    const std::time_t instant = timegm(&utc);
    std::tm local{};
    if (!localtime_r(&instant, &local)) return false;
    out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
           local.tm_sec, false};
    return fields_are_real(out);
}

bool is_zone_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+';
}

// The names of the zones libical can load: those of its list (the system's zone.tab), UTC
// and GMT, and every other zone file below its zone directory whose path is a zone name
// (letters, digits, '_', '-', '+' between slashes). The list is made once by walking the
// directory, so that a name from a file is only ever compared with it: a TZID never reaches
// the file system, and one such as "Europe/../../tmp/pipe" cannot open anything.
class t_zone_names {
public:
    static const t_zone_names& get() {
        static const t_zone_names names;
        return names;
    }

    bool knows(const std::string& name) const { return names_.count(name) != 0; }
    // What libical puts before a zone's name in the TZIDs it writes.
    const std::string& prefix() const { return prefix_; }

private:
    t_zone_names() {
        names_.insert("UTC");
        names_.insert("GMT");
        if (icalarray* list = icaltimezone_get_builtin_timezones()) {
            for (std::size_t i = 0; i < list->num_elements; ++i) {
                auto* zone = static_cast<icaltimezone*>(icalarray_element_at(list, i));
                if (const char* location = icaltimezone_get_location(zone)) names_.insert(location);
            }
            if (list->num_elements > 0) {
                auto* zone = static_cast<icaltimezone*>(icalarray_element_at(list, 0));
                // Loading the zone for its TZID replaces the text of its location.
                const char* location = icaltimezone_get_location(zone);
                const std::string place = location ? location : "";
                const char* tzid = icaltimezone_get_tzid(zone);
                const std::string id = tzid ? tzid : "";
                if (!place.empty() && id.size() > place.size() &&
                    id.compare(id.size() - place.size(), place.size(), place) == 0)
                    prefix_ = id.substr(0, id.size() - place.size());
            }
        }
        if (const char* dir = icaltzutil_get_zone_directory()) walk(dir, "", 0);
    }

    void walk(const std::string& dir, const std::string& prefix, int depth) {
        if (depth > 3) return;
        DIR* d = ::opendir(dir.c_str());
        if (!d) return;
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name.empty() || !std::all_of(name.begin(), name.end(), is_zone_name_char)) continue;
            const std::string path = dir + "/" + name;
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) walk(path, prefix + name + "/", depth + 1);
            else if (S_ISREG(st.st_mode)) names_.insert(prefix + name);
        }
        ::closedir(d);
    }

    std::unordered_set<std::string> names_;
    std::string prefix_;
};

// Day numbers make day spans plain subtraction.
long day_number(int yr, int mth, int day) { return static_cast<long>(encode_date(yr, mth, day)); }

// How long an event lasts: whole days for all-day events (at least 1); for a timed event its
// length in seconds (0 without an end) and whether it is exactly one clock hour.
struct t_span {
    long days = 1;
    long seconds = 0;
    bool whole_hour = false;
};

// The block an occurrence goes on. A timed start goes on its quarter-hour, rounded down, and
// an event covering exactly one clock hour on that hour, as an hour's message is exported; an
// all-day event on its day, or on its month or year when it covers exactly that, and any other
// span on its first day.
t_block_key block_of(const t_local& start, const t_span& span) {
    if (!start.is_date) {
        if (span.whole_hour && start.min == 0 && start.sec == 0)
            return {start.yr, start.mth, start.day, start.hr, -1};
        return {start.yr, start.mth, start.day, start.hr, start.min / 15 * 15};
    }
    const long span_days = span.days;
    const long first = day_number(start.yr, start.mth, start.day);
    if (start.day == 1 && span_days > 1) {
        if (start.mth == 1 && first + span_days == day_number(start.yr + 1, 1, 1) &&
            start.yr < 9999)
            return {start.yr, -1, -1, -1, -1};
        const int next_yr = start.mth == 12 ? start.yr + 1 : start.yr;
        const int next_mth = start.mth == 12 ? 1 : start.mth + 1;
        if (next_yr <= 9999 && first + span_days == day_number(next_yr, next_mth, 1))
            return {start.yr, start.mth, -1, -1, -1};
    }
    return {start.yr, start.mth, start.day, -1, -1};
}

bool becomes_blank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

bool is_blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A message holds one line: every line break, and any other control character but the tab,
// becomes a blank; CR LF is one break.
std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += ((c < 0x20 && c != '\t') || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    return out;
}

// The first max_message_length UTF-16 code units of a UTF-8 text, cut at a character.
std::string_view first_units(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
        if (units > max_message_length) return text.substr(0, i);
    }
    return text;
}

// A text of the file as a message: taken as UTF-8 when it is, otherwise as Windows-1252, on
// one line, without blanks at either end and cut to what a message holds. A text of any
// length costs only what the message keeps of it.
std::string message_text(std::string_view raw) {
    const bool utf8 = text_encoding::is_valid_utf8(raw);
    std::size_t first = 0;
    while (first < raw.size() && becomes_blank(static_cast<unsigned char>(raw[first]))) ++first;
    raw.remove_prefix(first);
    // A code unit takes at most three bytes of UTF-8, and a line break two bytes for one
    // blank, so this many bytes hold more than a message can keep.
    constexpr std::size_t enough = 4 * max_message_length;
    if (raw.size() > enough) {
        std::size_t cut = enough;
        if (utf8)
            while (cut > 0 && (static_cast<unsigned char>(raw[cut]) & 0xC0) == 0x80) --cut;
        raw = raw.substr(0, cut);
    }
    const std::string line =
        one_line(utf8 ? std::string(raw) : text_encoding::windows_1252_to_utf8(raw));
    return std::string(trimmed(first_units(trimmed(line))));
}

// The text of an event: its summary, or else the first line of its description that is not
// blank; and whether a description is left out.
struct t_event_text {
    std::string text;
    bool description_left_out = false;
};

t_event_text event_text(icalcomponent* event) {
    t_event_text out;
    const char* summary = icalcomponent_get_summary(event);
    const char* description = icalcomponent_get_description(event);
    const std::string_view d = description ? description : "";
    out.text = message_text(summary ? summary : "");
    if (!out.text.empty()) {
        out.description_left_out = !is_blank(d);
        return out;
    }
    std::size_t pos = 0;
    while (pos < d.size()) {
        const std::size_t end = std::min(d.find_first_of("\r\n", pos), d.size());
        if (!is_blank(d.substr(pos, end - pos))) {
            out.text = message_text(d.substr(pos, end - pos));
            out.description_left_out = !is_blank(d.substr(end));
            break;
        }
        pos = end + 1;
    }
    return out;
}

std::string uid_of(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    return uid ? uid : "";
}

bool has_recurrence_id(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

bool has_text(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    const char* value = p ? icalproperty_get_value_as_string(p) : nullptr;
    return value && !is_blank(value);
}

std::vector<int> values_of(const short* values, int size) {
    std::vector<int> out;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        out.push_back(values[i]);
    return out;
}

bool any_is(const std::vector<int>& values, int positive, int negative) {
    return std::any_of(values.begin(), values.end(),
                       [&](int v) { return v == positive || v == negative; });
}

// Whether some day of some year meets the rule's day parts (BYMONTH, BYWEEKNO, BYYEARDAY,
// BYMONTHDAY and BYDAY, each where its frequency allows it). They depend on a year only through
// its length and the weekday it begins on, so the fourteen kinds of year decide it. A rule that
// fails here has no time at all; libical would search for one to the end of its range, for
// ever with a fine frequency. Where a part's meaning is unsure (a week number at the turn of a
// year, the position of a weekday the rule may not give), every day meets it, so that no rule
// that can occur is refused.
bool days_can_occur(const icalrecurrencetype& r) {
    const icalrecurrencetype_frequency f = r.freq;
    std::vector<int> months;
    for (int m : values_of(r.by_month, ICAL_BY_MONTH_SIZE))
        months.push_back(icalrecurrencetype_month_month(static_cast<short>(m)));
    const std::vector<int> month_days = f == ICAL_WEEKLY_RECURRENCE
                                            ? std::vector<int>{}
                                            : values_of(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const bool year_days_allowed = f != ICAL_DAILY_RECURRENCE && f != ICAL_WEEKLY_RECURRENCE &&
                                   f != ICAL_MONTHLY_RECURRENCE;
    const std::vector<int> year_days =
        year_days_allowed ? values_of(r.by_year_day, ICAL_BY_YEARDAY_SIZE) : std::vector<int>{};
    const std::vector<int> weeks = f == ICAL_YEARLY_RECURRENCE
                                       ? values_of(r.by_week_no, ICAL_BY_WEEKNO_SIZE)
                                       : std::vector<int>{};
    const std::vector<int> week_days = values_of(r.by_day, ICAL_BY_DAY_SIZE);
    if (months.empty() && month_days.empty() && year_days.empty() && weeks.empty() &&
        week_days.empty())
        return true;
    // Where a weekday's position counts: in its month, in its year, or nowhere.
    enum class t_scope { month, year, none } scope = t_scope::none;
    if (f == ICAL_MONTHLY_RECURRENCE) scope = t_scope::month;
    else if (f == ICAL_YEARLY_RECURRENCE && weeks.empty())
        scope = months.empty() ? t_scope::year : t_scope::month;
    const int week_start = r.week_start == ICAL_NO_WEEKDAY ? 1 : static_cast<int>(r.week_start) - 1;

    for (int leap = 0; leap < 2; ++leap) {
        for (int jan1 = 0; jan1 < 7; ++jan1) {  // 0 is Sunday
            const int length = 365 + leap;
            // Week 1 is the first week with at least four days of the year.
            const auto first_week_day = [&](int first_weekday, int base) {
                const int offset = (first_weekday - week_start + 7) % 7;
                return base + (offset <= 3 ? -offset : 7 - offset);
            };
            const int week1 = first_week_day(jan1, 0);
            const int next_week1 = first_week_day((jan1 + length) % 7, length);
            const int week_count = (next_week1 - week1) / 7;
            int d = 0;
            for (int m = 1; m <= 12; ++m) {
                const int month_length = days_in_month(leap ? 2028 : 2027, m);
                for (int md = 1; md <= month_length; ++md, ++d) {
                    if (!months.empty() && std::find(months.begin(), months.end(), m) == months.end())
                        continue;
                    if (!month_days.empty() && !any_is(month_days, md, md - month_length - 1))
                        continue;
                    if (!year_days.empty() && !any_is(year_days, d + 1, d - length)) continue;
                    if (!weeks.empty() && d >= week1 && d < next_week1) {
                        const int week = (d - week1) / 7 + 1;
                        if (!any_is(weeks, week, week - week_count - 1)) continue;
                    }
                    const int weekday = (jan1 + d) % 7;
                    const bool day_fits =
                        week_days.empty() ||
                        std::any_of(week_days.begin(), week_days.end(), [&](int v) {
                            const short code = static_cast<short>(v);
                            if (static_cast<int>(icalrecurrencetype_day_day_of_week(code)) - 1 !=
                                weekday)
                                return false;
                            const int pos = icalrecurrencetype_day_position(code);
                            if (pos == 0 || scope == t_scope::none) return true;
                            if (scope == t_scope::month)
                                return pos == (md - 1) / 7 + 1 ||
                                       pos == -((month_length - md) / 7 + 1);
                            return pos == d / 7 + 1 || pos == -((length - 1 - d) / 7 + 1);
                        });
                    if (day_fits) return true;
                }
            }
        }
    }
    return false;
}

// A rule the calendar follows: none that repeats every second or minute (a calendar of
// quarter-hours has no use for it, and libical would step through every second of the years
// looking for a match), none that can never occur.
bool rule_can_be_followed(const icalrecurrencetype& rule) {
    return rule.freq != ICAL_SECONDLY_RECURRENCE && rule.freq != ICAL_MINUTELY_RECURRENCE &&
           days_can_occur(rule);
}

// The messages already there, by a hash of block and text, so that each can answer for one
// message of the file without the import holding a copy of every text.
class t_present {
public:
    explicit t_present(const t_mess_list& list) : list_(list), used_(list.size(), false) {
        by_hash_.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            by_hash_.emplace_back(hash(list[i].key(), list[i].mess), i);
        std::sort(by_hash_.begin(), by_hash_.end());
    }

    // True, once for each message there, when one with this block and text is there.
    bool take(const t_block_key& key, const std::string& text) {
        const auto h = hash(key, text);
        auto it = std::lower_bound(by_hash_.begin(), by_hash_.end(), std::make_pair(h, std::size_t{0}));
        for (; it != by_hash_.end() && it->first == h; ++it) {
            const t_list_itm& item = list_[it->second];
            if (used_[it->second] || item.key() != key || trimmed(item.mess) != trimmed(text))
                continue;
            used_[it->second] = true;
            return true;
        }
        return false;
    }

private:
    // Blanks at either end do not count: iCalendar readers drop them.
    static std::size_t hash(const t_block_key& key, const std::string& text) {
        return t_block_key_hash()(key) * 31 + std::hash<std::string_view>()(trimmed(text));
    }

    const t_mess_list& list_;
    std::vector<std::pair<std::size_t, std::size_t>> by_hash_;
    std::vector<bool> used_;
};

// Works out the messages of the events and what is skipped, an event at a time.
class t_planner {
public:
    explicit t_planner(const t_import_limits& limits)
        : limits_(limits), file_steps_left_(limits.steps_per_file) {}

    // What the events are planned against, given before the first of them.
    void plan_into(const t_mess_list& current, int expiry_days, const t_local_time& now,
                   const t_plan_receiver& receiver) {
        receiver_ = &receiver;
        oldest_kept_ = to_date_time(now) - expiry_days;
        first_year_ = now.yr;
        end_year_ = now.yr + 4;
        present_ = std::make_unique<t_present>(current);
        notes_ = {};
        added_ = 0;
    }

    // A VTIMEZONE of the file, kept for the events of its calendar when it is a zone at all:
    // a zone changes its offset a few times a year, so its parts repeat monthly at the finest
    // and can occur, and a file has no more of them than a calendar needs. libical works out
    // every change of a zone from its first part on, so anything else could keep it busy for
    // ever.
    void take_zone(std::size_t calendar, icalcomponent* zone) {
        t_component owned(zone);
        if (zones_taken_ >= limits_.zones_per_file) return;
        icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const char* tzid = id ? icalproperty_get_tzid(id) : nullptr;
        if (!tzid || !*tzid) return;
        std::size_t parts = 0, ruled = 0;
        for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             part; part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            parts += 1 + static_cast<std::size_t>(
                             icalcomponent_count_properties(part, ICAL_RDATE_PROPERTY));
            for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
                 p; p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
                ++ruled;
                const icalrecurrencetype rule = icalproperty_get_rrule(p);
                if (rule.freq != ICAL_YEARLY_RECURRENCE && rule.freq != ICAL_MONTHLY_RECURRENCE)
                    return;
                if (!days_can_occur(rule)) return;
            }
        }
        if (parts > limits_.parts_per_zone || ruled > limits_.ruled_parts_per_zone) return;
        ++zones_taken_;
        icalcomponent_add_component(holder(calendar), owned.release());
    }

    // An event that moves one occurrence of a series, known by its UID and RECURRENCE-ID lines;
    // worked out once every zone of the file is known.
    void note_moved(std::size_t calendar, const std::string& uid_line,
                    const std::string& recurrence_id_line) {
        moved_.push_back({calendar, uid_line, recurrence_id_line});
    }

    // The occurrences that events with a RECURRENCE-ID replace in the series of their UID.
    void resolve_moved() {
        for (const t_moved& m : moved_) {
            const t_property uid(icalproperty_new_from_string(m.uid_line.c_str()));
            const t_property at(icalproperty_new_from_string(m.recurrence_id_line.c_str()));
            if (!at || icalproperty_isa(at.get()) != ICAL_RECURRENCEID_PROPERTY) continue;
            const char* uid_text =
                uid && icalproperty_isa(uid.get()) == ICAL_UID_PROPERTY ? icalproperty_get_uid(uid.get())
                                                                        : nullptr;
            t_local local;
            if (to_local(with_zone(m.calendar, at.get(), icalproperty_get_recurrenceid(at.get())),
                         local))
                overridden_[uid_text ? uid_text : ""].insert(local);
        }
        moved_.clear();
    }

    void plan_event(std::size_t calendar, icalcomponent* event) {
        t_component owned(event);
        icalcomponent* const zones = holder(calendar);
        // Inside its calendar's zones the event's times find them as libical looks for them.
        icalcomponent_add_component(zones, event);
        struct t_detach {
            icalcomponent* zones;
            icalcomponent* event;
            ~t_detach() { icalcomponent_remove_component(zones, event); }
        } detach{zones, event};
        const bool unknown_zone = drop_unknown_zones(zones, event);

        icalproperty* start_prop = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        const icaltimetype start = start_prop ? icalcomponent_get_dtstart(event)
                                              : icaltime_null_time();
        const t_event_text text = event_text(event);
        t_local local_start;
        if (!to_local(start, local_start)) {
            skip(t_skip_reason::no_start, no_block_key, text.text);
            return;
        }
        const t_span span = span_of(event, start);
        if (text.text.empty()) {
            skip(t_skip_reason::no_text, block_of(local_start, span), text.text);
            return;
        }
        const bool repeats = !has_recurrence_id(event) &&
                             (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                              icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY));
        const std::size_t added_before = added_;
        if (repeats) plan_series(calendar, event, start, local_start, span, text.text);
        else offer(block_of(local_start, span), text.text);
        if (added_ == added_before) return;

        if (start.is_date) {
            if (span.days > 1 && key_level(block_of(local_start, span)) == level_day)
                ++notes_.multi_day;
        } else {
            const long into_day = local_start.hr * 3600L + local_start.min * 60L + local_start.sec;
            const bool on_hour = key_level(block_of(local_start, span)) == level_hr;
            const bool on_quarter = local_start.min % 15 == 0 && local_start.sec == 0;
            if (into_day + span.seconds > 86400) ++notes_.multi_day;
            else if (on_hour ? span.seconds != 3600 : !on_quarter || span.seconds != 900)
                ++notes_.resized;
        }
        if (text.description_left_out) ++notes_.descriptions;
        if (has_text(event, ICAL_LOCATION_PROPERTY)) ++notes_.locations;
        if (icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY)) ++notes_.attendees;
        if (icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) ++notes_.alarms;
        if (unknown_zone) ++notes_.unknown_zones;
    }

    // A VEVENT outside the calendar itself: no calendar program shows it as an event.
    void skip_nested() { skip(t_skip_reason::nested, no_block_key, ""); }

    const t_import_notes& notes() const { return notes_; }

private:
    struct t_moved {
        std::size_t calendar;
        std::string uid_line;
        std::string recurrence_id_line;
    };

    // The component that holds a calendar's zones, and each of its events while it is planned.
    icalcomponent* holder(std::size_t calendar) {
        while (holders_.size() <= calendar) holders_.emplace_back(icalcomponent_new_vcalendar());
        return holders_[calendar].get();
    }

    // The zone a TZID names: a VTIMEZONE of the event's calendar, or a zone libical knows by
    // that name. Anything else leaves the time floating, read as local wall-clock time.
    icaltimezone* zone_of(icalcomponent* zones, const char* tzid) {
        if (!tzid || !*tzid) return nullptr;
        if (icaltimezone* z = icalcomponent_get_timezone(zones, tzid)) return z;
        std::string name = tzid;
        const t_zone_names& names = t_zone_names::get();
        const bool prefixed = !names.prefix().empty() && name.rfind(names.prefix(), 0) == 0;
        if (prefixed) name.erase(0, names.prefix().size());
        if (!names.knows(name)) return nullptr;
        return prefixed ? icaltimezone_get_builtin_timezone_from_tzid(tzid)
                        : icaltimezone_get_builtin_timezone(name.c_str());
    }

    // Takes the TZID off every time of the event whose zone is unknown, before libical could
    // look the name up itself. True when there was one.
    bool drop_unknown_zones(icalcomponent* zones, icalcomponent* event) {
        bool dropped = false;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
            icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            if (!param) continue;
            const char* tzid = icalparameter_get_tzid(param);
            const std::string name = tzid ? tzid : "";
            auto known = known_tzids_.find(name);
            if (known == known_tzids_.end())
                known = known_tzids_.emplace(name, zone_of(zones, tzid) != nullptr).first;
            if (known->second) continue;
            icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
            dropped = true;
        }
        return dropped;
    }

    icaltimetype with_zone(std::size_t calendar, icalproperty* prop, icaltimetype t) {
        if (t.is_date || t.zone || icaltime_is_utc(t)) return t;
        icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
        if (icaltimezone* zone = zone_of(holder(calendar), param ? icalparameter_get_tzid(param)
                                                                 : nullptr))
            t.zone = zone;
        return t;
    }

    void skip(t_skip_reason reason, const t_block_key& key, const std::string& text) {
        receiver_->skip({reason, key, text});
    }

    // One message the file asks for: added unless expired or already here.
    void offer(const t_block_key& key, const std::string& text) {
        if (!key_is_real(key)) {
            skip(t_skip_reason::no_start, key, text);
            return;
        }
        if (key_to_date_time(key) <= oldest_kept_) {
            skip(t_skip_reason::expired, key, text);
            return;
        }
        // Each message already here answers for one message of the file, so that a file
        // holding the same text twice on one block round-trips and a second import adds nothing.
        if (present_->take(key, text)) {
            skip(t_skip_reason::already_present, key, text);
            return;
        }
        ++added_;
        receiver_->add({key, text});
    }

    static t_span span_of(icalcomponent* event, icaltimetype start) {
        t_span span;
        if (!start.is_date) {
            const bool has_end =
                icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
                icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
            if (has_end) span.seconds = icaldurationtype_as_int(icalcomponent_get_duration(event));
            span.whole_hour = span.seconds == 3600;
            return span;
        }
        const icaltimetype end = icalcomponent_get_dtend(event);
        if (icaltime_is_null_time(end) || end.year < 1 || end.year > 10000 || end.month < 1 ||
            end.month > 12 || end.day < 1 || end.day > days_in_month(end.year, end.month))
            return span;
        const long days = day_number(end.year, end.month, end.day) -
                          day_number(start.year, start.month, start.day);
        if (days > 1) span.days = days;
        return span;
    }

    bool in_years_shown(const t_local& t) const {
        return t.yr >= first_year_ && t.yr < end_year_;
    }

    // The occurrences that EXDATEs and moved occurrences (a RECURRENCE-ID of the same UID)
    // take out of a series.
    struct t_exclusions {
        std::set<t_local> times;
        std::set<std::tuple<int, int, int>> days;

        bool count(const t_local& at) const {
            return times.count(at) || days.count({at.yr, at.mth, at.day});
        }
    };

    t_exclusions exclusions_of(std::size_t calendar, icalcomponent* event) {
        t_exclusions ex;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            t_local local;
            if (!to_local(with_zone(calendar, p, icalproperty_get_exdate(p)), local)) continue;
            if (local.is_date) ex.days.insert({local.yr, local.mth, local.day});
            else ex.times.insert(local);
        }
        if (auto it = overridden_.find(uid_of(event)); it != overridden_.end())
            ex.times.insert(it->second.begin(), it->second.end());
        return ex;
    }

    // How far a rule was followed.
    enum class t_expanded { whole, too_many, stopped };

    void plan_series(std::size_t calendar, icalcomponent* event, icaltimetype start,
                     const t_local& local_start, const t_span& span, const std::string& text) {
        const t_exclusions excluded = exclusions_of(calendar, event);
        std::set<t_local> occurrences;
        bool any_shown = false;
        const auto add = [&](const t_local& at) {
            if (!in_years_shown(at)) return;
            any_shown = true;
            if (!excluded.count(at)) occurrences.insert(at);
        };
        add(local_start);
        t_expanded expanded = t_expanded::whole;
        bool refused = false;
        const t_clock::time_point began = t_clock::now();
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
             p && expanded == t_expanded::whole;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (!rule_can_be_followed(rule)) {
                refused = true;
                continue;
            }
            expanded = expand_rule(rule, start, began, add, occurrences);
        }
        file_seconds_ += seconds_since(began);
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype at = icaltime_is_null_time(rdate.time) ? rdate.period.start
                                                                       : rdate.time;
            t_local local;
            if (to_local(with_zone(calendar, p, at), local)) add(local);
        }

        std::size_t given = 0;
        for (const t_local& at : occurrences) {
            if (given == max_repeats_per_event) {
                expanded = t_expanded::too_many;
                break;
            }
            ++given;
            offer(block_of(at, span), text);
        }
        const t_block_key first = block_of(local_start, span);
        if (expanded == t_expanded::too_many) skip(t_skip_reason::too_many_repeats, first, text);
        else if (expanded == t_expanded::stopped) skip(t_skip_reason::too_costly, first, text);
        else if (refused) skip(t_skip_reason::rule_refused, first, text);
        else if (!any_shown) skip(t_skip_reason::outside_years, first, text);
    }

    // Adds the rule's occurrences within the years shown, within the steps and the time an
    // event and the file may take.
    template <class t_add>
    t_expanded expand_rule(icalrecurrencetype rule, icaltimetype start, t_clock::time_point began,
                           const t_add& add, const std::set<t_local>& out) {
        // Nothing after the years shown is wanted: an end there (a week late, for every zone)
        // keeps libical from searching on for a time that comes late or never.
        icaltimetype until = start;
        until.year = end_year_;
        until.month = 1;
        until.day = 7;
        until.hour = until.minute = until.second = 0;
        if (icaltime_is_null_time(rule.until) || icaltime_compare(rule.until, until) > 0)
            rule.until = until;
        std::unique_ptr<icalrecur_iterator, t_recur_free> it(icalrecur_iterator_new(rule, start));
        if (!it) return t_expanded::whole;
        // A rule without a count can start late, where the years shown begin; the day before
        // is early enough in every zone.
        if (rule.count == 0 && start.year < first_year_) {
            icaltimetype from = start;
            from.year = first_year_ - 1;
            from.month = 12;
            from.day = 30;
            icalrecur_iterator_set_start(it.get(), from);
        }
        for (std::size_t steps = 0;; ++steps) {
            if (steps == limits_.steps_per_event || file_steps_left_ == 0 ||
                seconds_since(began) > limits_.seconds_per_event ||
                file_seconds_ + seconds_since(began) > limits_.seconds_per_file)
                return t_expanded::stopped;
            --file_steps_left_;
            const icaltimetype next = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(next)) return t_expanded::whole;
            t_local local;
            if (!to_local(next, local)) {
                if (next.year >= end_year_) return t_expanded::whole;
                continue;
            }
            if (local.yr >= end_year_) return t_expanded::whole;
            add(local);
            if (out.size() > max_repeats_per_event) return t_expanded::too_many;
        }
    }

    const t_import_limits limits_;
    const t_plan_receiver* receiver_ = nullptr;
    t_date_time oldest_kept_ = 0;
    int first_year_ = 0;
    int end_year_ = 0;
    std::unique_ptr<t_present> present_;
    std::vector<t_component> holders_;
    std::size_t zones_taken_ = 0;
    std::vector<t_moved> moved_;
    std::map<std::string, std::set<t_local>> overridden_;
    std::unordered_map<std::string, bool> known_tzids_;
    std::size_t file_steps_left_;
    double file_seconds_ = 0;
    std::size_t added_ = 0;
    t_import_notes notes_;
};

t_import_plan plan_with(t_ical_import& import, const t_mess_list& current, int expiry_days,
                        const t_local_time& now, const t_import_progress& progress) {
    t_import_plan plan;
    t_plan_receiver receiver;
    receiver.add = [&plan](t_import_item&& item) { plan.to_add.push_back(std::move(item)); };
    receiver.skip = [&plan](t_skipped_event&& s) { plan.skipped.push_back(std::move(s)); };
    bool cancelled = !import.scan(progress);
    if (!cancelled)
        plan.notes = import.plan(current, expiry_days, now, receiver, cancelled, progress);
    if (cancelled) {
        t_import_plan none;
        none.cancelled = true;
        return none;
    }
    note_shared_blocks(plan, current);
    return plan;
}

t_ical_source file_source(platform::t_input_file& file, const std::string& path) {
    if (file.result() != platform::t_input_file::outcome::opened)
        throw t_ical_error(platform::fill_in(
            QCoreApplication::translate("t_ical_reader", "\"%1\" cannot be read: %2."),
            {path, file.reason()}));
    t_ical_source source;
    source.size = file.size();
    source.read_at = [&file](std::uint64_t offset, char* buffer, std::size_t n) {
        return file.read_at(offset, buffer, n);
    };
    return source;
}

t_import_progress share_of(const t_import_progress& progress, double from, double part) {
    if (!progress) return {};
    return [&progress, from, part](double f) { return progress(from + part * f); };
}

}  // namespace

struct t_ical_import::t_impl {
    t_impl(t_ical_source source, const std::string& file_name, const t_import_limits& limits)
        : reader(std::move(source), file_name), planner(limits) {}

    std::unique_ptr<platform::t_input_file> file;
    t_ical_reader reader;
    t_planner planner;
};

t_ical_import::t_ical_import(const std::string& path, const t_import_limits& limits) {
    auto file = std::make_unique<platform::t_input_file>(path);
    impl_ = std::make_unique<t_impl>(file_source(*file, path), path, limits);
    impl_->file = std::move(file);
}

t_ical_import::t_ical_import(const std::string& text, const std::string& file_name,
                             const t_import_limits& limits)
    : impl_(std::make_unique<t_impl>(text_source(text), file_name, limits)) {}

t_ical_import::~t_ical_import() = default;

bool t_ical_import::scan(const t_import_progress& progress) {
    // libical can be built to abort on a parse error; a file is never worth ending the program.
    icalerror_set_errors_are_fatal(0);
    t_planner& planner = impl_->planner;
    t_ical_reader_calls calls;
    calls.zone = [&](std::size_t calendar, icalcomponent* zone) {
        planner.take_zone(calendar, zone);
    };
    calls.moved_event = [&](std::size_t calendar, const std::string& uid,
                            const std::string& recurrence_id) {
        planner.note_moved(calendar, uid, recurrence_id);
    };
    calls.progress = share_of(progress, 0, scan_share);
    if (!impl_->reader.read(calls)) return false;
    planner.resolve_moved();
    return true;
}

t_import_notes t_ical_import::plan(const t_mess_list& current, int expiry_days,
                                   const t_local_time& now, const t_plan_receiver& receiver,
                                   bool& cancelled, const t_import_progress& progress) {
    icalerror_set_errors_are_fatal(0);
    t_planner& planner = impl_->planner;
    planner.plan_into(current, expiry_days, now, receiver);
    t_ical_reader_calls calls;
    calls.event = [&](std::size_t calendar, icalcomponent* event) {
        planner.plan_event(calendar, event);
    };
    calls.nested_event = [&] { planner.skip_nested(); };
    calls.progress = share_of(progress, scan_share, 1.0 - scan_share);
    cancelled = !impl_->reader.read(calls);
    return cancelled ? t_import_notes{} : planner.notes();
}

bool is_known_zone_name(const std::string& tzid) {
    const t_zone_names& names = t_zone_names::get();
    const std::string& prefix = names.prefix();
    if (!prefix.empty() && tzid.rfind(prefix, 0) == 0) return names.knows(tzid.substr(prefix.size()));
    return names.knows(tzid);
}

std::size_t t_import_plan::skipped_for(t_skip_reason reason) const {
    return static_cast<std::size_t>(
        std::count_if(skipped.begin(), skipped.end(),
                      [&](const t_skipped_event& s) { return s.reason == reason; }));
}

t_import_plan plan_ical_import(const std::string& ics_text, const std::string& file_name,
                               const t_mess_list& current, int expiry_days,
                               const t_local_time& now, const t_import_progress& progress,
                               const t_import_limits& limits) {
    t_ical_import import(ics_text, file_name, limits);
    return plan_with(import, current, expiry_days, now, progress);
}

t_import_plan plan_ical_file(const std::string& path, const t_mess_list& current,
                             int expiry_days, const t_local_time& now,
                             const t_import_progress& progress, const t_import_limits& limits) {
    t_ical_import import(path, limits);
    return plan_with(import, current, expiry_days, now, progress);
}

void note_shared_blocks(t_import_plan& plan, const t_mess_list& current) {
    std::vector<t_block_key> keys;
    keys.reserve(plan.to_add.size());
    for (const t_import_item& i : plan.to_add) keys.push_back(i.key);
    const auto before = [](const t_block_key& a, const t_block_key& b) {
        return std::tie(a.yr, a.mth, a.day, a.hr, a.qtr_hr) <
               std::tie(b.yr, b.mth, b.day, b.hr, b.qtr_hr);
    };
    std::sort(keys.begin(), keys.end(), before);
    std::size_t shared = 0;
    std::string text;
    bool below = false;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t end = i + 1;
        while (end < keys.size() && keys[end] == keys[i]) ++end;
        const t_block_key& k = keys[i];
        current.find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, text, below);
        if (end - i > 1 || !text.empty()) shared += end - i;
        i = end;
    }
    plan.notes.shared_blocks = shared;
}
