#include "model/view_glide.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/block_mover.h"

namespace {

t_view view_of(const t_block_mover& m) {
    return {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
}

// Equal bit for bit, so that a glide's last frame is the very view the command computed.
void expect_same_bits(const t_view& a, const t_view& b) {
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(t_view)), 0)
        << a.pos_x << " " << a.pos_y << " " << a.size_x << " " << a.size_y << " against "
        << b.pos_x << " " << b.pos_y << " " << b.size_x << " " << b.size_y;
}

// One command's glide: the view before it, the view it computes and, where the command names
// it, the point of the calendar area that it holds in place (NaN: derived from the two views).
struct glide_case {
    const char* name;
    t_view from;
    t_view to;
    double fixed_x = std::numeric_limits<double>::quiet_NaN();
    double fixed_y = std::numeric_limits<double>::quiet_NaN();
};

std::vector<glide_case> command_glides() {
    std::vector<glide_case> cases;
    const t_block_mover start(-1234.5, 77.25, 500, 500, 960, 540);
    auto add = [&](const char* name, void (*command)(t_block_mover&),
                   double fx = std::numeric_limits<double>::quiet_NaN(),
                   double fy = std::numeric_limits<double>::quiet_NaN()) {
        t_block_mover m = start;
        command(m);
        cases.push_back({name, view_of(start), view_of(m), fx, fy});
    };
    add("click pan", [](t_block_mover& m) { m.click(1500.25, 100); });
    add("zoom step in", [](t_block_mover& m) {
        m.init_zoom(true);
        m.step_magnify();
    }, 960, 540);
    add("zoom step out", [](t_block_mover& m) {
        m.init_zoom(false);
        m.step_magnify();
    }, 960, 540);
    add("jump to quarter-hours", [](t_block_mover& m) { m.jump_magnify(level_qtr_hr); }, 960, 540);
    add("wheel in at the pointer", [](t_block_mover& m) { m.zoom_about(200, 900, 1.25); }, 200,
        900);
    add("wheel out at the pointer", [](t_block_mover& m) { m.zoom_about(1900, 3, 0.8); }, 1900, 3);
    add("a fine wheel delta", [](t_block_mover& m) { m.zoom_about(700, 500, 1.0000001); }, 700,
        500);
    add("pan and zoom", [](t_block_mover& m) {
        m.click(100, 1000);
        m.jump_magnify(level_day);
    });
    // A stored view may have a height other than its width; the first step makes them equal.
    cases.push_back({"unequal sizes", {266, 140.5, 100, 60}, {228.5, 117.875, 175, 175}});
    cases.push_back({"no change", view_of(start), view_of(start)});
    return cases;
}

TEST(ViewGlide, EaseOutStartsFastAndEndsAtOne) {
    EXPECT_EQ(glide_ease(0), 0);
    EXPECT_EQ(glide_ease(-1), 0);
    EXPECT_EQ(glide_ease(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(glide_ease(1), 1);
    EXPECT_EQ(glide_ease(3), 1);
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double t = i / 100.0;
        const double e = glide_ease(t);
        EXPECT_GT(e, last) << t;
        EXPECT_GE(e, t) << t;  // ahead of a steady pace all the way
        EXPECT_LE(e, 1) << t;
        last = e;
    }
    // Most of the way is covered in the first half of the time, then it settles.
    EXPECT_GT(glide_ease(0.5), 0.8);
    EXPECT_GT(glide_ease(0.1), 0.2);
    EXPECT_LT(glide_ease(0.99) - glide_ease(0.98), 0.001);
}

TEST(ViewGlide, FirstAndLastFramesAreTheViewsThemselves) {
    for (const glide_case& c : command_glides()) {
        SCOPED_TRACE(c.name);
        const t_view_glide g(c.from, c.to);
        expect_same_bits(g.view_at(0), c.from);
        expect_same_bits(g.view_at(-0.5), c.from);
        expect_same_bits(g.view_at(1), c.to);
        expect_same_bits(g.view_at(1.5), c.to);
        expect_same_bits(g.view_at(std::numeric_limits<double>::infinity()), c.to);
        expect_same_bits(g.from(), c.from);
        expect_same_bits(g.to(), c.to);
    }
}

TEST(ViewGlide, ThePointBothViewsShareStaysFixedInEveryFrame) {
    for (const glide_case& c : command_glides()) {
        SCOPED_TRACE(c.name);
        const t_view_glide g(c.from, c.to);
        // Per axis: the screen point that both views leave in place and where in the top-level
        // block it lies.
        const double rx = c.to.size_x / c.from.size_x;
        const double ry = c.to.size_y / c.from.size_y;
        const bool zoom_x = rx != 1;
        const bool zoom_y = ry != 1;
        const double fx = !std::isnan(c.fixed_x) ? c.fixed_x
                          : zoom_x              ? (c.from.pos_x * rx - c.to.pos_x) / (rx - 1)
                                                : 0;
        const double fy = !std::isnan(c.fixed_y) ? c.fixed_y
                          : zoom_y              ? (c.from.pos_y * ry - c.to.pos_y) / (ry - 1)
                                                : 0;
        const double ux = (fx - c.from.pos_x) / c.from.size_x;
        const double uy = (fy - c.from.pos_y) / c.from.size_y;
        t_view last = c.from;
        // Frames at 60 Hz and at odd moments between them.
        for (double t = 0; t <= 1.05; t += 1.0 / 10.8 / 1.37) {
            SCOPED_TRACE(testing::Message() << "t = " << t);
            const t_view v = g.view_at(t);
            const double e = glide_ease(t);
            if (zoom_x) {
                EXPECT_NEAR(v.pos_x + ux * v.size_x, fx, 1e-9 * std::fabs(fx) + 1e-9);
                EXPECT_NEAR(v.size_x, c.from.size_x * std::pow(rx, e), 1e-9 * v.size_x);
            } else {
                EXPECT_EQ(v.size_x, c.from.size_x);
                EXPECT_NEAR(v.pos_x, c.from.pos_x + (c.to.pos_x - c.from.pos_x) * e, 1e-9);
            }
            if (zoom_y) {
                EXPECT_NEAR(v.pos_y + uy * v.size_y, fy, 1e-9 * std::fabs(fy) + 1e-9);
                EXPECT_NEAR(v.size_y, c.from.size_y * std::pow(ry, e), 1e-9 * v.size_y);
            } else {
                EXPECT_EQ(v.size_y, c.from.size_y);
                EXPECT_NEAR(v.pos_y, c.from.pos_y + (c.to.pos_y - c.from.pos_y) * e, 1e-9);
            }
            // Every frame lies between the two views and moves on from the one before.
            EXPECT_GE(std::fabs(v.size_x - c.from.size_x), std::fabs(last.size_x - c.from.size_x));
            EXPECT_GE(std::fabs(v.pos_x - c.from.pos_x), std::fabs(last.pos_x - c.from.pos_x));
            EXPECT_LE(std::fabs(v.pos_x - c.from.pos_x),
                      std::fabs(c.to.pos_x - c.from.pos_x) * (1 + 1e-12));
            last = v;
        }
    }
}

// A scale so slight that the fixed point lies far away must still glide smoothly, as the near
// pan it is, rather than losing its digits to a division by almost nothing.
TEST(ViewGlide, AnAlmostPurePanSlidesAsAPan) {
    const t_view from{100, 200, 4800, 4800};
    const t_view to{-900, 700, 4800 * (1 + 1e-13), 4800 * (1 + 1e-13)};
    const t_view_glide g(from, to);
    for (double t : {0.1, 0.3, 0.5, 0.9}) {
        const t_view v = g.view_at(t);
        const double e = glide_ease(t);
        EXPECT_NEAR(v.pos_x, 100 - 1000 * e, 1e-6) << t;
        EXPECT_NEAR(v.pos_y, 200 + 500 * e, 1e-6) << t;
    }
}

TEST(ViewGlide, APurePanSlidesInAStraightLine) {
    const t_view from{-1234.5, 77.25, 500, 500};
    const t_view to{-1774.75, 517.25, 500, 500};
    const t_view_glide g(from, to);
    for (double t = 0.05; t < 1; t += 0.05) {
        const t_view v = g.view_at(t);
        EXPECT_EQ(v.size_x, 500);
        EXPECT_EQ(v.size_y, 500);
        // The same share of the way on both axes: a straight line from the old to the new view.
        const double share_x = (v.pos_x - from.pos_x) / (to.pos_x - from.pos_x);
        const double share_y = (v.pos_y - from.pos_y) / (to.pos_y - from.pos_y);
        EXPECT_NEAR(share_x, share_y, 1e-12) << t;
        EXPECT_NEAR(share_x, glide_ease(t), 1e-12) << t;
    }
}

}  // namespace
