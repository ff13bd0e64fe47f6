#include "messages/ical_import.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

#include <libical/ical.h>

#include "messages/text_encoding.h"

namespace {

// The iterator of a rule is stepped at most this often per event, and all of a file's rules
// together at most max_file_steps times, matching or not, so that rules that start long
// before the years shown or never match cannot stall the import.
constexpr std::size_t max_rule_steps = 100000;
constexpr std::size_t max_file_steps = 1000000;

// Reading the file takes this share of the progress; planning the events the rest.
constexpr double parse_share = 0.6;
constexpr std::size_t lines_per_progress = 2048;
constexpr std::size_t events_per_progress = 512;

struct t_component_free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using t_component = std::unique_ptr<icalcomponent, t_component_free>;

struct t_parser_free {
    void operator()(icalparser* p) const { icalparser_free(p); }
};

struct t_recur_free {
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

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

// The zone a TZID parameter names: a VTIMEZONE of the file, or one of libical's built-in
// zones. A TZID that neither knows leaves the time floating, read as local wall-clock time.
icaltimetype with_zone(icalcomponent* event, icalproperty* prop, icaltimetype t) {
    if (t.is_date || t.zone || icaltime_is_utc(t)) return t;
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid || !*tzid) return t;
    icaltimezone* zone = nullptr;
    for (icalcomponent* c = event; c && !zone; c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, tzid);
    if (!zone) zone = icaltimezone_get_builtin_timezone(tzid);
    if (zone) t.zone = zone;
    return t;
}

// Day numbers make day spans plain subtraction.
long day_number(int yr, int mth, int day) { return static_cast<long>(encode_date(yr, mth, day)); }

// How long an event lasts: whole days for all-day events (at least 1), and for a timed event
// whether it is exactly one clock hour from the full hour.
struct t_span {
    long days = 1;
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

// A message holds one line: every line break, and any other control character but the tab,
// becomes a blank; CR LF is one break.
std::string one_line(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += ((c < 0x20 && c != '\t') || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    return out;
}

bool is_blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The summary, or else the first line of the description that is not blank.
std::string event_text(icalcomponent* event) {
    const char* summary = icalcomponent_get_summary(event);
    std::string text = summary ? summary : "";
    if (text.empty()) {
        const char* description = icalcomponent_get_description(event);
        const std::string d = description ? description : "";
        std::size_t pos = 0;
        while (pos < d.size()) {
            const std::size_t end = std::min(d.find_first_of("\r\n", pos), d.size());
            const std::string line = d.substr(pos, end - pos);
            if (!is_blank(line)) {
                // Trimmed like a summary, which libical hands over without blanks at its ends.
                text = trimmed(line);
                break;
            }
            pos = end + 1;
        }
    }
    // Control characters that became blanks at either end go, as libical's own blanks do.
    return trimmed(one_line(text_encoding::text_from_file(text)));
}

std::string quoted_line(const char* line) {
    std::string s = line ? line : "";
    if (s.size() > 60) {
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
    }
    return one_line(text_encoding::text_from_file(s));
}

bool is_begin_vcalendar(const char* line) {
    std::string s = line;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s.size() == 15 && strncasecmp(s.c_str(), "BEGIN:VCALENDAR", 15) == 0;
}

// Hands libical the file a piece at a time and remembers on which physical line the last piece
// lay, so that an error can name its line.
struct t_source {
    const std::string* text = nullptr;
    std::size_t pos = 0;
    int line = 0;
    bool at_line_start = true;
};

char* next_piece(char* out, std::size_t size, void* data) {
    auto* src = static_cast<t_source*>(data);
    if (src->pos >= src->text->size() || size < 2) return nullptr;
    if (src->at_line_start) ++src->line;
    const char* p = src->text->data() + src->pos;
    const std::size_t left = src->text->size() - src->pos;
    std::size_t n = 0;
    while (n < size - 1 && n < left) {
        // libical reads C strings: a NUL byte would end the piece early, so it becomes a blank.
        out[n] = p[n] == '\0' ? ' ' : p[n];
        if (p[n++] == '\n') break;
    }
    out[n] = '\0';
    src->pos += n;
    src->at_line_start = out[n - 1] == '\n';
    return out;
}

// libical also reports a property whose value or parameters it cannot read (an empty
// DESCRIPTION, a garbled date); it drops that property and goes on, and so does the import,
// which then finds the event without it. A line that is no content line at all, or a BEGIN
// or END that does not fit, breaks the file.
bool breaks_structure(const char* line) {
    const char* end = std::strpbrk(line, ";:");
    if (!end || end == line) return true;
    for (const char* p = line; p != end; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '-') return true;
    const std::size_t n = static_cast<std::size_t>(end - line);
    return (n == 5 && strncasecmp(line, "BEGIN", 5) == 0) ||
           (n == 3 && strncasecmp(line, "END", 3) == 0);
}

std::string not_ical_text(const std::string& file_name) {
    return "\"" + file_name + "\" is not an iCalendar file.";
}

// Parses the whole text into its VCALENDAR components. False when progress cancelled.
bool parse_calendars(const std::string& text, const std::string& file_name,
                     const std::function<bool(double)>& progress,
                     std::vector<t_component>& calendars) {
    std::unique_ptr<icalparser, t_parser_free> parser(icalparser_new());
    t_source src;
    src.text = &text;
    // Windows programs often begin the file with a UTF-8 byte-order mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) src.pos = 3;
    icalparser_set_gen_data(parser.get(), &src);
    bool seen_first = false;
    // libical reads one piece ahead to see whether the next line continues this one, so a
    // logical line starts where the last piece lay when the previous one was handed over.
    int line_start = 1;
    std::size_t lines = 0;
    for (;;) {
        char* raw = icalparser_get_line(parser.get(), next_piece);
        if (!raw) break;
        std::unique_ptr<char, decltype(&icalmemory_free_buffer)> line(raw, icalmemory_free_buffer);
        const int line_no = line_start;
        line_start = src.line;
        if (!seen_first) {
            if (is_blank(raw)) continue;
            if (!is_begin_vcalendar(raw)) throw t_ical_error(not_ical_text(file_name));
            seen_first = true;
        }
        icalcomponent* done = icalparser_add_line(parser.get(), raw);
        if (done) {
            t_component owned(done);
            if (icalcomponent_isa(done) != ICAL_VCALENDAR_COMPONENT)
                throw t_ical_error(not_ical_text(file_name));
            calendars.push_back(std::move(owned));
        }
        if (icalparser_get_state(parser.get()) == ICALPARSER_ERROR && breaks_structure(raw))
            throw t_ical_error("\"" + file_name + "\" cannot be read: line " +
                               std::to_string(line_no) + " is not valid iCalendar (" +
                               quoted_line(raw) + ").");
        if (progress && ++lines % lines_per_progress == 0 &&
            !progress(parse_share * static_cast<double>(src.pos) /
                      static_cast<double>(text.size())))
            return false;
    }
    if (!seen_first) throw t_ical_error(not_ical_text(file_name));
    // What icalparser_clean returns still belongs to the parser.
    if (icalparser_clean(parser.get()))
        throw t_ical_error("\"" + file_name + "\" cannot be read: it ends at line " +
                           std::to_string(std::max(src.line, 1)) +
                           " in the middle of a calendar.");
    if (calendars.empty()) throw t_ical_error(not_ical_text(file_name));
    return true;
}

std::string uid_of(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    return uid ? uid : "";
}

bool has_recurrence_id(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// Works out the messages of the events and what is skipped.
class t_planner {
public:
    t_planner(const t_mess_list& current, int expiry_days, const t_local_time& now,
              t_import_plan& plan)
        : plan_(plan),
          oldest_kept_(to_date_time(now) - expiry_days),
          first_year_(now.yr),
          end_year_(now.yr + 4) {
        for (const t_list_itm& i : current) ++present_[{i.key(), trimmed(i.mess)}];
    }

    // Occurrences that an event with a RECURRENCE-ID replaces in the series of its UID.
    void note_override(icalcomponent* event) {
        icalproperty* p = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        t_local at;
        if (to_local(with_zone(event, p, icalproperty_get_recurrenceid(p)), at))
            overridden_[uid_of(event)].insert(at);
    }

    void plan_event(icalcomponent* event) {
        icalproperty* start_prop = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        const icaltimetype start = start_prop ? icalcomponent_get_dtstart(event)
                                              : icaltime_null_time();
        const std::string text = event_text(event);
        t_local local_start;
        if (!to_local(start, local_start)) {
            skip(t_skip_reason::no_start, no_block_key, text);
            return;
        }
        const t_span span = span_of(event, start);
        if (text.empty()) {
            skip(t_skip_reason::no_text, block_of(local_start, span), text);
            return;
        }
        const bool repeats = !has_recurrence_id(event) &&
                             (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                              icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY));
        if (!repeats) {
            offer(block_of(local_start, span), text);
            return;
        }
        plan_series(event, start, local_start, span, text);
    }

private:
    using t_present_key = std::pair<t_block_key, std::string>;
    struct t_present_hash {
        std::size_t operator()(const t_present_key& k) const noexcept {
            return t_block_key_hash()(k.first) ^ (std::hash<std::string>()(k.second) << 1);
        }
    };

    void skip(t_skip_reason reason, const t_block_key& key, const std::string& text) {
        plan_.skipped.push_back({reason, key, text});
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
        // Blanks at either end do not count: iCalendar readers drop them.
        auto it = present_.find({key, trimmed(text)});
        if (it != present_.end() && it->second > 0) {
            --it->second;
            skip(t_skip_reason::already_present, key, text);
            return;
        }
        plan_.to_add.push_back({key, text});
    }

    static t_span span_of(icalcomponent* event, icaltimetype start) {
        t_span span;
        if (!start.is_date) {
            const bool has_end =
                icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
                icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
            span.whole_hour =
                has_end && icaldurationtype_as_int(icalcomponent_get_duration(event)) == 3600;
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

    t_exclusions exclusions_of(icalcomponent* event) const {
        t_exclusions ex;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            t_local local;
            if (!to_local(with_zone(event, p, icalproperty_get_exdate(p)), local)) continue;
            if (local.is_date) ex.days.insert({local.yr, local.mth, local.day});
            else ex.times.insert(local);
        }
        if (auto it = overridden_.find(uid_of(event)); it != overridden_.end())
            ex.times.insert(it->second.begin(), it->second.end());
        return ex;
    }

    void plan_series(icalcomponent* event, icaltimetype start, const t_local& local_start,
                     const t_span& span, const std::string& text) {
        const t_exclusions excluded = exclusions_of(event);
        std::set<t_local> occurrences;
        bool any_shown = false;
        const auto add = [&](const t_local& at) {
            if (!in_years_shown(at)) return;
            any_shown = true;
            if (!excluded.count(at)) occurrences.insert(at);
        };
        add(local_start);
        bool too_many = false;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
             p && !too_many; p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
            too_many = !expand_rule(icalproperty_get_rrule(p), start, add, occurrences);
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype at = icaltime_is_null_time(rdate.time) ? rdate.period.start
                                                                       : rdate.time;
            t_local local;
            if (to_local(with_zone(event, p, at), local)) add(local);
        }

        std::size_t given = 0;
        for (const t_local& at : occurrences) {
            if (given == max_repeats_per_event) {
                too_many = true;
                break;
            }
            ++given;
            offer(block_of(at, span), text);
        }
        if (too_many) skip(t_skip_reason::too_many_repeats, block_of(local_start, span), text);
        else if (!any_shown) skip(t_skip_reason::outside_years, block_of(local_start, span), text);
    }

    // Adds the rule's occurrences within the years shown; false when there are more than any
    // event may give.
    template <class t_add>
    bool expand_rule(icalrecurrencetype rule, icaltimetype start, const t_add& add,
                     const std::set<t_local>& out) {
        std::unique_ptr<icalrecur_iterator, t_recur_free> it(icalrecur_iterator_new(rule, start));
        if (!it) return true;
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
            if (steps == max_rule_steps || steps_left_ == 0) return false;
            --steps_left_;
            const icaltimetype next = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(next)) return true;
            t_local local;
            if (!to_local(next, local)) {
                if (next.year >= end_year_) return true;
                continue;
            }
            if (local.yr >= end_year_) return true;
            add(local);
            if (out.size() > max_repeats_per_event) return false;
        }
    }

    t_import_plan& plan_;
    t_date_time oldest_kept_;
    int first_year_;
    int end_year_;
    std::unordered_map<t_present_key, std::size_t, t_present_hash> present_;
    std::map<std::string, std::set<t_local>> overridden_;
    std::size_t steps_left_ = max_file_steps;
};

}  // namespace

std::size_t t_import_plan::skipped_for(t_skip_reason reason) const {
    return static_cast<std::size_t>(
        std::count_if(skipped.begin(), skipped.end(),
                      [&](const t_skipped_event& s) { return s.reason == reason; }));
}

t_import_plan plan_ical_import(const std::string& ics_text, const std::string& file_name,
                               const t_mess_list& current, int expiry_days,
                               const t_local_time& now,
                               const std::function<bool(double)>& progress) {
    // libical can be built to abort on a parse error; a file is never worth ending the program.
    icalerror_set_errors_are_fatal(0);
    t_import_plan cancelled;
    cancelled.cancelled = true;
    std::vector<t_component> calendars;
    if (!parse_calendars(ics_text, file_name, progress, calendars)) return cancelled;

    std::vector<icalcomponent*> events;
    for (const t_component& cal : calendars)
        for (icalcomponent* e = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT))
            events.push_back(e);

    t_import_plan plan;
    t_planner planner(current, expiry_days, now, plan);
    for (icalcomponent* e : events)
        if (has_recurrence_id(e)) planner.note_override(e);
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (progress && i % events_per_progress == 0 &&
            !progress(parse_share + (1.0 - parse_share) * static_cast<double>(i) /
                                        static_cast<double>(events.size())))
            return cancelled;
        planner.plan_event(events[i]);
    }
    if (progress && !progress(1.0)) return cancelled;
    return plan;
}
