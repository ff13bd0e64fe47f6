#include "model/reminder_schedule.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

t_msecs to_msecs(t_date_time t) { return std::llround(t * static_cast<double>(msecs_per_day)); }

t_date_time from_msecs(t_msecs m) {
    return static_cast<double>(m) / static_cast<double>(msecs_per_day);
}

bool is_reminder_lead(int minutes) {
    return std::find(std::begin(reminder_lead_choices), std::end(reminder_lead_choices),
                     minutes) != std::end(reminder_lead_choices);
}

bool same_message(const t_reminder& a, const t_reminder& b) {
    return a.key == b.key && a.text == b.text;
}

std::optional<t_msecs> reminder_time(const t_block_key& key, const t_reminder_settings& settings) {
    if (!settings.enabled || !key_is_real(key)) return std::nullopt;
    const t_msecs start = to_msecs(key_to_date_time(key));
    switch (key_level(key)) {
        case level_day:
            return start + settings.day_minutes * msecs_per_minute;
        case level_hr:
        case level_qtr_hr:
            return start - settings.lead_minutes * msecs_per_minute;
        default:
            return std::nullopt;
    }
}

t_due_reminders sort_due(std::vector<t_reminder> due, t_msecs now) {
    t_due_reminders result;
    for (auto& r : due) {
        if (now - r.at <= missed_after) {
            result.on_time.push_back(std::move(r));
        } else if (now - r.block_start <= missed_horizon) {
            result.missed.push_back(std::move(r));
        }
    }
    return result;
}

t_reminder_schedule::t_reminder_schedule(const std::vector<t_message_ref>& messages,
                                         const t_reminder_settings& settings) {
    // The last message of a key is the one the calendar shows, so it is the one that reminds.
    std::unordered_map<t_block_key, std::size_t, t_block_key_hash> last;
    for (std::size_t i = 0; i < messages.size(); ++i) last[messages[i].key] = i;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto& m = messages[i];
        if (last[m.key] != i) continue;
        const auto at = reminder_time(m.key, settings);
        if (!at) continue;
        reminders_.push_back({m.key, m.text, *at, to_msecs(key_to_date_time(m.key))});
    }
    std::stable_sort(reminders_.begin(), reminders_.end(),
                     [](const t_reminder& a, const t_reminder& b) { return a.at < b.at; });
}

t_reminder_schedule t_reminder_schedule::of_shown(const std::vector<t_message_ref>& shown,
                                                  const t_reminder_settings& settings) {
    t_reminder_schedule s;
    for (const auto& m : shown) {
        const auto at = reminder_time(m.key, settings);
        if (!at) continue;
        s.reminders_.push_back({m.key, m.text, *at, to_msecs(key_to_date_time(m.key))});
    }
    std::stable_sort(s.reminders_.begin(), s.reminders_.end(),
                     [](const t_reminder& a, const t_reminder& b) { return a.at < b.at; });
    return s;
}

std::optional<t_reminder> t_reminder_schedule::next_after(t_msecs moment) const {
    const auto it = std::upper_bound(reminders_.begin(), reminders_.end(), moment,
                                     [](t_msecs m, const t_reminder& r) { return m < r.at; });
    if (it == reminders_.end()) return std::nullopt;
    return *it;
}

std::vector<t_reminder> t_reminder_schedule::due_in(t_msecs after, t_msecs until) const {
    std::vector<t_reminder> due;
    for (const auto& r : reminders_)
        if (r.at > after && r.at <= until) due.push_back(r);
    return due;
}

const t_reminder* t_reminder_schedule::find(const t_reminder& like) const {
    for (const auto& r : reminders_)
        if (same_message(r, like)) return &r;
    return nullptr;
}

const t_reminder* t_reminder_schedule::find_at(const t_block_key& key, t_msecs at) const {
    auto it = std::lower_bound(reminders_.begin(), reminders_.end(), at,
                               [](const t_reminder& r, t_msecs m) { return r.at < m; });
    for (; it != reminders_.end() && it->at == at; ++it)
        if (it->key == key) return &*it;
    return nullptr;
}

std::vector<t_reminder> t_reminder_schedule::made_due_by(const t_reminder_schedule& before,
                                                         t_msecs reminded_until,
                                                         t_msecs now) const {
    std::vector<t_reminder> due;
    for (const auto& r : reminders_) {
        // Those still to come after reminded_until are the regular check's to show.
        if (r.at > reminded_until || r.at > now || r.block_start <= now) continue;
        const t_reminder* old = before.find(r);
        if (old == nullptr || old->at > reminded_until) due.push_back(r);
    }
    return due;
}

t_reminder_settings reminder_settings_of(const t_display_settings& settings) {
    return {settings.reminders_on, settings.reminder_lead, settings.reminder_day_time};
}

void set_reminder_settings(t_display_settings& settings, const t_reminder_settings& reminders) {
    settings.reminders_on = reminders.enabled;
    settings.reminder_lead = reminders.lead_minutes;
    settings.reminder_day_time = reminders.day_minutes;
}
