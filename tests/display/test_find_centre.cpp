/*
 * Checks find_centre against a slower reference: walked_centre goes through the blocks of four
 * years, drops those that fail the visibility test and reports the rest to a
 * t_vis_block_processor. Both get the same view and the same seeded messages, and expect_same
 * compares the results field by field. One test uses hand-picked views at ties, margins and size
 * limits, the other 400 random ones that also vary the font, the level scale and the week start.
 * The week start is not part of the view, so it is set before both calls and put back at the end.
 */
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/block.h"
#include "display/block_geometry.h"
#include "display/vis_block_processor.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/week_start.h"

namespace {

// The walk, the messages and the keys of the cases all keep to the four years from here, 2026 to
// 2029, so block_rect has a place for each of them.
constexpr int first_year = 2026;

// The centre the display pass finds, worked out the plain way: every visible block of every
// level, visited depth first in time order as the pass visits them, reported to a tracker.
t_pass_result walked_centre(const t_centre_view& v, const t_mess_list& messages) {
    // The tracker is built on this result's centre_key and nothing else here fills that field, so
    // the result must be declared first and outlive the tracker.
    t_pass_result result;
    t_vis_block_processor tracker(v.box_width * 0.5, v.box_height * 0.5, result.centre_key);
    const t_block_rect top{v.pos_x, v.pos_y, v.size_x, v.size_y};
    const auto visible = [&](const t_block_rect& r, t_level level) {
        // The size of the top-level block, not of r, is held against the threshold. At font size 9
        // years need 175, so a level_scale of 2 raises that to 350.
        return rect_visible(r.x, r.y, r.w, r.h, v.panel_width, v.panel_height, v.size_x,
                            v.size_y, level_threshold(level, v.messages_font_size) * v.level_scale);
    };
    const auto report = [&](const t_block_key& k, const t_block_rect& r, t_level level) {
        bool below = false;
        const std::string_view mess = messages.find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, below);
        const double x = r.x + r.w * 0.5, y = r.y + r.h * 0.5;
        switch (level) {
            case level_yr: tracker.set_yr(mess, k.yr, x, y, k); break;
            case level_mth: tracker.set_mth(mess, k.mth, x, y, k); break;
            case level_day: tracker.set_day(mess, k.day, x, y, k); break;
            case level_hr: tracker.set_hr(mess, k.hr, x, y, k); break;
            default: tracker.set_qtr_hr(mess, k.qtr_hr, x, y, k); break;
        }
    };
    for (int yr = first_year; yr < first_year + 4; ++yr) {
        const t_block_key ky{yr};
        // Dereferenced without a check, here and for the finer levels: the loops stop at the
        // fourth year and at days_in_month, so no key names a block that does not exist.
        const t_block_rect ry = *block_rect(ky, top, first_year);
        // Leaving out a hidden block leaves out all it holds. That loses nothing, because children
        // lie inside their parent's rectangle and each finer level has a higher threshold.
        if (!visible(ry, level_yr)) continue;
        report(ky, ry, level_yr);
        for (int mth = 1; mth <= 12; ++mth) {
            const t_block_key km{yr, mth};
            const t_block_rect rm = *block_rect(km, top, first_year);
            if (!visible(rm, level_mth)) continue;
            report(km, rm, level_mth);
            for (int day = 1; day <= days_in_month(yr, mth); ++day) {
                const t_block_key kd{yr, mth, day};
                const t_block_rect rd = *block_rect(kd, top, first_year);
                if (!visible(rd, level_day)) continue;
                report(kd, rd, level_day);
                for (int hr = 0; hr < 24; ++hr) {
                    const t_block_key kh{yr, mth, day, hr};
                    const t_block_rect rh = *block_rect(kh, top, first_year);
                    if (!visible(rh, level_hr)) continue;
                    report(kh, rh, level_hr);
                    // A quarter-hour's key holds the minute it starts at, 0, 15, 30 or 45, not an
                    // index from 0 to 3.
                    for (int q = 0; q < 60; q += 15) {
                        const t_block_key kq{yr, mth, day, hr, q};
                        const t_block_rect rq = *block_rect(kq, top, first_year);
                        if (visible(rq, level_qtr_hr)) report(kq, rq, level_qtr_hr);
                    }
                }
            }
        }
    }
    // Read only once the walk is over, since any later report can still bring a nearer block.
    result.panel = tracker.disp_centre_blk_data();
    result.centre_is_one_block = tracker.centre_is_one_block();
    result.centre_block = tracker.nearest_block();
    return result;
}

std::string text(const t_block_key& k) {
    return std::to_string(k.yr) + "/" + std::to_string(k.mth) + "/" + std::to_string(k.day) +
           " " + std::to_string(k.hr) + ":" + std::to_string(k.qtr_hr);
}

// Uses EXPECT throughout, so one differing field does not hide the others and the calling test
// runs on to its remaining views.
void expect_same(const t_pass_result& got, const t_pass_result& want) {
    EXPECT_EQ(got.centre_key, want.centre_key) << text(got.centre_key) << " against "
                                               << text(want.centre_key);
    EXPECT_EQ(got.centre_block, want.centre_block);
    EXPECT_EQ(got.centre_is_one_block, want.centre_is_one_block);
    EXPECT_EQ(got.panel.year, want.panel.year);
    EXPECT_EQ(got.panel.month, want.panel.month);
    EXPECT_EQ(got.panel.day, want.panel.day);
    EXPECT_EQ(got.panel.hour, want.panel.hour);
    EXPECT_EQ(got.panel.message, want.panel.message);
}

t_centre_view view_of(double pos_x, double pos_y, double size, int w, int h) {
    t_centre_view v;
    v.pos_x = pos_x;
    v.pos_y = pos_y;
    v.size_x = v.size_y = size;
    v.box_width = w;
    v.box_height = h;
    v.panel_width = w + 2;
    v.panel_height = h + 2;
    v.first_year = first_year;
    return v;
}

// A view of the size that puts the point (fx, fy), as fractions of the key's rectangle, on the
// centre of a w x h area.
t_centre_view view_on(const t_block_key& k, double size, int w, int h, double fx, double fy) {
    // With the top-level block at the origin, r is the key's offset inside it. For r.x 100, r.w
    // 50, fx 0.5 and w 632 the block goes to 316 - 125 = 191, which brings the point at 125 to
    // 316, the middle of the area.
    const t_block_rect r = *block_rect(k, {0, 0, size, size}, first_year);
    return view_of(w * 0.5 - (r.x + r.w * fx), h * 0.5 - (r.y + r.h * fy), size, w, h);
}

// The top-level block of the size centred on a 632 x 341 area, where the years of each row lie
// in mirror image about the centre.
t_centre_view centred(double size) { return view_of(316 - size * 0.5, 170.5 - size * 0.5, size, 632, 341); }

class FindCentre : public testing::Test {
protected:
    void SetUp() override {
        std::mt19937 rng(11u);
        for (int i = 0; i < 3000; ++i) {
            const int yr = first_year + static_cast<int>(rng() % 4);
            const int mth = 1 + static_cast<int>(rng() % 12);
            const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
            // Picks how fine the message's block is: 0 sets the year alone, 2 goes down to the
            // day, 4 to the quarter-hour, and the finer fields stay -1. About 600 of the messages
            // fall on just four year blocks, so many blocks get more than one.
            const int level = static_cast<int>(rng() % 5);
            messages.append(t_list_itm("m" + std::to_string(i), yr, level >= 1 ? mth : -1,
                                       level >= 2 ? day : -1,
                                       level >= 3 ? static_cast<int>(rng() % 24) : -1,
                                       level >= 4 ? static_cast<int>(rng() % 4) * 15 : -1));
        }
    }
    t_mess_list messages;
};

// The places where nearness is decided between blocks of different parents, or between equals.
TEST_F(FindCentre, FindsWhatTheWalkOverEveryBlockFinds) {
    struct t_case {
        const char* name;
        t_centre_view view;
    };
    // Size 174 is one short of the 175 years need at font size 9, and x 635 lies beyond the 634 px
    // panel; in both cases nothing is reported and the two results must agree on having no centre.
    // 4800, 26600 and 95000 are the sizes at which days, hours and quarter-hours begin to show.
    const std::vector<t_case> cases = {
        {"the top-level block centred: two years equally near", centred(400)},
        {"months of two years equally near", centred(4800)},
        {"days of two years equally near", centred(26600)},
        {"too small for the years", view_of(100, 50, 174, 632, 341)},
        {"off the panel", view_of(632 + 3, 0, 95000, 632, 341)},
        {"September's title band in the days' view",
         view_on({2027, 9}, 4800, 632, 341, 0.1, 0.05)},
        {"the margin between two years", view_on({2026}, 9000, 632, 341, 1.004, 0.5)},
        {"a blank cell of a week grid", view_on({2026, 2}, 26600, 632, 341, 0.05, 0.3)},
        {"between two hours", view_on({2027, 3, 14, 9}, 95000, 632, 341, 1.0, 0.5)},
        {"a quarter-hour at the deepest size", view_on({2028, 12, 31, 23, 45}, 190000, 1920, 1080, 0.5, 0.5)},
        {"an odd area", view_on({2026, 7, 1}, 26600, 631, 777, 0.5, 0.5)},
        {"huge, far from the origin", view_of(-3.3e8, -1.7e8, 1e9, 800, 600)},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_same(find_centre(c.view, messages), walked_centre(c.view, messages));
    }
}

TEST_F(FindCentre, FindsWhatTheWalkFindsAtRandomViews) {
    std::mt19937 rng(20240615u);
    std::uniform_real_distribution<double> unit(0, 1);
    const int areas[][2] = {{632, 341}, {1920, 1080}, {317, 1203}, {1001, 777}, {40, 30}};
    for (int i = 0; i < 400; ++i) {
        const auto& area = areas[rng() % 5];
        // Even on a logarithmic scale, so every level gets its share: about 15% of the sizes fall
        // below 175 and 11% above 95000. An even draw from 50 to 250000 would almost never give a
        // view too small for the years.
        const double size = std::exp(std::log(50.0) + unit(rng) * (std::log(250000.0) - std::log(50.0)));
        // Puts a random point of the top-level block at the middle of the area, so most views have
        // blocks around the centre.
        t_centre_view v = view_of(area[0] / 2 - unit(rng) * size, area[1] / 2 - unit(rng) * size,
                                  size, area[0], area[1]);
        // The position was drawn for a square block. A smaller height can therefore leave the
        // centre below the top-level block, which is a case worth having too.
        if (rng() % 4 == 0) v.size_y = size * (0.5 + unit(rng));
        if (rng() % 5 == 0) v.messages_font_size = 5 + static_cast<int>(rng() % 14);
        if (rng() % 7 == 0) v.level_scale = 2;
        // Weeks from Monday, or from Saturday, move the days of every month's grid.
        const int starts[] = {1, 1, 2, 7};
        set_week_start(starts[rng() % 4]);
        SCOPED_TRACE(std::to_string(v.pos_x) + "," + std::to_string(v.pos_y) + " size " +
                     std::to_string(v.size_x) + "x" + std::to_string(v.size_y));
        expect_same(find_centre(v, messages), walked_centre(v, messages));
    }
    // The checks above do not return on failure, so this is reached. Without it later tests that
    // count columns from Sunday would see shifted month grids.
    set_week_start(1);
}

}  // namespace
