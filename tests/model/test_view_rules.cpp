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

}  // namespace
