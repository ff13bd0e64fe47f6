/*
 * Checks the arithmetic that moves and scales the top-level block of a calendar view. A mover
 * holds a position, a width and height, a whole-number centre and a zoom direction. Ladder steps
 * and level jumps scale the position about the centre, while zoom_about scales it about a given
 * point. The direction is set first with init_zoom and then used by each step_magnify. The last
 * tests cover the helpers that round a centre and decide whether a view's numbers can be used.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/block_mover.h"

namespace {

// Scaled positions pick up small rounding errors, so they are compared within this distance. Sizes
// taken from the ladder are compared exactly.
constexpr double eps = 1e-9;

// The view of a 632 x 341 calendar area with a 100 x 100 top-level block in its middle.
t_block_mover example_mover() { return t_block_mover(266, 120.5, 100, 100, 316.0, 170.5); }

void expect_pos(const t_block_mover& m, double x, double y) {
    EXPECT_NEAR(m.get_pos_x(), x, eps);
    EXPECT_NEAR(m.get_pos_y(), y, eps);
}

// A half goes to the even neighbour: 170.5 becomes 170 but 171.5 becomes 172. Rounding the centre
// leaves the position as it was given.
TEST(BlockMover, ConstructionRoundsTheCentreToEven) {
    const t_block_mover m = example_mover();
    EXPECT_EQ(m.get_cen_x(), 316);
    EXPECT_EQ(m.get_cen_y(), 170);
    EXPECT_EQ(t_block_mover(0, 0, 1, 1, 171.5, -0.5).get_cen_x(), 172);
    EXPECT_EQ(t_block_mover(0, 0, 1, 1, 171.5, -0.5).get_cen_y(), 0);
    EXPECT_FALSE(m.zooming_in());
    expect_pos(m, 266, 120.5);
    EXPECT_EQ(m.get_size_x(), 100);
    EXPECT_EQ(m.get_size_y(), 100);
}

TEST(BlockMover, ZoomingInAndOutScalesAboutTheCentre) {
    t_block_mover m = example_mover();
    // This is the centre the constructor already rounded to, so the picture must not shift.
    m.set_centre(316, 170);
    expect_pos(m, 266, 120.5);

    // The direction lasts until the next init_zoom, so one call serves all three steps. The first
    // step has ratio 175 / 100 = 1.75, which puts the left edge at 316 - 1.75 * 50 = 228.5.
    m.init_zoom(true);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 175);
    expect_pos(m, 228.5, 83.375);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 500);
    expect_pos(m, 66, -77.5);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 4800);
    EXPECT_EQ(m.get_size_y(), 4800);
    expect_pos(m, -2084, -2206);

    m.init_zoom(false);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 500);
    expect_pos(m, 66, -77.5);
}

// Below the lowest level size, 175, zooming out goes to 50. That is a fixed target and not a limit
// on shrinking, so a block of 30 zoomed out becomes larger.
TEST(BlockMover, ZoomOutBelowTheLadderGoesToMinSize) {
    t_block_mover m = example_mover();
    m.init_zoom(false);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 50);
    expect_pos(m, 316 - 0.5 * 50, 170 - 0.5 * 49.5);

    t_block_mover small(300, 160, 30, 30, 316, 170);
    small.init_zoom(false);
    small.step_magnify();
    EXPECT_EQ(small.get_size_x(), 50);  // the picture grows
    expect_pos(small, 316 - 50.0 / 30 * 16, 170 - 50.0 / 30 * 10);
}

// Zooming in at or above the last stop changes nothing, so a size of 120000 is not pulled back to
// 95000. Zooming out from there does land on 95000, the nearest stop below.
TEST(BlockMover, TopOfTheLadder) {
    for (double size : {95000.0, 120000.0}) {
        t_block_mover m(-1000.25, 37.5, size, size, 316, 170);
        m.init_zoom(true);
        m.step_magnify();
        EXPECT_EQ(m.get_size_x(), size);
        expect_pos(m, -1000.25, 37.5);
    }
    t_block_mover m(-1000, 0, 120000, 120000, 316, 170);
    m.init_zoom(false);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 95000);
}

TEST(BlockMover, EveryRowOfTheZoomLadder) {
    struct row {
        double before;
        double in;
        double out;
    };
    // Zooming in takes the next stop above the width and zooming out the next one below. A width
    // of 300 goes to 500 or 175, while one exactly on a stop, such as 500, moves on to 4800 or
    // 175.
    const row rows[] = {
        {10, 50, 50},          {49.9, 50, 50},        {50, 175, 50},
        {100, 175, 50},        {174.9, 175, 50},      {175, 500, 50},
        {300, 500, 175},       {500, 4800, 175},      {1000, 4800, 500},
        {4800, 26600, 500},    {10000, 26600, 4800},  {26600, 95000, 4800},
        {50000, 95000, 26600}, {95000, 95000, 26600}, {200000, 200000, 95000},
    };
    for (const auto& r : rows) {
        for (bool in : {true, false}) {
            // The height starts at half the width, so the checks below also show that both sizes
            // end up equal and that the ratio comes from the width.
            t_block_mover m(10, 20, r.before, r.before / 2, 316, 170);
            m.init_zoom(in);
            m.step_magnify();
            const double expected = in ? r.in : r.out;
            SCOPED_TRACE(testing::Message() << r.before << (in ? " in" : " out"));
            EXPECT_EQ(m.get_size_x(), expected);
            EXPECT_EQ(m.get_size_y(), expected);
            const double ratio = expected / r.before;
            expect_pos(m, 316 - ratio * (316 - 10), 170 - ratio * (170 - 20));
        }
    }
}

// A step or jump that keeps the size keeps the position bit for bit; cen - 1 * (cen - pos) would
// round 11.499999999999998 to 11.5.
TEST(BlockMover, KeepingTheSizeKeepsThePositionExactly) {
    const double x = 11.499999999999998;
    const double y = -0.30000000000000004;
    const struct {
        double size;
        int action;  // 1 zoom in, -1 zoom out, otherwise jump to that level
        const char* what;
    } rows[] = {
        {95000, 1, "zoom in at the top of the ladder"},
        {120000, 1, "zoom in above the ladder"},
        {4800, level_day, "jump to the level it has"},
        {175, level_yr, "jump to the year level at year size"},
        {500, 5, "jump to a level that does not exist"},
        {500, -7, "jump to a negative level"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        t_block_mover m(x, y, r.size, r.size, 316, 170);
        // The values 1 and -1 are taken by the two zooms, so a row cannot ask for a jump to level
        // 1 or -1.
        if (r.action == 1 || r.action == -1) {
            m.init_zoom(r.action == 1);
            m.step_magnify();
        } else {
            m.jump_magnify(r.action);
        }
        EXPECT_EQ(m.get_size_x(), r.size);
        // Compared exactly, unlike elsewhere, because a tolerance would hide the very rounding
        // this test looks for.
        EXPECT_EQ(m.get_pos_x(), x);
        EXPECT_EQ(m.get_pos_y(), y);
    }
    // Both sizes become the width even when the width stays.
    t_block_mover m(x, y, 95000, 60, 316, 170);
    m.init_zoom(true);
    m.step_magnify();
    EXPECT_EQ(m.get_size_y(), 95000);
    EXPECT_EQ(m.get_pos_x(), x);
}

// The position moves by the centre minus the clicked point: (400, 100) shifts it by 316 - 400 =
// -84 and 170 - 100 = 70. The rounded centre counts, so a click on (316, 170) moves nothing.
// Fractions in the clicked point are kept.
TEST(BlockMover, ClickBringsThePointToTheCentre) {
    t_block_mover m = example_mover();
    m.click(400, 100);
    expect_pos(m, 266 - 84, 120.5 + 70);
    m.click(316, 170);
    expect_pos(m, 266 - 84, 120.5 + 70);
    m.click(316.25, 170.75);
    expect_pos(m, 266 - 84.25, 120.5 + 69.25);
}

// The picture shifts by the difference between the new and the stored centre, here 4 and 2.
// Setting the same centre again therefore adds nothing.
TEST(BlockMover, SetCentreMovesThePictureWithIt) {
    t_block_mover m = example_mover();
    m.set_centre(316, 170);
    expect_pos(m, 266, 120.5);
    m.set_centre(320, 172);
    expect_pos(m, 270, 122.5);
    EXPECT_EQ(m.get_cen_x(), 320);
    EXPECT_EQ(m.get_cen_y(), 172);
    m.set_centre(320, 172);
    expect_pos(m, 270, 122.5);
}

// A jump goes straight to the size of its level, whatever lies between, and needs no init_zoom.
// Jumping back to the first level restores the first position.
TEST(BlockMover, LevelJumps) {
    t_block_mover m(228.5, 83.375, 175, 175, 316, 170);
    m.jump_magnify(level_day);
    EXPECT_EQ(m.get_size_x(), 4800);
    const double r = 4800.0 / 175;
    expect_pos(m, 316 - r * (316 - 228.5), 170 - r * (170 - 83.375));
    m.jump_magnify(level_yr);
    EXPECT_EQ(m.get_size_x(), 175);
    expect_pos(m, 228.5, 83.375);

    for (int level = 0; level < 5; ++level) {
        m.jump_magnify(level);
        EXPECT_EQ(m.get_size_x(), level_size[level]);
        EXPECT_EQ(m.get_size_y(), level_size[level]);
    }
    // Level 4 is the last one set by the loop above. Numbers outside 0 to 4 have no entry in
    // level_size, so such a jump must leave size and position alone.
    const double x = m.get_pos_x();
    for (int bad : {-1, 5, 99}) {
        m.jump_magnify(bad);
        EXPECT_EQ(m.get_size_x(), level_size[4]);
        EXPECT_NEAR(m.get_pos_x(), x, eps);
    }
}

// The ratio is 175 / 100 = 1.75 for both axes. Taking 175 / 60 for the height would scale the
// vertical position by about 2.92 instead.
TEST(BlockMover, OneRatioFromTheWidthsScalesBothAxes) {
    t_block_mover m(266, 140.5, 100, 60, 316, 170);
    m.init_zoom(true);
    m.step_magnify();
    EXPECT_EQ(m.get_size_x(), 175);
    EXPECT_EQ(m.get_size_y(), 175);
    expect_pos(m, 316 - 1.75 * 50, 170 - 1.75 * 29.5);
}

// Where the content under (x, y) lay before a zoom, in units of the top-level block, must be
// where it lies after it.
void expect_point_held(const t_block_mover& before, const t_block_mover& after, double x,
                       double y) {
    // The point is expressed as a fraction of the block. For x = 100, a left edge at -1234.5 and a
    // width of 4800 it is 1334.5 / 4800. At width 6000 the edge must then lie at 100 - 1.25 *
    // 1334.5 = -1568.125.
    const double u = (x - before.get_pos_x()) / before.get_size_x();
    const double v = (y - before.get_pos_y()) / before.get_size_y();
    EXPECT_NEAR(after.get_pos_x() + u * after.get_size_x(), x, eps);
    EXPECT_NEAR(after.get_pos_y() + v * after.get_size_y(), y, eps);
}

TEST(BlockMover, ZoomAboutAPointHoldsThatPoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        double size;
        double x;
        double y;
        double factor;
        double expected;
    };
    // The factor multiplies the size, and a result that crosses a limit stops there: 60 * 0.5 = 30
    // becomes 50. A size already outside the range may only move towards it, so 120000 * 0.8 =
    // 96000 stands although it is still above 95000.
    const row rows[] = {
        {4800, 100, 40, 1.25, 6000},             // one wheel step in
        {4800, 631, 340, 0.8, 3840},             // one wheel step out, at the far corner
        {4800, 316, 170, std::pow(1.25, 0.25), 4800 * std::pow(1.25, 0.25)},  // a fine delta
        {175.5, -20, 900, 1.25, 219.375},        // a point outside the area
        {60, 10, 10, 0.5, 50},                   // the lower limit
        {50, 300, 200, 0.8, 50},                 // at the lower limit
        {90000, 500, 20, 1.25, 95000},           // the upper limit
        {95000, 500, 20, 1.25, 95000},           // at the upper limit
        {120000, 500, 20, 1.25, 120000},         // above the range: never further out
        {120000, 500, 20, 0.8, 96000},           // ... but back towards it
        {30, 316, 170, 0.8, 30},                 // below the range: never further out
        {30, 316, 170, 1.25, 37.5},              // ... but back towards it
        {4800, 316, 170, 1, 4800},
        {4800, 100, 40, 0, 4800},                // factors that are not a zoom
        {4800, 100, 40, -1.25, 4800},
        {4800, 100, 40, nan, 4800},
        {4800, 100, 40, inf, 4800},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.size << " x " << r.factor << " about (" << r.x
                                        << ", " << r.y << ")");
        const t_block_mover before(-1234.5, 77.25, r.size, r.size, 316, 170);
        t_block_mover m = before;
        m.zoom_about(r.x, r.y, r.factor);
        EXPECT_NEAR(m.get_size_x(), r.expected, eps);
        EXPECT_EQ(m.get_size_y(), m.get_size_x());
        // At a limit the position has to follow the ratio really applied, not the factor asked
        // for. From 90000 that is 95000 / 90000, not 1.25; otherwise the point would slide away.
        expect_point_held(before, m, r.x, r.y);
        EXPECT_EQ(m.get_cen_x(), 316);
        EXPECT_EQ(m.get_cen_y(), 170);
        EXPECT_FALSE(m.zooming_in());
        // When the size stays, the position must stay bit for bit too, so a wheel turned at a
        // limit cannot make the picture drift.
        if (r.expected == r.size) {
            EXPECT_EQ(m.get_pos_x(), before.get_pos_x());
            EXPECT_EQ(m.get_pos_y(), before.get_pos_y());
        }
    }
}

TEST(BlockMover, ZoomAboutAPointStaysInTheLadderRange) {
    for (double factor : {1.25, 0.8}) {
        t_block_mover m(100, -50, 4800, 4800, 316, 170);
        // The limit is reached after 14 steps in or 21 steps out, so the remaining rounds check
        // that the view rests there.
        for (int i = 0; i < 100; ++i) {
            const t_block_mover before = m;
            m.zoom_about(400, 123, factor);
            EXPECT_GE(m.get_size_x(), min_size);
            EXPECT_LE(m.get_size_x(), level_size[level_qtr_hr]);
            expect_point_held(before, m, 400, 123);
        }
        // The exact comparison requires the size to end on the limit itself, not merely close to
        // it.
        EXPECT_EQ(m.get_size_x(), factor > 1 ? level_size[level_qtr_hr] : min_size);
    }
}

TEST(BlockMover, LadderStepsAfterAZoomAboutAPointFollowTheLadder) {
    struct row {
        double size;    // before the zoom about a point
        double factor;  // which leaves the size between two stops
        double in;      // and the ladder step in from there
        double out;     // or out
    };
    const row rows[] = {
        {40, 1.25, 175, 50},        {50, 1.25, 175, 50},        {175, 1.25, 500, 175},
        {500, 1.25, 4800, 500},     {4800, 0.8, 4800, 500},     {4800, 1.25, 26600, 4800},
        {26600, 0.8, 26600, 4800},  {26600, 1.25, 95000, 26600}, {95000, 0.8, 95000, 26600},
    };
    for (const auto& r : rows) {
        for (bool in : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << r.size << " x " << r.factor << (in ? " in" : " out"));
            t_block_mover m(-300, 20, r.size, r.size, 316, 170);
            m.zoom_about(10, 300, r.factor);
            // Size and position are read after the free zoom because the ladder step starts from
            // them. For example, 4800 * 0.8 = 3840 steps in to 4800 or out to 500.
            const double s = m.get_size_x();
            const double x = m.get_pos_x();
            const double y = m.get_pos_y();
            m.init_zoom(in);
            m.step_magnify();
            const double expected = in ? r.in : r.out;
            EXPECT_EQ(m.get_size_x(), expected);
            EXPECT_EQ(m.get_size_y(), expected);
            // The step scales about the centre, as a step always does.
            const double ratio = expected / s;
            expect_pos(m, 316 - ratio * (316 - x), 170 - ratio * (170 - y));
        }
    }
}

// Converting a double outside the 32-bit range to an integer is undefined in C++, so large values
// and infinities must stop at the nearest limit and NaN must give 0. Ties still go to even near
// the limit: 2147483646.5 gives 2147483646.
TEST(BlockMover, RoundingHoldsValuesBeyondThirtyTwoBitsAtTheLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const struct {
        double v;
        std::int32_t expected;
    } rows[] = {{2.5, 2},       {-2.5, -2},     {3.5, 4},        {-0.4, 0},
                {2147483646.5, 2147483646},     {1e10, hi},      {-3e9, lo},
                {-2.19e9, lo},  {2147483648.0, hi},              {inf, hi},
                {-inf, lo},     {nan, 0}};
    for (const auto& r : rows) EXPECT_EQ(round_half_even(r.v), r.expected) << r.v;
}

// With a centre given, being finite and positive is not enough. Widths from 0.001 to 1e15 pass,
// but 1e-300 and 1e301 are refused, as are a position of 1e308 and an infinite centre.
TEST(BlockMover, StoredViewsMustSurviveTheFirstZoomStep) {
    struct row {
        double pos_x, size;
        bool usable;
    };
    const row rows[] = {
        {266, 100, true},     {1e10, 100, true},     {-3e9, 500, true},   {0, 1.1e8, true},
        {0, 1e15, true},      {0, 1e-3, true},       {0, 1e-300, false},  {0, 1e301, false},
        {1e308, 100, false},  {-1e308, 100, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(view_is_usable(r.pos_x, 10, r.size, r.size, 316, 170), r.usable)
            << r.pos_x << ", " << r.size;
    EXPECT_FALSE(view_is_usable(0, 0, 100, 100, std::numeric_limits<double>::infinity(), 170));
}

// Without a centre, the positions must be finite and both sizes finite and above zero. Width and
// height may differ, and each refused case spoils just one of the four numbers.
TEST(BlockMover, UsableViews) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(view_is_usable(266, 120.5, 100, 100));
    EXPECT_TRUE(view_is_usable(-1e7, 1e7, 0.001, 95000));
    EXPECT_FALSE(view_is_usable(0, 0, 0, 100));
    EXPECT_FALSE(view_is_usable(0, 0, 100, -5));
    EXPECT_FALSE(view_is_usable(0, 0, inf, 100));
    EXPECT_FALSE(view_is_usable(0, 0, 100, nan));
    EXPECT_FALSE(view_is_usable(nan, 0, 100, 100));
    EXPECT_FALSE(view_is_usable(0, -inf, 100, 100));
}

}  // namespace
