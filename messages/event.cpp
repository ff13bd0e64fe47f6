/*
 * Turns the stored iCalendar text of one event into what a calendar can show and offer for change:
 * occurrences within four years, texts, first and last end, the repeat rule as one of a fixed set
 * of choices, and any reason the event is read-only. read_event first gathers the components that
 * replace single occurrences, because the starts they replace must be known before the series is
 * expanded; it then expands the series, adds the replacements and sorts the lot. Each time passes
 * from the series' own time to local time and then to a count of days, while the series' own start
 * is kept beside the result. Copies of the components sit in one zone holder throughout, and one
 * rule budget is shared by the expansion and the search for the last start. A separate function
 * makes the identifiers of new events.
 */
#include "messages/event.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include <QCoreApplication>

#include "messages/event_blocks.h"
#include "messages/ical_times.h"
#include "platform/ui_text.h"

namespace {

// The texts of an event's reading, in the user's language.
struct texts {
    // Gives tr() to a class that is no QObject. Translations are looked up under the context
    // t_event, so a changed name here would lose them.
    Q_DECLARE_TR_FUNCTIONS(t_event)
};

// Why an event shows nothing, and so cannot be changed either.
void damaged(t_event_info& out, const QString& why) {
    // Both fields are set together, as a damaged event is also read-only. Fields filled before the
    // damage was found keep their values.
    out.damage = why.toStdString();
    out.read_only = platform::fill_in(texts::tr("It cannot be read: %1."), {out.damage});
}

// A rule may take this many steps for one event; the events file as a whole may take the
// seconds that an import of a file may take.
constexpr std::size_t steps_per_event = 200000;
// This limits a single event; the time the caller has left, if given, limits it further as
// seconds_per_file.
constexpr double seconds_per_event = 0.5;

// The most occurrences shown within the four years; a daily event has 1 461.
constexpr std::size_t most_occurrences = 2000;

t_series_time series_time_of(const icaltimetype& t) {
    return {t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
            t.is_date ? 0 : t.second};
}

// The end of an occurrence that starts at (in the series' own time) and local (in local time).
t_date_time end_of(const icaltimetype& at, const t_local& local, const t_span& span) {
    // An all-day end is counted in whole days from local midnight: a start on 3 March with
    // span.days 1 ends at 0:00 on 4 March.
    if (at.is_date) return encode_date(local.yr, local.mth, local.day) + static_cast<double>(span.days);
    const t_date_time start = date_time_of(local);
    if (span.seconds <= 0) return start;
    // A time with neither zone nor UTC is plain wall-clock time, so the span is added as a
    // fraction of a day: 5400 seconds are 0.0625.
    if (!at.zone && !icaltime_is_utc(at)) return start + static_cast<double>(span.seconds) / 86400.0;
    // With a zone the seconds are added to the instant, so a clock change during the occurrence
    // counts: 22:00 plus eight hours ends at 07:00 in a night when the clock goes forward one
    // hour.
    t_local end;
    if (!local_at(instant_of(at) + span.seconds, end)) return start;
    // When the clock goes back, the local end can read earlier than the start: 02:45 plus 30
    // minutes becomes 02:15 if 03:00 turns into 02:00. The end is then held at the start.
    return std::max(start, date_time_of(end));
}

// A list of rule values without its end mark.
std::vector<int> values(const short* v, int size) {
    std::vector<int> out;
    // The size is tested first, since a completely filled array has no end mark. An empty result
    // means that the rule lacks this part.
    for (int i = 0; i < size && v[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) out.push_back(v[i]);
    return out;
}

// The rule as one of the window's choices, for a series starting on the day of start (in the
// series' own time).
t_repeat repeat_of(const icalrecurrencetype& r, const icaltimetype& start) {
    const std::vector<int> days = values(r.by_day, ICAL_BY_DAY_SIZE);
    const std::vector<int> month_days = values(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const std::vector<int> months = values(r.by_month, ICAL_BY_MONTH_SIZE);
    // None of the choices can express these parts, so their mere presence gives other, even where
    // BYHOUR only repeats the start's own hour.
    if (!values(r.by_second, ICAL_BY_SECOND_SIZE).empty() ||
        !values(r.by_minute, ICAL_BY_MINUTE_SIZE).empty() ||
        !values(r.by_hour, ICAL_BY_HOUR_SIZE).empty() ||
        !values(r.by_year_day, ICAL_BY_YEARDAY_SIZE).empty() ||
        !values(r.by_week_no, ICAL_BY_WEEKNO_SIZE).empty() ||
        !values(r.by_set_pos, ICAL_BY_SETPOS_SIZE).empty())
        return t_repeat::other;
    // The numbering agrees with libical's weekdays, so the value can be compared directly with a
    // BYDAY entry that has no position.
    const int weekday = day_of_week(encode_date(start.year, start.month, start.day));  // 1 = Sunday
    const t_block_key day_key{start.year, start.month, start.day, -1, -1};
    // Five entries that include all of 2 to 6 leave no room for a duplicate or a weekend day. An
    // entry with a position does not match: 2MO is stored as 2 * 8 + 2 = 18.
    const auto is_weekdays = [&] {
        if (days.size() != 5) return false;
        for (int d = 2; d <= 6; ++d)
            if (std::find(days.begin(), days.end(), d) == days.end()) return false;
        return true;
    };
    // A rule without BYDAY repeats on the start's own weekday, so leaving it out and naming that
    // day mean the same.
    const bool own_day = days.empty() || (days.size() == 1 && days[0] == weekday);
    const int interval = r.interval <= 0 ? 1 : r.interval;
    // A case that finds no match breaks out to the final return, so a rule is called other unless
    // it fits a choice exactly.
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (interval != 1 || !month_days.empty() || !months.empty()) break;
        if (days.empty()) return t_repeat::daily;
        if (is_weekdays()) return t_repeat::weekdays;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        if (!month_days.empty() || !months.empty()) break;
        if (interval == 1 && is_weekdays()) return t_repeat::weekdays;
        if (own_day && interval == 1) return t_repeat::weekly;
        if (own_day && interval == 2) return t_repeat::two_weeks;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        if (interval != 1 || !months.empty()) break;
        if (days.empty() && (month_days.empty() || (month_days.size() == 1 && month_days[0] == start.day)))
            return t_repeat::monthly_date;
        if (month_days.empty() && days.size() == 1 &&
            icalrecurrencetype_day_day_of_week(static_cast<short>(days[0])) == weekday) {
            // libical packs position and weekday into one number: the second Tuesday is 2 * 8 + 3
            // = 19, and the last Friday is -(8 + 6) = -14. The second test below counts from the
            // start of the month: day 14 gives 13 / 7 + 1 = 2, day 15 gives 3.
            const int pos = icalrecurrencetype_day_position(static_cast<short>(days[0]));
            if (pos == weekday_position(day_key) || (pos == (start.day - 1) / 7 + 1 && pos > 0))
                return t_repeat::monthly_weekday;
        }
        break;
    case ICAL_YEARLY_RECURRENCE:
        if (interval != 1 || !days.empty()) break;
        if ((months.empty() || (months.size() == 1 && months[0] == start.month)) &&
            (month_days.empty() || (month_days.size() == 1 && month_days[0] == start.day)))
            return t_repeat::yearly;
        break;
    default: break;
    }
    return t_repeat::other;
}

// COUNT is looked at before UNTIL; a rule with neither returns the default t_repeat_end.
t_repeat_end end_of_rule(const icalrecurrencetype& r) {
    t_repeat_end end;
    if (r.count > 0) {
        end.kind = t_repeat_end::t_kind::count;
        end.count = r.count;
    } else if (!icaltime_is_null_time(r.until)) {
        end.kind = t_repeat_end::t_kind::until;
        t_local local;
        // An UNTIL in UTC can fall on another local day: 31 December 23:30 UTC is already 1
        // January one hour further east. Any other UNTIL, or one that cannot be converted, keeps
        // the date as written.
        if (!r.until.is_date && icaltime_is_utc(r.until) && to_local(r.until, local)) {
            end.yr = local.yr;
            end.mth = local.mth;
            end.day = local.day;
        } else {
            end.yr = r.until.year;
            end.mth = r.until.month;
            end.day = r.until.day;
        }
    }
    return end;
}

// The name of whoever organises an invitation: its common name, else its address.
std::string organizer_of(icalcomponent* event) {
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_ORGANIZER_PROPERTY);
    if (!p) return {};
    if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
        if (const char* name = icalparameter_get_cn(cn); name && *name) return message_text(name);
    const char* address = icalproperty_get_organizer(p);
    std::string a = address ? message_text(address) : std::string();
    // The prefix goes only when something follows its 7 characters, so the name does not become
    // empty by this step.
    if (a.size() > 7 && (a.compare(0, 7, "mailto:") == 0 || a.compare(0, 7, "MAILTO:") == 0))
        a.erase(0, 7);
    return a;
}

// Takes a copy of a component into the holder of its calendar's zones, where its times find
// them, and frees it again at the end.
class t_held_copy {
public:
    t_held_copy(icalcomponent* holder, icalcomponent* original)
        : holder_(holder), copy_(icalcomponent_new_clone(original)) {
        icalcomponent_add_component(holder_, copy_);
    }
    // The copy must leave the holder before it is freed, or the holder would keep a pointer to
    // freed memory. The holder therefore has to outlive this object.
    ~t_held_copy() {
        icalcomponent_remove_component(holder_, copy_);
        icalcomponent_free(copy_);
    }
    // A second object with the same pointers would remove and free the component twice.
    t_held_copy(const t_held_copy&) = delete;
    t_held_copy& operator=(const t_held_copy&) = delete;
    icalcomponent* get() const { return copy_; }

private:
    icalcomponent* holder_;
    icalcomponent* copy_;
};

using t_clock = std::chrono::steady_clock;

}  // namespace

// seconds_left may be null, and then only the limits per event apply. Otherwise the time this call
// took is subtracted from it, so a caller can pass one variable through many events.
t_event_info read_event(const t_event& event, int first_year, double* seconds_left) {
    t_event_info out;
    // This is a setting of the whole library: malformed input is then reported through results
    // instead of aborting the program.
    icalerror_set_errors_are_fatal(0);
    const t_clock::time_point began = t_clock::now();
    // The destructor charges the time on every way out, the early returns included. Being declared
    // before the parsed tree, the zones and the copies, it runs after them, so freeing them is
    // charged too.
    struct t_spend {
        double* left;
        t_clock::time_point began;
        ~t_spend() {
            if (left)
                *left -= std::chrono::duration<double>(t_clock::now() - began).count();
        }
    } spend{seconds_left, began};

    t_component root(icalparser_parse_string(event.text.c_str()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        damaged(out, texts::tr("it is not an iCalendar object"));
        return out;
    }
    t_import_limits limits;
    limits.steps_per_event = steps_per_event;
    limits.seconds_per_event = seconds_per_event;
    // Earlier events may have overdrawn the time, hence the floor of zero.
    if (seconds_left) limits.seconds_per_file = std::max(0.0, *seconds_left);
    t_file_zones zones(limits);
    t_rule_budget budget(limits);
    for (icalcomponent* z = icalcomponent_get_first_component(root.get(), ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(root.get(), ICAL_VTIMEZONE_COMPONENT))
        zones.take_zone(0, icalcomponent_new_clone(z));
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> moved;
    for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        // The first component without a RECURRENCE-ID is the series. The pointers lead into root,
        // which keeps ownership; work on times is done on clones in the holder.
        if (has_recurrence_id(e)) moved.push_back(e);
        else if (!master) master = e;
    }
    if (!master && moved.empty()) {
        damaged(out, texts::tr("it holds no event"));
        return out;
    }
    icalcomponent* const holder = zones.holder(0);
    const t_years years{first_year, first_year + 4};

    // The occurrences the other components move, by the local time of the start they replace.
    std::set<t_local> moved_starts;
    // These copies live until the function returns, because they are read again after the series
    // is expanded. They are declared after zones and so are destroyed before it.
    std::vector<std::unique_ptr<t_held_copy>> moved_copies;
    for (icalcomponent* m : moved) {
        auto copy = std::make_unique<t_held_copy>(holder, m);
        zones.drop_unknown_zones(0, copy->get());
        icalproperty* id = icalcomponent_get_first_property(copy->get(), ICAL_RECURRENCEID_PROPERTY);
        t_local local;
        if (to_local(zones.with_zone(0, id, icalproperty_get_recurrenceid(id)), local))
            moved_starts.insert(local);
        moved_copies.push_back(std::move(copy));
    }

    // Declared outside the branch because a replacement without an end of its own takes the length
    // of the series.
    t_span series_span;
    if (master) {
        const t_held_copy copy(holder, master);
        icalcomponent* m = copy.get();
        zones.drop_unknown_zones(0, m);
        const icaltimetype start = icalcomponent_get_first_property(m, ICAL_DTSTART_PROPERTY)
                                       ? icalcomponent_get_dtstart(m)
                                       : icaltime_null_time();
        // Index 0 of texts belongs to the series; occurrences refer to their text by index.
        out.texts.push_back(event_text(m).text);
        t_local local_start;
        if (!to_local(start, local_start)) {
            damaged(out, texts::tr("it has no start"));
            return out;
        }
        series_span = span_of(m, start);
        out.all_day = start.is_date != 0;
        out.first_start = date_time_of(local_start);
        out.first_end = end_of(start, local_start, series_span);
        out.repeats = icalcomponent_get_first_property(m, ICAL_RRULE_PROPERTY) ||
                      icalcomponent_get_first_property(m, ICAL_RDATE_PROPERTY);
        std::vector<t_series_start> starts;
        if (out.repeats) {
            t_series series = expand_series(0, m, start, local_start, moved_starts, zones, years,
                                            budget, most_occurrences);
            starts = std::move(series.starts);
            out.cut_short = series.expanded != t_expanded::whole;
            if (series.refused)
                out.read_only = texts::tr("Its rule repeats more often than every quarter-hour, "
                                          "or on days that never come.")
                                    .toStdString();
            else if (out.cut_short)
                out.read_only =
                    texts::tr("Its rule gives more occurrences than the calendar shows.").toStdString();
        } else if (years.holds(local_start) && !moved_starts.count(local_start)) {
            starts.push_back({local_start, start});
        }
        // The start in the series' own time goes along with the local one, and the final false
        // tells these from the replacements, which carry true.
        for (const t_series_start& s : starts)
            out.occurrences.push_back({date_time_of(s.local), end_of(s.at, s.local, series_span),
                                       out.all_day, series_time_of(s.at), 0, false});
        if (!out.repeats) {
            out.last_end = out.first_end;
        } else {
            // The last end is the last start plus the first occurrence's length, and no earlier
            // than the first end. If no last start is found, last_end stays unset.
            t_local last;
            if (last_series_start(0, m, start, zones, budget, last)) {
                // The last start in the series' own time is converted like the first.
                out.last_end = std::max(out.first_end, date_time_of(last) +
                                                           (out.first_end - out.first_start));
            }
        }
        icalproperty* rule = icalcomponent_get_first_property(m, ICAL_RRULE_PROPERTY);
        // Only a single RRULE without RDATE can match a choice. The test for a second RRULE
        // continues the search begun just above, so it has to come before the RDATE lookup, which
        // restarts the component's property iterator.
        if (rule && !icalcomponent_get_next_property(m, ICAL_RRULE_PROPERTY) &&
            !icalcomponent_get_first_property(m, ICAL_RDATE_PROPERTY)) {
            const icalrecurrencetype r = icalproperty_get_rrule(rule);
            out.shape.repeat = repeat_of(r, start);
            out.shape.end = end_of_rule(r);
        } else if (out.repeats) {
            out.shape.repeat = t_repeat::other;
        }
        if (icalcomponent_get_first_property(m, ICAL_ATTENDEE_PROPERTY)) {
            const std::string organizer = organizer_of(m);
            // Set after the reasons concerning the rule, so for an invitation this text replaces
            // them.
            out.read_only =
                organizer.empty()
                    ? texts::tr("It is an invitation: only its organizer changes it.").toStdString()
                    : platform::fill_in(
                          texts::tr("It is an invitation from %1: only its organizer changes it."),
                          {organizer});
        }
    } else {
        // An empty text holds index 0, so that texts.front() below is valid and the replacements'
        // own texts start at 1.
        out.texts.push_back({});
        out.read_only =
            texts::tr("Only some occurrences of this event are here, without their series.")
                .toStdString();
    }

    for (const auto& copy : moved_copies) {
        icalcomponent* m = copy->get();
        // A cancelled occurrence adds nothing here, though the start it replaces was entered in
        // moved_starts like the others.
        if (icalcomponent_get_status(m) == ICAL_STATUS_CANCELLED) continue;
        icalproperty* id = icalcomponent_get_first_property(m, ICAL_RECURRENCEID_PROPERTY);
        const icaltimetype original = zones.with_zone(0, id, icalproperty_get_recurrenceid(id));
        const icaltimetype start = icalcomponent_get_first_property(m, ICAL_DTSTART_PROPERTY)
                                       ? icalcomponent_get_dtstart(m)
                                       : original;
        t_local local;
        if (!to_local(start, local)) continue;
        const bool has_end = icalcomponent_get_first_property(m, ICAL_DTEND_PROPERTY) ||
                             icalcomponent_get_first_property(m, ICAL_DURATION_PROPERTY);
        // If the series lasts 90 minutes and this occurrence is moved to 14:00 with neither DTEND
        // nor DURATION, it ends at 15:30.
        const t_span span = has_end || !master ? span_of(m, start) : series_span;
        const t_date_time end = end_of(start, local, span);
        std::size_t text = 0;
        const std::string own = event_text(m).text;
        if (!own.empty() && own != out.texts.front()) {
            out.texts.push_back(own);
            text = out.texts.size() - 1;
        }
        // Done before the test of the years, so an occurrence moved beyond the shown range still
        // extends the event's end. An unset last_end stays unset.
        if (out.last_end && *out.last_end < end) out.last_end = end;
        if (!years.holds(local)) continue;
        out.occurrences.push_back(
            {date_time_of(local), end, start.is_date != 0, series_time_of(original), text, true});
    }
    // Equal starts keep their order, the series' occurrences ahead of the replacements.
    std::stable_sort(out.occurrences.begin(), out.occurrences.end(),
                     [](const t_occurrence& a, const t_occurrence& b) { return a.start < b.start; });
    for (t_occurrence& o : out.occurrences) o.level = own_level_of(o.start, o.end, o.all_day);
    return out;
}

std::string new_event_uid() {
    // Seeded once, on the first call. The clock is mixed in so that the seed still varies where
    // random_device gives a fixed sequence.
    static std::mt19937_64 random{std::random_device{}() ^
                                  static_cast<std::uint64_t>(
                                      t_clock::now().time_since_epoch().count())};
    char text[64];
    // Zero padding gives each number exactly 16 digits, so the text is 32 digits and a suffix of
    // 10 characters, which fits the 64 bytes with its end mark.
    std::snprintf(text, sizeof text, "%016llx%016llx@vellamoor",
                  static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}
