#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "model/reminder_schedule.h"

class t_event_list;
class t_mess_list;
struct t_message_change;

// Raises each message's reminder once, when it falls due, with one single-shot timer set to the
// next due reminder.
//
// The timer counts monotonic time, but reminders are due at moments of the local wall clock,
// and the two part when the machine sleeps (the monotonic clock stops) or the clock or the zone
// is changed. Every check therefore compares how far each clock moved since the last check;
// a difference of more than jump_tolerance is a jump. The timer never waits longer than
// check_interval, so a jump is noticed at most that long after it happened, wherever the next
// reminder lies; with no reminder to come there is nothing to miss and the timer stops. This
// costs one wake-up a minute while a reminder is pending and needs nothing from the desktop
// (no suspend signal, no clock-change notification), so it works the same in every session.
//
// Nothing is shown twice: reminded_until is the moment up to which reminders were handled; it is
// kept across runs, so a restart shows only what fell due while the program was closed, and
// after the clock went back the reminders it passes again are remembered as shown.
class t_reminder_scheduler : public QObject {
    Q_OBJECT

public:
    // Milliseconds of a clock that never jumps; tests give their own.
    using t_monotonic_clock = std::function<std::int64_t()>;

    static constexpr int check_interval = 60 * 1000;
    static constexpr std::int64_t jump_tolerance = 2000;

    // reminded_until as kept from the last run; a value far in the past shows every missed
    // reminder whose block began at most 12 hours ago. Nothing is checked before the first
    // set_messages.
    explicit t_reminder_scheduler(t_date_time reminded_until,
                                  const t_reminder_settings& settings = {},
                                  QObject* parent = nullptr, t_monotonic_clock monotonic = {});

    // To be called whenever the messages or the options change. A message entered after its
    // reminder time, for a block still to come, reminds at once.
    void set_messages(std::vector<t_message_ref> messages);
    // The same for the program's list, which is read again at every change of the options, so
    // that the scheduler keeps no copy of it: the list must outlive the scheduler, or the next
    // set_messages or set_message_list.
    void set_message_list(const t_mess_list& messages);
    // A change of that list, as the message store tells it: only the reminders of the blocks
    // the change touched are worked out again. A load, or a change of many blocks, reads the
    // whole list again as set_message_list does.
    void apply(const t_message_change& change, const t_mess_list& messages);
    void set_settings(const t_reminder_settings& settings);
    // The events beside the messages, whose occurrences remind as messages on their blocks do;
    // they must outlive the scheduler, or the next set_events. Those of the next weeks are
    // scheduled, and the weeks move on as time passes.
    void set_events(const t_event_list* events);
    // How far ahead occurrences are scheduled, and how often that span moves on.
    static constexpr t_msecs event_span = t_msecs{35} * 24 * 3600 * 1000;
    static constexpr t_msecs event_span_step = t_msecs{7} * 24 * 3600 * 1000;

    const t_reminder_settings& settings() const { return settings_; }
    // Every reminder to come and gone, earliest first.
    const t_reminder_schedule& schedule() const { return schedule_; }
    t_date_time reminded_until() const { return from_msecs(until_); }

    // The next reminder the timer waits for, if any.
    std::optional<t_reminder> next_due() const;
    bool timer_active() const { return timer_.isActive(); }
    int timer_interval() const { return timer_.interval(); }

    // What the timer calls: shows what fell due since the last check and sets the timer again.
    void check();

signals:
    // One reminder on time, or every reminder missed at one check gathered together.
    void reminders_due(const std::vector<t_reminder>& reminders, bool missed);
    // The wall clock moved by this many milliseconds more than the monotonic clock.
    void clock_jumped(std::int64_t msecs);

private:
    struct t_check {
        t_msecs now = 0;
        t_due_reminders due;
        std::int64_t jump = 0;
    };
    t_check advance();
    void rebuild();
    // Shows what a change made due at once, with what fell due before it.
    void finish_edit(t_check c, std::vector<t_reminder> at_once);
    void arm_timer(t_msecs now);
    bool was_shown(const t_reminder& r) const;
    void announce(const t_check& c);

    // The messages as given to set_messages, or the list given to set_message_list.
    std::vector<t_message_ref> current() const;

    t_reminder_settings settings_;
    std::vector<t_message_ref> messages_;
    const t_mess_list* list_ = nullptr;
    const t_event_list* events_ = nullptr;
    // The occurrences scheduled are those that begin before this moment.
    mutable t_msecs events_until_ = 0;
    t_reminder_schedule schedule_;
    // Reminders still ahead of until_ that were shown before the clock went back.
    std::vector<t_reminder> shown_;
    t_msecs until_;
    bool started_ = false;
    bool checked_ = false;
    t_msecs last_wall_ = 0;
    std::int64_t last_mono_ = 0;
    QElapsedTimer elapsed_;
    t_monotonic_clock monotonic_;
    QTimer timer_;
};

// The messages of a list that can remind, in list order: those their block shows (the last one
// of each key), on days, hours and quarter-hours.
std::vector<t_message_ref> message_refs(const t_mess_list& messages);
// The occurrences that can remind and begin within [from, to), each on the block it begins on at
// its own level (a day, an hour or a quarter-hour), in the order of the events.
std::vector<t_message_ref> occurrence_refs(const t_event_list& events, t_date_time from,
                                           t_date_time to);
