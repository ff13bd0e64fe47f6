#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/block_geometry.h"
#include "display/centred_view.h"
#include "display/level_blocks.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

using test_support::fixed_clock;

std::string text(const t_block_key& k) {
    return std::to_string(k.yr) + "-" + std::to_string(k.mth) + "-" + std::to_string(k.day) +
           " " + std::to_string(k.hr) + ":" + std::to_string(k.qtr_hr);
}

// The key one level up; a year's parent is the top-level block, no_block_key.
t_block_key parent_of(t_block_key k) {
    switch (key_level(k)) {
        case level_qtr_hr: k.qtr_hr = -1; break;
        case level_hr: k.hr = -1; break;
        case level_day: k.day = -1; break;
        case level_mth: k.mth = -1; break;
        default: k.yr = -1; break;
    }
    return k;
}

// Blocks at every level of the four years from 2024: the first and last cells of each grid,
// months that start on a Sunday (September and December 2024) or end in the last used cell of
// the week grid (March 2025 starts on a Saturday), the 29th of February, the year edges.
const std::vector<t_block_key> keys = {
    {2024, -1, -1, -1, -1},     {2025, -1, -1, -1, -1},     {2026, -1, -1, -1, -1},
    {2027, -1, -1, -1, -1},     {2024, 1, -1, -1, -1},      {2024, 12, -1, -1, -1},
    {2026, 4, -1, -1, -1},      {2027, 9, -1, -1, -1},      {2024, 9, 1, -1, -1},
    {2024, 12, 1, -1, -1},      {2024, 12, 31, -1, -1},     {2024, 2, 29, -1, -1},
    {2025, 3, 1, -1, -1},       {2025, 3, 31, -1, -1},      {2024, 6, 1, -1, -1},
    {2024, 6, 30, -1, -1},      {2027, 12, 31, -1, -1},     {2024, 1, 1, -1, -1},
    {2024, 2, 29, 0, -1},       {2024, 2, 29, 23, -1},      {2025, 3, 31, 5, -1},
    {2026, 7, 4, 18, -1},       {2024, 1, 1, 0, 0},         {2027, 12, 31, 23, 45},
    {2024, 2, 29, 11, 30},      {2024, 9, 1, 0, 15},        {2025, 3, 31, 12, 45},
    {2026, 12, 31, 23, 0},
};

// Keys that name no block of the picture whose years start with 2024.
const std::vector<t_block_key> no_blocks = {
    no_block_key,
    {2023, -1, -1, -1, -1},   // before the first year
    {2028, -1, -1, -1, -1},   // after the fourth
    {2024, 0, -1, -1, -1},    {2024, 13, -1, -1, -1},  {2025, 2, 29, -1, -1},
    {2024, 2, 30, -1, -1},    {2024, 4, 31, -1, -1},   {2024, 4, 0, -1, -1},
    {2024, 4, 1, 24, -1},     {2024, 4, 1, -2, -1},    {2024, 4, 1, 3, 10},
    {2024, 4, 1, 3, 60},      {2024, 4, 1, 3, -15},
    {2024, -1, 5, -1, -1},    // a day without its month
    {-1, 3, -1, -1, -1},      {2024, 3, 1, -1, 15},
};

class BlockGeometry : public testing::Test {
protected:
    BlockGeometry()
        : clock({2024, 6, 15, 10, 20, 30, 0}),
          image(box_w, box_h, QImage::Format_RGB32),
          painter(&image),
          cv(painter),
          context{t_paint_env{cv, settings, box_w + 2, box_h + 2}, messages, box_w, box_h} {}

    // The rectangle that the level block of the key's level takes when its parent lies at
    // `parent`: the block classes of the pass work it out themselves from their cell.
    t_block_rect level_block_rect(const t_block_key& k, const t_block_rect& p) {
        const double x = p.x, y = p.y, w = p.w, h = p.h;
        const auto of = [](const t_block& b) {
            return t_block_rect{b.get_pos_x(), b.get_pos_y(), b.get_size_x(), b.get_size_y()};
        };
        const auto grid = [](t_level l) { return level_grid[l]; };
        switch (key_level(k)) {
            case level_yr:
                return of(t_yr_block(context, k.yr - 2024, k.yr, x, y, w, h, grid(level_yr).cols,
                                     grid(level_yr).rows));
            case level_mth:
                return of(t_mth_block(context, k.mth - 1, k.yr, x, y, w, h, grid(level_mth).cols,
                                      grid(level_mth).rows));
            case level_day: {
                unsigned first_col = 0, last_cell = 0;
                get_mth_grid(k.yr, k.mth, first_col, last_cell);
                return of(t_day_block(context, static_cast<int>(first_col) + k.day - 1, k.yr, k.mth,
                                      x, y, w, h, grid(level_day).cols, grid(level_day).rows));
            }
            case level_hr:
                return of(t_hr_block(context, k.hr, k.yr, k.mth, k.day, x, y, w, h,
                                     grid(level_hr).cols, grid(level_hr).rows));
            default:
                return of(t_qtr_hr_block(context, k.qtr_hr / 15, k.yr, k.mth, k.day, k.hr, x, y, w,
                                         h, grid(level_qtr_hr).cols, grid(level_qtr_hr).rows));
        }
    }

    // One repaint of an area of w x h with the mover's view, as the paint handler runs it.
    t_pass_result repaint(t_block_mover& mover, int w, int h) {
        QImage area(w, h, QImage::Format_RGB32);
        area.fill(Qt::white);
        QPainter p(&area);
        platform::t_canvas c(p);
        mover.set_centre(w / 2, h / 2);
        t_pass_context pass{t_paint_env{c, settings, w + 2, h + 2}, messages, w, h};
        t_top_level_block top(pass, mover.get_pos_x(), mover.get_pos_y(), mover.get_size_x(),
                              mover.get_size_y());
        return top.display();
    }

    static constexpr int box_w = 632;
    static constexpr int box_h = 341;
    fixed_clock clock;
    QImage image;
    QPainter painter;
    platform::t_canvas cv;
    t_display_settings settings;
    t_mess_list messages;
    t_pass_context context;
};

TEST(LevelGrid, HoldsTheGridOfEveryLevel) {
    struct t_case {
        t_level level;
        int cols;
        int rows;
    };
    const t_case cases[] = {{level_yr, 2, 2},
                            {level_mth, 4, 3},
                            {level_day, 7, 6},
                            {level_hr, 6, 4},
                            {level_qtr_hr, 2, 2}};
    for (const t_case& c : cases) {
        EXPECT_EQ(level_grid[c.level].cols, c.cols) << c.level;
        EXPECT_EQ(level_grid[c.level].rows, c.rows) << c.level;
    }
}

// Each block lies exactly where its level's block class puts it inside its parent, for an
// offset, non-square top-level block, so that the whole walk matches the pass bit for bit.
TEST_F(BlockGeometry, BlockRectIsWhereTheLevelBlocksLie) {
    const t_block_rect top{-1234.375, 56.5, 95000, 61000.25};
    for (const t_block_key& k : keys) {
        SCOPED_TRACE(text(k));
        const t_block_key up = parent_of(k);
        const std::optional<t_block_rect> parent =
            up == no_block_key ? top : block_rect(up, top, 2024);
        ASSERT_TRUE(parent);
        const std::optional<t_block_rect> r = block_rect(k, top, 2024);
        ASSERT_TRUE(r);
        const t_block_rect want = level_block_rect(k, *parent);
        EXPECT_EQ(r->x, want.x);
        EXPECT_EQ(r->y, want.y);
        EXPECT_EQ(r->w, want.w);
        EXPECT_EQ(r->h, want.h);
    }
}

// The block under a point is the block whose rectangle holds it: its corners and its middle,
// each looked for down to the block's own level, down to the level above (its parent), and down
// to the finest (a block inside it); a point just past its right or bottom edge lies in a gap.
TEST_F(BlockGeometry, TheBlockAtAPointIsTheOneWhoseRectangleHoldsIt) {
    const t_block_rect top{-1234.375, 56.5, 95000, 61000.25};
    for (const t_block_key& k : keys) {
        SCOPED_TRACE(text(k));
        const t_block_rect r = block_rect(k, top, 2024).value();
        const t_level level = key_level(k);
        const double points[][2] = {{r.x, r.y},
                                    {r.x + r.w * 0.5, r.y + r.h * 0.5},
                                    {r.x + r.w * 0.999, r.y + r.h * 0.999}};
        for (const auto& p : points) {
            EXPECT_EQ(block_at(p[0], p[1], top, 2024, level), k);
            EXPECT_EQ(block_at(p[0], p[1], top, 2024, static_cast<t_level>(level - 1)),
                      parent_of(k));
            const t_block_key finer = block_at(p[0], p[1], top, 2024, level_qtr_hr);
            if (finer == k) continue;  // in its title band, where no child lies
            t_block_key up = finer;
            while (key_level(up) > level) up = parent_of(up);
            EXPECT_EQ(up, k) << text(finer);
        }
        EXPECT_NE(block_at(r.x + r.w, r.y + r.h * 0.5, top, 2024, level), k);
        EXPECT_NE(block_at(r.x + r.w * 0.5, r.y + r.h, top, 2024, level), k);
    }
    // Outside every year: the top-level block's title band, its left margin and beyond it.
    const t_block_rect y2024 = block_rect({2024, -1, -1, -1, -1}, top, 2024).value();
    for (const auto& p : {std::pair{top.x + 100, top.y + 10}, std::pair{top.x + 1, y2024.y + 5},
                          std::pair{top.x - 10, top.y + 5000}})
        EXPECT_EQ(block_at(p.first, p.second, top, 2024, level_qtr_hr), no_block_key);
    // March 2025 begins on a Saturday: the first six cells of its week grid are no days.
    const t_block_rect mar = block_rect({2025, 3, -1, -1, -1}, top, 2024).value();
    const t_block_rect first = block_rect({2025, 3, 1, -1, -1}, top, 2024).value();
    EXPECT_EQ(block_at(mar.x + mar.w * 0.1, first.y + first.h * 0.5, top, 2024, level_qtr_hr),
              (t_block_key{2025, 3, -1, -1, -1}));
}

TEST_F(BlockGeometry, BlockRectMatchesTheKnownCells) {
    // The 2 x 2 grid of a 1000-pixel square holds cells 476 x 368 at (16, 232) and (508, 616).
    const t_block_rect top{0, 0, 1000, 1000};
    const t_block_rect first = block_rect({2024, -1, -1, -1, -1}, top, 2024).value();
    const t_block_rect last = block_rect({2027, -1, -1, -1, -1}, top, 2024).value();
    EXPECT_DOUBLE_EQ(first.x, 16);
    EXPECT_DOUBLE_EQ(first.y, 232);
    EXPECT_DOUBLE_EQ(first.w, 476);
    EXPECT_DOUBLE_EQ(first.h, 368);
    EXPECT_DOUBLE_EQ(last.x, 508);
    EXPECT_DOUBLE_EQ(last.y, 616);
    // The two-argument form takes its years from the clock, which reads 2024.
    const t_block_rect now = block_rect({2024, -1, -1, -1, -1}, top).value();
    EXPECT_EQ(now.x, first.x);
    EXPECT_EQ(now.y, first.y);
    clock.set({2025, 1, 1, 0, 0, 0, 0});
    EXPECT_FALSE(block_rect({2024, -1, -1, -1, -1}, top));
    EXPECT_EQ(block_rect({2025, -1, -1, -1, -1}, top).value().x, first.x);
}

TEST_F(BlockGeometry, KeysThatNameNoBlockHaveNoRectOrView) {
    for (const t_block_key& k : no_blocks) {
        SCOPED_TRACE(text(k));
        EXPECT_FALSE(block_rect(k, {0, 0, 1000, 1000}, 2024));
        EXPECT_FALSE(centred_view(k, box_w, box_h, 2024));
    }
}

// After the mover takes the view, the next repaint finds that very block at the centre, at
// its level's size, on an even and an odd area and from a mover whose centre was elsewhere.
TEST_F(BlockGeometry, CentredViewPutsTheBlockAtTheCentreOfThePass) {
    struct t_area {
        int w;
        int h;
    };
    const t_area areas[] = {{632, 341}, {633, 342}, {411, 101}};
    for (const t_area& a : areas) {
        for (const t_block_key& k : keys) {
            SCOPED_TRACE(std::to_string(a.w) + "x" + std::to_string(a.h) + " " + text(k));
            const std::optional<t_view_geometry> v = centred_view(k, a.w, a.h, 2024);
            ASSERT_TRUE(v);
            const double size = level_size[key_level(k)];
            EXPECT_EQ(v->size_x, size);
            EXPECT_EQ(v->size_y, size);
            EXPECT_EQ(v->cen_x, a.w / 2);
            EXPECT_EQ(v->cen_y, a.h / 2);

            t_block_mover mover(266, 120.5, 100, 60, 10, 20);
            mover.init_zoom(true);
            mover.set_view(v->pos_x, v->pos_y, v->size_x, v->size_y, v->cen_x, v->cen_y);
            EXPECT_TRUE(mover.zooming_in());
            const t_pass_result r = repaint(mover, a.w, a.h);
            EXPECT_EQ(r.centre_key, k);
            EXPECT_TRUE(r.centre_is_one_block);
            EXPECT_EQ(mover.get_size_x(), size);
            EXPECT_EQ(mover.get_size_y(), size);

            // The block's centre is the mover's centre, which zooming keeps in place.
            const t_block_rect b =
                block_rect(k, {mover.get_pos_x(), mover.get_pos_y(), size, size}, 2024).value();
            EXPECT_NEAR(b.x + b.w * 0.5, a.w / 2, 1e-6 * size);
            EXPECT_NEAR(b.y + b.h * 0.5, a.h / 2, 1e-6 * size);
        }
    }
}

TEST_F(BlockGeometry, CentredViewTakesTheYearsOfTheClock) {
    const t_block_key k{2025, 3, 31, -1, -1};
    const t_view_geometry explicit_years = centred_view(k, box_w, box_h, 2024).value();
    const t_view_geometry now = centred_view(k, box_w, box_h).value();
    EXPECT_EQ(now.pos_x, explicit_years.pos_x);
    EXPECT_EQ(now.pos_y, explicit_years.pos_y);
    // From 2026 on the picture no longer holds 2025.
    clock.set({2026, 1, 1, 0, 0, 0, 0});
    EXPECT_FALSE(centred_view(k, box_w, box_h));
}

}  // namespace

namespace {

// Each block-by-block move leads to the block it names, and the repaint of the view it gives
// finds that block at the centre: across the edges of months and years, a row of a grid on,
// up and down the nesting, and nowhere past the picture's first and last blocks.
TEST_F(BlockGeometry, BlockMovesLeadToTheBlockTheRepaintFindsAtTheCentre) {
    const auto at_size = [](const t_block_key& k, double size) {
        return centred_view(k, box_w, box_h, 2024, size, size).value();
    };
    const auto at_level = [](const t_block_key& k) {
        return centred_view(k, box_w, box_h, 2024).value();
    };
    const struct {
        const char* name;
        t_block_move move;
        t_block_key from;
        t_view_geometry now;
        std::optional<t_block_key> to;  // empty: the move leads nowhere
        double size;
    } cases[] = {
        {"the next day over a year's edge", t_block_move::next, {2024, 12, 31, -1, -1},
         at_level({2024, 12, 31, -1, -1}), t_block_key{2025, 1, 1, -1, -1}, 4800},
        {"the day before over a month's edge", t_block_move::previous, {2025, 3, 1, -1, -1},
         at_size({2025, 3, 1, -1, -1}, 9000), t_block_key{2025, 2, 28, -1, -1}, 9000},
        {"a week on over a year's edge", t_block_move::row_down, {2024, 12, 28, -1, -1},
         at_level({2024, 12, 28, -1, -1}), t_block_key{2025, 1, 4, -1, -1}, 4800},
        {"a week back over a month's edge", t_block_move::row_up, {2024, 3, 3, -1, -1},
         at_level({2024, 3, 3, -1, -1}), t_block_key{2024, 2, 25, -1, -1}, 4800},
        {"the next hour over a leap day's end", t_block_move::next, {2024, 2, 29, 23, -1},
         at_level({2024, 2, 29, 23, -1}), t_block_key{2024, 3, 1, 0, -1}, 26600},
        {"a row of hours back over a day's start", t_block_move::row_up, {2024, 7, 1, 2, -1},
         at_level({2024, 7, 1, 2, -1}), t_block_key{2024, 6, 30, 20, -1}, 26600},
        {"the next quarter-hour over a year's edge", t_block_move::next, {2024, 12, 31, 23, 45},
         at_level({2024, 12, 31, 23, 45}), t_block_key{2025, 1, 1, 0, 0}, 95000},
        {"the next month over a year's edge", t_block_move::next, {2025, 12, -1, -1, -1},
         at_level({2025, 12, -1, -1, -1}), t_block_key{2026, 1, -1, -1, -1}, 500},
        {"a row of months back over a year's edge", t_block_move::row_up, {2026, 2, -1, -1, -1},
         at_level({2026, 2, -1, -1, -1}), t_block_key{2025, 10, -1, -1, -1}, 500},
        {"the year before", t_block_move::previous, {2026, -1, -1, -1, -1},
         at_level({2026, -1, -1, -1, -1}), t_block_key{2025, -1, -1, -1, -1}, 175},
        {"a quarter-hour's hour", t_block_move::parent, {2024, 2, 29, 11, 30},
         at_level({2024, 2, 29, 11, 30}), t_block_key{2024, 2, 29, 11, -1}, 26600},
        {"a day's month", t_block_move::parent, {2025, 3, 31, -1, -1},
         at_size({2025, 3, 31, -1, -1}, 20000), t_block_key{2025, 3, -1, -1, -1}, 500},
        {"the hour nearest the centre of its day", t_block_move::child, {2024, 6, 15, -1, -1},
         at_size({2024, 6, 15, 14, -1}, 10000), t_block_key{2024, 6, 15, 14, -1}, 26600},
        {"the day nearest the centre of its month", t_block_move::child, {2025, 3, -1, -1, -1},
         at_size({2025, 3, 31, -1, -1}, 3000), t_block_key{2025, 3, 31, -1, -1}, 4800},
        {"the year nearest the centre of the top-level block", t_block_move::child,
         no_block_key, at_size({2027, -1, -1, -1, -1}, 120), t_block_key{2027, -1, -1, -1, -1},
         175},
        {"nothing before the first day shown", t_block_move::previous, {2024, 1, 1, -1, -1},
         at_level({2024, 1, 1, -1, -1}), std::nullopt, 0},
        {"nothing a week past the last day shown", t_block_move::row_down,
         {2027, 12, 30, -1, -1}, at_level({2027, 12, 30, -1, -1}), std::nullopt, 0},
        {"nothing after the last quarter-hour shown", t_block_move::next, {2027, 12, 31, 23, 45},
         at_level({2027, 12, 31, 23, 45}), std::nullopt, 0},
        {"nothing below a quarter-hour", t_block_move::child, {2024, 6, 15, 10, 15},
         at_level({2024, 6, 15, 10, 15}), std::nullopt, 0},
        {"nothing above the top-level block", t_block_move::parent, no_block_key,
         at_size({2024, -1, -1, -1, -1}, 100), std::nullopt, 0},
        {"nothing along the top-level block", t_block_move::next, no_block_key,
         at_size({2024, -1, -1, -1, -1}, 100), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<t_block_move_target> got =
            block_move_view(c.move, c.from, c.now, box_w, box_h, 2024);
        ASSERT_EQ(got.has_value(), c.to.has_value());
        if (!got) continue;
        EXPECT_EQ(got->key, *c.to) << text(got->key);
        EXPECT_EQ(got->view.size_x, c.size);
        EXPECT_EQ(got->view.size_y, c.size);
        const t_view_geometry& v = got->view;
        t_block_mover mover(v.pos_x, v.pos_y, v.size_x, v.size_y, v.cen_x, v.cen_y);
        const t_pass_result r = repaint(mover, box_w, box_h);
        EXPECT_EQ(r.centre_block, *c.to) << text(r.centre_block);
        EXPECT_TRUE(r.centre_is_one_block);
    }

    // Above the years: the whole top-level block at the centre, at the year level's size.
    const std::optional<t_block_move_target> top = block_move_view(
        t_block_move::parent, {2025, -1, -1, -1, -1}, at_level({2025, -1, -1, -1, -1}), box_w,
        box_h, 2024);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->key, no_block_key);
    EXPECT_EQ(top->view.size_x, 175);
    EXPECT_EQ(top->view.pos_x + 175 / 2.0, box_w / 2);
    EXPECT_EQ(top->view.pos_y + 175 / 2.0, box_h / 2);
}

}  // namespace
