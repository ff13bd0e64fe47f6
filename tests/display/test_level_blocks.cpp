/*
 * Tests the arithmetic that places blocks and decides which are shown, first as plain functions
 * and then through the block classes built on them. The tables cover a cell's rectangle inside its
 * parent, the cells a month fills in its week grid, the panel and size tests of visibility, and
 * the thresholds per level. The BlockContext tests then build single blocks from a cell index and
 * the parent's rectangle, and check that they take over that geometry, derive their keys from the
 * index and read the panel and top-level size from their pass context.
 */
#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/block.h"
#include "display/level_blocks.h"
#include "messages/mess_list.h"
#include "model/block_mover.h"
#include "platform/canvas.h"

namespace {

// A pass context over a small image, for building blocks outside a pass.
class BlockContext : public testing::Test {
protected:
    BlockContext() : image(632, 341, QImage::Format_RGB32), painter(&image), cv(painter) {}

    // The box is 2 px smaller than the panel each way. The top-level size is set separately from
    // any block's rectangle, so a test can make the two disagree and see which one a block reads.
    t_pass_context make(int panel_w, int panel_h, double top_x, double top_y) {
        t_pass_context context{t_paint_env{cv, settings, panel_w, panel_h}, messages, panel_w - 2,
                           panel_h - 2};
        context.top_size_x = top_x;
        context.top_size_y = top_y;
        return context;
    }

    // The order of these three matters: the painter draws on the image and the canvas wraps the
    // painter, so they must be built in this order, and the reverse order of destruction ends the
    // painter before its image goes.
    QImage image;
    QPainter painter;
    platform::t_canvas cv;
    t_display_settings settings;
    t_mess_list messages;
};

TEST(CellGeometry, ParentOfThousandSquareWithTwoByTwoGrid) {
    struct t_case {
        int index;
        double x;
        double y;
    };
    // Worked for a 1000 x 1000 parent: the title takes 200 and a gap is 16. Three gaps across
    // leave (1000 - 48) / 2 = 476 per column; the title and four gaps down leave (1000 - 200 - 64)
    // / 2 = 368 per row. The second column starts at 16 + 476 + 16 = 508, the first row at 200 +
    // 32 = 232 and the second at 232 + 368 + 16 = 616. Indexes run along a row first, so 1 is top
    // right and 2 bottom left.
    const std::vector<t_case> cases = {{0, 16, 232}, {1, 508, 232}, {2, 16, 616}, {3, 508, 616}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const t_cell_geometry g = cell_geometry(0, 0, 1000, 1000, 2, 2, c.index);
        EXPECT_DOUBLE_EQ(g.title_h, 200);
        EXPECT_DOUBLE_EQ(g.gap_x, 16);
        EXPECT_DOUBLE_EQ(g.gap_y, 16);
        EXPECT_DOUBLE_EQ(g.size_x, 476);
        EXPECT_DOUBLE_EQ(g.size_y, 368);
        EXPECT_DOUBLE_EQ(g.pos_x, c.x);
        EXPECT_DOUBLE_EQ(g.pos_y, c.y);
    }
}

TEST(CellGeometry, EveryGridOfTheTreeFitsItsParentExactly) {
    struct t_case {
        int cols;
        int rows;
    };
    // Years, months, week grids, hours, quarter-hours; an offset, non-square parent.
    const std::vector<t_case> grids = {{2, 2}, {4, 3}, {7, 6}, {6, 4}, {2, 2}};
    // A negative, fractional corner and unequal sides show up a formula that forgets the parent's
    // position or mixes up width and height, which a square at the origin would hide.
    const double x = -37.25, y = 120.5, w = 813, h = 517;
    for (const auto& grid : grids) {
        SCOPED_TRACE(grid.cols * 100 + grid.rows);
        const int last = grid.cols * grid.rows - 1;
        const t_cell_geometry first = cell_geometry(x, y, w, h, grid.cols, grid.rows, 0);
        const t_cell_geometry end = cell_geometry(x, y, w, h, grid.cols, grid.rows, last);
        // One gap at each side, the title band and two gaps above the first row, one below.
        EXPECT_DOUBLE_EQ(first.pos_x, x + w * 0.016);
        EXPECT_DOUBLE_EQ(first.pos_y, y + h * 0.2 + 2 * h * 0.016);
        // The far edges are sums of several rounded terms, so they are compared within 1e-9, while
        // positions reached by the same formula must match to the last few bits.
        EXPECT_NEAR(end.pos_x + end.size_x + end.gap_x, x + w, 1e-9);
        EXPECT_NEAR(end.pos_y + end.size_y + end.gap_y, y + h, 1e-9);
        // Neighbours are one gap apart, row by row.
        const t_cell_geometry right = cell_geometry(x, y, w, h, grid.cols, grid.rows, 1);
        // Index cols is the first cell of the second row, straight below cell 0; each grid here
        // has at least two rows and two columns, so both neighbours exist.
        const t_cell_geometry below = cell_geometry(x, y, w, h, grid.cols, grid.rows, grid.cols);
        EXPECT_NEAR(right.pos_x - (first.pos_x + first.size_x), w * 0.016, 1e-9);
        EXPECT_DOUBLE_EQ(right.pos_y, first.pos_y);
        EXPECT_NEAR(below.pos_y - (first.pos_y + first.size_y), h * 0.016, 1e-9);
        EXPECT_DOUBLE_EQ(below.pos_x, first.pos_x);
    }
}

TEST(MonthGrid, FirstColumnAndLastCell) {
    struct t_case {
        int yr;
        int mth;
        unsigned first_col;
        unsigned last_cell;
    };
    // last_cell is the first column plus the days less one: July 2023 gives 6 + 31 - 1 = 36, and
    // 36 / 7 = 5 is the sixth row counted from 0. The columns hold for weeks that start on Sunday.
    const std::vector<t_case> cases = {
        {2023, 10, 0, 30},  // starts on a Sunday: no blank cell before the 1st
        {2023, 7, 6, 36},   // 31 days from a Saturday: the sixth row is needed
        {2015, 2, 0, 27},   // 28 days from a Sunday: exactly four rows
        {2000, 2, 2, 30},   // divisible by 400: 29 days, from a Tuesday
        {2100, 2, 1, 28},   // divisible by 100 only: 28 days, from a Monday
        {2024, 2, 4, 32},   // divisible by 4: 29 days, from a Thursday
        {2023, 2, 3, 30},   // 28 days, from a Wednesday
        {2024, 9, 0, 29},   // 30 days from a Sunday
        {2024, 12, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yr * 100 + c.mth);
        // 99 lies outside the 42 cells of the grid, so a result that was never written cannot pass
        // for a right one.
        unsigned first_col = 99, last_cell = 99;
        get_mth_grid(c.yr, c.mth, first_col, last_cell);
        EXPECT_EQ(first_col, c.first_col);
        EXPECT_EQ(last_cell, c.last_cell);
    }
}

TEST(Visibility, PanelEdgesAndThreshold) {
    struct t_case {
        const char* name;
        double pos_x, pos_y, size_x, size_y;
        double top_x, top_y;
        bool want;
    };
    // Panel 634 x 343, threshold 500.
    const std::vector<t_case> cases = {
        {"inside", 100, 100, 50, 50, 500, 500, true},
        {"left edge on the right border", 634, 100, 50, 50, 500, 500, true},
        {"just beyond the right border", 634.001, 100, 50, 50, 500, 500, false},
        {"top edge on the bottom border", 100, 343, 50, 50, 500, 500, true},
        {"just beyond the bottom border", 100, 343.001, 50, 50, 500, 500, false},
        {"right edge on the left border", -50, 100, 50, 50, 500, 500, true},
        {"just beyond the left border", -50.001, 100, 50, 50, 500, 500, false},
        {"bottom edge on the top border", 100, -50, 50, 50, 500, 500, true},
        {"just beyond the top border", 100, -50.001, 50, 50, 500, 500, false},
        {"straddling the right edge", 600, 100, 100, 50, 500, 500, true},
        {"straddling the top left corner", -25, -25, 50, 50, 500, 500, true},
        {"larger than the panel", -1000, -1000, 5000, 5000, 500, 500, true},
        {"top width exactly the threshold", 100, 100, 50, 50, 500, 10, true},
        {"top height exactly the threshold", 100, 100, 50, 50, 10, 500, true},
        {"top just below the threshold", 100, 100, 50, 50, 499.999, 499.999, false},
        {"below the threshold and off the panel", 700, 100, 50, 50, 10, 10, false},
        {"position not a number", std::nan(""), 100, 50, 50, 500, 500, false},
        {"size not a number", 100, 100, 50, std::nan(""), 500, 500, false},
    };
    // Borders count as visible on all four sides: a block at x -50 and 50 wide ends at 0 and is
    // shown, at -50.001 it is not. One side of the top-level block reaching the threshold is
    // enough. Comparisons with a NaN are false, so visibility has to be stated as conditions that
    // must hold; asking whether a block is beyond an edge would let the NaN rows through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect_visible(c.pos_x, c.pos_y, c.size_x, c.size_y, 634, 343, c.top_x, c.top_y,
                               500),
                  c.want);
    }
}

TEST(Thresholds, LevelSizeScaledByTheMessagesFont) {
    struct t_case {
        t_level level;
        int font_size;
        double want;
    };
    // The level's size applies to font size 9 and grows in proportion: days at 12 need 4800 * 12 /
    // 9 = 6400, and quarter-hours at 18 need twice 95000.
    const std::vector<t_case> cases = {
        {level_yr, 9, 175},          {level_mth, 9, 500},   {level_day, 9, 4800},
        {level_hr, 9, 26600},        {level_qtr_hr, 9, 95000}, {level_yr, 18, 350},
        {level_mth, 12, 500.0 * 12 / 9}, {level_day, 12, 6400}, {level_hr, 5, 26600.0 * 5 / 9},
        {level_qtr_hr, 18, 190000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.font_size);
        EXPECT_DOUBLE_EQ(level_threshold(c.level, c.font_size), c.want);
        // A top-level block of exactly the threshold shows the level, a hair less does not.
        const double t = level_threshold(c.level, c.font_size);
        // The top height is 0, so the width alone decides. The factor 1 - 1e-12 is far coarser
        // than the precision of a double, so the product really is below t and not rounded back to
        // it.
        EXPECT_TRUE(rect_visible(10, 10, 1, 1, 100, 100, t, 0, t));
        EXPECT_FALSE(rect_visible(10, 10, 1, 1, 100, 100, t * (1 - 1e-12), 0, t));
    }
}

TEST_F(BlockContext, BlockTakesItsCellAndTestsThePanelOfItsPass) {
    t_pass_context context = make(634, 343, 1000, 1000);
    const t_cell_geometry g = cell_geometry(0, 0, 1000, 1000, 2, 2, 1);
    const t_yr_block b(context, 1, 2024, 0, 0, 1000, 1000, 2, 2);
    EXPECT_DOUBLE_EQ(b.get_pos_x(), g.pos_x);
    EXPECT_DOUBLE_EQ(b.get_pos_y(), g.pos_y);
    EXPECT_DOUBLE_EQ(b.get_size_x(), g.size_x);
    EXPECT_DOUBLE_EQ(b.get_size_y(), g.size_y);
    // This is the title band of the parent, a fifth of its 1000, which the cell was placed under;
    // a fifth of the block's own height of 368 would be 73.6.
    EXPECT_DOUBLE_EQ(b.get_title_h(), 200);
    EXPECT_EQ(b.key(), (t_block_key{2024, -1, -1, -1, -1}));
    // Cell 1 starts at x 508, beyond a 500 px wide panel but on a 508 px wide one.
    EXPECT_TRUE(b.block_visible(175));
    t_pass_context narrow = make(500, 343, 1000, 1000);
    EXPECT_FALSE(t_yr_block(narrow, 1, 2024, 0, 0, 1000, 1000, 2, 2).block_visible(175));
    t_pass_context touching = make(508, 343, 1000, 1000);
    EXPECT_TRUE(t_yr_block(touching, 1, 2024, 0, 0, 1000, 1000, 2, 2).block_visible(175));
    // The size test reads the pass's top-level size, not the block's own.
    t_pass_context small_top = make(634, 343, 174, 174);
    // Cell 0 starts at (16, 232), well inside the panel, so only the size test can turn it down:
    // 174 is under 175 although the parent's rectangle is 1000 wide.
    EXPECT_FALSE(t_yr_block(small_top, 0, 2024, 0, 0, 1000, 1000, 2, 2).block_visible(175));
}

TEST_F(BlockContext, ChildrenTakeTheirKeyFieldsFromParentAndCell) {
    t_pass_context context = make(634, 343, 1000, 1000);
    // Cells count from 0 and months from 1, so cell 11 is December. Hours use the index as it is,
    // and quarter-hours multiply it by 15, which makes cell 3 minute 45.
    EXPECT_EQ(t_mth_block(context, 11, 2024, 0, 0, 100, 100, 4, 3).key(),
              (t_block_key{2024, 12, -1, -1, -1}));
    EXPECT_EQ(t_hr_block(context, 23, 2024, 2, 29, 0, 0, 100, 100, 6, 4).key(),
              (t_block_key{2024, 2, 29, 23, -1}));
    EXPECT_EQ(t_qtr_hr_block(context, 3, 2024, 2, 29, 23, 0, 0, 100, 100, 2, 2).key(),
              (t_block_key{2024, 2, 29, 23, 45}));
    // A day cell learns its day from the month's grid only when it is displayed.
    EXPECT_EQ(t_day_block(context, 5, 2024, 2, 0, 0, 100, 100, 7, 6).key(),
              (t_block_key{2024, 2, -1, -1, -1}));
}

TEST_F(BlockContext, NoMoreOnlyForTheLastCellOfTheGrid) {
    t_pass_context context = make(634, 343, 1000, 1000);
    struct t_case {
        int cols, rows, index;
        bool want;
    };
    // The last cell is cols * rows - 1, whatever the cells hold: 36 in a 7 x 6 grid is not the
    // last, even though a month can end there, and 41 is.
    const std::vector<t_case> cases = {{2, 2, 2, false}, {2, 2, 3, true}, {4, 3, 10, false},
                                       {4, 3, 11, true}, {7, 6, 36, false}, {7, 6, 41, true},
                                       {6, 4, 23, true}, {6, 4, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cols * 1000 + c.index);
        // A year block serves for every grid shape, because the answer depends on the index and
        // the grid passed in and not on the level.
        EXPECT_EQ(t_yr_block(context, c.index, 2024, 0, 0, 100, 100, c.cols, c.rows).no_more(),
                  c.want);
    }
}

}  // namespace
