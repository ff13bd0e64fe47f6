/*
 * Checks edit_line_wanted against a fixed moment, noon on 15 June 2030, so the answers do not
 * depend on the real clock. Each row changes what can turn the answer: when the block starts,
 * whether its date exists, whether the key is one block, and the view's width and height.
 */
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

}  // namespace
