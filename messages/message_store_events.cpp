// The message store's operations on the events beside the messages.
#include "messages/message_store.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <string_view>

#include <QCoreApplication>

#include "messages/event_blocks.h"
#include "messages/event_file.h"
#include "messages/ical_import.h"
#include "messages/message_log.h"
#include "model/local_clock.h"
#include "platform/ui_text.h"

namespace {

// The texts the user is shown, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_message_store)
};

// The events of a file may take this long together to follow their rules at a load.
constexpr double events_load_seconds = 10.0;

// The block an event is named by in the log: where its first occurrence begins, at that
// occurrence's own level.
t_block_key log_block(const t_event_info& r) {
    return block_holding(r.first_start,
                         occurrence_blocks(r.first_start, r.first_end, r.all_day).own_level);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A text without the blanks at either end, which iCalendar readers drop.
std::string_view trimmed_text(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// What the log says of an event made again, taken back or brought in from outside.
std::string event_words(const t_event_edit& edit) {
    if (edit.before && edit.after) return "changed";
    return edit.after ? "added" : "deleted";
}

// The shape of an event in words, at the level of the block it starts on.
std::string shape_of(const t_event_info& r) {
    const t_block_key key = log_block(r);
    t_event_shape shape = r.shape;
    shape.length = blocks_covered(key, r.first_start, r.first_end);
    return shape_words(shape, key);
}

}  // namespace

void t_message_store::load_events(int expiry_days, t_date_time now, std::string& report) {
    events_unsaved_name_.clear();
    events_changed_ = false;
    const int year = block_holding(now, level_yr).yr;
    const auto tell = [&report](const std::string& text) {
        if (!report.empty()) report += "\n\n";
        report += text;
    };
    expired_log_.clear();
    std::vector<t_event> events;
    try {
        events = read_events_file(events_file_name_);
    } catch (const std::exception& e) {
        // The file is there but cannot be read: it must not be replaced by this run's events.
        events_unsaved_name_ = events_file_name_ + unsaved_file_name().substr(dat_file_name_.size());
        events_.assign({}, year);
        tell(std::string(e.what()) + "\n\n" +
             platform::fill_in(texts::tr("Its events are not shown, and the file is left as it is. "
                                         "Events made now will be saved to \"%1\"."),
                               {events_unsaved_name_}));
        return;
    }
    double seconds = events_load_seconds;
    events_.assign(std::move(events), year, &seconds);
    // An event whose last occurrence ended the expiry days before the start goes, as a message
    // does; one that repeats without end never does.
    std::string lines;
    const std::string when = log_date_time_text(local_now());
    std::vector<std::string> expired;
    std::size_t damaged = 0;
    std::string damage;
    for (std::uint32_t id : events_.ids()) {
        const t_event_info& r = events_.reading(id);
        if (!r.damage.empty()) {
            if (damaged++ == 0) damage = r.damage;
            continue;
        }
        if (!r.last_end || *r.last_end >= now - expiry_days) continue;
        expired.push_back(events_.event(id).uid);
        lines += log_line(log_block(r), "Event " + quoted(r.texts.front()) + " expired", when) +
                 "\r\n";
    }
    for (const std::string& uid : expired) events_.remove(uid);
    events_changed_ = !expired.empty();
    expired_log_ = std::move(lines);
    if (damaged > 0)
        tell(platform::fill_in(
            platform::counted(static_cast<long long>(damaged),
                              texts::tr("1 event in \"%1\" cannot be shown (%2). It stays in the "
                                        "file as it is."),
                              texts::tr("%n events in \"%1\" cannot be shown (%2). They stay in "
                                        "the file as they are.",
                                        nullptr, static_cast<int>(damaged))),
            {events_file_name_, damage}));
}

std::vector<t_event_edit> t_message_store::apply_events(const std::vector<t_event_edit>& edits) {
    std::vector<t_event_edit> done;
    for (const t_event_edit& e : edits) {
        if (!e.before && !e.after) continue;
        const t_event* held = events_.find(e.uid());
        // Each edit is made only where the event is as the edit found it, so that taking back
        // a change never undoes what came after it.
        if (e.before ? !held || *held != *e.before : held != nullptr) continue;
        if (e.after) events_.put(*e.after);
        else events_.remove(e.before->uid);
        done.push_back(e);
    }
    if (!done.empty()) events_changed_ = true;
    return done;
}

std::string t_message_store::event_log_lines(const std::vector<t_event_edit>& edits,
                                             const std::string& when) const {
    std::string lines;
    for (const t_event_edit& e : edits) {
        const t_event_info r = read_event(e.after ? *e.after : *e.before, events_.first_year());
        const std::string text = r.texts.empty() ? std::string() : r.texts.front();
        std::string line = "Event " + quoted(text) + " " + event_words(e);
        if (e.after && r.damage.empty()) line += ": " + shape_of(r);
        lines += log_line(log_block(r), line, when) + "\r\n";
    }
    return lines;
}

t_message_change t_message_store::make_event_change(t_message_change change,
                                                    const t_block_key& key,
                                                    const std::string& what) {
    change.events = apply_events(change.events);
    changed(change);
    const std::string when = log_date_time_text(local_now());
    std::string lines;
    if (!change.removed.empty()) lines += log_line(key, "", when) + "\r\n";
    lines += log_line(key, what, when) + "\r\n";
    try {
        append_log_lines(log_file_name_, lines);
    } catch (const t_file_error& e) {
        throw t_log_error(e, change);
    }
    return change;
}

t_message_change t_message_store::enter_event(const t_block_key& key, const std::string& text,
                                              const t_event_shape& shape) {
    check_entry(key, text);
    if (text.empty())
        throw t_entry_error(texts::tr("An event needs a text; nothing was stored.").toStdString());
    const t_event event = make_event(key, text, shape, std::time(nullptr), new_event_uid());
    t_message_change change;
    // As a typed text does, the event replaces every message its block showed.
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_[i].key() != key) continue;
        change.removed.push_back({i, list_[i]});
        gone.push_back(i);
    }
    list_.erase(gone);
    change.events.push_back({std::nullopt, event});
    return make_event_change(std::move(change), key,
                             "Event " + quoted(text) + " made: " + shape_words(shape, key));
}

t_message_change t_message_store::change_occurrence(const t_occurrence_ref& occurrence,
                                                    t_series_part part, const std::string& text,
                                                    const t_event_shape& shape,
                                                    const t_block_key& key) {
    if (text.empty()) return delete_occurrence(occurrence, part, key);
    check_entry(key, text);
    if (!events_.holds(occurrence))
        throw t_entry_error(texts::tr("This event is gone; nothing was changed.").toStdString());
    t_message_change change;
    change.events = ::change_occurrence(events_.event(occurrence.event),
                                        events_.occurrence(occurrence), part, text, shape, key,
                                        std::time(nullptr), new_event_uid());
    std::string what = "Event " + quoted(text);
    switch (part) {
    case t_series_part::this_one: what += ": this occurrence changed"; break;
    case t_series_part::following:
        what += ": changed from this occurrence on, " + shape_words(shape, key);
        break;
    case t_series_part::all: what += " changed: " + shape_words(shape, key); break;
    }
    return make_event_change(std::move(change), key, what);
}

t_message_change t_message_store::delete_occurrence(const t_occurrence_ref& occurrence,
                                                    t_series_part part, const t_block_key& key) {
    if (!events_.holds(occurrence))
        throw t_entry_error(texts::tr("This event is gone; nothing was deleted.").toStdString());
    const std::string text = events_.text_of(occurrence);
    t_message_change change;
    change.events = ::delete_occurrence(events_.event(occurrence.event),
                                        events_.occurrence(occurrence), part, std::time(nullptr));
    std::string what = "Event " + quoted(text);
    switch (part) {
    case t_series_part::this_one: what += ": this occurrence deleted"; break;
    case t_series_part::following: what += ": deleted from this occurrence on"; break;
    case t_series_part::all: what += " deleted"; break;
    }
    return make_event_change(std::move(change), key, what);
}

t_message_change t_message_store::import_events(const std::vector<t_event_edit>& events,
                                                const std::vector<t_import_item>& removed) {
    t_message_change change;
    std::vector<std::size_t> gone;
    for (const t_import_item& r : removed) {
        const std::string_view text = trimmed_text(r.text);
        for (std::size_t i = list_.size(); i-- > 0;) {
            if (list_[i].key() != r.key || !list_.is_shown(i) ||
                trimmed_text(list_[i].mess) != text ||
                std::find(gone.begin(), gone.end(), i) != gone.end())
                continue;
            gone.push_back(i);
            break;
        }
    }
    std::sort(gone.begin(), gone.end());
    for (std::size_t i : gone) change.removed.push_back({i, list_[i]});
    list_.erase(gone);
    change.events = apply_events(events);
    if (change.empty()) return change;
    changed(change);
    log(change);
    return change;
}
