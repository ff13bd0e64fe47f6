/*
 * Makes new events and works out what changing or deleting an occurrence does to an event's
 * iCalendar text, giving back edits rather than applying them. A change parses the text into a
 * t_parsed, alters its component tree in place with libical and writes the tree out again.
 * Occurrences are matched by the wall-clock time the series itself gives them, not by an instant.
 * Refusals are thrown as t_entry_error and leave the event handed in as it was. A split into two
 * series parses the text twice, since each half cuts away what the other keeps.
 */
#include "messages/event_edits.h"

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>

#include "messages/event_blocks.h"
#include "messages/event_file.h"
#include "messages/ical_times.h"
#include "messages/message_log.h"
#include "platform/ui_text.h"

namespace {

// The texts of the changes refused, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_event_edits)
};

t_entry_error unreadable() {
    return t_entry_error(texts::tr("This event cannot be changed: it cannot be read.").toStdString());
}

// A refusal of check_entry's, in the user's language.
t_entry_error refusal(const char* why) {
    return t_entry_error(QCoreApplication::translate("t_message_log", why).toStdString());
}

// How a series writes its times: as dates, as UTC, in a zone, or floating.
struct t_time_form {
    // is_date rules out utc, and time_property writes tzid only when neither is set. zone is
    // borrowed, not owned.
    bool is_date = false;
    bool utc = false;
    std::string tzid;
    const icaltimezone* zone = nullptr;
};

t_time_form form_of(icalproperty* p, const icaltimetype& t) {
    t_time_form form;
    form.is_date = t.is_date != 0;
    form.utc = !form.is_date && icaltime_is_utc(t);
    if (icalparameter* tz = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr)
        if (const char* id = icalparameter_get_tzid(tz)) form.tzid = id;
    form.zone = t.zone;
    return form;
}

// Sets a zone for UTC only. A time in a named zone comes out without one: that is enough for
// writing, since time_property adds the TZID, but code that needs an instant must put form.zone on
// it first, as end_before does.
icaltimetype time_of(const t_series_time& s, const t_time_form& form) {
    icaltimetype t = icaltime_null_time();
    t.year = s.yr;
    t.month = s.mth;
    t.day = s.day;
    if (form.is_date) {
        t.is_date = 1;
    } else {
        t.hour = s.hr;
        t.minute = s.min;
        t.second = s.sec;
        if (form.utc) t.zone = icaltimezone_get_utc_timezone();
    }
    return t;
}

t_series_time series_time_of(const icaltimetype& t) {
    return {t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
            t.is_date ? 0 : t.second};
}

// Compares the written fields and knows no zones, so both times must be in the series' own form.
bool earlier(const t_series_time& a, const t_series_time& b) {
    return std::tie(a.yr, a.mth, a.day, a.hr, a.min, a.sec) <
           std::tie(b.yr, b.mth, b.day, b.hr, b.min, b.sec);
}

// A property of kind at the time s, written as form says.
icalproperty* time_property(icalproperty_kind kind, const t_series_time& s, const t_time_form& form) {
    const icaltimetype t = time_of(s, form);
    icalproperty* p = nullptr;
    switch (kind) {
    case ICAL_DTSTART_PROPERTY: p = icalproperty_new_dtstart(t); break;
    case ICAL_DTEND_PROPERTY: p = icalproperty_new_dtend(t); break;
    case ICAL_EXDATE_PROPERTY: p = icalproperty_new_exdate(t); break;
    default: p = icalproperty_new_recurrenceid(t); break;
    }
    if (!form.tzid.empty() && !form.is_date && !form.utc)
        icalproperty_add_parameter(p, icalparameter_new_tzid(form.tzid.c_str()));
    return p;
}

void remove_all(icalcomponent* c, icalproperty_kind kind) {
    // Asks for the first one again each time, since removing a property disturbs an iteration
    // under way. Removal only detaches it, so it is freed here.
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

void set_time(icalcomponent* c, icalproperty_kind kind, const t_series_time& s,
              const t_time_form& form) {
    remove_all(c, kind);
    icalcomponent_add_property(c, time_property(kind, s, form));
}

void set_stamp(icalcomponent* c, std::time_t stamp) {
    icalcomponent_set_dtstamp(c, icaltime_from_timet_with_zone(stamp, 0,
                                                               icaltimezone_get_utc_timezone()));
}

// The time length blocks of level after start, on the wall clock of the series.
icaltimetype end_after(icaltimetype start, t_level level, int length) {
    icaltimetype t = start;
    switch (level) {
    case level_yr: t.year += length; break;
    // The month is carried by hand: November plus 3 is 14, which becomes February of the next
    // year. Days, hours and minutes may overflow, as icaltime_normalize carries them: 22:00 plus 3
    // hours is 01:00 the next day.
    case level_mth:
        t.month += length;
        t.year += (t.month - 1) / 12;
        t.month = (t.month - 1) % 12 + 1;
        break;
    case level_day: t.day += length; break;
    case level_hr: t.hour += length; break;
    default: t.minute += 15 * length; break;
    }
    return icaltime_normalize(t);
}

// An event's text parsed, with its series and the components that move its occurrences.
struct t_parsed {
    t_component root;
    // master and moved point into root, which owns the components; drop keeps moved in step when
    // one is freed.
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> moved;
    t_time_form form;
    // DTSTART as parsed, with its zone. Replacing the property does not change this copy, so code
    // that moves the start and then makes a rule must set it again.
    icaltimetype start = icaltime_null_time();

    explicit t_parsed(const t_event& event) {
        // Otherwise libical may abort the program on text it cannot parse, instead of reporting
        // the failure.
        icalerror_set_errors_are_fatal(0);
        root.reset(icalparser_parse_string(event.text.c_str()));
        if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
            throw unreadable();
        for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
            // The first component without a RECURRENCE-ID is the series; a further one stays in
            // the text unchanged.
            if (has_recurrence_id(e)) moved.push_back(e);
            else if (!master) master = e;
        }
        if (!master) throw unreadable();
        icalproperty* p = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
        if (!p) throw unreadable();
        start = icalcomponent_get_dtstart(master);
        form = form_of(p, start);
    }

    t_event event(const std::string& uid) const { return {uid, ical_text(root.get())}; }

    // Matches on the RECURRENCE-ID, not on where the occurrence was moved to; null when it has no
    // component of its own.
    icalcomponent* moved_at(const t_series_time& original) const {
        for (icalcomponent* m : moved)
            if (series_time_of(icalcomponent_get_recurrenceid(m)) == original) return m;
        return nullptr;
    }

    // m must be one of moved. A loop over moved that drops as it goes has to walk a copy, because
    // the erase here shifts the vector.
    void drop(icalcomponent* m) {
        moved.erase(std::find(moved.begin(), moved.end(), m));
        icalcomponent_remove_component(root.get(), m);
        icalcomponent_free(m);
    }

    bool repeats() const {
        return icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY) ||
               icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
    }
};

const char* const weekday_codes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// The UNTIL of a rule ending on the day given, written as RFC 5545 asks: a date for dates, a
// floating time for floating times, UTC for the rest.
std::string until_text(const t_repeat_end& end, const t_time_form& form) {
    char text[48];
    if (form.is_date) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", end.yr, end.mth, end.day);
        return text;
    }
    icaltimetype last = icaltime_null_time();
    last.year = end.yr;
    last.month = end.mth;
    last.day = end.day;
    // The last second of the day, so that an occurrence at any time on it is still taken in. With
    // a zone one hour ahead of UTC, 10 March 2025 gives 20250310T225959Z.
    last.hour = 23;
    last.minute = 59;
    last.second = 59;
    if (!form.utc && form.tzid.empty()) {
        std::snprintf(text, sizeof text, "%04d%02d%02dT235959", end.yr, end.mth, end.day);
        return text;
    }
    last.zone = form.utc ? nullptr : form.zone;
    const std::time_t instant = instant_of(last);
    std::tm u{};
    gmtime_r(&instant, &u);
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", u.tm_year + 1900, u.tm_mon + 1,
                  u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec);
    return text;
}

// The RRULE value of a shape for a series starting at start.
std::string rule_text(const t_event_shape& shape, const icaltimetype& start, const t_time_form& form) {
    std::string r;
    const t_block_key day{start.year, start.month, start.day, -1, -1};
    switch (shape.repeat) {
    case t_repeat::daily: r = "FREQ=DAILY"; break;
    case t_repeat::weekdays: r = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"; break;
    case t_repeat::weekly: r = "FREQ=WEEKLY"; break;
    case t_repeat::two_weeks: r = "FREQ=WEEKLY;INTERVAL=2"; break;
    case t_repeat::monthly_date: r = "FREQ=MONTHLY"; break;
    case t_repeat::monthly_weekday:
        // The weekday is named by its position and code: for a start on Tuesday 11 March 2025,
        // position 2 gives BYDAY=2TU. Without the BYDAY the rule would keep the day of the month
        // instead.
        r = "FREQ=MONTHLY;BYDAY=" + std::to_string(weekday_position(day)) +
            weekday_codes[day_of_week(encode_date(start.year, start.month, start.day)) - 1];
        break;
    case t_repeat::yearly: r = "FREQ=YEARLY"; break;
    // A shape that names no rule of its own, such as never, gives the empty string, and its end is
    // ignored.
    default: return {};
    }
    if (shape.end.kind == t_repeat_end::t_kind::until) r += ";UNTIL=" + until_text(shape.end, form);
    else if (shape.end.kind == t_repeat_end::t_kind::count)
        r += ";COUNT=" + std::to_string(std::clamp(shape.end.count, 1, max_repeat_count));
    return r;
}

// The rule with its end as shape says.
icalrecurrencetype with_end(icalrecurrencetype r, const t_repeat_end& end, const t_time_form& form) {
    // A rule may have a COUNT or an UNTIL but not both, so both are cleared before one is set;
    // with neither it runs without end. The rest of r, such as its interval and weekdays, is kept.
    r.count = 0;
    r.until = icaltime_null_time();
    if (end.kind == t_repeat_end::t_kind::count) {
        r.count = std::clamp(end.count, 1, max_repeat_count);
    } else if (end.kind == t_repeat_end::t_kind::until) {
        const std::string until = until_text(end, form);
        r.until = icaltime_from_string(until.c_str());
    }
    return r;
}

void check_text(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos) throw refusal(line_break_text);
}

// The events read-only ones may not be changed; the reason is the reading's.
void check_writable(const t_event_info& r) {
    if (!r.read_only.empty())
        throw t_entry_error(
            platform::fill_in(texts::tr("This event is not changed here. %1"), {r.read_only}));
}

// How many times the rule gives before original: the COUNT the first part of a split keeps.
int count_before(const icalrecurrencetype& r, const icaltimetype& start, const t_series_time& original) {
    // Walks the rule alone from the series' start, so times taken out by an EXDATE are counted, as
    // COUNT counts them too. A daily rule from 1 March asked about 4 March gives 3: original
    // itself is left out. The walk stops after 100000 steps at the latest, and 0 comes back when
    // no iterator can be made.
    icalrecur_iterator* it = icalrecur_iterator_new(r, start);
    if (!it) return 0;
    int n = 0;
    for (int steps = 0; steps < 100000; ++steps) {
        const icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next) || !earlier(series_time_of(next), original)) break;
        ++n;
    }
    icalrecur_iterator_free(it);
    return n;
}

// The series of p ends before original: its rules stop there, and its extra dates, exceptions
// and moved occurrences from there on go.
void end_before(t_parsed& p, const t_series_time& original) {
    icalcomponent* m = p.master;
    for (icalproperty* rp = icalcomponent_get_first_property(m, ICAL_RRULE_PROPERTY); rp;
         rp = icalcomponent_get_next_property(m, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype r = icalproperty_get_rrule(rp);
        if (r.count > 0) {
            // A count of 0 would mean no COUNT at all and so a series without end, hence at least
            // 1.
            r.count = std::max(1, count_before(r, p.start, original));
        } else {
            // The last second before it, in the form UNTIL takes.
            icaltimetype until = time_of(original, p.form);
            // UNTIL takes in the time it names, hence the step back: a day for dates, a second for
            // the rest. A split at 10:00 in a zone an hour ahead of UTC gives 09:59:59 there,
            // written as 085959Z; a floating series keeps its wall-clock time.
            if (p.form.is_date) {
                until.day -= 1;
                until = icaltime_normalize(until);
            } else {
                until.second -= 1;
                until = icaltime_normalize(until);
                if (!p.form.utc && !p.form.tzid.empty()) {
                    // time_of left the zone out, and without it the instant could not be told.
                    until.zone = p.form.zone;
                    until = icaltime_from_timet_with_zone(instant_of(until), 0,
                                                          icaltimezone_get_utc_timezone());
                }
            }
            r.until = until;
        }
        icalproperty_set_rrule(rp, r);
    }
    for (icalproperty_kind kind : {ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        // Gathered first and removed afterwards, because taking a property out would upset the
        // iteration. A time equal to original counts as late.
        std::vector<icalproperty*> late;
        for (icalproperty* q = icalcomponent_get_first_property(m, kind); q;
             q = icalcomponent_get_next_property(m, kind)) {
            icaltimetype t = kind == ICAL_EXDATE_PROPERTY ? icalproperty_get_exdate(q)
                                                          : icalproperty_get_rdate(q).time;
            // An RDATE written as a period has no single time; its start stands for it.
            if (icaltime_is_null_time(t)) t = icalproperty_get_rdate(q).period.start;
            if (!earlier(series_time_of(t), original)) late.push_back(q);
        }
        for (icalproperty* q : late) {
            icalcomponent_remove_property(m, q);
            icalproperty_free(q);
        }
    }
    for (icalcomponent* c : std::vector<icalcomponent*>(p.moved))
        if (!earlier(series_time_of(icalcomponent_get_recurrenceid(c)), original)) p.drop(c);
}


// Sets the end of component c so that it lasts length blocks of level from its start.
void set_length(icalcomponent* c, t_level level, int length, const t_time_form& form) {
    const icaltimetype start = icalcomponent_get_dtstart(c);
    const int n = std::clamp(length, 1, max_event_length);
    // A component may have a DURATION or a DTEND but not both, so the one in use is rewritten.
    // Either way the end is counted from the start: 10:00 with 3 blocks of an hour ends at 13:00.
    // For a DTEND, form must be the one c writes its DTSTART in.
    if (icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        icaltimetype end = end_after(start, level, n);
        end.zone = start.zone;
        icalcomponent_set_duration(c, icaltime_subtract(end, start));
        return;
    }
    set_time(c, ICAL_DTEND_PROPERTY, series_time_of(end_after(start, level, n)), form);
}

// The form of c's own start, which a moved occurrence may write otherwise than its series.
t_time_form own_form(icalcomponent* c) {
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    return form_of(p, icalcomponent_get_dtstart(c));
}

// The component of its own for the occurrence at original: the one there is, or a copy of the
// series without its rules, starting there.
icalcomponent* own_component(t_parsed& p, const t_series_time& original) {
    if (icalcomponent* m = p.moved_at(original)) return m;
    // The copy brings along the UID and all else the series says. The rules must go, or the
    // occurrence would repeat by itself.
    icalcomponent* c = icalcomponent_new_clone(p.master);
    for (icalproperty_kind k : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                ICAL_EXRULE_PROPERTY})
        remove_all(c, k);
    // Kept as a span, so that the end can follow the start to original. A series with a DURATION
    // needs nothing more, as the copy has it.
    const icaldurationtype length = icalcomponent_get_duration(p.master);
    const bool has_end = icalcomponent_get_first_property(p.master, ICAL_DTEND_PROPERTY) != nullptr;
    set_time(c, ICAL_DTSTART_PROPERTY, original, p.form);
    if (has_end) {
        icaltimetype end = icaltime_add(time_of(original, p.form), length);
        set_time(c, ICAL_DTEND_PROPERTY, series_time_of(end), p.form);
    }
    // The RECURRENCE-ID makes the copy stand in for the occurrence the rule gives at that time. It
    // is written in the series' form, so that moved_at finds it again. root then owns the copy,
    // while moved only points to it.
    icalcomponent_add_property(c, time_property(ICAL_RECURRENCEID_PROPERTY, original, p.form));
    icalcomponent_add_component(p.root.get(), c);
    p.moved.push_back(c);
    return c;
}

// The series of p made to repeat as shape says; a shape without repeating leaves one time.
void set_rule(t_parsed& p, const t_event_shape& shape, const t_event_shape& before) {
    icalcomponent* m = p.master;
    // Extra dates and exceptions go with the rules, and moved occurrences too, since a
    // RECURRENCE-ID has no meaning without a series.
    if (shape.repeat == t_repeat::never) {
        for (icalproperty_kind k : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                    ICAL_EXRULE_PROPERTY})
            remove_all(m, k);
        for (icalcomponent* c : std::vector<icalcomponent*>(p.moved)) p.drop(c);
        return;
    }
    if (shape.repeat == t_repeat::other || shape.repeat == before.repeat) {
        // Leaves the rule exactly as it stands, including a COUNT that change_occurrence has just
        // lowered for the second part of a split.
        if (shape.end == before.end) return;
        // Only the end is replaced, so parts of the rule that the shape cannot express survive.
        for (icalproperty* rp = icalcomponent_get_first_property(m, ICAL_RRULE_PROPERTY); rp;
             rp = icalcomponent_get_next_property(m, ICAL_RRULE_PROPERTY))
            icalproperty_set_rrule(rp, with_end(icalproperty_get_rrule(rp), shape.end, p.form));
        return;
    }
    // Extra dates, exceptions and moved occurrences stay. p.start must already be the start the
    // rule is to run from, as rule_text takes a monthly weekday from it.
    remove_all(m, ICAL_RRULE_PROPERTY);
    remove_all(m, ICAL_EXRULE_PROPERTY);
    const std::string rule = rule_text(shape, p.start, p.form);
    icalcomponent_add_property(m, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
}

bool same_summary(icalcomponent* a, const char* text) {
    const char* s = icalcomponent_get_summary(a);
    return std::string(s ? s : "") == std::string(text ? text : "");
}

}  // namespace

t_event make_event(const t_block_key& key, const std::string& text, const t_event_shape& shape,
                   std::time_t stamp, const std::string& uid) {
    check_text(text);
    if (!key_is_real(key)) throw refusal(not_a_date_text);
    const t_level level = key_level(key);
    // No zone is set: a year, month or day key gives dates, an hour or quarter-hour key floating
    // times, which keep their wall clock in whatever zone they are read.
    t_time_form form;
    form.is_date = level <= level_day;
    // Fields finer than the key are -1 and become the first month, day, hour or minute. March 2025
    // with length 2 starts on 20250301 and ends on 20250501, the end being exclusive.
    const t_series_time start{key.yr, level >= level_mth ? key.mth : 1,
                              level >= level_day ? key.day : 1, std::max(0, key.hr),
                              std::max(0, key.qtr_hr), 0};
    t_component e(icalcomponent_new_vevent());
    icalcomponent_set_uid(e.get(), uid.c_str());
    set_stamp(e.get(), stamp);
    icalcomponent_add_property(e.get(), time_property(ICAL_DTSTART_PROPERTY, start, form));
    const icaltimetype first = time_of(start, form);
    icalcomponent_add_property(
        e.get(), time_property(ICAL_DTEND_PROPERTY,
                               series_time_of(end_after(first, level,
                                                        std::clamp(shape.length, 1, max_event_length))),
                               form));
    const std::string rule = rule_text(shape, first, form);
    if (!rule.empty())
        icalcomponent_add_property(e.get(),
                                   icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    icalcomponent_set_summary(e.get(), text.c_str());
    return event_of_components(uid, {ical_text(e.get())}, {});
}

int length_in_blocks(const t_occurrence& occurrence, const t_block_key& key) {
    // Counts each block touched, even in part: 10:00 to 11:30 is 6 from a quarter-hour key and 2
    // from an hour key.
    return blocks_covered(key, occurrence.start, occurrence.end);
}

std::vector<t_event_edit> change_occurrence(const t_event& event, const t_event_info& info,
                                            const t_occurrence& occurrence, t_series_part part,
                                            const std::string& text, const t_event_shape& shape,
                                            const t_block_key& key, std::time_t stamp,
                                            const std::string& new_uid) {
    check_text(text);
    check_writable(info);
    t_parsed p(event);
    const t_event_shape before = info.shape;
    // Both lengths count blocks of key's level. An unchanged 2, seen from an hour of a meeting
    // from 10:00 to 11:30, thus leaves its 90 minutes alone; setting the length regardless would
    // stretch it to 12:00.
    const bool length_changed = shape.length != length_in_blocks(occurrence, key);
    const t_level level = key_level(key);
    const bool rule_changed = shape.repeat != before.repeat || shape.end != before.end;
    const bool first = occurrence.original == series_time_of(p.start);
    // From the first occurrence on is the whole series, so a split there would leave the first
    // part nothing of its own. This comes before the refusal below, so an event that does not
    // repeat can be given a rule even when this_one was asked for.
    if (!p.repeats() || (part == t_series_part::following && first)) part = t_series_part::all;
    if (rule_changed && part == t_series_part::this_one)
        throw t_entry_error(texts::tr("How an event repeats is changed for all its occurrences "
                                      "or for those from this one on, never for this one alone; "
                                      "nothing was changed.")
                                .toStdString());

    if (part == t_series_part::this_one) {
        icalcomponent* c = own_component(p, occurrence.original);
        icalcomponent_set_summary(c, text.c_str());
        if (length_changed) set_length(c, level, shape.length, own_form(c));
        set_stamp(c, stamp);
        return {{event, p.event(event.uid)}};
    }

    if (part == t_series_part::all) {
        const char* old_summary = icalcomponent_get_summary(p.master);
        // Copied, as the pointer belongs to the component whose summary is replaced below.
        const std::string old_text = old_summary ? old_summary : "";
        for (icalcomponent* c : p.moved) {
            // A moved occurrence that has a text of its own keeps it, unless it is the one being
            // changed.
            if (same_summary(c, old_text.c_str()) ||
                series_time_of(icalcomponent_get_recurrenceid(c)) == occurrence.original) {
                icalcomponent_set_summary(c, text.c_str());
                set_stamp(c, stamp);
            }
        }
        icalcomponent_set_summary(p.master, text.c_str());
        if (shape.repeat == t_repeat::never && p.repeats()) {
            // The series becomes the one occurrence it was changed at.
            const icaldurationtype length = icalcomponent_get_duration(p.master);
            set_rule(p, shape, before);
            // length had to be taken before DTSTART moves, because with a DTEND it is worked out
            // from both.
            set_time(p.master, ICAL_DTSTART_PROPERTY, occurrence.original, p.form);
            if (icalcomponent_get_first_property(p.master, ICAL_DTEND_PROPERTY))
                set_time(p.master, ICAL_DTEND_PROPERTY,
                         series_time_of(icaltime_add(time_of(occurrence.original, p.form), length)),
                         p.form);
        } else if (rule_changed) {
            set_rule(p, shape, before);
        }
        // Comes after the start is settled, as set_length counts from it. A moved occurrence has
        // an end of its own and needs setting as well.
        if (length_changed) {
            set_length(p.master, level, shape.length, p.form);
            if (icalcomponent* c = p.moved_at(occurrence.original))
                set_length(c, level, shape.length, own_form(c));
        }
        set_stamp(p.master, stamp);
        return {{event, p.event(event.uid)}};
    }

    // This and the following ones: the series ends before it, and a new one goes on from it.
    t_parsed rest(event);
    // p and rest come from the same text, and each loses what the other keeps. rest still has the
    // full COUNT, from which the second part's share is worked out.
    end_before(p, occurrence.original);
    set_stamp(p.master, stamp);
    icalcomponent* m = rest.master;
    for (icalcomponent* c : std::vector<icalcomponent*>(rest.moved))
        if (earlier(series_time_of(icalcomponent_get_recurrenceid(c)), occurrence.original)) rest.drop(c);
    const icaldurationtype length = icalcomponent_get_duration(m);
    const bool has_end = icalcomponent_get_first_property(m, ICAL_DTEND_PROPERTY) != nullptr;
    // Its extra dates and exceptions before the split belong to the first part.
    for (icalproperty_kind kind : {ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        // The mirror of end_before: there the times from the split on go, here those before it, so
        // a date ends up in one part only.
        std::vector<icalproperty*> early;
        for (icalproperty* q = icalcomponent_get_first_property(m, kind); q;
             q = icalcomponent_get_next_property(m, kind)) {
            icaltimetype t = kind == ICAL_EXDATE_PROPERTY ? icalproperty_get_exdate(q)
                                                          : icalproperty_get_rdate(q).time;
            if (icaltime_is_null_time(t)) t = icalproperty_get_rdate(q).period.start;
            if (earlier(series_time_of(t), occurrence.original)) early.push_back(q);
        }
        for (icalproperty* q : early) {
            icalcomponent_remove_property(m, q);
            icalproperty_free(q);
        }
    }
    // A count left to the second part is what the first did not take.
    for (icalproperty* rp = icalcomponent_get_first_property(m, ICAL_RRULE_PROPERTY); rp;
         rp = icalcomponent_get_next_property(m, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype r = icalproperty_get_rrule(rp);
        if (r.count > 0) {
            // With 10 times daily from 1 March, split on 4 March, 3 went before and 7 are left.
            // rest.start must still be the old start here, or nothing would count as before the
            // split.
            r.count = std::max(1, r.count - count_before(r, rest.start, occurrence.original));
            icalproperty_set_rrule(rp, r);
        }
    }
    set_time(m, ICAL_DTSTART_PROPERTY, occurrence.original, rest.form);
    if (has_end)
        set_time(m, ICAL_DTEND_PROPERTY,
                 series_time_of(icaltime_add(time_of(occurrence.original, rest.form), length)),
                 rest.form);
    // set_rule below reads rest.start when it makes a new rule. time_of gives no zone for a named
    // one, so it is put back.
    rest.start = time_of(occurrence.original, rest.form);
    rest.start.zone = rest.form.zone;
    icalcomponent_set_uid(m, new_uid.c_str());
    // The components of one event share a UID; a moved occurrence left with the old one would
    // belong to the first series.
    for (icalcomponent* c : rest.moved) icalcomponent_set_uid(c, new_uid.c_str());
    icalcomponent_set_summary(m, text.c_str());
    // The same rule goes on with what is left of its count, unless the shape says otherwise.
    set_rule(rest, shape, before);
    if (length_changed) set_length(m, level, shape.length, rest.form);
    set_stamp(m, stamp);
    // The first edit shortens the old event; the second has no before, as its event is new.
    return {{event, p.event(event.uid)}, {std::nullopt, rest.event(new_uid)}};
}

std::vector<t_event_edit> delete_occurrence(const t_event& event, const t_event_info& info,
                                            const t_occurrence& occurrence, t_series_part part,
                                            std::time_t stamp) {
    check_writable(info);
    t_parsed p(event);
    const bool first = occurrence.original == series_time_of(p.start);
    // Deleting from the first occurrence on leaves nothing, so it deletes the event, as does
    // deleting any part of one that does not repeat.
    if (!p.repeats() || (part == t_series_part::following && first)) part = t_series_part::all;
    if (part == t_series_part::all) return {{event, std::nullopt}};
    if (part == t_series_part::this_one) {
        // Dropping the component alone would bring the occurrence back at the time the rule gives
        // it, so an EXDATE must name that time too.
        if (icalcomponent* c = p.moved_at(occurrence.original)) p.drop(c);
        icalcomponent_add_property(p.master, time_property(ICAL_EXDATE_PROPERTY,
                                                           occurrence.original, p.form));
    } else {
        end_before(p, occurrence.original);
    }
    set_stamp(p.master, stamp);
    return {{event, p.event(event.uid)}};
}
