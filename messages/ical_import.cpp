#include "messages/ical_import.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

#include <libical/ical.h>

#include "messages/event_blocks.h"
#include "messages/event_file.h"
#include "messages/ical_reader.h"
#include "messages/ical_times.h"
#include "platform/input_file.h"
#include "platform/ui_text.h"

namespace {

// Reading the zones and the moved occurrences takes this share of the progress; planning the
// events the rest.
constexpr double scan_share = 0.25;

// Day numbers make day spans plain subtraction.
long day_number(int yr, int mth, int day) { return static_cast<long>(encode_date(yr, mth, day)); }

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
        : zones_(limits), budget_(limits) {}

    // What the events are planned against, given before the first of them.
    void plan_into(const t_mess_list& current, int expiry_days, const t_local_time& now,
                   const t_plan_receiver& receiver, const t_import_events& events) {
        receiver_ = &receiver;
        oldest_kept_ = to_date_time(now) - expiry_days;
        years_ = {now.yr, now.yr + 4};
        present_ = std::make_unique<t_present>(current);
        current_ = &current;
        events_ = events;
        notes_ = {};
        added_ = 0;
        groups_.clear();
        group_of_.clear();
        pending_.clear();
    }

    // A property of a calendar of the file: its METHOD says whether it cancels its events.
    void note_calendar_property(std::size_t calendar, const std::string& name,
                                const std::string& value) {
        if (name != "METHOD") return;
        if (methods_.size() <= calendar) methods_.resize(calendar + 1);
        methods_[calendar] = std::string(trimmed(value));
        for (char& c : methods_[calendar]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }

    // A VTIMEZONE of the file, kept for the events of its calendar when it is a zone at all.
    void take_zone(std::size_t calendar, icalcomponent* zone) { zones_.take_zone(calendar, zone); }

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
            if (to_local(zones_.with_zone(m.calendar, at.get(),
                                          icalproperty_get_recurrenceid(at.get())),
                         local))
                overridden_[uid_text ? uid_text : ""].insert(local);
        }
        moved_.clear();
    }

    void plan_event(std::size_t calendar, icalcomponent* event) {
        t_component owned(event);
        const std::string uid = uid_of(event);
        const bool cancels = is_cancellation(calendar, event);
        const t_event* held = events_.held ? events_.held(uid) : nullptr;
        const bool moves = has_recurrence_id(event);
        if (cancels && held && !moves) {
            ++notes_.cancelled;
            receiver_->event({*held, std::nullopt});
            return;
        }
        // A moved occurrence waits for its series, which may come later in the file. One that a
        // cancellation names is kept as cancelled, which RFC 5546 asks its status to say.
        if (moves && (events_.keep_whole || held)) {
            if (cancels) icalcomponent_set_status(event, ICAL_STATUS_CANCELLED);
            strip_parse_errors(event);
            pending_[uid].push_back({calendar, ical_text(event), cancels});
            return;
        }
        // As it came, before unknown zones are taken off its times.
        if (events_.keep_whole || held) strip_parse_errors(event);
        const std::string original = events_.keep_whole || held ? ical_text(event) : std::string();
        icalcomponent* const zones = zones_.holder(calendar);
        // Inside its calendar's zones the event's times find them as libical looks for them.
        icalcomponent_add_component(zones, event);
        struct t_detach {
            icalcomponent* zones;
            icalcomponent* event;
            ~t_detach() { icalcomponent_remove_component(zones, event); }
        } detach{zones, event};
        const bool unknown_zone = zones_.drop_unknown_zones(calendar, event);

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
        if (cancels) {
            cancel(held, block_of(local_start, span), text.text);
            return;
        }
        if (text.text.empty()) {
            skip(t_skip_reason::no_text, block_of(local_start, span), text.text);
            return;
        }
        const bool repeats = !has_recurrence_id(event) &&
                             (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                              icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY));
        if (held) {
            if (!is_newer_version(original, *held))
                skip(t_skip_reason::older, block_of(local_start, span), text.text);
            else
                keep_whole(calendar, uid, original, held);
            return;
        }
        if (events_.keep_whole &&
            (repeats || overridden_.count(uid) || is_invitation(calendar, event) ||
             spans(start, local_start, span))) {
            keep_whole(calendar, uid, original, nullptr);
            return;
        }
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

    // Once every event of the file is read: the events kept whole go out with the occurrences
    // they move, and the moved occurrences of no such event are planned on their own.
    void finish() {
        for (t_group& g : groups_) {
            for (const t_pending& p : pending_[g.uid]) g.components.push_back(p.text);
            pending_.erase(g.uid);
            const t_event event = event_of_components(g.uid, g.components, zone_texts(g.calendar));
            const t_event_info info = read_event(event, years_.first_year);
            const std::string text = info.texts.empty() ? std::string() : info.texts.front();
            const t_block_key key =
                block_holding(info.first_start,
                              occurrence_blocks(info.first_start, info.first_end, info.all_day).own_level);
            if (!g.held && !info.damage.empty()) {
                skip(t_skip_reason::no_start, no_block_key, text);
                continue;
            }
            if (!g.held && info.last_end && *info.last_end <= oldest_kept_) {
                skip(t_skip_reason::expired, key, text);
                continue;
            }
            if (!g.held && info.occurrences.empty() && !info.last_end) {
                skip(t_skip_reason::outside_years, key, text);
                continue;
            }
            if (g.held) ++notes_.updated;
            else ++notes_.events;
            receiver_->event({g.held ? std::optional<t_event>(*g.held) : std::nullopt, event});
        }
        groups_.clear();
        group_of_.clear();
        // Moved occurrences of events the calendar holds change those events; the rest are
        // planned as any other event of the file.
        std::map<std::string, std::vector<t_pending>> rest;
        rest.swap(pending_);
        for (auto& [uid, moved] : rest) {
            const t_event* held = events_.held ? events_.held(uid) : nullptr;
            if (held) {
                t_event changed = *held;
                bool cancelled_any = false, updated_any = false;
                for (const t_pending& p : moved) {
                    if (!is_newer_version(p.text, changed)) {
                        skip(t_skip_reason::older, no_block_key, "");
                        continue;
                    }
                    changed = event_with_component(changed, p.text);
                    (p.cancels ? cancelled_any : updated_any) = true;
                }
                if (changed == *held) continue;
                if (cancelled_any) ++notes_.cancelled;
                if (updated_any) ++notes_.updated;
                receiver_->event({*held, changed});
                continue;
            }
            for (const t_pending& p : moved) {
                t_component c(icalcomponent_new_from_string(p.text.c_str()));
                if (!c) continue;
                plan_single(p.calendar, c.release());
            }
        }
    }

    const t_import_notes& notes() const { return notes_; }

private:
    struct t_moved {
        std::size_t calendar;
        std::string uid_line;
        std::string recurrence_id_line;
    };
    // An event of the file kept whole: its components as they came, the series first.
    struct t_group {
        std::string uid;
        std::size_t calendar = 0;
        std::vector<std::string> components;
        // The version of it the calendar holds, which it replaces.
        const t_event* held = nullptr;
    };
    // A moved occurrence waiting for the end of the file.
    struct t_pending {
        std::size_t calendar;
        std::string text;
        bool cancels;
    };

    bool is_cancellation(std::size_t calendar, icalcomponent* event) const {
        return (calendar < methods_.size() && methods_[calendar] == "CANCEL") ||
               icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
    }

    bool is_invitation(std::size_t calendar, icalcomponent* event) const {
        return (calendar < methods_.size() && methods_[calendar] == "REQUEST") ||
               icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY) != nullptr;
    }

    // An occurrence of this start and span is shown on more than one block of its own level.
    static bool spans(const icaltimetype& start, const t_local& local_start, const t_span& span) {
        const t_date_time s = date_time_of(local_start);
        t_date_time e = s;
        if (start.is_date) e = s + static_cast<double>(span.days);
        else if (span.seconds > 0) e = s + static_cast<double>(span.seconds) / 86400.0;
        const t_occurrence_blocks b = occurrence_blocks(s, e, start.is_date != 0);
        return b.whole_level < b.own_level;
    }

    void keep_whole(std::size_t calendar, const std::string& uid, const std::string& original,
                    const t_event* held) {
        const auto it = group_of_.find(uid);
        if (it != group_of_.end()) {
            // A second series of one UID replaces the first, as a calendar reading it does.
            groups_[it->second].components.front() = original;
            return;
        }
        group_of_.emplace(uid, groups_.size());
        groups_.push_back({uid, calendar, {original}, held});
    }

    // The event held, or the message this cancellation names, goes.
    void cancel(const t_event* held, const t_block_key& key, const std::string& text) {
        if (held) {
            ++notes_.cancelled;
            receiver_->event({*held, std::nullopt});
            return;
        }
        const std::string* shown = key_is_real(key) ? current_->shown_text(key) : nullptr;
        bool found = false;
        if (shown)
            for (const t_list_itm* item : current_->shown_items(key))
                found = found || trimmed(item->mess) == trimmed(text);
        if (!found) {
            skip(t_skip_reason::nothing_to_cancel, key, text);
            return;
        }
        ++notes_.cancelled;
        receiver_->remove({key, text});
    }

    // The zones of a calendar of the file, as iCalendar text.
    std::vector<std::string> zone_texts(std::size_t calendar) {
        std::vector<std::string> out;
        icalcomponent* holder = zones_.holder(calendar);
        for (icalcomponent* z = icalcomponent_get_first_component(holder, ICAL_VTIMEZONE_COMPONENT);
             z; z = icalcomponent_get_next_component(holder, ICAL_VTIMEZONE_COMPONENT)) {
            strip_parse_errors(z);
            out.push_back(ical_text(z));
        }
        return out;
    }

    // An event planned on its own: a moved occurrence whose series is not kept whole.
    void plan_single(std::size_t calendar, icalcomponent* event) {
        const t_import_events events = events_;
        events_ = {};
        plan_event(calendar, event);
        events_ = events;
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

    void plan_series(std::size_t calendar, icalcomponent* event, icaltimetype start,
                     const t_local& local_start, const t_span& span, const std::string& text) {
        static const std::set<t_local> none;
        const auto moved = overridden_.find(uid_of(event));
        const t_series series =
            expand_series(calendar, event, start, local_start,
                          moved == overridden_.end() ? none : moved->second, zones_, years_,
                          budget_, max_repeats_per_event);
        for (const t_series_start& s : series.starts) offer(block_of(s.local, span), text);
        const t_block_key first = block_of(local_start, span);
        if (series.expanded == t_expanded::too_many)
            skip(t_skip_reason::too_many_repeats, first, text);
        else if (series.expanded == t_expanded::stopped)
            skip(t_skip_reason::too_costly, first, text);
        else if (series.refused)
            skip(t_skip_reason::rule_refused, first, text);
        else if (!series.any_shown)
            skip(t_skip_reason::outside_years, first, text);
    }

    const t_plan_receiver* receiver_ = nullptr;
    const t_mess_list* current_ = nullptr;
    t_import_events events_;
    std::vector<std::string> methods_;
    std::vector<t_group> groups_;
    std::map<std::string, std::size_t> group_of_;
    std::map<std::string, std::vector<t_pending>> pending_;
    t_date_time oldest_kept_ = 0;
    t_years years_;
    std::unique_ptr<t_present> present_;
    t_file_zones zones_;
    t_rule_budget budget_;
    std::vector<t_moved> moved_;
    std::map<std::string, std::set<t_local>> overridden_;
    std::size_t added_ = 0;
    t_import_notes notes_;
};

t_import_plan plan_with(t_ical_import& import, const t_mess_list& current, int expiry_days,
                        const t_local_time& now, const t_import_progress& progress,
                        const t_import_events& events) {
    t_import_plan plan;
    t_plan_receiver receiver;
    receiver.add = [&plan](t_import_item&& item) { plan.to_add.push_back(std::move(item)); };
    receiver.skip = [&plan](t_skipped_event&& s) { plan.skipped.push_back(std::move(s)); };
    receiver.event = [&plan](t_event_edit&& e) { plan.events.push_back(std::move(e)); };
    receiver.remove = [&plan](t_import_item&& item) { plan.to_remove.push_back(std::move(item)); };
    bool cancelled = !import.scan(progress);
    if (!cancelled)
        plan.notes = import.plan(current, expiry_days, now, receiver, cancelled, progress, events);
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

bool zone_is_usable(icalcomponent* zone, const t_import_limits& limits) {
    icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const char* tzid = id ? icalproperty_get_tzid(id) : nullptr;
    if (!tzid || !*tzid) return false;
    std::size_t parts = 0, ruled = 0;
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        parts += 1 + static_cast<std::size_t>(icalcomponent_count_properties(part, ICAL_RDATE_PROPERTY));
        for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            ++ruled;
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (rule.freq != ICAL_YEARLY_RECURRENCE && rule.freq != ICAL_MONTHLY_RECURRENCE)
                return false;
            if (!days_can_occur(rule)) return false;
        }
    }
    return parts <= limits.parts_per_zone && ruled <= limits.ruled_parts_per_zone;
}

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
    calls.calendar_property = [&](std::size_t calendar, const std::string& name,
                                  const std::string& value) {
        planner.note_calendar_property(calendar, name, value);
    };
    calls.progress = share_of(progress, 0, scan_share);
    if (!impl_->reader.read(calls)) return false;
    planner.resolve_moved();
    return true;
}

t_import_notes t_ical_import::plan(const t_mess_list& current, int expiry_days,
                                   const t_local_time& now, const t_plan_receiver& receiver,
                                   bool& cancelled, const t_import_progress& progress,
                                   const t_import_events& events) {
    icalerror_set_errors_are_fatal(0);
    t_planner& planner = impl_->planner;
    planner.plan_into(current, expiry_days, now, receiver, events);
    t_ical_reader_calls calls;
    calls.event = [&](std::size_t calendar, icalcomponent* event) {
        planner.plan_event(calendar, event);
    };
    calls.nested_event = [&] { planner.skip_nested(); };
    calls.progress = share_of(progress, scan_share, 1.0 - scan_share);
    cancelled = !impl_->reader.read(calls);
    if (!cancelled) planner.finish();
    return cancelled ? t_import_notes{} : planner.notes();
}

std::size_t t_import_plan::skipped_for(t_skip_reason reason) const {
    return static_cast<std::size_t>(
        std::count_if(skipped.begin(), skipped.end(),
                      [&](const t_skipped_event& s) { return s.reason == reason; }));
}

t_import_plan plan_ical_import(const std::string& ics_text, const std::string& file_name,
                               const t_mess_list& current, int expiry_days,
                               const t_local_time& now, const t_import_progress& progress,
                               const t_import_limits& limits, const t_import_events& events) {
    t_ical_import import(ics_text, file_name, limits);
    return plan_with(import, current, expiry_days, now, progress, events);
}

t_import_plan plan_ical_file(const std::string& path, const t_mess_list& current,
                             int expiry_days, const t_local_time& now,
                             const t_import_progress& progress, const t_import_limits& limits,
                             const t_import_events& events) {
    t_ical_import import(path, limits);
    return plan_with(import, current, expiry_days, now, progress, events);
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
