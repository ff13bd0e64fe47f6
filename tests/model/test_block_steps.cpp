/*
 * Checks moving between calendar blocks: sideways with block_after, up with parent_block and down
 * with child_blocks. The deepest set field of a key decides the unit, so the same call steps by
 * years, months, days, hours or quarter-hours. A result that does not exist comes back as
 * no_block_key or an empty list, not as an exception. The last test ties the functions together by
 * walking through each list of children with block_after.
 */
#include <vector>

#include <gtest/gtest.h>

#include "model/block_steps.h"

namespace {

// The count is signed and measured in blocks of the key's own level: 6 on an hour key means six
// hours, so hour 20 on 30 June leads to hour 2 on 1 July. A count of 0 returns the key itself.
struct step_case {
    t_block_key from;
    int count;
    t_block_key to;
};

// Every level, each across the edges a step can cross: a day, a month, February in a leap year
// and in another, a year; backwards and forwards.
TEST(BlockSteps, AlongALevelAcrossItsEdges) {
    const step_case cases[] = {
        // years
        {{2026, -1, -1, -1, -1}, 1, {2027, -1, -1, -1, -1}},
        {{2026, -1, -1, -1, -1}, -2, {2024, -1, -1, -1, -1}},
        // months, and a row of the year's 4 x 3 grid
        {{2026, 12, -1, -1, -1}, 1, {2027, 1, -1, -1, -1}},
        {{2027, 1, -1, -1, -1}, -1, {2026, 12, -1, -1, -1}},
        {{2026, 10, -1, -1, -1}, 4, {2027, 2, -1, -1, -1}},
        {{2027, 2, -1, -1, -1}, -4, {2026, 10, -1, -1, -1}},
        // days, and a week
        {{2026, 12, 31, -1, -1}, 1, {2027, 1, 1, -1, -1}},
        {{2027, 1, 1, -1, -1}, -1, {2026, 12, 31, -1, -1}},
        {{2027, 2, 28, -1, -1}, 1, {2027, 3, 1, -1, -1}},
        {{2028, 2, 28, -1, -1}, 1, {2028, 2, 29, -1, -1}},
        {{2028, 3, 1, -1, -1}, -1, {2028, 2, 29, -1, -1}},
        {{2026, 12, 28, -1, -1}, 7, {2027, 1, 4, -1, -1}},
        {{2027, 1, 4, -1, -1}, -7, {2026, 12, 28, -1, -1}},
        {{2026, 1, 31, -1, -1}, 7, {2026, 2, 7, -1, -1}},
        // hours, and a row of the day's 6 x 4 grid
        {{2026, 12, 31, 23, -1}, 1, {2027, 1, 1, 0, -1}},
        {{2027, 1, 1, 0, -1}, -1, {2026, 12, 31, 23, -1}},
        {{2026, 6, 30, 20, -1}, 6, {2026, 7, 1, 2, -1}},
        {{2026, 7, 1, 2, -1}, -6, {2026, 6, 30, 20, -1}},
        // quarter-hours, and a row of the hour's 2 x 2 grid
        {{2026, 12, 31, 23, 45}, 1, {2027, 1, 1, 0, 0}},
        {{2027, 1, 1, 0, 0}, -1, {2026, 12, 31, 23, 45}},
        {{2026, 3, 31, 23, 30}, 2, {2026, 4, 1, 0, 0}},
        {{2026, 4, 1, 0, 15}, -2, {2026, 3, 31, 23, 45}},
        {{2026, 5, 5, 10, 15}, 0, {2026, 5, 5, 10, 15}},
    };
    for (const auto& c : cases) {
        const t_block_key got = block_after(c.from, c.count);
        EXPECT_EQ(got, c.to) << c.from.yr << "-" << c.from.mth << "-" << c.from.day << " "
                             << c.from.hr << ":" << c.from.qtr_hr << " by " << c.count;
    }
}

// A starting key must be real even if the step would lead to a real date: 30 February plus one day
// gives no block, not a day in March.
TEST(BlockSteps, NoStepFromOrToABlockThatIsNoDate) {
    EXPECT_EQ(block_after(no_block_key, 1), no_block_key);
    EXPECT_EQ(block_after({2026, 2, 30, -1, -1}, 1), no_block_key);
    EXPECT_EQ(block_after({2026, 13, -1, -1, -1}, -1), no_block_key);
    // Beyond the calendar's last year, and far beyond any view.
    EXPECT_EQ(block_after({9999, 12, 31, 23, 45}, 1), no_block_key);
    // Two billion days are over five million years, so the count has to be handled without
    // overflow before the year can be found too large.
    EXPECT_EQ(block_after({2026, 1, 1, -1, -1}, 2000000000), no_block_key);
    EXPECT_EQ(parent_block(no_block_key), no_block_key);
    EXPECT_TRUE(child_blocks({2026, 2, 29, -1, -1}).empty());
}

// A parent is the key with its deepest field unset, so a year has none. Children come in calendar
// order and their number follows the calendar: 29 for February 2028, 28 for February 2027.
TEST(BlockSteps, ParentsAndChildren) {
    const struct {
        t_block_key key;
        t_block_key parent;
        std::size_t children;
        t_block_key first_child;
        t_block_key last_child;
    } cases[] = {
        {{2027, -1, -1, -1, -1}, no_block_key, 12, {2027, 1, -1, -1, -1}, {2027, 12, -1, -1, -1}},
        {{2028, 2, -1, -1, -1}, {2028, -1, -1, -1, -1}, 29, {2028, 2, 1, -1, -1}, {2028, 2, 29, -1, -1}},
        {{2027, 2, -1, -1, -1}, {2027, -1, -1, -1, -1}, 28, {2027, 2, 1, -1, -1}, {2027, 2, 28, -1, -1}},
        {{2027, 4, 9, -1, -1}, {2027, 4, -1, -1, -1}, 24, {2027, 4, 9, 0, -1}, {2027, 4, 9, 23, -1}},
        {{2027, 4, 9, 13, -1}, {2027, 4, 9, -1, -1}, 4, {2027, 4, 9, 13, 0}, {2027, 4, 9, 13, 45}},
        {{2027, 4, 9, 13, 30}, {2027, 4, 9, 13, -1}, 0, no_block_key, no_block_key},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parent_block(c.key), c.parent);
        const std::vector<t_block_key> children = child_blocks(c.key);
        ASSERT_EQ(children.size(), c.children);
        // A quarter-hour has no children, and front() or back() on an empty vector is undefined.
        if (children.empty()) continue;
        EXPECT_EQ(children.front(), c.first_child);
        EXPECT_EQ(children.back(), c.last_child);
        // Each child must be one step after the one before, which rules out gaps, repeats and
        // wrong order between the two ends.
        for (std::size_t i = 1; i < children.size(); ++i)
            EXPECT_EQ(block_after(children[i - 1], 1), children[i]);
    }
}

}  // namespace
