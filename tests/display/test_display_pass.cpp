#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/block.h"
#include "display/block_geometry.h"
#include "display/level_blocks.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/week_start.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

constexpr int box_w = 632;
constexpr int box_h = 341;

struct t_rect {
    double x, y, w, h;
};

// The rectangle of a block when the top-level block is the square (x, y, size); the years
// start with current_year.
t_rect rect_of(double x, double y, double size, const t_block_key& k, int current_year) {
    const t_block_rect r = block_rect(k, {x, y, size, size}, current_year).value();
    return {r.x, r.y, r.w, r.h};
}

struct t_view {
    double x, y, size;
};

// The view of the given size that puts the point (fx, fy), as fractions of the block's
// rectangle, onto the tracker's reference point.
t_view view_on(const t_block_key& k, double size, int current_year, double fx = 0.5,
               double fy = 0.5) {
    const t_rect r = rect_of(0, 0, size, k, current_year);
    return {box_w * 0.5 - (r.x + r.w * fx), box_h * 0.5 - (r.y + r.h * fy), size};
}

bool is_red(QRgb p) { return qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0; }
bool is_purple(QRgb p) { return qRed(p) == 128 && qGreen(p) == 0 && qBlue(p) == 128; }

class DisplayPass : public testing::Test {
protected:
    DisplayPass()
        : clock({2024, 6, 15, 10, 20, 30, 0}), image(box_w, box_h, QImage::Format_RGB32) {}

    t_pass_result run(const t_view& v, double level_scale = 1) {
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context context{t_paint_env{cv, settings, box_w + 2, box_h + 2}, messages, box_w,
                           box_h};
        context.level_scale = level_scale;
        t_top_level_block top(context, v.x, v.y, v.size, v.size);
        const t_pass_result result = top.display();
        return result;
    }

    // Red and purple pixels in the top fifth of a block: its title band and message line.
    void count_title(const t_rect& r, int& red, int& purple) const {
        red = purple = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(box_h, int(r.y + r.h * 0.2)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(box_w, int(r.x + r.w)); ++x) {
                const QRgb p = image.pixel(x, y);
                red += is_red(p);
                purple += is_purple(p);
            }
    }

    test_support::fixed_clock clock;
    QImage image;
    t_display_settings settings;
    t_mess_list messages;
};

TEST_F(DisplayPass, DepthFollowsTheTopSizeAndTheMessagesFont) {
    struct t_case {
        double size;
        int font_size;
        int depth;  // deepest level in centre_key, -1 for none
    };
    const std::vector<t_case> cases = {
        {174.9, 9, -1},     {175, 9, level_yr},        {499.9, 9, level_yr},
        {500, 9, level_mth}, {4799, 9, level_mth},     {4800, 9, level_day},
        {26600, 9, level_hr}, {95000, 9, level_qtr_hr}, {349.9, 18, -1},
        {350, 18, level_yr},  {999, 18, level_yr},      {1000, 18, level_mth},
        {95000, 18, level_hr}, {190000, 18, level_qtr_hr},
    };
    const t_block_key now{2024, 6, 15, 10, 15};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.font_size) + " pt");
        settings.messages_font_size = static_cast<std::uint16_t>(c.font_size);
        const t_pass_result r = run(view_on(now, c.size, 2024));
        const int want[5] = {now.yr, now.mth, now.day, now.hr, now.qtr_hr};
        const int got[5] = {r.centre_key.yr, r.centre_key.mth, r.centre_key.day,
                            r.centre_key.hr, r.centre_key.qtr_hr};
        for (int l = level_yr; l <= level_qtr_hr; ++l)
            EXPECT_EQ(got[l], l <= c.depth ? want[l] : -1) << "level " << l;
    }
}

// A picture drawn at a multiple of the window's size, such as a printed page, multiplies every
// threshold by it and so shows the levels the window shows.
TEST_F(DisplayPass, LevelScaleMultipliesEveryThreshold) {
    struct t_case {
        double size;
        double scale;
        int depth;
    };
    const std::vector<t_case> cases = {
        {349.9, 2, -1},          {350, 2, level_yr},       {9599, 2, level_mth},
        {9600, 2, level_day},    {4800, 2, level_mth},     {2400, 0.5, level_day},
        {2399, 0.5, level_mth},  {13300, 0.5, level_hr},   {95000 * 1.5, 1.5, level_qtr_hr},
    };
    const t_block_key now{2024, 6, 15, 10, 15};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at scale " + std::to_string(c.scale));
        const t_pass_result r = run(view_on(now, c.size, 2024), c.scale);
        EXPECT_EQ(key_level(r.centre_key), c.depth);
    }
}

TEST_F(DisplayPass, TooSmallForYearsLeavesEverythingEmpty) {
    messages.append(t_list_itm("year note", 2024, -1, -1, -1, -1));
    const t_pass_result r = run({100, 50, 174});
    EXPECT_EQ(r.centre_key, no_block_key);
    EXPECT_EQ(r.panel.year, "");
    EXPECT_EQ(r.panel.month, "");
    EXPECT_EQ(r.panel.day, "");
    EXPECT_EQ(r.panel.hour, "");
    EXPECT_EQ(r.panel.message, "");
    // The "Years" block itself is still painted: its title is on the picture.
    int red = 0, purple = 0;
    count_title({100, 50, 174, 174}, red, purple);
    EXPECT_GT(purple, 0);
    EXPECT_EQ(red, 0);
}

TEST_F(DisplayPass, NoYearOnThePanelLeavesEverythingEmpty) {
    // Large enough for every level, but lying wholly beyond the right edge.
    const t_pass_result r = run({box_w + 3, 0, 95000});
    EXPECT_EQ(r.centre_key, no_block_key);
    EXPECT_EQ(r.panel.year, "");
    EXPECT_EQ(r.panel.hour, "");
    EXPECT_EQ(r.panel.message, "");
}

TEST_F(DisplayPass, CentreBlockTextsAndMessages) {
    messages.append(t_list_itm("quarter note", 2024, 6, 15, 10, 15));
    messages.append(t_list_itm("day note", 2024, 6, 15, -1, -1));
    messages.append(t_list_itm("June note", 2024, 6, -1, -1, -1));
    messages.append(t_list_itm("other day", 2024, 6, 16, -1, -1));
    struct t_case {
        double size;
        bool twenty_four;
        t_centre_blk_data want;
    };
    const std::vector<t_case> cases = {
        {95000, false, {"10:15 am", "Sat 15", "Jun", "2024", "quarter note"}},
        {95000, true, {"1015", "Sat 15", "Jun", "2024", "quarter note"}},
        {26600, false, {"10 am", "Sat 15", "Jun", "2024", ""}},
        {26600, true, {"1000", "Sat 15", "Jun", "2024", ""}},
        {4800, false, {"", "Sat 15", "Jun", "2024", "day note"}},
        {500, false, {"", "", "Jun", "2024", "June note"}},
        {175, false, {"", "", "", "2024", ""}},
    };
    const bool saved = twenty_four_hour;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        twenty_four_hour = c.twenty_four;
        const t_pass_result r = run(view_on({2024, 6, 15, 10, 15}, c.size, 2024));
        EXPECT_EQ(r.panel.hour, c.want.hour);
        EXPECT_EQ(r.panel.day, c.want.day);
        EXPECT_EQ(r.panel.month, c.want.month);
        EXPECT_EQ(r.panel.year, c.want.year);
        EXPECT_EQ(r.panel.message, c.want.message);
    }
    twenty_four_hour = saved;
}

TEST_F(DisplayPass, TitlesOfCurrentBlocksAreRed) {
    struct t_case {
        double size;
        t_block_key block;
        bool current;
    };
    const std::vector<t_case> cases = {
        {500, {2024}, true},
        {500, {2025}, false},
        {500, {2024, 6}, true},
        {500, {2024, 5}, false},
        {500, {2025, 6}, false},  // the same month of another year
        {4800, {2024, 6, 15}, true},
        {4800, {2024, 6, 14}, false},
        {95000, {2024, 6, 15, 10}, true},
        {95000, {2024, 6, 15, 9}, false},
        {95000, {2024, 6, 15, 10, 15}, true},
        {95000, {2024, 6, 15, 10, 0}, false},
        {95000, {2024, 6, 15, 10, 30}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(key_level(c.block)));
        // The view is centred on the current quarter-hour, so every listed block is on screen.
        const t_view v = view_on({2024, 6, 15, 10, 15}, c.size, 2024);
        run(v);
        const t_rect r = rect_of(v.x, v.y, v.size, c.block, 2024);
        int red = 0, purple = 0;
        count_title(r, red, purple);
        if (c.current) {
            EXPECT_GT(red, 0);
            EXPECT_EQ(purple, 0);
        } else {
            EXPECT_EQ(red, 0);
            EXPECT_GT(purple, 0);
        }
    }
}

TEST_F(DisplayPass, CurrentMarksFollowTheClockReadAtConstruction) {
    // The clock crosses a quarter-hour boundary between construction and display: the pass
    // still marks the quarter-hour that was current when its top-level block was made.
    clock.set({2024, 6, 15, 10, 29, 59, 999});
    const t_view v = view_on({2024, 6, 15, 10, 15}, 95000, 2024);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::t_canvas cv(painter);
    t_pass_context context{t_paint_env{cv, settings, box_w + 2, box_h + 2}, messages, box_w, box_h};
    t_top_level_block top(context, v.x, v.y, v.size, v.size);
    clock.set({2024, 6, 15, 10, 30, 0, 0});
    top.display();
    painter.end();
    int red = 0, purple = 0;
    count_title(rect_of(v.x, v.y, v.size, {2024, 6, 15, 10, 15}, 2024), red, purple);
    EXPECT_GT(red, 0);
    count_title(rect_of(v.x, v.y, v.size, {2024, 6, 15, 10, 30}, 2024), red, purple);
    EXPECT_EQ(red, 0);
}

TEST_F(DisplayPass, YearsStartWithTheCurrentYear) {
    struct t_case {
        t_local_time now;
        int want_first;
    };
    const std::vector<t_case> cases = {
        {{2024, 12, 31, 23, 59, 59, 999}, 2024},
        {{2025, 1, 1, 0, 0, 0, 0}, 2025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want_first);
        clock.set(c.now);
        // The same view for both: centred on the top left and on the bottom right year cells.
        const t_view first = view_on({2000}, 500, 2000);
        const t_view last = view_on({2003}, 500, 2000);
        EXPECT_EQ(run(first).centre_key.yr, c.want_first);
        EXPECT_EQ(run(last).centre_key.yr, c.want_first + 3);
    }
}

TEST_F(DisplayPass, BlankCellsOfTheWeekGridDrawNothing) {
    // June 2024 starts on a Saturday and ends in cell 35: cells 0 to 5 and 36 to 41 are blank,
    // and the month's body shows through them.
    struct t_case {
        int blank_cell;
        int day_cell;  // a day cell next to it, so that both lie on screen
    };
    const std::vector<t_case> cases = {{0, 7}, {5, 6}, {36, 35}, {41, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blank_cell);
        const t_rect june = rect_of(0, 0, 4800, {2024, 6}, 2024);
        const t_cell_geometry at = cell_geometry(june.x, june.y, june.w, june.h, 7, 6,
                                                 c.blank_cell);
        // Centre the view on the blank cell itself.
        const t_view v{box_w * 0.5 - (at.pos_x + at.size_x * 0.5),
                       box_h * 0.5 - (at.pos_y + at.size_y * 0.5), 4800};
        const t_pass_result r = run(v);
        // No blank cell is reported, so the nearest day is a real day of June.
        EXPECT_EQ(r.centre_key.mth, 6);
        EXPECT_GE(r.centre_key.day, 1);
        EXPECT_LE(r.centre_key.day, 30);
        const t_rect shown = rect_of(v.x, v.y, v.size, {2024, 6}, 2024);
        const t_cell_geometry blank =
            cell_geometry(shown.x, shown.y, shown.w, shown.h, 7, 6, c.blank_cell);
        const t_cell_geometry day =
            cell_geometry(shown.x, shown.y, shown.w, shown.h, 7, 6, c.day_cell);
        // A point in the title band of each cell: block colour in the blank one, silver in the
        // day's.
        const QRgb in_blank = image.pixel(int(blank.pos_x + blank.size_x * 0.1),
                                          int(blank.pos_y + blank.size_y * 0.1));
        const QRgb in_day = image.pixel(int(day.pos_x + day.size_x * 0.1),
                                        int(day.pos_y + day.size_y * 0.1));
        EXPECT_EQ(platform::from_qcolor(QColor(in_blank)), settings.block_colour);
        EXPECT_EQ(platform::from_qcolor(QColor(in_day)), cl_silver);
    }
}

// The week grid of a month that begins on each weekday, with the weeks starting on Sunday and
// on Monday: every cell at the centre in turn shows its day, named after the day's own weekday
// and its column's, or is blank and never reported.
TEST_F(DisplayPass, TheWeekGridStartsOnTheChosenDay) {
    struct t_month {
        int mth;
        const char* first_weekday;
        int first_cell[2];  // the weeks starting on Sunday, on Monday
        int last_cell[2];
    };
    const t_month months[] = {
        {9, "Sun", {0, 6}, {29, 35}},  {1, "Mon", {1, 0}, {31, 30}},
        {10, "Tue", {2, 1}, {32, 31}}, {5, "Wed", {3, 2}, {33, 32}},
        {2, "Thu", {4, 3}, {32, 31}},  {3, "Fri", {5, 4}, {35, 34}},
        {6, "Sat", {6, 5}, {35, 34}},
    };
    const char* const column_names[2][7] = {{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
                                            {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}};
    for (int start : {0, 1}) {
        set_week_start(start == 0 ? 1 : 2);
        for (const t_month& m : months) {
            SCOPED_TRACE(std::string(start == 0 ? "Sunday first, " : "Monday first, ") +
                         "the 1st a " + m.first_weekday + ", month " + std::to_string(m.mth));
            unsigned first_col = 99, last_cell = 99;
            get_mth_grid(2024, m.mth, first_col, last_cell);
            EXPECT_EQ(first_col, unsigned(m.first_cell[start]));
            EXPECT_EQ(last_cell, unsigned(m.last_cell[start]));
            EXPECT_EQ(std::string(column_names[start][m.first_cell[start]]), m.first_weekday);
            const t_rect month = rect_of(0, 0, 4800, {2024, m.mth}, 2024);
            for (int cell = 0; cell < 42; ++cell) {
                SCOPED_TRACE(cell);
                const t_cell_geometry at =
                    cell_geometry(month.x, month.y, month.w, month.h, 7, 6, cell);
                const t_pass_result r = run({box_w * 0.5 - (at.pos_x + at.size_x * 0.5),
                                             box_h * 0.5 - (at.pos_y + at.size_y * 0.5), 4800});
                ASSERT_EQ(r.centre_key.mth, m.mth);
                const int day = cell - m.first_cell[start] + 1;
                if (cell < m.first_cell[start] || cell > m.last_cell[start]) {
                    EXPECT_NE(r.centre_key.day - 1 + m.first_cell[start], cell);
                    continue;
                }
                EXPECT_EQ(r.centre_key, (t_block_key{2024, m.mth, day, -1, -1}));
                EXPECT_EQ(r.panel.day, day_title(2024, m.mth, day));
                EXPECT_EQ(r.panel.day, std::string(column_names[start][cell % 7]) + " " +
                                           std::to_string(day));
            }
        }
    }
    set_week_start(1);
}

TEST_F(DisplayPass, ImpossibleCentreKeyDoesNotStopThePass) {
    // In 2026 the 31st of May lies in the sixth row of May's grid, just above September's title
    // band; with the centre in the upper left of that band the nearest day is May's 31st while
    // the nearest month is September.
    const t_view v = view_on({2026, 9}, 4800, 2024, 0.08, 0.03);
    t_pass_result r;
    ASSERT_NO_THROW(r = run(v));
    EXPECT_EQ(r.centre_key, (t_block_key{2026, 9, 31, -1, -1}));
    EXPECT_EQ(r.panel.day, "31");
    EXPECT_EQ(r.panel.month, "Sep");
    EXPECT_EQ(r.panel.year, "2026");
}

}  // namespace

// Views far beyond the range of int: positions past +-2^31 (Shift+Page Down to size 50, 3000
// steps right and Ctrl+Q leave the top-level block near x = -2.19e9), and sizes whose pixel
// heights overflow 32-bit sums. Every repaint is defined (the sanitizer run checks it), and
// a block on the panel is painted with its body.
TEST_F(DisplayPass, ExtremeViewsPaintTheBlocksOnThePanel) {
    struct row {
        t_view view;
        bool body_on_panel;  // the panel shows the inside of a block: its body or band
    };
    const row rows[] = {
        {{-1e9, 10, 3e9}, true},
        {{-2.19e9, -1e9, 95000}, false},
        {{1e10, 0, 100}, false},
        {{-3e9, 0, 100}, false},
        {{-5e7, -5e7, 1.1e8}, false},  // every block on the panel covers the whole view
        {{-5e7, 100, 1.1e8}, true},
        {{-4e14, 100, 1e15}, true},
        {{-2147483000.0, 20, 2147483647.0 + 2000}, true},
    };
    for (const row& r : rows) {
        for (int level : {graphics_minimal, graphics_2d, graphics_3d}) {
            settings.graphics_level = static_cast<std::uint8_t>(level);
            SCOPED_TRACE(testing::Message() << "view " << r.view.x << ", " << r.view.y << ", "
                                            << r.view.size << " level " << level);
            run(r.view);
            if (level == graphics_minimal || !r.body_on_panel) continue;
            int body = 0;
            for (int y = 0; y < box_h; ++y)
                for (int x = 0; x < box_w; ++x) {
                    const QRgb p = image.pixel(x, y);
                    body += p == qRgb(255, 255, 0) || p == qRgb(192, 192, 192);
                }
            EXPECT_GT(body, box_w * box_h / 4) << "the block is painted";
        }
    }
}

namespace {

// Events from outside that share a block: its message line reads "+1 " before the newest, at
// every graphics level, while the edit line gets the newest text alone; a block whose older
// text was replaced by typing looks exactly as one with the newest text only.
TEST_F(DisplayPass, ABlockThatShowsSeveralMessagesMarksTheOthers) {
    const t_block_key day{2024, 6, 17, -1, -1};
    const auto image_of = [&](const std::vector<t_list_itm>& items, t_pass_result* result) {
        messages = t_mess_list();
        for (const t_list_itm& i : items) messages.append(i);
        const t_pass_result r = run(view_on(day, 4800, 2024));
        if (result) *result = r;
        return image.copy();
    };
    const t_list_itm typed_meeting("Meeting", 2024, 6, 17, -1, -1);
    const t_list_itm typed_budget("Budget", 2024, 6, 17, -1, -1);
    const t_list_itm marked("+1 Budget", 2024, 6, 17, -1, -1);
    for (int level : {graphics_minimal, graphics_2d, graphics_3d}) {
        SCOPED_TRACE(level);
        settings.graphics_level = level;
        t_pass_result shared;
        const QImage two_imported =
            image_of({joining_item("Meeting", day), joining_item("Budget", day)}, &shared);
        EXPECT_EQ(shared.panel.message, "Budget");
        EXPECT_TRUE(two_imported == image_of({marked}, nullptr));
        // Typed over an import, the block shows the typed text alone.
        EXPECT_TRUE(image_of({joining_item("Meeting", day), typed_budget}, nullptr) ==
                    image_of({typed_budget}, nullptr));
        const QImage replaced = image_of({typed_meeting, typed_budget}, nullptr);
        EXPECT_TRUE(replaced == image_of({typed_budget}, nullptr));
        EXPECT_FALSE(replaced == two_imported);
    }
}

}  // namespace
