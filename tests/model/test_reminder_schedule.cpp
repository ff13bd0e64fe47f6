#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "model/reminder_schedule.h"

namespace {

// The moment of a local date and time, as the schedule counts it.
t_msecs at(int yr, int mth, int day, int hr, int min, int sec = 0) {
    return to_msecs(to_date_time({yr, mth, day, hr, min, sec, 0}));
}

t_reminder_settings settings(int lead, int day_minutes = 9 * 60, bool enabled = true) {
    t_reminder_settings s;
    s.enabled = enabled;
    s.lead_minutes = lead;
    s.day_minutes = day_minutes;
    return s;
}

TEST(ReminderSchedule, DefaultsAreOnTenMinutesAndNineOClock) {
    const t_reminder_settings s;
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.lead_minutes, 10);
    EXPECT_EQ(s.day_minutes, 9 * 60);
    for (int lead : {0, 5, 10, 15, 30, 60}) EXPECT_TRUE(is_reminder_lead(lead)) << lead;
    for (int lead : {-5, 1, 20, 45, 90}) EXPECT_FALSE(is_reminder_lead(lead)) << lead;
}

TEST(ReminderSchedule, MillisecondsRoundTripThroughDateTimes) {
    EXPECT_EQ(to_msecs(0.0), 0);
    EXPECT_EQ(to_msecs(1.0), msecs_per_day);
    EXPECT_EQ(to_msecs(key_to_date_time({1998, 3, 23, 11, 15})),
              35877 * msecs_per_day + 11 * msecs_per_hour + 15 * msecs_per_minute);
    EXPECT_EQ(at(2027, 1, 4, 10, 0) - at(2027, 1, 4, 9, 50), 10 * msecs_per_minute);
    EXPECT_EQ(to_msecs(from_msecs(at(2027, 1, 4, 23, 59, 59) + 999)),
              at(2027, 1, 4, 23, 59, 59) + 999);
}

struct time_case {
    t_block_key key;
    t_reminder_settings settings;
    std::optional<t_msecs> expected;
};

TEST(ReminderSchedule, ReminderTimeByLevelLeadAndTimeOfDay) {
    const time_case cases[] = {
        // Quarter-hours and hours: the lead before the block begins.
        {{2027, 1, 4, 10, 15}, settings(0), at(2027, 1, 4, 10, 15)},
        {{2027, 1, 4, 10, 15}, settings(5), at(2027, 1, 4, 10, 10)},
        {{2027, 1, 4, 10, 15}, settings(10), at(2027, 1, 4, 10, 5)},
        {{2027, 1, 4, 10, 15}, settings(15), at(2027, 1, 4, 10, 0)},
        {{2027, 1, 4, 10, 15}, settings(30), at(2027, 1, 4, 9, 45)},
        {{2027, 1, 4, 10, 15}, settings(60), at(2027, 1, 4, 9, 15)},
        {{2027, 1, 4, 14, -1}, settings(10), at(2027, 1, 4, 13, 50)},
        {{2027, 1, 4, 14, -1}, settings(60), at(2027, 1, 4, 13, 0)},
        // The lead crosses midnight, the year and a leap day.
        {{2027, 1, 1, 0, 0}, settings(15), at(2026, 12, 31, 23, 45)},
        {{2028, 3, 1, 0, -1}, settings(60), at(2028, 2, 29, 23, 0)},
        // Day blocks: the set time of that day, whatever the lead.
        {{2027, 1, 4, -1, -1}, settings(10), at(2027, 1, 4, 9, 0)},
        {{2027, 1, 4, -1, -1}, settings(60, 0), at(2027, 1, 4, 0, 0)},
        {{2027, 1, 4, -1, -1}, settings(0, 18 * 60 + 30), at(2027, 1, 4, 18, 30)},
        {{2027, 1, 4, -1, -1}, settings(5, 23 * 60 + 59), at(2027, 1, 4, 23, 59)},
        // Month and year blocks never remind, nor does anything while reminders are off.
        {{2027, 1, -1, -1, -1}, settings(10), std::nullopt},
        {{2027, -1, -1, -1, -1}, settings(10), std::nullopt},
        {no_block_key, settings(10), std::nullopt},
        {{2027, 1, 4, 10, 15}, settings(10, 540, false), std::nullopt},
        {{2027, 1, 4, -1, -1}, settings(10, 540, false), std::nullopt},
        // A key that names no real date has no reminder rather than an error.
        {{2027, 2, 30, 10, 0}, settings(10), std::nullopt},
        {{2027, 1, 4, 24, -1}, settings(10), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.yr << "-" << c.key.mth << "-" << c.key.day << " "
                                        << c.key.hr << ":" << c.key.qtr_hr << " lead "
                                        << c.settings.lead_minutes << " day "
                                        << c.settings.day_minutes);
        EXPECT_EQ(reminder_time(c.key, c.settings), c.expected);
    }
}

TEST(ReminderSchedule, OrdersRemindersAndTheLastMessageOfAKeyCounts) {
    const t_reminder_schedule s({{{2027, 1, 4, 11, 0}, "Lunch"},
                                 {{2027, 1, 4, 10, 15}, "Dentist"},
                                 {{2027, 1, 4, -1, -1}, "Monday"},
                                 {{2027, 1, -1, -1, -1}, "January"},
                                 {{2027, 1, 4, 11, 0}, "Lunch with Ann"}},
                                settings(10));
    ASSERT_EQ(s.reminders().size(), 3u);
    EXPECT_EQ(s.reminders()[0].text, "Monday");
    EXPECT_EQ(s.reminders()[0].at, at(2027, 1, 4, 9, 0));
    EXPECT_EQ(s.reminders()[0].block_start, at(2027, 1, 4, 0, 0));
    EXPECT_EQ(s.reminders()[1].text, "Dentist");
    EXPECT_EQ(s.reminders()[1].block_start, at(2027, 1, 4, 10, 15));
    EXPECT_EQ(s.reminders()[2].text, "Lunch with Ann");
    EXPECT_EQ(s.reminders()[2].at, at(2027, 1, 4, 10, 50));
}

TEST(ReminderSchedule, NextAfterAndDueInAreHalfOpen) {
    const t_reminder_schedule s(
        {{{2027, 1, 4, 10, 15}, "Dentist"}, {{2027, 1, 4, 10, 30}, "Bank"}}, settings(10));
    const t_msecs dentist = at(2027, 1, 4, 10, 5);
    const t_msecs bank = at(2027, 1, 4, 10, 20);

    ASSERT_TRUE(s.next_after(dentist - 1).has_value());
    EXPECT_EQ(s.next_after(dentist - 1)->text, "Dentist");
    EXPECT_EQ(s.next_after(dentist)->text, "Bank");
    EXPECT_FALSE(s.next_after(bank).has_value());

    struct interval_case {
        t_msecs after, until;
        std::vector<std::string> texts;
    };
    const interval_case cases[] = {
        {dentist - 1, dentist, {"Dentist"}},
        {dentist, dentist + 1, {}},
        {dentist - 1, bank, {"Dentist", "Bank"}},
        {dentist, bank, {"Bank"}},
        {bank, bank + msecs_per_day, {}},
        {at(2027, 1, 3, 0, 0), at(2027, 1, 4, 10, 4, 59), {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        for (const auto& r : s.due_in(c.after, c.until)) texts.push_back(r.text);
        EXPECT_EQ(texts, c.texts) << c.after << " .. " << c.until;
    }
}

TEST(ReminderSchedule, LateRemindersAreMissedAndOldBlocksDropped) {
    const t_reminder_schedule s({{{2027, 1, 4, 10, 15}, "Dentist"},
                                 {{2027, 1, 4, -1, -1}, "Monday"},
                                 {{2027, 1, 3, 21, -1}, "Sunday night"}},
                                settings(10));
    struct due_case {
        t_msecs now;
        std::vector<std::string> on_time, missed;
    };
    const due_case cases[] = {
        {at(2027, 1, 3, 20, 50), {"Sunday night"}, {}},
        // Woken at nine: last night's reminder was missed, its block began less than 12 h ago.
        {at(2027, 1, 4, 9, 0), {"Monday"}, {"Sunday night"}},
        // One minute late is still on time; later than that is missed.
        {at(2027, 1, 4, 10, 6), {"Dentist"}, {"Monday"}},
        {at(2027, 1, 4, 10, 6, 1), {}, {"Monday", "Dentist"}},
        // Missed reminders are shown until their block began 12 hours ago, and no longer.
        {at(2027, 1, 4, 12, 0), {}, {"Monday", "Dentist"}},
        {at(2027, 1, 4, 12, 0, 1), {}, {"Dentist"}},
        {at(2027, 1, 4, 22, 15), {}, {"Dentist"}},
        {at(2027, 1, 4, 22, 15, 1), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const auto sorted = sort_due(s.due_in(at(2027, 1, 1, 0, 0), c.now), c.now);
        std::vector<std::string> on_time, missed;
        for (const auto& r : sorted.on_time) on_time.push_back(r.text);
        for (const auto& r : sorted.missed) missed.push_back(r.text);
        EXPECT_EQ(on_time, c.on_time);
        EXPECT_EQ(missed, c.missed);
    }
}

TEST(ReminderSchedule, AnEditMakesAPassedReminderDueWhileItsBlockIsAhead) {
    const t_msecs now = at(2027, 1, 4, 10, 8);
    const t_msecs until = now;
    const t_reminder_schedule empty;
    const t_reminder_schedule dentist({{{2027, 1, 4, 10, 15}, "Dentist"}}, settings(10));

    // Entered three minutes after its reminder time, seven before the block: due at once.
    auto due = dentist.made_due_by(empty, until, now);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].text, "Dentist");

    // Already known with the same reminder: handled before, nothing new.
    EXPECT_TRUE(dentist.made_due_by(dentist, until, now).empty());
    // A block that has begun, or one whose reminder is still to come, is not due at once.
    EXPECT_TRUE(t_reminder_schedule({{{2027, 1, 4, 10, 0}, "Begun"}}, settings(10))
                    .made_due_by(empty, until, now)
                    .empty());
    EXPECT_TRUE(t_reminder_schedule({{{2027, 1, 4, 10, 30}, "Later"}}, settings(10))
                    .made_due_by(empty, until, now)
                    .empty());
    // A changed text is another message.
    EXPECT_EQ(t_reminder_schedule({{{2027, 1, 4, 10, 15}, "Dentist, Dr Hale"}}, settings(10))
                  .made_due_by(dentist, until, now)
                  .size(),
              1u);

    // A longer lead moves a reminder that was still to come into the past: due at once.
    const t_reminder_schedule lunch5({{{2027, 1, 4, 10, 30}, "Lunch"}}, settings(5));
    const t_reminder_schedule lunch30({{{2027, 1, 4, 10, 30}, "Lunch"}}, settings(30));
    EXPECT_EQ(lunch30.made_due_by(lunch5, until, now).size(), 1u);
    // Switching reminders on does the same.
    const t_reminder_schedule lunch_off({{{2027, 1, 4, 10, 30}, "Lunch"}}, settings(5, 540, false));
    EXPECT_EQ(lunch30.made_due_by(lunch_off, until, now).size(), 1u);
    // A reminder that had already been shown under the old lead is not shown again.
    const t_reminder_schedule lunch15({{{2027, 1, 4, 10, 30}, "Lunch"}}, settings(15));
    EXPECT_TRUE(lunch30.made_due_by(lunch15, at(2027, 1, 4, 10, 15), at(2027, 1, 4, 10, 16))
                    .empty());
}

}  // namespace

namespace {

// A schedule of many blocks changed block by block agrees at every step with one made afresh
// from the same messages: the same reminders in the same order, the same answers to the
// look-ups. Many reminders share a moment, and the changes split and empty the runs the
// schedule keeps them in.
TEST(ReminderSchedule, UpdatesOfManyBlocksAgreeWithAFreshSchedule) {
    std::mt19937 rng(4);
    const t_reminder_settings s = settings(10);
    // Hours and quarter-hours of four weeks, an hour and its first quarter-hour reminding at
    // the same moment: some 2 000 blocks, several runs of reminders.
    std::vector<t_block_key> keys;
    for (int day = 1; day <= 28; ++day)
        for (int hr = 6; hr < 20; ++hr) {
            keys.push_back({2027, 3, day, hr, -1});
            for (int q = 0; q < 60; q += 15) keys.push_back({2027, 3, day, hr, q});
        }
    // Each block's message, and the order of the blocks as a list holds them.
    std::vector<std::string> text(keys.size());
    std::vector<std::size_t> place;
    const auto refs = [&] {
        std::vector<t_message_ref> out;
        for (std::size_t k : place) out.push_back({keys[k], text[k]});
        return out;
    };
    const auto rank = [&](const t_block_key& key) {
        for (std::size_t i = 0; i < place.size(); ++i)
            if (keys[place[i]] == key) return i;
        return place.size();
    };
    t_reminder_schedule followed;
    for (int step = 0; step < 6000; ++step) {
        const std::size_t k = rng() % keys.size();
        const auto in_list = std::find(place.begin(), place.end(), k);
        std::vector<t_message_ref> shown;
        if (in_list != place.end() && rng() % 3 == 0) {
            place.erase(in_list);  // the block's message deleted
        } else {
            text[k] = "m" + std::to_string(step);
            if (in_list != place.end()) place.erase(in_list);
            place.push_back(k);  // entered anew: the block's message is now the last
            shown.push_back({keys[k], text[k]});
        }
        followed.update({keys[k]}, shown, s, [&](const t_block_key& a, const t_block_key& b) {
            return rank(a) < rank(b);
        });
        if (step % 300 != 0) continue;
        const t_reminder_schedule fresh = t_reminder_schedule::of_shown(refs(), s);
        const std::vector<t_reminder> got = followed.reminders(), want = fresh.reminders();
        ASSERT_EQ(got.size(), want.size()) << step;
        ASSERT_EQ(followed.size(), want.size()) << step;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(same_message(got[i], want[i]) && got[i].at == want[i].at)
                << "step " << step << " reminder " << i;
            EXPECT_EQ(followed.find_at(got[i].key, got[i].at), &*followed.find(got[i]));
        }
        const t_msecs from = at(2027, 3, 1 + static_cast<int>(rng() % 28), 9, 0);
        const t_msecs until = from + static_cast<t_msecs>(rng() % 3) * msecs_per_day;
        const auto due = followed.due_in(from, until), due_fresh = fresh.due_in(from, until);
        ASSERT_EQ(due.size(), due_fresh.size()) << step;
        for (std::size_t i = 0; i < due.size(); ++i) EXPECT_TRUE(same_message(due[i], due_fresh[i]));
        const auto next = followed.next_after(from), next_fresh = fresh.next_after(from);
        ASSERT_EQ(next.has_value(), next_fresh.has_value());
        if (next) {
            EXPECT_TRUE(same_message(*next, *next_fresh));
        }
    }
}

}  // namespace
