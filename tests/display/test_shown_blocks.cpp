#include <random>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/block.h"
#include "display/block_painter.h"
#include "display/paint_list.h"
#include "display/shown_blocks.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "model/block_steps.h"
#include "model/week_start.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

constexpr int box_w = 632;
constexpr int box_h = 341;
constexpr int panel_w = box_w + 2;
constexpr int panel_h = box_h + 2;

class ShownBlocks : public testing::Test {
protected:
    ShownBlocks() : clock({2024, 6, 15, 10, 20, 30, 0}) {}

    t_shown_frame frame(double x, double y, double size) const {
        return {{x, y, size, size}, panel_w, panel_h, settings.messages_font_size, 2024};
    }

    // How many blocks a real display pass paints at the frame's view.
    std::size_t painted(const t_shown_frame& f) {
        QImage image(box_w, box_h, QImage::Format_RGB32);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context context{t_paint_env{cv, settings, panel_w, panel_h}, messages, box_w, box_h};
        t_paint_list list;
        context.list = &list;
        t_top_level_block top(context, f.top.x, f.top.y, f.top.w, f.top.h);
        top.display();
        return list.size();
    }

    // Every block of the tree under parent, depth first.
    void walk(const t_block_key& parent, const t_shown_frame& f, std::vector<t_block_key>& out) {
        for (const t_block_key& k : shown_children(parent, f)) {
            out.push_back(k);
            walk(k, f, out);
        }
    }

    bool covers_view(const t_block_rect& r) const {
        return block_covers_view(r.x, r.y, r.w, r.h, panel_w, panel_h);
    }

    test_support::fixed_clock clock;
    t_display_settings settings;
    t_mess_list messages;
};

// The tree lists exactly the blocks the display pass shows: every block it paints, and the ones
// it walks through without painting because they cover the whole view. Views from the years
// down to quarter-hours, on the panel, half off it and beside it, with the standard messages
// font and a large one.
TEST_F(ShownBlocks, TheTreeHoldsTheBlocksThePassPaints) {
    std::mt19937 random(36);
    std::uniform_real_distribution<double> unit(0, 1);
    const double sizes[] = {100, 175, 400, 500, 1200, 4800, 9000, 26600, 60000, 95000, 400000};
    // Weeks from Sunday with the standard font and a large one, and weeks from Monday.
    for (const auto& [font, week_from] : {std::pair{9, 1}, std::pair{18, 1}, std::pair{9, 2}}) {
        settings.messages_font_size = font;
        set_week_start(week_from);
        for (double size : sizes)
            for (int i = 0; i < 12; ++i) {
                // Anywhere from the block's far corner on the centre to wholly beside the panel.
                const double x = box_w / 2.0 - unit(random) * size * 1.1;
                const double y = box_h / 2.0 - unit(random) * size * 1.1;
                const t_shown_frame f = frame(x, y, size);
                std::vector<t_block_key> tree;
                walk(no_block_key, f, tree);
                std::size_t drawn = covers_view(f.top) ? 0 : 1;
                for (const t_block_key& k : tree) {
                    ASSERT_TRUE(block_shown(k, f));
                    if (!covers_view(*block_rect(k, f.top, 2024))) ++drawn;
                }
                EXPECT_EQ(drawn, painted(f)) << "font " << font << " weeks from " << week_from
                                             << " size " << size << " at (" << x << ", " << y
                                             << ")";
            }
    }
    set_week_start(1);
}

TEST_F(ShownBlocks, LevelsShowFromTheirSizes) {
    const struct {
        double size;
        int font;
        t_level deepest;
    } rows[] = {{174, 9, -1}, {175, 9, level_yr},   {4799, 9, level_mth}, {4800, 9, level_day},
                {95000, 9, level_qtr_hr}, {4800, 18, level_mth}, {9600, 18, level_day}};
    for (const auto& r : rows) {
        settings.messages_font_size = r.font;
        EXPECT_EQ(deepest_shown_level(frame(0, 0, r.size)), r.deepest) << r.size << " " << r.font;
    }
    // No years inside a top-level block too small for them, nor months inside a year then.
    settings.messages_font_size = 9;
    EXPECT_TRUE(shown_children(no_block_key, frame(0, 0, 174)).empty());
    EXPECT_EQ(shown_children(no_block_key, frame(0, 0, 175)).size(), 4u);
    EXPECT_TRUE(shown_children({2024, -1, -1, -1, -1}, frame(0, 0, 499)).empty());
}

// A month lists only its days, not the blank cells of its week grid, and a quarter-hour has no
// children.
TEST_F(ShownBlocks, MonthsListTheirDaysOnly) {
    // June 2024 starts on a Saturday and has 30 days: its grid's first six cells are blank.
    // A panel of 1920 x 1080 holds the whole month at day size.
    const t_block_key june{2024, 6, -1, -1, -1};
    const t_block_rect r = *block_rect(june, {0, 0, 4800, 4800}, 2024);
    const t_shown_frame on_june{{-r.x + 1, -r.y + 1, 4800, 4800}, 1920, 1080, 9, 2024};
    const std::vector<t_block_key> days = shown_children(june, on_june);
    ASSERT_EQ(days.size(), 30u);
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(days[i], (t_block_key{2024, 6, static_cast<int>(i) + 1, -1, -1}));
    EXPECT_TRUE(shown_children({2024, 6, 1, 9, 15}, frame(0, 0, 400000)).empty());
}

// The child under a point comes from the layout: each shown block's middle gives it back from
// its parent; title bands, gaps and blank cells give none, and neither do blocks off the panel.
TEST_F(ShownBlocks, ChildAtComesFromTheLayout) {
    const t_block_key day{2024, 6, 15, -1, -1};
    const std::optional<t_block_rect> at_origin = block_rect(day, {0, 0, 4800, 4800}, 2024);
    ASSERT_TRUE(at_origin);
    // The 15th's middle on the centre of the calendar, at day size.
    const t_shown_frame f = frame(box_w / 2.0 - at_origin->x - at_origin->w / 2,
                                  box_h / 2.0 - at_origin->y - at_origin->h / 2, 4800);
    std::vector<t_block_key> tree;
    walk(no_block_key, f, tree);
    ASSERT_FALSE(tree.empty());
    for (const t_block_key& k : tree) {
        const t_block_rect r = *block_rect(k, f.top, 2024);
        EXPECT_EQ(shown_child_at(parent_block(k), r.x + r.w / 2, r.y + r.h / 2, f), k);
        // The top fifth of a block is its title band, which belongs to no child.
        if (key_level(k) < level_day) {
            EXPECT_EQ(shown_child_at(k, r.x + r.w / 2, r.y + r.h * 0.1, f), no_block_key);
        }
    }
    EXPECT_EQ(shown_child_at({2024, 6, -1, -1, -1}, box_w / 2.0, box_h / 2.0, f), day);
    // June's first cell is blank: it starts on a Saturday.
    const t_block_rect june = *block_rect({2024, 6, -1, -1, -1}, f.top, 2024);
    const t_cell_geometry blank = cell_geometry(june.x, june.y, june.w, june.h, 7, 6, 0);
    EXPECT_EQ(shown_child_at({2024, 6, -1, -1, -1}, blank.pos_x + 1, blank.pos_y + 1, f),
              no_block_key);
    // A day far off the panel is not shown, though the layout places it.
    const t_block_rect december = *block_rect({2024, 12, 24, -1, -1}, f.top, 2024);
    EXPECT_FALSE(block_shown({2024, 12, 24, -1, -1}, f));
    EXPECT_EQ(shown_child_at({2024, 12, -1, -1, -1}, december.x + 1, december.y + 1, f),
              no_block_key);
    // Nor is anything below the day level at day size.
    EXPECT_TRUE(shown_children(day, f).empty());
    EXPECT_FALSE(block_shown({2024, 6, 15, 10, -1}, f));
    EXPECT_FALSE(block_shown({2024, 2, 30, -1, -1}, f));
}

}  // namespace
