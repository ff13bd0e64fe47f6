#include "app/reminders/reminder_scheduler.h"

#include <algorithm>
#include <cstdlib>

#include "messages/event_blocks.h"
#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/local_clock.h"

namespace {

// A block's reminder tells every message the block shows, the newest first.
std::string reminder_text(const t_mess_list& messages, const t_block_key& key,
                          const std::string& newest) {
    return messages.more_shown(key) == 0 ? newest : messages.shown_texts(key, "; ");
}

}  // namespace

std::vector<t_message_ref> message_refs(const t_mess_list& messages) {
    std::vector<t_message_ref> refs;
    for (const std::size_t last : messages.block_lasts()) {
        const t_block_key key = messages[last].key();
        const t_level level = key_level(key);
        if (level == level_day || level == level_hr || level == level_qtr_hr)
            refs.push_back({key, messages.shown_texts_at(last, "; ")});
    }
    return refs;
}

std::vector<t_message_ref> occurrence_refs(const t_event_list& events, t_date_time from,
                                           t_date_time to) {
    std::vector<t_message_ref> refs;
    for (std::uint32_t id : events.ids()) {
        const t_event_info& r = events.reading(id);
        for (const t_occurrence& o : r.occurrences) {
            if (o.start < from || o.start >= to) continue;
            const t_level level = occurrence_blocks(o.start, o.end, o.all_day).own_level;
            if (level < level_day) continue;
            refs.push_back({block_holding(o.start, level), r.texts[o.text]});
        }
    }
    return refs;
}

t_reminder_scheduler::t_reminder_scheduler(t_date_time reminded_until,
                                           const t_reminder_settings& settings, QObject* parent,
                                           t_monotonic_clock monotonic)
    : QObject(parent),
      settings_(settings),
      until_(to_msecs(reminded_until)),
      monotonic_(std::move(monotonic)) {
    elapsed_.start();
    if (!monotonic_) monotonic_ = [this] { return elapsed_.elapsed(); };
    timer_.setSingleShot(true);
    // A coarse timer may fire seconds late on a long interval; a reminder should not.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &t_reminder_scheduler::check);
}

void t_reminder_scheduler::set_messages(std::vector<t_message_ref> messages) {
    messages_ = std::move(messages);
    list_ = nullptr;
    if (!started_) {
        // The messages loaded at start-up are the baseline: what fell due while the program was
        // closed is shown by the first check, nothing counts as newly entered.
        started_ = true;
        schedule_ = t_reminder_schedule(messages_, settings_);
        check();
        return;
    }
    rebuild();
}

void t_reminder_scheduler::set_message_list(const t_mess_list& messages) {
    messages_.clear();
    messages_.shrink_to_fit();
    list_ = &messages;
    if (!started_) {
        started_ = true;
        schedule_ = t_reminder_schedule::of_shown(current(), settings_);
        check();
        return;
    }
    rebuild();
}

void t_reminder_scheduler::set_events(const t_event_list* events) {
    events_ = events;
    if (started_) rebuild();
}

void t_reminder_scheduler::apply(const t_message_change& change, const t_mess_list& messages) {
    // A change of events is worked out afresh: it may touch the blocks of many weeks.
    if (!change.events.empty()) {
        set_message_list(messages);
        return;
    }
    std::vector<t_block_key> keys;
    for (const t_placed_item& r : change.removed) keys.push_back(r.item.key());
    for (const t_placed_item& a : change.added) keys.push_back(a.item.key());
    const auto key_less = [](const t_block_key& a, const t_block_key& b) {
        const auto fa = {a.yr, a.mth, a.day, a.hr, a.qtr_hr};
        const auto fb = {b.yr, b.mth, b.day, b.hr, b.qtr_hr};
        return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end());
    };
    std::sort(keys.begin(), keys.end(), key_less);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Each block takes a step of the schedule's length; many of them cost more than a new one.
    if (!started_ || list_ != &messages || change.reset || keys.size() > 64) {
        set_message_list(messages);
        return;
    }
    t_check c = advance();
    std::vector<t_message_ref> shown;
    for (const t_block_key& key : keys)
        if (const std::string* text = messages.shown_text(key))
            shown.push_back({key, reminder_text(messages, key, *text)});
    const std::vector<t_reminder> before = schedule_.update(
        keys, shown, settings_, [&](const t_block_key& a, const t_block_key& b) {
            return messages.shown_place(a) < messages.shown_place(b);
        });
    // What the change made due at once, as made_due_by finds it: a block the change did not
    // touch has the reminder it had, and under the same settings the same message has the same
    // moment, so only a message that had no reminder before counts.
    std::vector<t_reminder> at_once;
    for (const t_message_ref& m : shown) {
        const std::optional<t_msecs> when = reminder_time(m.key, settings_);
        const t_reminder* r = when ? schedule_.find_at(m.key, *when) : nullptr;
        if (r == nullptr || r->at > until_ || r->at > c.now || r->block_start <= c.now) continue;
        if (std::none_of(before.begin(), before.end(),
                         [&](const t_reminder& b) { return same_message(b, *r); }))
            at_once.push_back(*r);
    }
    finish_edit(std::move(c), std::move(at_once));
}

std::vector<t_message_ref> t_reminder_scheduler::current() const {
    std::vector<t_message_ref> refs = list_ ? message_refs(*list_) : messages_;
    if (events_ && !events_->empty()) {
        // From a day back, which the missed reminders of half a day need, to the weeks ahead.
        const t_date_time now = now_date_time();
        events_until_ = to_msecs(now) + event_span;
        std::vector<t_message_ref> more =
            occurrence_refs(*events_, now - 1, now + static_cast<double>(event_span) / 86400000.0);
        refs.insert(refs.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
    }
    return refs;
}

void t_reminder_scheduler::set_settings(const t_reminder_settings& settings) {
    settings_ = settings;
    if (!started_) {
        schedule_ = list_ ? t_reminder_schedule::of_shown(current(), settings_)
                          : t_reminder_schedule(current(), settings_);
        return;
    }
    rebuild();
}

void t_reminder_scheduler::rebuild() {
    // First what fell due under the old schedule, so that the edit is judged at the present
    // moment; then what the edit itself made due.
    t_check c = advance();
    t_reminder_schedule next = list_ ? t_reminder_schedule::of_shown(current(), settings_)
                                     : t_reminder_schedule(current(), settings_);
    auto at_once = next.made_due_by(schedule_, until_, c.now);
    schedule_ = std::move(next);
    finish_edit(std::move(c), std::move(at_once));
}

void t_reminder_scheduler::finish_edit(t_check c, std::vector<t_reminder> at_once) {
    for (auto& r : at_once) {
        const bool seen = std::any_of(c.due.on_time.begin(), c.due.on_time.end(),
                                      [&](const t_reminder& d) { return same_message(d, r); });
        if (!seen) c.due.on_time.push_back(std::move(r));
    }
    arm_timer(c.now);
    announce(c);
}

void t_reminder_scheduler::check() {
    if (!started_) return;
    // The weeks of occurrences scheduled move on once a week of them has passed.
    if (events_ && !events_->empty() &&
        to_msecs(now_date_time()) > events_until_ - event_span + event_span_step) {
        rebuild();
        return;
    }
    const t_check c = advance();
    arm_timer(c.now);
    announce(c);
}

t_reminder_scheduler::t_check t_reminder_scheduler::advance() {
    t_check c;
    c.now = to_msecs(now_date_time());
    const std::int64_t mono = monotonic_();
    if (checked_) {
        const std::int64_t drift = (c.now - last_wall_) - (mono - last_mono_);
        if (std::llabs(drift) > jump_tolerance) c.jump = drift;
    }
    checked_ = true;
    last_wall_ = c.now;
    last_mono_ = mono;

    if (c.now < until_) {
        // The clock went back (or was set back while the program was closed): the reminders
        // between now and until_ were shown already and must not be shown again when the clock
        // passes them a second time, but a message entered for that span still reminds.
        for (const auto& r : schedule_.due_in(c.now, until_))
            if (!was_shown(r)) shown_.push_back(r);
        until_ = c.now;
    }

    std::vector<t_reminder> due;
    for (auto& r : schedule_.due_in(until_, c.now))
        if (!was_shown(r)) due.push_back(std::move(r));
    c.due = sort_due(std::move(due), c.now);
    until_ = c.now;
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [&](const t_reminder& r) { return r.at <= until_; }),
                 shown_.end());
    return c;
}

bool t_reminder_scheduler::was_shown(const t_reminder& r) const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [&](const t_reminder& s) { return same_message(s, r) && s.at == r.at; });
}

std::optional<t_reminder> t_reminder_scheduler::next_due() const {
    return schedule_.next_after(until_, [this](const t_reminder& r) { return was_shown(r); });
}

void t_reminder_scheduler::arm_timer(t_msecs now) {
    const auto next = next_due();
    // With events the weeks scheduled must move on, so the timer keeps looking.
    if (!next && (!events_ || events_->empty())) {
        timer_.stop();
        return;
    }
    const t_msecs wait = next ? std::clamp<t_msecs>(next->at - now, 0, check_interval) : check_interval;
    timer_.start(static_cast<int>(wait));
}

void t_reminder_scheduler::announce(const t_check& c) {
    // Signals go out last, when the scheduler is consistent again: a receiver may change the
    // messages or the options from its slot.
    if (c.jump != 0) emit clock_jumped(c.jump);
    for (const auto& r : c.due.on_time) emit reminders_due({r}, false);
    if (!c.due.missed.empty()) emit reminders_due(c.due.missed, true);
}
