/*
 * Works out when the messages on calendar blocks remind and keeps those reminders sorted by
 * moment, held in a list of short sorted runs. Both ways of building a schedule compute a moment
 * for each message, sort stably and cut the result into runs. Later edits go through take and put,
 * which keep the order, the count in size_ and the rule that no run is empty. Lookups start from
 * lower and step on with next, which crosses from one run into the following one. Checks pass what
 * fell due to sort_due, while made_due_by compares two schedules after an edit.
 */
#include "model/reminder_schedule.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Rounds instead of truncating, because ten minutes (10/1440 of a day) has no exact double and
// could otherwise land one millisecond short of 600000.
t_msecs to_msecs(t_date_time t) { return std::llround(t * static_cast<double>(msecs_per_day)); }

t_date_time from_msecs(t_msecs m) {
    return static_cast<double>(m) / static_cast<double>(msecs_per_day);
}

bool is_reminder_lead(int minutes) {
    return std::find(std::begin(reminder_lead_choices), std::end(reminder_lead_choices),
                     minutes) != std::end(reminder_lead_choices);
}

// The moments are left out on purpose: a changed lead time moves a reminder but leaves it the same
// message.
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
            // The lead may reach into the day before: with 10 minutes, the hour block at 00:00
            // reminds at 23:50.
            return start - settings.lead_minutes * msecs_per_minute;
        default:
            return std::nullopt;
    }
}

t_due_reminders sort_due(std::vector<t_reminder> due, t_msecs now) {
    t_due_reminders result;
    for (auto& r : due) {
        if (now - r.at <= missed_after) {
            // Exactly one minute late still counts as on time.
            result.on_time.push_back(std::move(r));
        } else if (now - r.block_start <= missed_horizon) {
            // Lateness is measured from the block's start here, not from the reminder. A day block
            // starts at midnight, so its 9:00 reminder is still listed as missed at 11:00 but
            // dropped after 12:00.
            result.missed.push_back(std::move(r));
        }
    }
    return result;
}

namespace {

// A run is split in two once it holds twice this many.
constexpr std::size_t run_length = 256;

bool earlier_moment(const t_reminder& a, const t_reminder& b) { return a.at < b.at; }

}  // namespace

void t_reminder_schedule::set_sorted(std::vector<t_reminder> sorted) {
    runs_.clear();
    size_ = sorted.size();
    runs_.reserve(sorted.size() / run_length + 1);
    // 600 reminders become runs of 256, 256 and 88; an empty input leaves no run at all.
    for (std::size_t i = 0; i < sorted.size(); i += run_length) {
        const std::size_t end = std::min(sorted.size(), i + run_length);
        runs_.emplace_back(std::make_move_iterator(sorted.begin() + static_cast<std::ptrdiff_t>(i)),
                           std::make_move_iterator(sorted.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

t_reminder_schedule::t_reminder_schedule(const std::vector<t_message_ref>& messages,
                                         const t_reminder_settings& settings) {
    // The last message of a key is the one the calendar shows, so it is the one that reminds.
    std::unordered_map<t_block_key, std::size_t, t_block_key_hash> last;
    for (std::size_t i = 0; i < messages.size(); ++i) last[messages[i].key] = i;
    std::vector<t_reminder> all;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto& m = messages[i];
        // For messages on blocks A, B, A the map holds 2 for A, so index 0 is skipped and index 2
        // reminds.
        if (last[m.key] != i) continue;
        const auto at = reminder_time(m.key, settings);
        if (!at) continue;
        all.push_back({m.key, m.text, *at, to_msecs(key_to_date_time(m.key))});
    }
    // A stable sort leaves reminders of the same moment in list order, the order update also keeps
    // when it puts one in.
    std::stable_sort(all.begin(), all.end(), earlier_moment);
    set_sorted(std::move(all));
}

t_reminder_schedule t_reminder_schedule::of_shown(std::vector<t_message_ref> shown,
                                                  const t_reminder_settings& settings) {
    // No duplicate check is made here: a key given twice would get two reminders.
    std::vector<t_reminder> all;
    all.reserve(shown.size());
    for (auto& m : shown) {
        const auto at = reminder_time(m.key, settings);
        if (!at) continue;
        all.push_back({m.key, std::move(m.text), *at, to_msecs(key_to_date_time(m.key))});
    }
    std::stable_sort(all.begin(), all.end(), earlier_moment);
    t_reminder_schedule s;
    s.set_sorted(std::move(all));
    return s;
}

std::vector<t_reminder> t_reminder_schedule::reminders() const {
    std::vector<t_reminder> all;
    all.reserve(size_);
    for (const auto& run : runs_) all.insert(all.end(), run.begin(), run.end());
    return all;
}

t_reminder_schedule::t_pos t_reminder_schedule::lower(t_msecs m) const {
    // Comparing only the last reminder of each run finds the first run that can hold m. This needs
    // every run to be non-empty, since back() is read. With runs ending at 100, 200 and 300, m =
    // 200 picks the second and m = 301 gives the end.
    const auto run = std::lower_bound(runs_.begin(), runs_.end(), m,
                                      [](const std::vector<t_reminder>& r, t_msecs moment) {
                                          return r.back().at < moment;
                                      });
    if (run == runs_.end()) return {runs_.size(), 0};
    const auto in = std::lower_bound(run->begin(), run->end(), m,
                                     [](const t_reminder& r, t_msecs moment) { return r.at < moment; });
    return {static_cast<std::size_t>(run - runs_.begin()), static_cast<std::size_t>(in - run->begin())};
}

// Afterwards p may point past the end of its run or into another run, so a caller must not step on
// from it.
t_reminder t_reminder_schedule::take(const t_pos& p) {
    std::vector<t_reminder>& run = runs_[p.run];
    t_reminder r = std::move(run[p.at]);
    run.erase(run.begin() + static_cast<std::ptrdiff_t>(p.at));
    // An emptied run has to go at once, or lower would call back() on it.
    if (run.empty()) runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(p.run));
    --size_;
    return r;
}

void t_reminder_schedule::put(const t_pos& p, t_reminder r) {
    ++size_;
    if (runs_.empty()) {
        runs_.emplace_back();
        runs_.back().push_back(std::move(r));
        return;
    }
    // At the end of everything, the reminder joins the last run.
    const std::size_t i = is_end(p) ? runs_.size() - 1 : p.run;
    std::vector<t_reminder>& run = runs_[i];
    const std::size_t at = is_end(p) ? run.size() : p.at;
    run.insert(run.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
    // At 512 reminders the run is halved, the upper 256 moving into a new run right behind it, so
    // the order across runs holds.
    if (run.size() < 2 * run_length) return;
    std::vector<t_reminder> upper(std::make_move_iterator(run.begin() + run_length),
                                  std::make_move_iterator(run.end()));
    run.resize(run_length);
    // This may reallocate runs_ and leave the reference run dangling, so it comes last.
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(upper));
}

std::vector<t_reminder> t_reminder_schedule::due_in(t_msecs after, t_msecs until) const {
    std::vector<t_reminder> due;
    // Moments are whole milliseconds, so starting at after + 1 excludes after itself. Calling
    // again with the old until as the new after neither repeats nor skips a reminder.
    for (t_pos p = lower(after + 1); !is_end(p) && at(p).at <= until; next(p)) due.push_back(at(p));
    return due;
}

// Searches every run, because the moment in like is not used and may differ from the stored one.
// The pointer holds only until the schedule changes.
const t_reminder* t_reminder_schedule::find(const t_reminder& like) const {
    for (const auto& run : runs_)
        for (const auto& r : run)
            if (same_message(r, like)) return &r;
    return nullptr;
}

const t_reminder* t_reminder_schedule::find_at(const t_block_key& key, t_msecs at_moment) const {
    // Several blocks can share a moment, even across a run boundary, so all reminders of that
    // moment are tried.
    for (t_pos p = lower(at_moment); !is_end(p) && at(p).at == at_moment; next(p))
        if (at(p).key == key) return &at(p);
    return nullptr;
}

std::vector<t_reminder> t_reminder_schedule::made_due_by(const t_reminder_schedule& before,
                                                         t_msecs reminded_until,
                                                         t_msecs now) const {
    // Only reminders at or before both moments can be due at once, and they lie at the start.
    std::vector<const t_reminder*> candidates;
    const t_msecs up_to = std::min(reminded_until, now);
    for (t_pos p{0, 0}; !is_end(p) && at(p).at <= up_to; next(p))
        if (at(p).block_start > now) candidates.push_back(&at(p));
    if (candidates.empty()) return {};
    // A block has one reminder at most: what each candidate's block had before, found in one
    // pass over the old schedule.
    std::unordered_map<t_block_key, const t_reminder*, t_block_key_hash> old;
    // Entering the candidates' keys first lets the pass below record only the blocks that matter;
    // a null left over means there was no reminder before.
    for (const t_reminder* r : candidates) old.emplace(r->key, nullptr);
    for (const auto& run : before.runs_)
        for (const auto& r : run) {
            const auto it = old.find(r.key);
            if (it != old.end()) it->second = &r;
        }
    std::vector<t_reminder> due;
    for (const t_reminder* r : candidates) {
        const t_reminder* was = old[r->key];
        // A different text on the same block counts as a new message, so its old reminder is
        // disregarded.
        if (was != nullptr && !same_message(*was, *r)) was = nullptr;
        // Suppose reminded_until and now are 10:00 and a 10:15 block's lead goes from 10 to 30
        // minutes. Its moment moves from 10:05 to 9:45, and as 10:05 was still to come, it is due
        // now. Had the old moment been 10:00, it would be left out.
        if (was == nullptr || was->at > reminded_until) due.push_back(*r);
    }
    return due;
}

t_reminder_settings reminder_settings_of(const t_display_settings& settings) {
    // The values are matched by position, so they must follow the field order of
    // t_reminder_settings; swapping the two minute counts would still compile.
    return {settings.reminders_on, settings.reminder_lead, settings.reminder_day_time};
}

void set_reminder_settings(t_display_settings& settings, const t_reminder_settings& reminders) {
    settings.reminders_on = reminders.enabled;
    settings.reminder_lead = reminders.lead_minutes;
    settings.reminder_day_time = reminders.day_minutes;
}
