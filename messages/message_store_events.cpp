// The message store's operations on the events beside the messages.
#include "messages/message_store.h"

#include <algorithm>
#include <chrono>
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
    // Gives the struct a static tr() whose translation context is t_message_store, so the texts
    // are looked up under that name.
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
    // Only spaces and tabs count as blanks. For "  ab " the first kept character is at 2 and the
    // last at 3, so the length is 3 - 2 + 1 = 2.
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
    // The shape's own length gives way to the number of blocks covered at the level of key, so
    // that the length and the key given to shape_words count in the same unit.
    shape.length = blocks_covered(key, r.first_start, r.first_end);
    return shape_words(shape, key);
}

}  // namespace

// Starts a load from nothing: what an earlier load left is cleared, then the file is read into
// unread_events_. With later unset the events are worked out at once; with it set they wait there
// until read_events or read_all_events is called.
void t_message_store::load_events(int expiry_days, t_date_time now, std::string& report,
                                  bool later) {
    events_unsaved_name_.clear();
    events_changed_ = false;
    expired_log_.clear();
    unread_events_.clear();
    unread_readings_.clear();
    const int year = block_holding(now, level_yr).yr;
    events_.assign({}, year);
    try {
        unread_events_ = read_events_file(events_file_name_);
    } catch (const std::exception& e) {
        // The file is there but cannot be read: it must not be replaced by this run's events.
        events_unsaved_name_ = events_file_name_ + unsaved_file_name().substr(dat_file_name_.size());
        if (!report.empty()) report += "\n\n";
        report += std::string(e.what()) + "\n\n" +
                  platform::fill_in(texts::tr("Its events are not shown, and the file is left as it is. "
                                              "Events made now will be saved to \"%1\"."),
                                    {events_unsaved_name_});
        return;
    }
    // These values are kept because the reading may go on after this call: expiry is then still
    // measured from the time of the load, not from when the last event was read.
    events_expiry_days_ = expiry_days;
    events_now_ = now;
    events_seconds_left_ = events_load_seconds;
    events_later_ = later;
    unread_readings_.reserve(unread_events_.size());
    if (!later) read_events(report);
}

// Can be called again to go on where it stopped: the number of readings already made is the index
// of the next event. It returns false when the time ran out and true once take_read_events has
// run; a negative seconds sets no limit.
bool t_message_store::read_events(std::string& report, double seconds) {
    if (events_read()) return true;
    using t_clock = std::chrono::steady_clock;
    const t_clock::time_point began = t_clock::now();
    const auto spent = [&] { return std::chrono::duration<double>(t_clock::now() - began).count(); };
    while (unread_readings_.size() < unread_events_.size()) {
        // Reading i must belong to event i, because take_read_events pairs the two lists by index.
        // The remaining seconds go in by address, one allowance shared by the whole file.
        unread_readings_.push_back(read_event(unread_events_[unread_readings_.size()],
                                              events_.first_year(), &events_seconds_left_));
        // The clock is looked at after an event is read, so even a limit of 0 gets one event
        // further on each call. Finishing the last event just as the time runs out still counts as
        // done.
        if (seconds >= 0 && spent() >= seconds && unread_readings_.size() < unread_events_.size())
            return false;
    }
    take_read_events(report, events_later_);
    return true;
}

void t_message_store::read_all_events() {
    std::string report;
    read_events(report);
}

// Sorts the finished readings into kept and expired events, then hands the kept ones to events_ in
// one step. There must be a reading for each unread event. Listeners are told last, when events_
// already holds what they hear of.
void t_message_store::take_read_events(std::string& report, bool announce) {
    const auto tell = [&report](const std::string& text) {
        if (!report.empty()) report += "\n\n";
        report += text;
    };
    // An event whose last occurrence ended the expiry days before the start goes, as a message
    // does; one that repeats without end never does.
    const t_date_time now = events_now_;
    const int expiry_days = events_expiry_days_;
    std::string lines;
    const std::string when = log_date_time_text(local_now());
    std::vector<t_event> kept;
    std::vector<t_event_info> kept_readings;
    std::size_t damaged = 0;
    std::string damage;
    bool expired = false;
    for (std::size_t i = 0; i < unread_events_.size(); ++i) {
        const t_event_info& r = unread_readings_[i];
        if (!r.damage.empty() && damaged++ == 0) damage = r.damage;
        // A damaged event is kept whatever its dates. With 30 expiry days, a last occurrence that
        // ended 30.5 days before now goes, and one that ended exactly 30 days before stays.
        if (r.damage.empty() && r.last_end && *r.last_end < now - expiry_days) {
            expired = true;
            lines += log_line(log_block(r), "Event " + quoted(r.texts.front()) + " expired", when) +
                     "\r\n";
            continue;
        }
        // Event and reading move together, so the two kept lists stay parallel for assign; r
        // refers to the reading moved from here and must not be used afterwards.
        kept.push_back(std::move(unread_events_[i]));
        kept_readings.push_back(std::move(unread_readings_[i]));
    }
    unread_events_.clear();
    unread_readings_.clear();
    const bool any = !kept.empty();
    std::vector<t_event_edit> added;
    if (announce && heard())
        for (const t_event& e : kept) added.push_back({std::nullopt, e});
    events_.assign(std::move(kept), std::move(kept_readings), events_.first_year());
    // The file still holds the expired events, so dropping them counts as a change.
    events_changed_ = expired;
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
    // After the load the listeners take the events as added.
    if (any && !added.empty()) {
        t_message_change change;
        change.events = std::move(added);
        changed(change);
    }
}

// Edits are tried in order, each against the store as the earlier ones left it, and only those
// made are returned. Of two additions with one uid, the first is stored and the second skipped.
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

// Each edit needs at least one side: the line describes the event as it is after the edit or, for
// a deletion, as it was before.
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

// The last step shared by entering, changing and deleting: the edits are applied, the listeners
// told, and only then the log written. The returned change holds just the edits really made.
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
        // The store and its listeners already have the change at this point, so the error carries
        // it to the caller, who gets no return value.
        throw t_log_error(e, change);
    }
    return change;
}

t_message_change t_message_store::enter_event(const t_block_key& key, const std::string& text,
                                              const t_event_shape& shape) {
    // A load still under way must be finished first: take_read_events assigns the file's events to
    // events_ as a whole, and an event entered before that would be lost.
    read_all_events();
    check_entry(key, text);
    if (text.empty())
        throw t_entry_error(texts::tr("An event needs a text; nothing was stored.").toStdString());
    const t_event event = make_event(key, text, shape, std::time(nullptr), new_event_uid());
    t_message_change change;
    // As a typed text does, the event replaces every message its block showed.
    std::vector<std::size_t> gone;
    // The list is not altered until the loop is over, so the recorded positions are those before
    // the removal: messages at 2 and 5 are noted as 2 and 5, not 2 and 4.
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
    // An emptied text means deletion, so this comes before check_entry; delete_occurrence tests
    // for itself whether the occurrence is still there.
    if (text.empty()) return delete_occurrence(occurrence, part, key);
    check_entry(key, text);
    if (!events_.holds(occurrence))
        throw t_entry_error(texts::tr("This event is gone; nothing was changed.").toStdString());
    t_message_change change;
    // The leading :: picks the free function of the same name, which returns the edits;
    // make_event_change then applies them.
    change.events = ::change_occurrence(events_.event(occurrence.event),
                                        events_.reading(occurrence.event),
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
    // Taken before the edits are applied, because afterwards the reference may no longer lead to
    // this occurrence.
    const std::string text = events_.text_of(occurrence);
    t_message_change change;
    change.events = ::delete_occurrence(events_.event(occurrence.event),
                                        events_.reading(occurrence.event),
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
    read_all_events();
    t_message_change change;
    std::vector<std::size_t> gone;
    for (const t_import_item& r : removed) {
        const std::string_view text = trimmed_text(r.text);
        // Each item takes at most one message, the last match not yet taken: with equal messages
        // shown at 1, 4 and 6, two equal items take 6 and then 4.
        for (std::size_t i = list_.size(); i-- > 0;) {
            if (list_[i].key() != r.key || !list_.is_shown(i) ||
                trimmed_text(list_[i].mess) != text ||
                std::find(gone.begin(), gone.end(), i) != gone.end())
                continue;
            gone.push_back(i);
            break;
        }
    }
    // The positions were found in the order of the items; sorting puts the record of removed
    // messages in list order.
    std::sort(gone.begin(), gone.end());
    for (std::size_t i : gone) change.removed.push_back({i, list_[i]});
    list_.erase(gone);
    change.events = apply_events(events);
    if (change.empty()) return change;
    changed(change);
    log(change);
    return change;
}
