#include <utility>

#include <gtest/gtest.h>

#include "model/view_rules.h"

namespace {

TEST(ViewRules, ZoomCircleByRoundedDistanceFromTheCentre) {
    struct t_case {
        int x, y, w, h;
        bool inside;
    };
    // Area 200 x 100: the centre is (100, 50).
    const t_case cases[] = {
        {100, 50, 200, 100, true},   // the centre itself
        {110, 50, 200, 100, true},   // on the radius
        {111, 50, 200, 100, false},  // just outside
        {107, 57, 200, 100, true},   // 9.899 rounds to 10
        {108, 57, 200, 100, false},  // 10.63 rounds to 11
        {92, 44, 200, 100, true},    // exactly 10 up and to the left
        {100, 61, 200, 100, false},
        // An odd size: the centre is the integer half, so the area's right side is farther.
        {60, 50, 101, 101, true},
        {61, 50, 101, 101, false},
        {40, 50, 101, 101, true},
        {39, 50, 101, 101, false},
        // Far away presses do not overflow the squared distance.
        {-2000000000, 2000000000, 200, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(in_zoom_circle(c.x, c.y, c.w, c.h), c.inside)
            << c.x << "," << c.y << " in " << c.w << "x" << c.h;
}

TEST(ViewRules, PanClicksAFifthFromTheCentre) {
    struct t_case {
        t_pan direction;
        double x, y;
    };
    // Area 500 x 300: centre (250, 150), a fifth is 100 across and 60 down.
    const t_case cases[] = {{t_pan::left, 150, 150},
                            {t_pan::up, 250, 90},
                            {t_pan::right, 350, 150},
                            {t_pan::down, 250, 210}};
    for (const auto& c : cases) {
        const t_view_point p = pan_click(c.direction, 500, 300);
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
    }
    // An odd size keeps its half and its fifth unrounded.
    const t_view_point p = pan_click(t_pan::right, 101, 51);
    EXPECT_DOUBLE_EQ(p.x, 50.5 + 20.2);
    EXPECT_DOUBLE_EQ(p.y, 25.5);
}

TEST(ViewRules, TheWheelScalesByAQuarterANotch) {
    struct t_case {
        int delta;
        double factor;
    };
    const t_case cases[] = {{120, 1.25},  {-120, 0.8},           {240, 1.5625},
                            {-360, 0.512}, {0, 1},               {60, 1.118033988749895},
                            {-12, 0.9779327685429285},               {1200, 9.313225746154785}};
    for (const auto& c : cases) {
        EXPECT_NEAR(wheel_zoom_factor(c.delta), c.factor, 1e-12 * c.factor) << c.delta;
    }
    EXPECT_EQ(wheel_zoom_factor(120), 1.25);
}

TEST(ViewRules, ASidewaysNotchPansLikeShiftAndAnArrow) {
    for (const auto& size : {std::pair<int, int>{500, 300}, {632, 341}, {101, 51}}) {
        const auto [w, h] = size;
        const t_view_point left = wheel_pan_click(wheel_notch, w, h);
        const t_view_point right = wheel_pan_click(-wheel_notch, w, h);
        // Bit for bit the points of Shift+Left and Shift+Right.
        EXPECT_EQ(left.x, pan_click(t_pan::left, w, h).x);
        EXPECT_EQ(left.y, pan_click(t_pan::left, w, h).y);
        EXPECT_EQ(right.x, pan_click(t_pan::right, w, h).x);
        EXPECT_EQ(right.y, pan_click(t_pan::right, w, h).y);
    }
    // A finer turn pans by its share of a fifth.
    EXPECT_DOUBLE_EQ(wheel_pan_click(30, 500, 300).x, 250 - 25);
    EXPECT_DOUBLE_EQ(wheel_pan_click(-240, 500, 300).x, 250 + 200);
    EXPECT_DOUBLE_EQ(wheel_pan_click(-240, 500, 300).y, 150);
}

}  // namespace
