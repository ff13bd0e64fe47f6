/*
 * Checks how t_vis_block_processor picks the block nearest a reference point and turns it into
 * panel texts. Its setters receive a message, a value and a position for one level, and a nearer
 * report writes its value straight into the key the caller passed at construction. The texts are
 * asked for after the reports and describe the levels reached so far. Hour texts also depend on
 * the global twenty_four_hour, so tests that expect one fix that style first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/vis_block_processor.h"
#include "model/block_key.h"

namespace {

// One call to a level's setter, kept as data so that the same sequence can be replayed at each
// level. The order within a case counts, since ties go to the earlier report.
struct t_report {
    double x;
    double y;
    int value;
    std::string mess;
};

// Keeps the global hour style of a test from leaking into the next.
class hour_style {
public:
    // The initialiser list saves the old style before the body overwrites it.
    explicit hour_style(bool twenty_four) : saved_(twenty_four_hour) {
        twenty_four_hour = twenty_four;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~hour_style() { twenty_four_hour = saved_; }

private:
    bool saved_;
};

// Distance is the sum of the horizontal and vertical offsets: 30 + 30 = 60 loses to 50 + 0,
// although the straight line to the first, about 42, is shorter. A report must be strictly nearer
// than the best so far, and the first must be strictly nearer than 1e10.
TEST(Tracker, NearestByHorizontalPlusVerticalDistance) {
    struct t_case {
        const char* name;
        std::vector<t_report> reports;
        int want_value;  // -1: no report wins
        std::string want_mess;
    };
    // Reference point (100, 100) throughout.
    const std::vector<t_case> cases = {
        {"diagonal 30+30 loses to 50 straight right", {{130, 130, 1, "a"}, {150, 100, 2, "b"}}, 2,
         "b"},
        {"the nearer block wins when it comes first", {{150, 100, 2, "b"}, {130, 130, 1, "a"}}, 2,
         "b"},
        {"a tie keeps the earlier block", {{130, 100, 1, "a"}, {100, 130, 2, "b"}}, 1, "a"},
        {"a tie keeps the earlier block, reversed", {{100, 130, 2, "b"}, {130, 100, 1, "a"}}, 2,
         "b"},
        {"left and above count by their size", {{70, 100, 1, "a"}, {100, 75, 2, "b"}}, 2, "b"},
        {"a later nearer block replaces an earlier one",
         {{300, 300, 1, "a"}, {200, 100, 2, "b"}, {101, 101, 3, "c"}, {90, 90, 4, "d"}}, 3, "c"},
        {"the exact centre", {{100, 100, 7, "x"}}, 7, "x"},
        {"distance exactly 1e10 never wins", {{100 + 1e10, 100, 5, "far"}}, -1, ""},
        {"distance 1e10 split over both axes never wins", {{100 + 5e9, 100 - 5e9, 5, "far"}}, -1,
         ""},
        {"beyond 1e10 never wins", {{100, 100 + 2e10, 5, "far"}}, -1, ""},
        {"just inside 1e10 wins", {{100 + 9.9e9, 100, 5, "near"}}, 5, "near"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The five levels must follow one rule, so each case runs once per level. The level
        // constants serve as consecutive numbers here and as indexes into the field array below.
        for (int level = level_yr; level <= level_qtr_hr; ++level) {
            SCOPED_TRACE(level);
            // Declared before the tracker because the tracker writes into it during the reports; a
            // fresh key for each level keeps results apart.
            t_block_key key;
            t_vis_block_processor t(100, 100, key);
            for (const auto& r : c.reports) {
                switch (level) {
                    case level_yr: t.set_yr(r.mess, r.value, r.x, r.y); break;
                    case level_mth: t.set_mth(r.mess, r.value, r.x, r.y); break;
                    case level_day: t.set_day(r.mess, r.value, r.x, r.y); break;
                    case level_hr: t.set_hr(r.mess, r.value, r.x, r.y); break;
                    default: t.set_qtr_hr(r.mess, r.value, r.x, r.y); break;
                }
            }
            // Read from the caller's key after the reports. Reporting one level must leave the
            // other four fields at -1, as must a level whose reports were all too far away.
            const int fields[5] = {key.yr, key.mth, key.day, key.hr, key.qtr_hr};
            for (int l = level_yr; l <= level_qtr_hr; ++l)
                EXPECT_EQ(fields[l], l == level ? c.want_value : -1) << "field " << l;
        }
    }
}

TEST(Tracker, ConstructionResetsTheCallersKey) {
    // Starts as a real date so that the reset is visible. With nothing reported, asking for the
    // texts gives empty strings and leaves the key reset.
    t_block_key key{2024, 3, 5, 11, 15};
    t_vis_block_processor t(316.5, 170, key);
    EXPECT_EQ(key, no_block_key);
    const t_centre_blk_data d = t.disp_centre_blk_data();
    EXPECT_EQ(d.year, "");
    EXPECT_EQ(d.month, "");
    EXPECT_EQ(d.day, "");
    EXPECT_EQ(d.hour, "");
    EXPECT_EQ(d.message, "");
    EXPECT_EQ(key, no_block_key);
}

TEST(Tracker, EachLevelIsJudgedOnItsOwn) {
    t_block_key key;
    t_vis_block_processor t(0, 0, key);
    // Depth-first order: a far year, then its near month; then a near year with a far month.
    t.set_yr("far year", 2024, 500, 500);
    // This month was reported under 2024, but stays when 2025 takes over the year: a new nearest
    // year does not clear the deeper levels. The later month is at distance 800 against 20, so the
    // key ends as a mix of both years.
    t.set_mth("near month", 12, 10, 10);
    t.set_yr("near year", 2025, 5, 5);
    t.set_mth("far month", 1, 400, 400);
    t.set_day("near day", 31, 1, 1);
    t.set_day("far day", 1, 600, 600);
    const t_block_key want{2025, 12, 31, -1, -1};
    EXPECT_EQ(key, want);
    EXPECT_EQ(t.disp_centre_blk_data().message, "near day");
}

// A quarter-hour extends the hour text instead of having a text of its own: 11 and 15 give "11:15
// am" or "1115", and hour 0 reads as 12 in the 12-hour style. The message is that of the deepest
// level reported.
TEST(Tracker, PanelTextsInBothHourStyles) {
    struct t_case {
        const char* name;
        bool twenty_four;
        int depth;  // deepest level reported, -1 none
        t_block_key key;
        t_centre_blk_data want;
    };
    const std::vector<t_case> cases = {
        {"nothing painted", false, -1, {}, {"", "", "", "", ""}},
        {"years only", false, level_yr, {2024}, {"", "", "", "2024", "m-yr"}},
        {"months", false, level_mth, {2024, 3}, {"", "", "Mar", "2024", "m-mth"}},
        {"days", false, level_day, {2024, 3, 23}, {"", "Sat 23", "Mar", "2024", "m-day"}},
        {"hour, 12-hour style", false, level_hr, {2024, 3, 23, 11},
         {"11 am", "Sat 23", "Mar", "2024", "m-hr"}},
        {"hour, 24-hour style", true, level_hr, {2024, 3, 23, 11},
         {"1100", "Sat 23", "Mar", "2024", "m-hr"}},
        {"afternoon hour, 12-hour style", false, level_hr, {2024, 3, 23, 15},
         {"3 pm", "Sat 23", "Mar", "2024", "m-hr"}},
        {"quarter-hour, 12-hour style", false, level_qtr_hr, {2024, 3, 23, 11, 15},
         {"11:15 am", "Sat 23", "Mar", "2024", "m-qtr"}},
        {"quarter-hour, 24-hour style", true, level_qtr_hr, {2024, 3, 23, 11, 15},
         {"1115", "Sat 23", "Mar", "2024", "m-qtr"}},
        {"midnight quarter-hour, 12-hour style", false, level_qtr_hr, {2025, 1, 1, 0, 45},
         {"12:45 am", "Wed 1", "Jan", "2025", "m-qtr"}},
    };
    const char* const messes[5] = {"m-yr", "m-mth", "m-day", "m-hr", "m-qtr"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hour_style style(c.twenty_four);
        t_block_key key;
        t_vis_block_processor t(10, 10, key);
        // Key fields omitted from a case are -1, but they never reach a setter because depth stops
        // the reports above them.
        const int values[5] = {c.key.yr, c.key.mth, c.key.day, c.key.hr, c.key.qtr_hr};
        // Reports run from the year down and sit exactly on the reference point, so each one wins
        // at distance 0.
        if (c.depth >= level_yr) t.set_yr(messes[0], values[0], 10, 10);
        if (c.depth >= level_mth) t.set_mth(messes[1], values[1], 10, 10);
        if (c.depth >= level_day) t.set_day(messes[2], values[2], 10, 10);
        if (c.depth >= level_hr) t.set_hr(messes[3], values[3], 10, 10);
        if (c.depth >= level_qtr_hr) t.set_qtr_hr(messes[4], values[4], 10, 10);
        const t_centre_blk_data d = t.disp_centre_blk_data();
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(d.hour, c.want.hour);
        EXPECT_EQ(d.day, c.want.day);
        EXPECT_EQ(d.month, c.want.month);
        EXPECT_EQ(d.year, c.want.year);
        EXPECT_EQ(d.message, c.want.message);
    }
}

// An empty message at the deepest level is an answer in itself; the month's note must not show
// through in its place.
TEST(Tracker, EditLineShowsTheDeepestLevelsMessageEvenWhenEmpty) {
    t_block_key key;
    t_vis_block_processor t(0, 0, key);
    t.set_yr("year note", 2024, 0, 0);
    t.set_mth("month note", 5, 0, 0);
    t.set_day("", 7, 0, 0);
    EXPECT_EQ(t.disp_centre_blk_data().message, "");
}

// The weekday needs a date that exists. Without one, the day text falls back to the bare number,
// while month, year and hour are still shown.
TEST(Tracker, ImpossibleDateShowsTheDayNumberAlone) {
    struct t_case {
        t_block_key key;
        std::string want_day;
        std::string want_month;
    };
    const std::vector<t_case> cases = {
        {{2024, 9, 31}, "31", "Sep"},
        {{2023, 2, 29}, "29", "Feb"},
        {{2024, 2, 30}, "30", "Feb"},
        {{2024, 2, 29}, "Thu 29", "Feb"},  // a real leap day keeps its weekday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want_day);
        hour_style style(false);
        t_block_key key;
        t_vis_block_processor t(0, 0, key);
        t.set_yr("", c.key.yr, 0, 0);
        t.set_mth("", c.key.mth, 0, 0);
        t.set_day("d", c.key.day, 0, 0);
        // The hour goes one level below the impossible day, to show that its text survives. Its
        // empty message also replaces the day's "d".
        t.set_hr("", 9, 0, 0);
        t_centre_blk_data d;
        ASSERT_NO_THROW(d = t.disp_centre_blk_data());
        EXPECT_EQ(d.day, c.want_day);
        EXPECT_EQ(d.month, c.want_month);
        EXPECT_EQ(d.year, std::to_string(c.key.yr));
        EXPECT_EQ(d.hour, "9 am");
        EXPECT_EQ(d.message, "");
    }
}

}  // namespace

namespace {

// Both rows end with the same key, 30 September 2027, so the key alone cannot tell them apart. The
// setters therefore also take the full key of the reported block: in the second row the nearest
// month is September, but the nearest day belongs to May.
TEST(TrackerOneBlock, KeyJoinedFromTwoMonthsIsNotOneBlock) {
    struct row {
        const char* name;
        t_block_key month;
        t_block_key day;
        bool one_block;
    };
    const row rows[] = {
        {"the day lies in the nearest month", {2027, 9, -1, -1, -1}, {2027, 9, 30, -1, -1}, true},
        {"the day lies in another month", {2027, 9, -1, -1, -1}, {2027, 5, 30, -1, -1}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        t_block_key centre = no_block_key;
        t_vis_block_processor tracker(100, 100, centre);
        tracker.set_yr("", 2027, 100, 100, {2027, -1, -1, -1, -1});
        tracker.set_mth("", r.month.mth, 100, 90, r.month);
        tracker.set_day("", r.day.day, 100, 105, r.day);
        EXPECT_EQ(centre, (t_block_key{2027, 9, 30, -1, -1}));
        EXPECT_EQ(tracker.centre_is_one_block(), r.one_block);
        // The deepest level's own block, which a move from the centre starts from.
        EXPECT_EQ(tracker.nearest_block(), r.day);
    }
    // With no reports there is no block at all, which counts as not being one block.
    t_block_key centre = no_block_key;
    t_vis_block_processor empty(100, 100, centre);
    EXPECT_FALSE(empty.centre_is_one_block());
    EXPECT_EQ(empty.nearest_block(), no_block_key);
}

}  // namespace
