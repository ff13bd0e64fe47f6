#include "app/print/view_page.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include "app/print/black_and_white_device.h"
#include "display/block_geometry.h"
#include "display/centred_view.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

// Rectangles in test failures as x,y wxh.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// The calendar fills the page under the heading; the window's area lies in its middle at the
// largest size that keeps its aspect, touching two opposite edges of the page's area.
TEST(PageLayout, TheCalendarFillsThePageUnderTheHeadingAtTheWindowsAspect) {
    const struct {
        const char* name;
        int page_w, page_h, area_w, area_h, heading;
        QRect area;
        double scale;
        QPointF origin;
        double zoom;
    } cases[] = {
        // A wide window fills the width and the calendar shows on above and below it; a tall
        // one the height, with the calendar on at the sides.
        {"wide", 1074, 745, 632, 341, 30, QRect(0, 30, 1074, 715), 1074.0 / 632,
         QPointF(0, (715 - 341 * 1074.0 / 632) / 2), 1},
        {"tall", 1074, 745, 400, 600, 30, QRect(0, 30, 1074, 715), 715.0 / 600,
         QPointF((1074 - 400 * 715.0 / 600) / 2, 0), 1},
        {"the page's own aspect", 1000, 530, 500, 250, 30, QRect(0, 30, 1000, 500), 2,
         QPointF(0, 0), 1},
        // A window larger than the page is shown smaller as a whole.
        {"large", 1074, 745, 1920, 1000, 30, QRect(0, 30, 1074, 715), 1074.0 / 1920,
         QPointF(0, (715 - 1000 * 1074.0 / 1920) / 2), 1074.0 / 1920},
        {"one pixel", 100, 80, 1, 1, 20, QRect(0, 20, 100, 60), 60, QPointF(20, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const t_page_layout l = page_layout(c.page_w, c.page_h, c.area_w, c.area_h, c.heading);
        EXPECT_EQ(l.area, c.area);
        EXPECT_DOUBLE_EQ(l.scale, c.scale);
        EXPECT_NEAR(l.window_origin.x(), c.origin.x(), 1e-9);
        EXPECT_NEAR(l.window_origin.y(), c.origin.y(), 1e-9);
        EXPECT_DOUBLE_EQ(l.zoom, c.zoom);
        EXPECT_EQ(l.heading, QRect(0, 0, c.page_w, c.heading));
        EXPECT_EQ(l.area.right(), c.page_w - 1);
        EXPECT_EQ(l.area.bottom(), c.page_h - 1);
    }
}

TEST(PageHeading, NamesTheLevelAndTheDateOfTheCentreBlock) {
    const struct {
        t_block_key key;
        const char* want;
    } cases[] = {
        {no_block_key, "Years: 2024\u20132027"},
        {{2025, -1, -1, -1, -1}, "Year: 2025"},
        {{2024, 6, -1, -1, -1}, "Month: June 2024"},
        {{2024, 6, 17, -1, -1}, "Day: Monday, 17 June 2024"},
        {{2024, 6, 17, 14, -1}, "Hour: Monday, 17 June 2024, 14:00"},
        {{2024, 6, 17, 9, 45}, "Quarter-hour: Monday, 17 June 2024, 09:45"},
        // A centre joined from blocks of two months is named by what is real of it.
        {{2024, 2, 30, 10, -1}, "Month: February 2024"},
        {{2024, 13, 1, -1, -1}, "Year: 2024"},
    };
    const bool was_24 = twenty_four_hour;
    twenty_four_hour = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(page_heading(c.key, 2024, QLocale::c()), c.want);
    }
    // The time in the clock style of the block titles.
    twenty_four_hour = false;
    EXPECT_EQ(page_heading({2024, 6, 17, 14, 30}, 2024, QLocale::c()),
              "Quarter-hour: Monday, 17 June 2024, 2:30 PM");
    EXPECT_EQ(page_heading({2024, 6, 17, 0, -1}, 2024, QLocale::c()),
              "Hour: Monday, 17 June 2024, 12:00 AM");
    twenty_four_hour = was_24;
    EXPECT_EQ(page_heading({2024, 6, 17, -1, -1}, 2024, QLocale(QLocale::German, QLocale::Germany)),
              "Day: Montag, 17. Juni 2024");
}

// A page painted on a picture at 96 dots to the inch, so that page pixels are its pixels.
class ViewPage : public testing::Test {
protected:
    ViewPage() : clock({2024, 6, 15, 10, 20, 0, 0}) {
        messages.append(t_list_itm("Dentist at nine", 2024, 6, 17, -1, -1));
        settings.background_colour = 0x123456;
        settings.bitmapped_background = false;
        source.settings = &settings;
        source.messages = &messages;
        centre_on({2024, 6, 17, -1, -1}, 632, 341);
    }

    void centre_on(const t_block_key& key, int w, int h) {
        source.area_width = w;
        source.area_height = h;
        const t_view_geometry v = *centred_view(key, w, h, 2024);
        source.view = {v.pos_x, v.pos_y, v.size_x, v.size_y};
    }

    QImage paint(bool black_and_white, t_page_painted& painted, int w = 1074, int h = 745) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painted = paint_view_page(painter, QRectF(image.rect()), 96, source, black_and_white,
                                  QLocale::c());
        return image;
    }

    // The display pass on its own, at the size and with the thresholds a page uses, on a page
    // as large as the window or larger.
    QImage pass_alone(const t_page_layout& l, const t_display_settings& s) {
        EXPECT_EQ(l.zoom, 1);
        QImage image(l.area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context context{t_paint_env{cv, s, l.area.width() + 2, l.area.height() + 2},
                               messages, l.area.width(), l.area.height()};
        context.level_scale = l.scale;
        const t_view& v = source.view;
        t_top_level_block top(context, l.window_origin.x() + v.pos_x * l.scale,
                              l.window_origin.y() + v.pos_y * l.scale, v.size_x * l.scale,
                              v.size_y * l.scale);
        top.display();
        return image;
    }

    test_support::fixed_clock clock;
    t_display_settings settings;
    t_mess_list messages;
    t_page_source source;
};

TEST_F(ViewPage, TheAreaHoldsTheDisplayPassForThePagesSizeOnWhitePaper) {
    t_page_painted painted;
    const QImage page = paint(false, painted);
    EXPECT_EQ(painted.heading, "Day: Monday, 17 June 2024");
    EXPECT_EQ(painted.centre_key, (t_block_key{2024, 6, 17, -1, -1}));
    const t_page_layout& l = painted.layout;
    EXPECT_EQ(l.area.size(), QSize(1074, 745 - l.heading.height()));
    EXPECT_EQ(page.copy(l.area), pass_alone(l, settings));
    // Neither the background colour nor the crosshair is printed: the paper shows around the
    // blocks, and the centre is a block's body.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_NE(page.pixel(x, y), qRgb(0x56, 0x34, 0x12)) << x << "," << y;
    EXPECT_EQ(page.pixel(l.area.center()), qRgb(255, 255, 0));
    // The heading is black, inside its band.
    long heading_ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(0, 0, 0)) {
                heading_ink++;
                ASSERT_TRUE(l.heading.contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(heading_ink, 100);
}

// A window far wider than the page's aspect leaves no band of the paper blank: the calendar
// goes on above and below what the window showed, down to the page's bottom edge.
TEST_F(ViewPage, AWideWindowsPageIsFilledToItsBottom) {
    centre_on({2024, 6, 17, -1, -1}, 1600, 500);
    t_page_painted painted;
    const QImage page = paint(false, painted);
    EXPECT_EQ(painted.centre_key, (t_block_key{2024, 6, 17, -1, -1}));
    const auto yellow_in_rows = [&](int from, int to) {
        long n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < page.width(); ++x) n += page.pixel(x, y) == qRgb(255, 255, 0);
        return n;
    };
    const int h = page.height();
    // The bottom fifth of the page holds as much of the blocks as the middle fifth does, near
    // enough: the weeks below the window's go on there.
    EXPECT_GT(yellow_in_rows(h * 4 / 5, h), yellow_in_rows(h * 2 / 5, h * 3 / 5) / 3);
    EXPECT_GT(yellow_in_rows(painted.layout.heading.height(), h / 5), 0);
}

// However large the window, the page shows the levels the window shows: a day view stays a
// day view on a page smaller than the window, and a month view just short of the days stays
// one on a page larger than it.
TEST_F(ViewPage, ShowsTheLevelsTheWindowShows) {
    const struct {
        const char* name;
        int area_w, area_h;
        double size;
        t_level level;
    } cases[] = {
        {"a large window at day size", 1920, 1000, 4800, level_day},
        {"a small window just short of the days", 400, 300, 4700, level_mth},
        {"a small window at hour size", 400, 300, 26600, level_hr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        centre_on({2024, 6, 17, 14, -1}, c.area_w, c.area_h);
        const double k = c.size / source.view.size_x;
        const double cx = c.area_w / 2, cy = c.area_h / 2;
        source.view = {cx - (cx - source.view.pos_x) * k, cy - (cy - source.view.pos_y) * k,
                       c.size, c.size};
        t_page_painted painted;
        paint(false, painted);
        EXPECT_EQ(key_level(painted.centre_key), c.level);
        EXPECT_NE(painted.layout.scale, 1);
    }
}

TEST_F(ViewPage, BlackAndWhiteIsTheBlackAndWhitePageOfWhiteBlocksAndBlackTexts) {
    settings.graphics_level = 2;  // shadows, sunken fields and white edges too
    t_page_painted painted;
    const QImage page = paint(true, painted);
    long black = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
            black += p == qRgb(0, 0, 0);
        }
    // What a colour page of white blocks and black texts gives, with its greys made black or
    // white: the texts, the outlines and shadows, and nothing of the pale fills.
    t_display_settings plain = settings;
    plain.block_colour = cl_white;
    plain.titles_font_colour = cl_black;
    plain.messages_font_colour = cl_black;
    const t_display_settings* own = source.settings;
    source.settings = &plain;
    t_page_painted colour_painted;
    const QImage colour = paint(false, colour_painted);
    source.settings = own;
    EXPECT_EQ(page, black_and_white_image(colour).convertToFormat(QImage::Format_RGB32));
    EXPECT_GT(black, page.width() * page.height() / 100);
    EXPECT_EQ(painted.heading, colour_painted.heading);
}

// A recorded page, as the print preview records it, shown at half its size: a line one page
// pixel wide still shows wherever it falls, so no block loses an edge in a small preview.
TEST_F(ViewPage, APageShownSmallerKeepsEveryOutline) {
    QPicture picture;
    t_page_painted painted;
    {
        QPainter painter(&picture);
        painted = paint_view_page(painter, QRectF(0, 0, 1074, 745), 96, source, false,
                                  QLocale::c());
    }
    QImage half(537, 373, QImage::Format_RGB32);
    half.fill(Qt::white);
    {
        QPainter painter(&half);
        painter.scale(0.5, 0.5);
        painter.drawPicture(0, 0, picture);
    }
    const t_page_layout& l = painted.layout;
    const t_view& v = source.view;
    const t_block_rect top{l.area.x() + l.window_origin.x() + v.pos_x * l.scale,
                           l.area.y() + l.window_origin.y() + v.pos_y * l.scale,
                           v.size_x * l.scale, v.size_y * l.scale};
    // The days from Sunday to Thursday, which lie wholly on the page.
    for (int day : {2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 23, 24, 25, 26, 27}) {
        SCOPED_TRACE(day);
        const t_block_rect r = *block_rect({2024, 6, day, -1, -1}, top, 2024);
        ASSERT_TRUE(QRectF(l.area).contains(QRectF(r.x, r.y, r.w, r.h)));
        const int left = static_cast<int>(std::lround(r.x)) / 2;
        const int right = static_cast<int>(std::lround(r.x + r.w)) / 2;
        const int y = static_cast<int>((r.y + r.h * 0.6) / 2);
        // The outline's grey, alone or blended into the yellow body.
        const auto edge = [&](int x) { return qBlue(half.pixel(x, y)) > 0; };
        EXPECT_TRUE(edge(left) || edge(left - 1)) << "left edge of the day";
        EXPECT_TRUE(edge(right) || edge(right - 1)) << "right edge of the day";
    }
}

TEST(BlackAndWhite, LightColoursBecomeWhiteAndDarkOnesBlack) {
    const struct {
        t_colour colour;
        bool white;
    } cases[] = {{cl_yellow, true}, {cl_silver, true}, {cl_white, true}, {cl_aqua, true},
                 {cl_gray, false},  {cl_red, false},   {cl_purple, false}, {cl_blue, false},
                 {cl_black, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(black_or_white(platform::to_qcolor(c.colour)),
                  c.white ? QColor(Qt::white) : QColor(Qt::black));
    }
    EXPECT_EQ(black_or_white(QColor(200, 200, 200, 0)).alpha(), 0);
}

}  // namespace
