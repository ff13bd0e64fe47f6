#include "messages/ical_times.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include <dirent.h>
#include <sys/stat.h>

#include "messages/text_encoding.h"

namespace {

using t_clock = std::chrono::steady_clock;

double seconds_since(t_clock::time_point t) {
    return std::chrono::duration<double>(t_clock::now() - t).count();
}

struct t_recur_free {
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

// The fields of a time read as UTC, in seconds since 1970.
std::time_t as_utc_seconds(const icaltimetype& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return timegm(&tm);
}

// The offset from UTC, in seconds, that zone has at an instant.
int offset_at(icaltimezone* zone, std::time_t instant) {
    icaltimetype u = icaltime_from_timet_with_zone(instant, 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return icaltimezone_get_utc_offset_of_utc_time(zone, &u, &daylight);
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

bool becomes_blank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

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

long day_number(int yr, int mth, int day) { return static_cast<long>(encode_date(yr, mth, day)); }

// Follows one rule from start, handing each start to add until add says it has enough, the
// rule ends or the budget is spent. from, when set, is where a rule without a count may begin.
template <class t_add>
t_expanded follow_rule(icalrecurrencetype rule, icaltimetype start, const icaltimetype* until,
                       const icaltimetype* from, t_rule_budget& budget,
                       t_clock::time_point began, const t_add& add) {
    // libical moves a time in a zone's summer-time gap, and the one after it too; the rule is
    // followed on the zone's wall clock instead, and each time read in the zone afterwards.
    const icaltimezone* zone =
        !start.is_date && start.zone && !icaltime_is_utc(start) ? start.zone : nullptr;
    if (zone) {
        start.zone = nullptr;
        if (!icaltime_is_null_time(rule.until) && !rule.until.is_date && rule.until.zone) {
            rule.until = icaltime_convert_to_zone(rule.until, const_cast<icaltimezone*>(zone));
            rule.until.zone = nullptr;
        }
    }
    const auto on_wall = [&](icaltimetype t) {
        if (zone) t.zone = nullptr;
        return t;
    };
    if (until && (icaltime_is_null_time(rule.until) ||
                  icaltime_compare(rule.until, on_wall(*until)) > 0))
        rule.until = on_wall(*until);
    std::unique_ptr<icalrecur_iterator, t_recur_free> it(icalrecur_iterator_new(rule, start));
    if (!it) return t_expanded::whole;
    if (from && rule.count == 0 && icaltime_compare(start, on_wall(*from)) < 0)
        icalrecur_iterator_set_start(it.get(), on_wall(*from));
    const t_import_limits& limits = budget.limits;
    for (std::size_t steps = 0;; ++steps) {
        if (steps == limits.steps_per_event || budget.file_steps_left == 0 ||
            seconds_since(began) > limits.seconds_per_event ||
            budget.file_seconds + seconds_since(began) > limits.seconds_per_file)
            return t_expanded::stopped;
        --budget.file_steps_left;
        icaltimetype next = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(next)) return t_expanded::whole;
        if (zone) next.zone = zone;
        if (!add(next)) return t_expanded::whole;
    }
}

}  // namespace

std::string ical_text(icalcomponent* c) {
    char* text = icalcomponent_as_ical_string_r(c);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

void strip_parse_errors(icalcomponent* c) {
    std::vector<icalproperty*> errors;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        errors.push_back(p);
    for (icalproperty* p : errors) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        strip_parse_errors(inner);
}

bool fields_are_real(const t_local& t) {
    return t.yr >= 1 && t.yr <= 9999 && t.mth >= 1 && t.mth <= 12 && t.day >= 1 &&
           t.day <= days_in_month(t.yr, t.mth) && t.hr >= 0 && t.hr <= 23 && t.min >= 0 &&
           t.min <= 59;
}

t_date_time date_time_of(const t_local& t) {
    return encode_date(t.yr, t.mth, t.day) + (t.hr * 3600.0 + t.min * 60.0 + t.sec) / 86400.0;
}

t_local local_of(t_date_time t) {
    // Whole seconds, so that a time that went through the days' fraction comes back exactly.
    const double days = std::floor(t);
    long secs = std::lround((t - days) * 86400.0);
    long day_count = static_cast<long>(days);
    if (secs >= 86400) {
        secs -= 86400;
        ++day_count;
    }
    // 1 January 1900 is day 2.
    const std::time_t since_1970 = (day_count - 25569) * 86400L + secs;
    std::tm tm{};
    gmtime_r(&since_1970, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, false};
}

std::time_t instant_of(icaltimetype t) {
    const std::time_t wall = as_utc_seconds(t);
    if (t.is_date || !t.zone || icaltime_is_utc(t)) return wall;
    icaltimezone* zone = const_cast<icaltimezone*>(t.zone);
    // The offsets a day either side; a zone changes at most once between them.
    const int before = offset_at(zone, wall - 86400);
    const int after = offset_at(zone, wall + 86400);
    const bool before_holds = offset_at(zone, wall - before) == before;
    const bool after_holds = offset_at(zone, wall - after) == after;
    if (before_holds && after_holds) return std::min(wall - before, wall - after);
    if (after_holds) return wall - after;
    return wall - before;
}

bool local_at(std::time_t instant, t_local& out) {
    std::tm local{};
    if (!localtime_r(&instant, &local)) return false;
    out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
           local.tm_sec, false};
    return fields_are_real(out);
}

bool to_local(icaltimetype t, t_local& out) {
    if (icaltime_is_null_time(t)) return false;
    out = {t.year, t.month, t.day, t.hour, t.minute, t.second, t.is_date != 0};
    if (t.is_date) {
        out.hr = out.min = out.sec = 0;
        return fields_are_real(out);
    }
    if (!t.zone && !icaltime_is_utc(t)) return fields_are_real(out);
    if (!fields_are_real(out)) return false;
    return local_at(instant_of(t), out);
}

bool is_known_zone_name(const std::string& tzid) {
    const t_zone_names& names = t_zone_names::get();
    const std::string& prefix = names.prefix();
    if (!prefix.empty() && tzid.rfind(prefix, 0) == 0) return names.knows(tzid.substr(prefix.size()));
    return names.knows(tzid);
}

bool is_blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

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

bool has_text(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    const char* value = p ? icalproperty_get_value_as_string(p) : nullptr;
    return value && !is_blank(value);
}

bool has_recurrence_id(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

t_span span_of(icalcomponent* event, icaltimetype start) {
    t_span span;
    if (!start.is_date) {
        const bool has_end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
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

// Whether some day of some year meets the rule's day parts (BYMONTH, BYWEEKNO, BYYEARDAY,
// BYMONTHDAY and BYDAY, each where its frequency allows it). They depend on a year only through
// its length and the weekday it begins on, so the fourteen kinds of year decide it. Where a
// part's meaning is unsure (a week number at the turn of a year, the position of a weekday the
// rule may not give), every day meets it, so that no rule that can occur is refused.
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

bool rule_can_be_followed(const icalrecurrencetype& rule) {
    return rule.freq != ICAL_SECONDLY_RECURRENCE && rule.freq != ICAL_MINUTELY_RECURRENCE &&
           days_can_occur(rule);
}

bool t_file_zones::take_zone(std::size_t calendar, icalcomponent* zone) {
    t_component owned(zone);
    if (zones_taken_ >= limits_.zones_per_file || !zone_is_usable(zone, limits_)) return false;
    ++zones_taken_;
    icalcomponent_add_component(holder(calendar), owned.release());
    return true;
}

icalcomponent* t_file_zones::holder(std::size_t calendar) {
    while (holders_.size() <= calendar) holders_.emplace_back(icalcomponent_new_vcalendar());
    return holders_[calendar].get();
}

// A VTIMEZONE of the event's calendar, or a zone libical knows by that name. Anything else
// leaves the time floating, read as local wall-clock time.
icaltimezone* t_file_zones::zone_of(std::size_t calendar, const char* tzid) {
    if (!tzid || !*tzid) return nullptr;
    if (icaltimezone* z = icalcomponent_get_timezone(holder(calendar), tzid)) return z;
    std::string name = tzid;
    const t_zone_names& names = t_zone_names::get();
    const bool prefixed = !names.prefix().empty() && name.rfind(names.prefix(), 0) == 0;
    if (prefixed) name.erase(0, names.prefix().size());
    if (!names.knows(name)) return nullptr;
    return prefixed ? icaltimezone_get_builtin_timezone_from_tzid(tzid)
                    : icaltimezone_get_builtin_timezone(name.c_str());
}

// Done before libical could look the name up itself.
bool t_file_zones::drop_unknown_zones(std::size_t calendar, icalcomponent* event) {
    bool dropped = false;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        if (!param) continue;
        const char* tzid = icalparameter_get_tzid(param);
        const std::string name = tzid ? tzid : "";
        auto known = known_tzids_.find(name);
        if (known == known_tzids_.end())
            known = known_tzids_.emplace(name, zone_of(calendar, tzid) != nullptr).first;
        if (known->second) continue;
        icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
        dropped = true;
    }
    return dropped;
}

icaltimetype t_file_zones::with_zone(std::size_t calendar, icalproperty* prop, icaltimetype t) {
    if (t.is_date || t.zone || icaltime_is_utc(t)) return t;
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (icaltimezone* zone = zone_of(calendar, param ? icalparameter_get_tzid(param) : nullptr))
        t.zone = zone;
    return t;
}

t_series expand_series(std::size_t calendar, icalcomponent* event, icaltimetype start,
                       const t_local& local_start, const std::set<t_local>& moved,
                       t_file_zones& zones, const t_years& years, t_rule_budget& budget,
                       std::size_t most) {
    // What EXDATEs and moved occurrences take out of the series.
    std::set<t_local> excluded_times = moved;
    std::set<std::tuple<int, int, int>> excluded_days;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        t_local local;
        if (!to_local(zones.with_zone(calendar, p, icalproperty_get_exdate(p)), local)) continue;
        if (local.is_date) excluded_days.insert({local.yr, local.mth, local.day});
        else excluded_times.insert(local);
    }
    const auto excluded = [&](const t_local& at) {
        return excluded_times.count(at) || excluded_days.count({at.yr, at.mth, at.day});
    };

    t_series series;
    std::set<t_local> seen;
    const auto add = [&](const icaltimetype& at, const t_local& local) {
        if (!years.holds(local)) return;
        series.any_shown = true;
        if (excluded(local) || !seen.insert(local).second) return;
        series.starts.push_back({local, at});
    };
    add(start, local_start);

    // Nothing after the years shown is wanted: an end there (a week late, for every zone)
    // keeps libical from searching on for a time that comes late or never.
    icaltimetype until = start;
    until.year = years.end_year;
    until.month = 1;
    until.day = 7;
    until.hour = until.minute = until.second = 0;
    // A rule without a count can start late, where the years shown begin; the day before is
    // early enough in every zone.
    icaltimetype from = start;
    from.year = years.first_year - 1;
    from.month = 12;
    from.day = 30;
    const t_clock::time_point began = t_clock::now();
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
         p && series.expanded == t_expanded::whole;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (!rule_can_be_followed(rule)) {
            series.refused = true;
            continue;
        }
        series.expanded = follow_rule(rule, start, &until, &from, budget, began,
                                      [&](const icaltimetype& next) {
                                          t_local local;
                                          if (!to_local(next, local)) return next.year < years.end_year;
                                          if (local.yr >= years.end_year) return false;
                                          add(next, local);
                                          return series.starts.size() <= most;
                                      });
        if (series.starts.size() > most) series.expanded = t_expanded::too_many;
    }
    budget.file_seconds += seconds_since(began);
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const icaltimetype at = zones.with_zone(
            calendar, p, icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time);
        t_local local;
        if (to_local(at, local)) add(at, local);
    }
    std::sort(series.starts.begin(), series.starts.end(),
              [](const t_series_start& a, const t_series_start& b) { return a.local < b.local; });
    if (series.starts.size() > most) {
        series.starts.resize(most);
        series.expanded = t_expanded::too_many;
    }
    return series;
}

bool last_series_start(std::size_t calendar, icalcomponent* event, icaltimetype start,
                       t_file_zones& zones, t_rule_budget& budget, t_local& last) {
    if (!to_local(start, last)) return false;
    const t_clock::time_point began = t_clock::now();
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (icaltime_is_null_time(rule.until) && rule.count == 0) return false;
        if (!rule_can_be_followed(rule)) continue;
        const t_expanded expanded =
            follow_rule(rule, start, nullptr, nullptr, budget, began, [&](const icaltimetype& next) {
                t_local local;
                if (to_local(next, local) && last < local) last = local;
                return true;
            });
        // A rule that cannot be followed to its end may end any time later.
        if (expanded != t_expanded::whole) return false;
    }
    budget.file_seconds += seconds_since(began);
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        t_local local;
        if (to_local(zones.with_zone(calendar, p,
                                     icaltime_is_null_time(rdate.time) ? rdate.period.start
                                                                       : rdate.time),
                     local) &&
            last < local)
            last = local;
    }
    return true;
}
