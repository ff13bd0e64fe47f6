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

namespace {

// A calendar area of 1920 x 1080 and its centre, as the mover has it.
const t_flight_area hd{960, 540, 1920};

// The world of a flight for a view: the point at the area's centre in units of the top-level
// block's size, and the width of the screen there (the views here are square).
struct t_camera {
    double x, y, w;
};
t_camera camera(const t_view& v, const t_flight_area& a) {
    return {(a.centre_x - v.pos_x) / v.size_x, (a.centre_y - v.pos_y) / v.size_y,
            a.span / v.size_x};
}

// The view that shows the world point (x, y) at the area's centre at the size.
t_view centred(double x, double y, double size, const t_flight_area& a = hd) {
    return {a.centre_x - x * size, a.centre_y - y * size, size, size};
}

// Van Wijk and Nuij's path in its textbook form, for moderate values: r_i = ln(-b_i +
// sqrt(b_i^2 + 1)), S = (r1 - r0) / rho, u(s) = w0 / rho^2 (cosh r0 tanh(rho s + r0) - sinh
// r0), w(s) = w0 cosh r0 / cosh(rho s + r0).
struct t_textbook {
    double w0, w1, d, r0, r1, S;
    t_textbook(double w0_, double w1_, double d_) : w0(w0_), w1(w1_), d(d_) {
        const double rho = flight_rho, rho2 = rho * rho, rho4 = rho2 * rho2;
        const double b0 = (w1 * w1 - w0 * w0 + rho4 * d * d) / (2 * w0 * rho2 * d);
        const double b1 = (w1 * w1 - w0 * w0 - rho4 * d * d) / (2 * w1 * rho2 * d);
        r0 = std::log(-b0 + std::sqrt(b0 * b0 + 1));
        r1 = std::log(-b1 + std::sqrt(b1 * b1 + 1));
        S = (r1 - r0) / rho;
    }
    double u(double s) const {
        const double rho = flight_rho;
        return w0 / (rho * rho) * (std::cosh(r0) * std::tanh(rho * s + r0) - std::sinh(r0));
    }
    double w(double s) const { return w0 * std::cosh(r0) / std::cosh(flight_rho * s + r0); }
};

struct t_jump {
    const char* name;
    t_view from;
    t_view to;
};

// Jumps a find, an undo or Go to Date make, in units of the top-level block: a year apart is
// about half of it, a day a few thousandths.
std::vector<t_jump> jumps() {
    return {
        {"a quarter-hour to a day two years on", centred(0.70, 0.21, 95000), centred(0.72, 0.66, 4800)},
        {"a quarter-hour to one three years on", centred(0.26, 0.22, 95000), centred(0.74, 0.67, 95000)},
        {"a day to a day a year on", centred(0.26, 0.30, 4800), centred(0.74, 0.30, 4800)},
        {"a month to an hour", centred(0.3, 0.7, 500), centred(0.35, 0.72, 26600)},
        {"a pan across the screen at day size", centred(0.5, 0.5, 4800), centred(0.7, 0.5, 4800)},
    };
}

TEST(ViewFlight, PathLengthAndFramesFollowTheClosedForm) {
    for (const t_jump& j : jumps()) {
        SCOPED_TRACE(j.name);
        const t_camera c0 = camera(j.from, hd), c1 = camera(j.to, hd);
        const double dx = c1.x - c0.x, dy = c1.y - c0.y, d = std::hypot(dx, dy);
        const t_textbook want(c0.w, c1.w, d);
        EXPECT_NEAR(flight_length(j.from, j.to, hd), want.S, 1e-9 * want.S);
        const t_view_glide f = t_view_glide::flight(j.from, j.to, hd);
        ASSERT_TRUE(f.flies());
        for (double t : {0.05, 0.2, 0.37, 0.5, 0.81, 0.97}) {
            SCOPED_TRACE(t);
            const double s = want.S * flight_ease(t);
            const t_camera got = camera(f.view_at(t), hd);
            EXPECT_NEAR(got.w, want.w(s), 1e-9 * want.w(s));
            // The centre moves along the straight line between the ends, by u(s).
            EXPECT_NEAR(got.x, c0.x + dx / d * want.u(s), 1e-9);
            EXPECT_NEAR(got.y, c0.y + dy / d * want.u(s), 1e-9);
        }
    }
}

TEST(ViewFlight, ALongJumpZoomsOutOnTheWayAndBackIn) {
    const t_jump j = jumps()[0];
    const t_view_glide f = t_view_glide::flight(j.from, j.to, hd);
    double least = j.from.size_x;
    for (double t = 0; t <= 1; t += 0.01) least = std::min(least, f.view_at(t).size_x);
    // Out beyond the coarser end, until both ends show on one screen.
    EXPECT_LT(least, std::min(j.from.size_x, j.to.size_x) * 0.9);
    const t_camera c0 = camera(j.from, hd), c1 = camera(j.to, hd);
    EXPECT_GT(hd.span / least, std::hypot(c1.x - c0.x, c1.y - c0.y));
    // The frames are finite and change smoothly: no frame jumps more than a few percent in size.
    t_view last = f.view_at(0);
    for (int i = 1; i <= 600; ++i) {
        const t_view v = f.view_at(i / 600.0);
        ASSERT_TRUE(std::isfinite(v.pos_x) && std::isfinite(v.pos_y) && std::isfinite(v.size_x));
        EXPECT_LT(std::fabs(std::log(v.size_x / last.size_x)), 0.05) << i;
        last = v;
    }
}

TEST(ViewFlight, EndsOnTheViewTheGlideEndsOnBitForBit) {
    std::vector<t_jump> all = jumps();
    all.push_back({"unequal sizes", {266, 140.5, 100, 60}, {-9000.25, -3000.125, 26600, 26600}});
    for (const t_jump& j : all) {
        SCOPED_TRACE(j.name);
        const t_view_glide f = t_view_glide::flight(j.from, j.to, hd);
        const t_view_glide g(j.from, j.to);
        expect_same_bits(f.view_at(0), j.from);
        expect_same_bits(f.view_at(1), g.view_at(1));
        expect_same_bits(f.view_at(1.5), j.to);
        // The frame just before the end is all but there.
        const t_view near_end = f.view_at(1 - 1e-6);
        EXPECT_NEAR(near_end.size_x, j.to.size_x, 1e-6 * j.to.size_x);
        EXPECT_NEAR(near_end.pos_x, j.to.pos_x, 1e-6 * j.to.size_x);
        EXPECT_NEAR(near_end.size_y, j.to.size_y, 1e-6 * j.to.size_y);
        EXPECT_NEAR(near_end.pos_y, j.to.pos_y, 1e-6 * j.to.size_y);
    }
}

// Equal centres make the textbook path divide by zero; it is the zoom alone, in or out.
TEST(ViewFlight, APureZoomAndNearlyEqualCentresGiveTheZoomsLength) {
    for (double ratio : {1 / 543.0, 543.0, 5.5}) {
        for (double offset : {0.0, 1e-18, 1e-15, 1e-13}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", offset " << offset);
            const t_view from = centred(0.4, 0.6, 175);
            const t_view to = centred(0.4 + offset, 0.6, 175 * ratio);
            const double want = std::fabs(std::log(ratio)) / flight_rho;
            EXPECT_NEAR(flight_length(from, to, hd), want, 1e-6 * want);
            const t_view_glide f = t_view_glide::flight(from, to, hd);
            ASSERT_TRUE(f.flies());
            for (double t = 0.1; t < 1; t += 0.1) {
                const t_view v = f.view_at(t);
                ASSERT_TRUE(std::isfinite(v.pos_x) && std::isfinite(v.pos_y) &&
                            std::isfinite(v.size_x) && std::isfinite(v.size_y));
                // The centre holds still and the size grows geometrically with the path.
                const t_camera c = camera(v, hd);
                EXPECT_NEAR(c.x, 0.4, 1e-9);
                EXPECT_NEAR(c.y, 0.6, 1e-9);
                EXPECT_NEAR(std::log(v.size_x / 175), std::log(ratio) * flight_ease(t), 1e-9);
            }
        }
    }
    // Just above the threshold the general path takes over with the same length.
    const t_view from = centred(0.4, 0.6, 175), to = centred(0.4 + 1e-9, 0.6, 175 * 543.0);
    EXPECT_NEAR(flight_length(from, to, hd), std::log(543.0) / flight_rho, 1e-6);
    const t_view same = centred(0.4, 0.6, 175);
    EXPECT_EQ(flight_length(from, same, hd), 0);
    EXPECT_FALSE(t_view_glide::flight(from, same, hd).flies());
}

TEST(ViewFlight, TheTimeGrowsWithThePathWithinItsBounds) {
    double last_length = 0, last_ms = 0;
    // Ever longer pans at the quarter-hour size, from a few screens to several years.
    for (double d : {0.01, 0.03, 0.1, 0.3, 0.7}) {
        SCOPED_TRACE(d);
        const t_view from = centred(0.2, 0.2, 95000), to = centred(0.2 + d, 0.2, 95000);
        const t_view_glide f = t_view_glide::flight(from, to, hd);
        const double length = flight_length(from, to, hd);
        EXPECT_GT(length, last_length);
        EXPECT_GE(f.duration_ms(), last_ms);
        EXPECT_GE(f.duration_ms(), flight_least_ms);
        EXPECT_LE(f.duration_ms(), flight_most_ms);
        last_length = length;
        last_ms = f.duration_ms();
    }
    EXPECT_GT(last_ms, flight_least_ms);
    // A glide keeps its time.
    EXPECT_EQ(t_view_glide(centred(0.2, 0.2, 500), centred(0.3, 0.2, 500)).duration_ms(), glide_ms);
}

TEST(ViewFlight, ViewsThatGiveNoPathGlide) {
    const t_view good = centred(0.5, 0.5, 4800);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const t_view& bad : {t_view{nan, 0, 100, 100}, t_view{0, 0, 0, 100},
                              t_view{0, 0, std::numeric_limits<double>::infinity(), 100}}) {
        EXPECT_FALSE(std::isfinite(flight_length(good, bad, hd)));
        EXPECT_FALSE(t_view_glide::flight(good, bad, hd).flies());
        EXPECT_FALSE(t_view_glide::flight(bad, good, hd).flies());
    }
}

}  // namespace
