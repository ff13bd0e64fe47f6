#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/block_key.h"
#include "model/display_settings.h"

// A moment of the local clock in whole milliseconds since 30 December 1899 00:00, the origin of
// t_date_time. Reminders compare moments exactly, which doubles of days cannot promise.
using t_msecs = std::int64_t;

inline constexpr t_msecs msecs_per_minute = 60 * 1000;
inline constexpr t_msecs msecs_per_hour = 60 * msecs_per_minute;
inline constexpr t_msecs msecs_per_day = 24 * msecs_per_hour;

t_msecs to_msecs(t_date_time t);
t_date_time from_msecs(t_msecs m);

// The lead times the Reminders dialog offers, in minutes before the block begins.
inline constexpr int reminder_lead_choices[] = {0, 5, 10, 15, 30, 60};
bool is_reminder_lead(int minutes);

// How and whether messages remind. Day blocks remind at day_minutes after midnight of their day;
// quarter-hour and hour blocks lead_minutes before they begin.
struct t_reminder_settings {
    bool enabled = true;
    int lead_minutes = 10;
    int day_minutes = 9 * 60;

    friend bool operator==(const t_reminder_settings& a, const t_reminder_settings& b) {
        return a.enabled == b.enabled && a.lead_minutes == b.lead_minutes &&
               a.day_minutes == b.day_minutes;
    }
    friend bool operator!=(const t_reminder_settings& a, const t_reminder_settings& b) {
        return !(a == b);
    }
};

// The reminder settings held in the display settings, and back.
t_reminder_settings reminder_settings_of(const t_display_settings& settings);
void set_reminder_settings(t_display_settings& settings, const t_reminder_settings& reminders);

// A message as the schedule sees it: the block it belongs to and the text that counts there.
struct t_message_ref {
    t_block_key key;
    std::string text;
};

// One reminder: a message, the moment it reminds and the moment its block begins.
struct t_reminder {
    t_block_key key;
    std::string text;
    t_msecs at = 0;
    t_msecs block_start = 0;
};

// Two reminders belong to the same message when key and text agree.
bool same_message(const t_reminder& a, const t_reminder& b);

// A reminder that is shown later than this after it fell due was missed: the program was
// closed, the machine slept or the clock jumped over it.
inline constexpr t_msecs missed_after = msecs_per_minute;
// A missed reminder is shown only while its block began at most this long ago.
inline constexpr t_msecs missed_horizon = 12 * msecs_per_hour;

// The moment a message on this block reminds: quarter-hour and hour blocks the lead before they
// begin, day blocks at the set time of that day; month and year blocks, blocks that name no
// real date and settings that are off never remind.
std::optional<t_msecs> reminder_time(const t_block_key& key, const t_reminder_settings& settings);

// The due reminders of one check, split into those shown on time and those that were missed;
// missed ones whose block began more than missed_horizon before now are left out.
struct t_due_reminders {
    std::vector<t_reminder> on_time;
    std::vector<t_reminder> missed;
    bool empty() const { return on_time.empty() && missed.empty(); }
};
t_due_reminders sort_due(std::vector<t_reminder> due, t_msecs now);

// Every reminder of a set of messages under one set of reminder settings, earliest first. They
// lie in runs of a few hundred, so that a change of one block moves the reminders of one run,
// not of the whole schedule, and a moment is found by two binary searches.
class t_reminder_schedule {
public:
    t_reminder_schedule() = default;
    // Where several messages share a key, the last one counts, as on the calendar.
    t_reminder_schedule(const std::vector<t_message_ref>& messages,
                        const t_reminder_settings& settings);
    // The same from messages that hold one per key already, in list order.
    static t_reminder_schedule of_shown(std::vector<t_message_ref> shown,
                                        const t_reminder_settings& settings);

    // Works the reminders of the blocks keys out again, all other reminders staying as they
    // are: shown holds the message each of those blocks shows now, if it has one. Reminders at
    // the same moment keep the order of their messages in the list, which earlier(a, b) tells
    // for the blocks a and b. Returns the reminders those blocks had before.
    template <class Earlier>
    std::vector<t_reminder> update(const std::vector<t_block_key>& keys,
                                   const std::vector<t_message_ref>& shown,
                                   const t_reminder_settings& settings, Earlier earlier);

    // Every reminder, earliest first: a copy.
    std::vector<t_reminder> reminders() const;
    std::size_t size() const { return size_; }

    // The first reminder after the moment, if any.
    std::optional<t_reminder> next_after(t_msecs moment) const {
        return next_after(moment, [](const t_reminder&) { return false; });
    }
    // The same passing over those skip(r) is true for.
    template <class Skip>
    std::optional<t_reminder> next_after(t_msecs moment, Skip skip) const;
    // The reminders with after < at <= until, earliest first.
    std::vector<t_reminder> due_in(t_msecs after, t_msecs until) const;
    // This message's reminder, if it has one.
    const t_reminder* find(const t_reminder& like) const;
    // The reminder of the block key at the moment at, if there is one.
    const t_reminder* find_at(const t_block_key& key, t_msecs at) const;

    // The reminders that an edit (a new message, changed settings) made due at once: their
    // moment lies at or before reminded_until and now, so no regular check would show them, but
    // their block has not begun, and before the edit they had no reminder or one still to come
    // after reminded_until.
    std::vector<t_reminder> made_due_by(const t_reminder_schedule& before,
                                        t_msecs reminded_until, t_msecs now) const;

private:
    // A place in the runs: run == runs_.size() is the end.
    struct t_pos {
        std::size_t run = 0;
        std::size_t at = 0;
    };
    // The first reminder whose moment is m or later.
    t_pos lower(t_msecs m) const;
    bool is_end(const t_pos& p) const { return p.run >= runs_.size(); }
    const t_reminder& at(const t_pos& p) const { return runs_[p.run][p.at]; }
    void next(t_pos& p) const {
        if (++p.at == runs_[p.run].size()) {
            ++p.run;
            p.at = 0;
        }
    }
    // Takes out the reminder at p and returns it.
    t_reminder take(const t_pos& p);
    // Puts r in before p.
    void put(const t_pos& p, t_reminder r);
    // Fills the runs from reminders sorted by moment.
    void set_sorted(std::vector<t_reminder> sorted);

    // Never empty runs, each sorted, each one's reminders at or before the next one's.
    std::vector<std::vector<t_reminder>> runs_;
    std::size_t size_ = 0;
};

template <class Skip>
std::optional<t_reminder> t_reminder_schedule::next_after(t_msecs moment, Skip skip) const {
    for (t_pos p = lower(moment + 1); !is_end(p); next(p))
        if (!skip(at(p))) return at(p);
    return std::nullopt;
}

template <class Earlier>
std::vector<t_reminder> t_reminder_schedule::update(const std::vector<t_block_key>& keys,
                                                    const std::vector<t_message_ref>& shown,
                                                    const t_reminder_settings& settings,
                                                    Earlier earlier) {
    std::vector<t_reminder> before;
    // A block's reminder, if it had one, lies among those of its moment under these settings.
    for (const t_block_key& key : keys) {
        const std::optional<t_msecs> when = reminder_time(key, settings);
        if (!when) continue;
        for (t_pos p = lower(*when); !is_end(p) && at(p).at == *when; next(p)) {
            if (at(p).key != key) continue;
            before.push_back(take(p));
            break;
        }
    }
    for (const t_message_ref& m : shown) {
        const std::optional<t_msecs> when = reminder_time(m.key, settings);
        if (!when) continue;
        t_pos p = lower(*when);
        while (!is_end(p) && at(p).at == *when && earlier(at(p).key, m.key)) next(p);
        put(p, t_reminder{m.key, m.text, *when, to_msecs(key_to_date_time(m.key))});
    }
    return before;
}
