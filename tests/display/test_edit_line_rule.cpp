#include <gtest/gtest.h>

#include "display/vis_block_processor.h"
#include "model/block_key.h"
#include "model/block_mover.h"

namespace {

TEST(EditLineRule, OnlyForOneRealFutureBlockInAViewLargerThanAYear) {
    const t_date_time now = encode_date(2030, 6, 15) + encode_time(12, 0);
    // The size limit is exclusive and one axis is enough: exactly level_size[level_yr] both ways
    // is refused, one unit more on either axis passes.
    const double big = level_size[level_yr] + 1;
    const double year = level_size[level_yr];
    struct t_case {
        const char* name;
        t_block_key key;
        bool one_block;
        double size_x, size_y;
        bool wanted;
    };
    const t_case cases[] = {
        {"future day", {2030, 6, 16, -1, -1}, true, big, big, true},
        {"future year", {2031, -1, -1, -1, -1}, true, big, big, true},
        {"past day", {2030, 6, 14, -1, -1}, true, big, big, false},
        {"the quarter hour of now has begun", {2030, 6, 15, 12, 0}, true, big, big, false},
        {"the next quarter hour", {2030, 6, 15, 12, 15}, true, big, big, true},
        {"joined from two blocks", {2030, 6, 16, -1, -1}, false, big, big, false},
        {"no block", no_block_key, true, big, big, false},
        {"not a real date", {2030, 2, 30, -1, -1}, true, big, big, false},
        {"at year size", {2031, -1, -1, -1, -1}, true, year, year, false},
        {"wider than a year", {2031, -1, -1, -1, -1}, true, big, year, true},
        {"taller than a year", {2031, -1, -1, -1, -1}, true, year, big, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edit_line_wanted(c.key, c.one_block, now, c.size_x, c.size_y), c.wanted) << c.name;
}

// With the blocks under way offered too, every block that holds the present moment takes a
// message, up to the last instant before its end; a block that has ended still takes none.
TEST(EditLineRule, BlocksUnderWayOnlyWhereAskedFor) {
    const t_date_time now = encode_date(2030, 12, 31) + encode_time(23, 59, 59, 999);
    const double big = level_size[level_yr] + 1;
    const struct {
        const char* name;
        t_block_key key;
        bool wanted_under_way;
    } cases[] = {
        {"the year of now", {2030, -1, -1, -1, -1}, true},
        {"the month of now", {2030, 12, -1, -1, -1}, true},
        {"today", {2030, 12, 31, -1, -1}, true},
        {"the hour of now", {2030, 12, 31, 23, -1}, true},
        {"the quarter-hour of now", {2030, 12, 31, 23, 45}, true},
        {"the quarter-hour before", {2030, 12, 31, 23, 30}, false},
        {"yesterday", {2030, 12, 30, -1, -1}, false},
        {"last month", {2030, 11, -1, -1, -1}, false},
        {"tomorrow", {2031, 1, 1, -1, -1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edit_line_wanted(c.key, true, now, big, big, true), c.wanted_under_way) << c.name;
        // Without the option only what is still to come.
        EXPECT_EQ(edit_line_wanted(c.key, true, now, big, big, false), c.key.yr == 2031) << c.name;
        // A centre joined from two blocks stays without the line either way.
        EXPECT_FALSE(edit_line_wanted(c.key, false, now, big, big, true)) << c.name;
    }
    // The moment a block ends it is no longer under way.
    const t_date_time midnight = encode_date(2031, 1, 1);
    EXPECT_FALSE(edit_line_wanted({2030, 12, 31, -1, -1}, true, midnight, big, big, true));
    EXPECT_FALSE(edit_line_wanted({2030, 12, 31, 23, 45}, true, midnight, big, big, true));
    EXPECT_TRUE(edit_line_wanted({2031, 1, 1, 0, 0}, true, midnight, big, big, true));
}

}  // namespace
