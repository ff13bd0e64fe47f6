/*
 * Checks how calendar blocks are measured and drawn, by comparing metrics with worked numbers and
 * reading back pixels of small images. A test sets up a scene, adjusts its settings, draws through
 * the canvas the scene keeps, and only then looks at colours, because the first pixel read ends
 * the painter. Expected positions come from metrics measured on a separate untouched canvas, which
 * match those of the first block drawn in a scene. For long, right-to-left and underlined messages
 * the expected picture is instead drawn directly with QPainter and compared pixel for pixel.
 */
#include "display/block_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <QPicture>
#include <QPainter>
#include <gtest/gtest.h>

#include "model/block_mover.h"

using platform::t_canvas;
using platform::from_qcolor;
using platform::to_qcolor;

namespace {

// Aqua is none of the colours the tests expect a block to draw with, so a pixel that still has it
// was not painted over.
constexpr t_colour background = cl_aqua;

// Leaves the count of further messages, `more`, at its default; a test that needs the "+2" mark
// sets it on the returned block before drawing.
t_block_paint block(const std::string& title, const std::string& mess, bool is_current, double x,
                    double y, double w, double h, bool has_hidden) {
    t_block_paint b;
    b.title = title;
    b.mess = mess;
    b.is_current = is_current;
    b.has_hidden = has_hidden;
    b.x = x;
    b.y = y;
    b.width = w;
    b.height = h;
    return b;
}
// Given to the title in place of its default purple, to show that a current block's red overrides
// whatever colour the settings hold.
constexpr t_colour green = 0x008000;

// A calendar panel of the image's size, painted in the background colour, with one canvas
// kept for all the blocks drawn on it, as in a display pass.
struct scene {
    // The order of these members matters: the painter is opened on the image and the canvas on the
    // painter, so each must be built after the one it uses and destroyed before it.
    QImage img;
    QPainter painter;
    t_canvas cv;
    t_display_settings settings;

    // The image is filled before the painter opens on it, so each scene starts as plain
    // background.
    scene(int w, int h) : img(make(w, h)), painter(&img), cv(painter) {}

    static QImage make(int w, int h) {
        // RGB32 keeps no transparency, so a pixel read back compares directly with an opaque
        // colour.
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(to_qcolor(background));
        return i;
    }
    // The image's size doubles as the size of the view, which decides whether a block covers it.
    // Settings are handed over at this call, so a test changes them beforehand; nothing may be
    // drawn once a pixel has been read.
    void draw(const std::string& title, const std::string& mess, bool is_current, double x,
              double y, double w, double h, bool has_hidden) {
        t_paint_env env{cv, settings, img.width(), img.height()};
        draw_block(env, block(title, mess, is_current, x, y, w, h, has_hidden));
    }
    // Ends the painter so that the drawing on the image is complete before it is read. The check
    // for an active painter lets the reading methods call this as often as they like.
    const QImage& finish() {
        if (painter.isActive()) painter.end();
        return img;
    }
    // The point must lie inside the image; unlike the area methods, this one does not clip.
    t_colour at(int x, int y) { return from_qcolor(QColor(finish().pixel(x, y))); }
    // The area is first cut to the image, so it may reach past the edges, and one wholly outside
    // counts 0. QRect's right and bottom are the last column and row inside it, hence the loops
    // that include them.
    int count(const QRect& area, t_colour c) {
        const QImage& i = finish();
        int n = 0;
        const QRect r = area & i.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += from_qcolor(QColor(i.pixel(x, y))) == c;
        return n;
    }
    int count(t_colour c) { return count(finish().rect(), c); }
    // The pixels of the area that have none of the given colours.
    int others(const QRect& area, std::vector<t_colour> allowed) {
        // Zero means the area holds nothing but the allowed colours, a stronger check than
        // counting one expected colour. Text has to be drawn without smoothing for this to hold,
        // since blended edge pixels would count as others.
        const QImage& i = finish();
        int n = 0;
        const QRect r = area & i.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const t_colour c = from_qcolor(QColor(i.pixel(x, y)));
                n += std::find(allowed.begin(), allowed.end(), c) == allowed.end();
            }
        return n;
    }
    // The longest unbroken horizontal stretch of the colour in a single row. It tells an
    // underline, which runs nearly the width of the text, from the short strokes of letters.
    int longest_run(const QRect& area, t_colour c) {
        const QImage& i = finish();
        int best = 0;
        const QRect r = area & i.rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Starts again on each row, so a stretch at the end of one row does not join one at
            // the start of the next.
            int run = 0;
            for (int x = r.left(); x <= r.right(); ++x) {
                run = from_qcolor(QColor(i.pixel(x, y))) == c ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    }
};

// The geometry a fresh canvas gives, as the first block of a pass sees it.
t_block_metrics fresh_metrics(const std::string& title, double x, double y, double w, double h,
                              int ms = 9, t_font_style style = 0) {
    // Only text is measured and nothing is drawn, so a tiny image is enough.
    QImage scratch(4, 4, QImage::Format_RGB32);
    QPainter p(&scratch);
    t_canvas cv(p);
    // Set before measuring because block_metrics keeps the style it finds on the canvas; a
    // non-zero style reproduces what an earlier title left behind.
    cv.set_font_style(style);
    t_display_settings settings;
    settings.messages_font_size = static_cast<std::uint16_t>(ms);
    return block_metrics(cv, settings, title, x, y, w, h);
}

// The expected line height, measured apart from block_metrics but in the same face, Times New
// Roman, that it leaves on the canvas.
int measured_height(int points) {
    QImage scratch(4, 4, QImage::Format_RGB32);
    QPainter p(&scratch);
    t_canvas cv(p);
    cv.set_font_name("Times New Roman");
    cv.set_font_size(points);
    return cv.text_height("X");
}

// Takes in the title's shadow, which falls to the right and below. It starts two rows under the
// block's top, so the gray outline there is not mistaken for a shadow.
QRect title_area(const t_block_metrics& m) {
    return QRect(m.title_x, m.title_y, m.title_width + m.shadow + 1, m.title_height + m.shadow);
}

// The metrics give the right and bottom as the first column and row outside the line, while a
// QRect made from two points includes both, so one is taken off each.
QRect mess_area(const t_block_metrics& m) {
    return QRect(QPoint(m.mess_left, m.mess_top), QPoint(m.mess_right - 1, m.mess_bottom - 1));
}

const std::string title = "Wednesday 14";

}  // namespace

// A block is skipped only when it passes the view strictly on all four sides. With a view 200
// wide, a block from -1 of width 201 ends at exactly 200 and is still drawn, while width 202 ends
// at 201 and covers it.
TEST(BlockPainterView, ABlockPastAllFourEdgesCoversTheView) {
    struct row {
        double x, y, w, h;
        bool covers;
    };
    const std::vector<row> rows = {
        {-1, -1, 202, 152, true},
        {-0.4, -0.4, 200.8, 150.8, true},  // rounds to (0, 0): the test uses the raw values
        {0, -1, 201, 152, false},          // left edge inside the view
        {-1, 0, 202, 151, false},          // top edge inside
        {-1, -1, 201, 152, false},         // right edge exactly on the panel's width
        {-1, -1, 202, 151, false},         // bottom edge exactly on the panel's height
        {-50, -50, 100, 100, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(block_covers_view(r.x, r.y, r.w, r.h, 200, 150), r.covers)
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
        scene s(200, 150);
        s.draw(title, "a message", true, r.x, r.y, r.w, r.h, true);
        // A covering block draws nothing, so the whole image stays background; any other block
        // here must leave some pixel changed.
        EXPECT_EQ(s.count(background) == 200 * 150, r.covers)
            << "drawn or not: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// The natural size is 5.2 % of the block's height, rounded with halves going to the even number:
// 125 gives 6.5 and so 6, 375 gives 19.5 and so 20. The title then takes the larger of that and
// the messages size, and counts as raised only when the messages size is strictly larger: height
// 173 gives 9 against 9, which is not raised.
TEST(BlockPainterMetrics, TitleSizeRisesToTheMessagesSize) {
    struct row {
        double h;
        int ms;
        int natural, size;
        bool raised;
    };
    const std::vector<row> rows = {
        {163, 9, 8, 9, true},     {183, 9, 10, 10, false}, {173, 9, 9, 9, false},
        {125, 9, 6, 9, true},     {125, 5, 6, 6, false},   {375, 9, 20, 20, false},
        {375, 20, 20, 20, false}, {375, 21, 20, 21, true}, {124.5, 9, 6, 9, true},
        {10, 9, 1, 9, true},
    };
    for (const auto& r : rows) {
        const t_block_metrics m = fresh_metrics(title, 0, 0, 300, r.h, r.ms);
        EXPECT_EQ(m.natural_title_size, r.natural) << r.h;
        EXPECT_EQ(m.title_size, r.size) << r.h;
        EXPECT_EQ(m.raised, r.raised) << r.h;
        // Heights are measured at the title size, the message line at the messages size.
        EXPECT_EQ(m.title_height, measured_height(r.size)) << r.h;
        EXPECT_EQ(m.mess_height, measured_height(r.ms) + 2) << r.h;
    }
}

// The four arguments are rounded first, halves to even, and the rest is worked out from the
// rounded values: 10.5 becomes 10 but 11.5 becomes 12, and -2.5 becomes -2 but -3.5 becomes -4.
// Working from the raw values would shift edges by a pixel in some rows.
TEST(BlockPainterMetrics, PositionsFollowFromTheRoundedArguments) {
    struct row {
        double x, y, w, h;
        int X, Y, W, H;
    };
    const std::vector<row> rows = {
        {10.5, 11.5, 99.5, 200.5, 10, 12, 100, 200},
        {-2.5, -3.5, 300.4, 183.6, -2, -4, 300, 184},
        {0.49, 0.51, 50, 50, 0, 1, 50, 50},
    };
    for (const auto& r : rows) {
        const t_block_metrics m = fresh_metrics(title, r.x, r.y, r.w, r.h);
        EXPECT_EQ(m.x, r.X);
        EXPECT_EQ(m.y, r.Y);
        EXPECT_EQ(m.w, r.W);
        EXPECT_EQ(m.h, r.H);
        EXPECT_EQ(m.title_x, round_half_even(r.X + r.W * 0.5 - m.title_width * 0.5));
        EXPECT_EQ(m.title_y, r.Y + 2);
        // The shadow's offset is 6 % of the title's height, and it also pushes the message line
        // down, as the check of mess_top below shows.
        EXPECT_EQ(m.shadow, round_half_even(m.title_height * 0.06));
        EXPECT_EQ(m.mess_left, r.X + 1);
        EXPECT_EQ(m.mess_right, r.X + r.W - 1);
        EXPECT_EQ(m.mess_top, r.Y + m.title_height + m.shadow + 4);
        EXPECT_EQ(m.mess_bottom, m.mess_top + m.mess_height);
    }
}

// One canvas serves all blocks of a pass, so a title is measured in the style the previous title
// was drawn in. This pins that carry-over: resetting the style before measuring would change the
// titles' widths and positions.
TEST(BlockPainterMetrics, MeasuringKeepsTheStyleThePreviousTitleLeft) {
    struct row {
        bool cur, hidden;
        t_font_style left;
    };
    const t_block_metrics plain = fresh_metrics(title, 0, 0, 300, 250);
    for (const row r : {row{false, false, fs_bold}, row{true, false, fs_bold | fs_italic},
                        row{true, true, fs_bold | fs_italic | fs_underline}}) {
        scene s(300, 260);
        s.draw(title, "", r.cur, 0, 0, 300, 250, r.hidden);
        // Read from the canvas before any pixel is looked at, while the painter is still open.
        EXPECT_EQ(s.cv.font_style(), r.left);
        const t_block_metrics after = block_metrics(s.cv, s.settings, title, 0, 0, 300, 250);
        EXPECT_EQ(s.cv.font_style(), r.left) << "measuring keeps the style";
        // The message line is measured last, so its face and size, 9, are what remain on the
        // canvas.
        EXPECT_EQ(s.cv.font_name(), "Times New Roman");
        EXPECT_EQ(s.cv.font_size(), 9);
        const t_block_metrics styled = fresh_metrics(title, 0, 0, 300, 250, 9, r.left);
        EXPECT_EQ(after.title_width, styled.title_width) << r.left;
        EXPECT_EQ(after.title_x, styled.title_x) << r.left;
        if (r.left == fs_bold) {
            EXPECT_GT(after.title_width, plain.title_width) << "the bold title measures wider";
        }
    }
}

class BlockPainterDraw : public testing::Test {
protected:
    // A block whose title is at its natural size 10 (5.2 % of 200 is 10.4).
    static constexpr int X = 20, Y = 20, W = 240, H = 200;
    scene s{300, 260};

    // Sets the level, draws once and returns the metrics the drawing should have used. They are
    // measured on a new canvas because the scene's own now carries the title's bold style, which
    // would widen the title.
    t_block_metrics draw(int level, const std::string& mess, bool cur = false,
                         bool hidden = false, double h = H) {
        s.settings.graphics_level = static_cast<std::uint8_t>(level);
        s.draw(title, mess, cur, X, Y, W, h, hidden);
        return fresh_metrics(title, X, Y, W, h);
    }
};

// At this level the outline reaches column X + W and row Y + H themselves, here 260 and 220, one
// further than the filled blocks of the higher levels, whose last column is X + W - 1.
TEST_F(BlockPainterDraw, MinimalDrawsAnOutlineAndFillsNothing) {
    const t_block_metrics m = draw(graphics_minimal, "abc");
    EXPECT_EQ(s.count(cl_yellow), 0);
    EXPECT_EQ(s.count(cl_silver), 0);
    // The outline covers columns X..X+W and rows Y..Y+H, corners included.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}, {X + 100, Y}, {X, Y + 100},
             {X + W, Y + 100}, {X + 100, Y + H}})
        EXPECT_EQ(s.at(x, y), cl_gray) << x << "," << y;
    EXPECT_EQ(s.at(X + W + 1, Y + 100), background);
    EXPECT_EQ(s.at(X + 1, Y + 100), background);
    EXPECT_EQ(s.at(X + W / 2, Y + H / 2), background) << "the background shows through";
    // Title and message are drawn transparently over the background.
    EXPECT_GT(s.count(title_area(m), cl_purple), 0);
    EXPECT_GT(s.count(mess_area(m), cl_blue), 0);
    EXPECT_EQ(s.others(mess_area(m), {background, cl_blue}), 0);
}

// The message is short and starts near the left edge, so the middle column of its line shows bare
// silver and can be tested as a single pixel.
TEST_F(BlockPainterDraw, TwoDFillsTheBodyAndTheSilverBand) {
    const t_block_metrics m = draw(graphics_2d, "abc");
    EXPECT_EQ(s.at(X + W / 2, Y + H / 2), cl_yellow);
    EXPECT_EQ(s.at(X + W / 2, Y), cl_gray);
    EXPECT_EQ(s.at(X, Y + H / 2), cl_gray);
    EXPECT_EQ(s.at(X + W - 1, Y + H / 2), cl_gray);
    EXPECT_EQ(s.at(X + W / 2, Y + H - 1), cl_gray);
    EXPECT_EQ(s.at(X + W, Y + H / 2), background) << "no shadow at 2D";
    EXPECT_EQ(s.at(X + W / 2, Y + H), background);
    EXPECT_EQ(s.at(X, Y), background) << "rounded corner";
    EXPECT_EQ(s.at(X + W / 2, m.mess_top + 3), cl_silver);
    EXPECT_GT(s.count(mess_area(m), cl_blue), 0);
    EXPECT_EQ(s.others(mess_area(m), {cl_silver, cl_blue}), 0);
    EXPECT_GT(s.count(title_area(m), cl_purple), 0);
    EXPECT_EQ(s.count(title_area(m), cl_gray), 0) << "no title shadow at 2D";
}

// The drop shadow is two pixels wide: with the block's right side at 260, columns 260 and 261 are
// gray and 262 is background again. The message field looks sunken through two gray pixels at the
// left and top and two white ones at the right.
TEST_F(BlockPainterDraw, ThreeDAddsDropShadowSunkenFieldAndTitleShadow) {
    const t_block_metrics m = draw(graphics_3d, "ab");
    const int MT = m.mess_top, MB = m.mess_bottom;
    EXPECT_EQ(s.at(X + W / 2, Y + H / 2), cl_yellow);
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {X + W, Y + H / 2}, {X + W + 1, Y + H / 2}, {X + W / 2, Y + H}, {X + W / 2, Y + H + 1}})
        EXPECT_EQ(s.at(x, y), cl_gray) << "drop shadow at " << x << "," << y;
    EXPECT_EQ(s.at(X + W + 2, Y + H / 2), background);
    EXPECT_EQ(s.at(X + W / 2, Y + H + 2), background);

    // Left and top edges of the field in gray, the right edge in white, no bottom edge.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {X + 1, MT + 4}, {X + 2, MT + 4}, {X + 1, MB - 1}, {X + W / 2, MT},
             {X + W / 2, MT + 1}, {X + W - 3, MT}})
        EXPECT_EQ(s.at(x, y), cl_gray) << "field edge at " << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {X + W - 2, MT + 4}, {X + W - 3, MT + 4}, {X + W - 2, MB - 1}})
        EXPECT_EQ(s.at(x, y), cl_white) << "field edge at " << x << "," << y;
    EXPECT_EQ(s.at(X + W / 2, MT + 4), cl_silver);
    EXPECT_EQ(s.at(X + W - 5, MT + 4), cl_silver);
    EXPECT_EQ(s.at(X + W / 2, MB - 1), cl_silver) << "no bottom edge";

    EXPECT_GT(s.count(title_area(m), cl_gray), 0) << "the title's shadow";
    EXPECT_GT(s.count(title_area(m), cl_purple), 0);
}

// The sunken edges belong to a message with text; without one even the 3D level leaves a flat
// silver line. Level 7 stands for a value that is none of the three known levels.
TEST(BlockPainterMessage, EmptyMessageStillGetsItsSilverLine) {
    for (int level : {graphics_2d, graphics_3d, 7}) {
        scene s(300, 260);
        s.settings.graphics_level = static_cast<std::uint8_t>(level);
        s.draw(title, "", false, 20, 20, 240, 200, false);
        const t_block_metrics m = fresh_metrics(title, 20, 20, 240, 200);
        EXPECT_EQ(s.others(mess_area(m), {cl_silver}), 0)
            << "level " << level << ": the whole line silver, no sunken field";
    }
}

// At height 163 the natural size 8 is raised to 9, at 183 it is 10 and stays. Only a title at its
// natural size gets a shadow, and only at the 3D level.
TEST(BlockPainterTitle, RaisedTitleHasNoShadowAt3d) {
    struct row {
        int level;
        double h;
        bool shadow;
    };
    const std::vector<row> rows = {
        {graphics_3d, 163, false}, {graphics_3d, 183, true}, {graphics_2d, 183, false},
        {7, 183, false},
    };
    for (const auto& r : rows) {
        scene s(300, 260);
        s.settings.graphics_level = static_cast<std::uint8_t>(r.level);
        s.draw(title, "", false, 20, 20, 240, r.h, false);
        const t_block_metrics m = fresh_metrics(title, 20, 20, 240, r.h);
        EXPECT_EQ(m.raised, r.h == 163);
        EXPECT_EQ(s.count(title_area(m), cl_gray) > 0, r.shadow) << "level " << r.level << " h " << r.h;
        EXPECT_GT(s.count(title_area(m), cl_purple), 0);
    }
}

TEST(BlockPainterTitle, CurrentIsRedAndItalicHiddenIsUnderlined) {
    struct row {
        bool cur, hidden;
    };
    for (const row r : {row{false, false}, row{true, false}, row{false, true}, row{true, true}}) {
        for (int level : {graphics_minimal, graphics_2d, graphics_3d}) {
            scene s(300, 260);
            s.settings.graphics_level = static_cast<std::uint8_t>(level);
            s.settings.titles_font_colour = green;
            s.draw(title, "", r.cur, 20, 20, 240, 200, r.hidden);
            // Taken before the first pixel count, which ends the painter the canvas draws with.
            const QFont font = s.cv.font();
            const t_block_metrics m = fresh_metrics(title, 20, 20, 240, 200);
            SCOPED_TRACE(testing::Message() << "current " << r.cur << " hidden " << r.hidden
                                            << " level " << level);
            EXPECT_TRUE(font.bold());
            EXPECT_EQ(font.italic(), r.cur);
            EXPECT_EQ(font.underline(), r.hidden);
            EXPECT_EQ(font.family(), "Arial");
            EXPECT_EQ(font.pixelSize(), 13) << "10 pt";
            // The metrics are measured in plain style but the title is drawn bold and perhaps
            // italic, so the area is widened by a few pixels to take in ink beyond the measured
            // width and the underline below.
            const QRect area = title_area(m).adjusted(-4, 0, 4, 2);
            const t_colour ink = r.cur ? cl_red : green;
            EXPECT_GT(s.count(area, ink), 20);
            EXPECT_EQ(s.count(area, r.cur ? green : cl_red), 0);
            // An underline must run over at least 80 % of the title's width, and without one no
            // row of ink may reach half of it; the wide gap between the two limits tolerates
            // differences between fonts.
            const int run = s.longest_run(area, ink);
            if (r.hidden) {
                EXPECT_GE(run, m.title_width * 8 / 10) << "an underline";
            } else {
                EXPECT_LT(run, m.title_width / 2);
            }
        }
    }
}

// The only blue on the image is the message, so the extremes of blue pixels show where it begins
// and ends. The text starts five pixels in, with up to two more for the blank before a W's ink,
// and stops at the last column of the line, 258.
TEST_F(BlockPainterDraw, LongMessageIsCutAtTheRightEdge) {
    const std::string mess(80, 'W');
    const t_block_metrics m = draw(graphics_2d, mess);
    int min_x = 1 << 30, max_x = -1;
    const QImage& img = s.finish();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (from_qcolor(QColor(img.pixel(x, y))) == cl_blue) {
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                EXPECT_TRUE(mess_area(m).contains(x, y)) << x << "," << y;
            }
    EXPECT_EQ(max_x, X + W - 2) << "cut at X + W - 1";
    EXPECT_GE(min_x, X + 5);
    EXPECT_LE(min_x, X + 7);
}

// The line's place follows from the title's height, not from the block's: a block 20 high ends at
// row 40, while the title, raised to size 9, and the gaps push the message below that.
TEST_F(BlockPainterDraw, MessageLineBelowAShortBlockIsStillDrawn) {
    const t_block_metrics m = draw(graphics_2d, "low", false, false, 20);
    // Stops the test if the line would fit inside the block, since the checks that follow would
    // then prove nothing.
    ASSERT_GT(m.mess_bottom, Y + 20);
    EXPECT_GT(s.count(QRect(X, Y + 21, W, 40), cl_blue), 0);
    EXPECT_EQ(s.at(X + W / 2, m.mess_bottom - 2), cl_silver);
}

// A level outside the known ones still gets the title band, its outline and the message line, but
// neither the yellow body nor any shadow.
TEST_F(BlockPainterDraw, UnknownLevelDrawsBandAndLineButNoBody) {
    const t_block_metrics m = draw(7, "abc");
    EXPECT_EQ(s.count(cl_yellow), 0);
    EXPECT_EQ(s.at(X + W / 2, Y + H / 2), background);
    EXPECT_EQ(s.at(X + W / 2, m.mess_top + 3), cl_silver);
    EXPECT_EQ(s.at(X + W / 2, Y), cl_gray) << "the band's outline";
    EXPECT_EQ(s.others(mess_area(m), {cl_silver, cl_blue}), 0);
    EXPECT_GT(s.count(mess_area(m), cl_blue), 0);
    EXPECT_GT(s.count(title_area(m), cl_purple), 0);
    EXPECT_EQ(s.count(title_area(m), cl_gray), 0) << "no title shadow";
    EXPECT_EQ(s.at(X + W, Y + H / 2), background);
}

// However long a message is, only the characters that can reach the visible part of its line
// are handed to Qt: a picture recording the drawing is no larger for 10 MB than for 100 KB,
// and the line shows the same pixels as with the message cut to what fits.
TEST(BlockPainterLongMessage, OnlyWhatCanShowIsDrawn) {
    // The unit is 17 bytes, with two-byte characters in it, so that bytes and characters differ in
    // number.
    std::string long_text;
    while (long_text.size() < (10u << 20)) long_text += "many words \xC3\xA9t\xC3\xA9 ";
    // A QPicture stores drawing commands along with their text, so its size shows how much text
    // reached Qt even where clipping would hide it.
    const auto recorded_size = [](const std::string& mess) {
        QPicture picture;
        {
            // The painter lives in its own scope so that it ends, and the recording is complete,
            // before the size is read.
            QPainter p(&picture);
            t_canvas cv(p);
            t_display_settings settings;
            t_paint_env env{cv, settings, 300, 260};
            draw_block(env, block("Wed 14", mess, false, 20, 20, 240, 200, false));
        }
        return picture.size();
    };
    const auto small = recorded_size(long_text.substr(0, 100 << 10));
    EXPECT_EQ(recorded_size(long_text), small);
    // The limit, 64 KB, is below the shorter message's own 100 KB, so not even that one may be
    // handed over whole.
    EXPECT_LT(small, 64 << 10);

    // The pixels are those of the message cut to what fits.
    const auto paint = [](const std::string& mess, int level) {
        scene s(300, 260);
        s.settings.graphics_level = static_cast<std::uint8_t>(level);
        s.draw("Wed 14", mess, false, 20, 20, 240, 200, false);
        return s.finish().copy();
    };
    // Cutting at 2000 bytes splits no character: 117 units make 1989 bytes, and the 11 left are
    // exactly "many words ".
    for (int level : {graphics_minimal, graphics_2d, graphics_3d})
        EXPECT_EQ(paint(long_text, level), paint(long_text.substr(0, 2000), level));
}

namespace {

// The block with an empty message line, and then the message drawn by QPainter as one whole
// line clipped to the message rectangle: the picture the message line must show. A text that
// reads right to left is laid out right to left and ends where a left-to-right one would begin,
// mirrored: five pixels in from the block's right edge.
QImage whole_line_picture(const std::string& mess, const t_display_settings& settings, double x,
                          double y, double w, double h, int img_w, int img_h,
                          bool right_to_left = false) {
    // At the 3D level a message with text gets sunken edges that an empty one lacks, so this
    // picture can match a drawn message only at the other levels.
    scene s(img_w, img_h);
    s.settings = settings;
    s.draw("Wed 14", "", false, x, y, w, h, false);
    // Uses the caller's messages size, since it sets the line's height and can raise the title,
    // which moves the line.
    const t_block_metrics m = fresh_metrics("Wed 14", x, y, w, h, settings.messages_font_size);
    QPainter& p = s.painter;
    QFont f(QString::fromStdString(settings.messages_font_name));
    f.setPixelSize(platform::points_to_pixels(settings.messages_font_size));
    f.setBold((settings.messages_font_style & fs_bold) != 0);
    f.setItalic((settings.messages_font_style & fs_italic) != 0);
    f.setUnderline((settings.messages_font_style & fs_underline) != 0);
    // Smoothing is turned off in both the font and the painter, because the pictures are compared
    // for exact equality.
    f.setStyleStrategy(QFont::NoAntialias);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(f);
    p.setPen(to_qcolor(settings.messages_font_colour));
    p.setClipRect(mess_area(m));
    const QString text = QString::fromStdString(mess);
    // QPainter places text by its baseline, so the font's ascent is added to the line's top.
    const int baseline = static_cast<int>(m.mess_top + 1) + QFontMetrics(f, &s.img).ascent();
    if (right_to_left) {
        p.setLayoutDirection(Qt::RightToLeft);
        // Starts the text its own full width before the end point, so a long one begins far off to
        // the left and the clip keeps its right-hand end, where reading starts. With a block from
        // 20 and 640 wide the text ends at 655.
        p.drawText(QPointF(static_cast<int>(m.x + m.w - 5) -
                               QFontMetricsF(f, &s.img).horizontalAdvance(text),
                           baseline),
                   text);
    } else {
        p.drawText(static_cast<int>(m.x + 5), baseline, text);
    }
    return s.finish().copy();
}

// Appends whole units until the length is reached, so it never splits a multi-byte character and
// may run over: 1000 bytes of the 18-byte Hebrew unit give 56 units, 1008 bytes. The unit must not
// be empty, or the loop would not end.
std::string repeated(const std::string& unit, std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += unit;
    return s;
}

}  // namespace

// A long message shows what the whole text shows laid out on one line and clipped, whatever
// its direction: the start of a left-to-right text on the left, the start of a right-to-left
// one on the right, and never a middle part; characters of no width are measured, not counted
// as a pixel each.
TEST(BlockPainterLongMessage, TheLineShowsTheWholeTextLaidOutAndClipped) {
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D ";
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83 ";
    const std::string zero_width_space = "\xE2\x80\x8B";
    struct row {
        const char* name;
        std::string mess;
        bool right_to_left;
    };
    // The flag is the direction of the whole line, which follows the script the message starts
    // with, as the two mixed rows show. In the zero-width row 60 bytes make 20 spaces, so 21
    // characters take up only the width of one "i", and far more characters than pixels fit on the
    // line.
    const row rows[] = {
        {"a long Hebrew message", repeated(hebrew, 9000) + "1234", true},
        {"a long Arabic message", repeated(arabic, 9000), true},
        {"a Hebrew message of 500 letters", repeated(hebrew, 1000), true},
        {"Hebrew, then English", repeated(hebrew, 6000) + repeated("English words ", 6000), true},
        {"English, then Hebrew", repeated("English words ", 6000) + repeated(hebrew, 6000), false},
        {"i and zero-width spaces", repeated("i" + repeated(zero_width_space, 60), 40000), false},
        {"a long English message", repeated("many words ", 20000), false},
        {"a short Hebrew message", hebrew, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        t_display_settings settings;
        scene s(700, 260);
        s.draw("Wed 14", r.mess, false, 20, 20, 640, 200, false);
        EXPECT_EQ(s.finish(), whole_line_picture(r.mess, settings, 20, 20, 640, 200, 700, 260,
                                                 r.right_to_left));
    }
}

// A right-to-left message on a block that shows others beside it: the mark stands at the right,
// where its reading begins, whole and reading "+2", and the text ends a blank to its left, cut
// on the left when the block is too narrow for it; a left-to-right one keeps "+2 " before it.
TEST(BlockPainterMessage, ARightToLeftMessageKeepsItsMarkWholeBeforeIt) {
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83";
    struct row {
        const char* name;
        std::string mess;
        double w;
    };
    const row rows[] = {{"Hebrew, whole", hebrew, 300},
                        {"Hebrew, cut", hebrew + " " + hebrew + " " + hebrew, 90},
                        {"Arabic, cut", arabic + " " + arabic + " " + arabic, 80},
                        {"a block narrower than the mark and a little", hebrew, 36}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        t_display_settings settings;
        scene s(360, 160);
        // Drawn without the scene's own draw, which has no way to pass the number of further
        // messages.
        t_block_paint b = block("Wed 14", r.mess, false, 20, 20, r.w, 120, false);
        b.more = 2;
        draw_block(t_paint_env{s.cv, settings, 360, 160}, b);

        scene e(360, 160);
        e.draw("Wed 14", "", false, 20, 20, r.w, 120, false);
        const t_block_metrics m = fresh_metrics("Wed 14", 20, 20, r.w, 120);
        QFont f(QString::fromStdString(settings.messages_font_name));
        f.setPixelSize(platform::points_to_pixels(settings.messages_font_size));
        f.setStyleStrategy(QFont::NoAntialias);
        QPainter& p = e.painter;
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(f);
        p.setPen(to_qcolor(settings.messages_font_colour));
        p.setClipRect(mess_area(m));
        const QFontMetrics fm(f, &e.img);
        // The right end of the reading line, five pixels in from the block's edge, mirroring the
        // left start; for the block 300 wide it is 315.
        const int end = static_cast<int>(m.x + m.w - 5);
        const int baseline = static_cast<int>(m.mess_top + 1) + fm.ascent();
        // The mark is drawn before the painter's direction changes, because in a right-to-left
        // line the plus sign would land to the right of the 2.
        p.drawText(end - fm.horizontalAdvance("+2"), baseline, QStringLiteral("+2"));
        const QString text = QString::fromStdString(r.mess);
        p.setLayoutDirection(Qt::RightToLeft);
        p.drawText(QPointF(end - fm.horizontalAdvance("+2 ") - QFontMetricsF(f, &e.img).horizontalAdvance(text),
                           baseline),
                   text);
        EXPECT_EQ(s.finish(), e.finish());
    }
    // Left to right, the line reads as it always did.
    t_display_settings settings;
    scene s(360, 160);
    const std::string budget = "Budget";
    // Here the mark is simply text in front of the message, so drawing "+2 Budget" as an ordinary
    // message must give the same picture.
    t_block_paint b = block("Wed 14", budget, false, 20, 20, 90, 120, false);
    b.more = 2;
    draw_block(t_paint_env{s.cv, settings, 360, 160}, b);
    scene e(360, 160);
    e.draw("Wed 14", "+2 Budget", false, 20, 20, 90, 120, false);
    EXPECT_EQ(s.finish(), e.finish());
}

// An underlined message line whose text falls back to another font for some characters keeps
// its underline inside the line, where Qt's own drawing of one line puts it.
TEST(BlockPainterMessage, AnUnderlineStaysInALineThatFallsBackToAnotherFont) {
    // Several sizes are tried because the underline's row and the line's height are rounded to
    // whole pixels, and a line that fits at one size may miss at another.
    for (int points = 13; points <= 18; ++points) {
        SCOPED_TRACE(points);
        t_display_settings settings;
        settings.messages_font_size = static_cast<std::uint16_t>(points);
        settings.messages_font_style = fs_underline;
        // Han characters are not in the messages font; a fallback font draws them.
        const std::string mess = "Note \xE6\xBC\xA2\xE5\xAD\x97\xE4\xBC\x9A\xE8\xAD\xB0";
        scene s(400, 300);
        s.settings = settings;
        s.draw("Wed 14", mess, false, 20, 20, 360, 260, false);
        const t_block_metrics m = fresh_metrics("Wed 14", 20, 20, 360, 260, points);
        EXPECT_EQ(s.finish(), whole_line_picture(mess, settings, 20, 20, 360, 260, 400, 300));
        // Under the words of the fallback font runs a line of their own width.
        scene t(400, 300);
        t.settings = settings;
        t.draw("Wed 14", mess, false, 20, 20, 360, 260, false);
        const QRect line = mess_area(m);
        QFont f("Arial");
        f.setPixelSize(platform::points_to_pixels(points));
        const QFontMetrics fm(f);
        // The stretch under test begins after "Note " and is as wide as the four Han characters,
        // so the underline below the first word cannot satisfy the check.
        const int start = static_cast<int>(m.x) + 5 + fm.horizontalAdvance("Note ");
        const int width = fm.horizontalAdvance(QString::fromStdString(mess)) - fm.horizontalAdvance("Note ");
        EXPECT_GE(t.longest_run(QRect(start, line.top(), width, line.height()), cl_blue), width * 8 / 10)
            << "an underline under the fallback font's words";
    }
}

// A view far beyond the zoom range keeps the title band over the part of the "Years" block it
// shows: the title is held at a size whose metrics hold, and the band grows on with it.
TEST(BlockPainterTitle, AViewFarBeyondTheZoomRangeKeepsItsTitleBand) {
    for (const double size : {1e6, 1e12}) {
        SCOPED_TRACE(size);
        for (int level : {graphics_2d, graphics_3d}) {
            scene s(632, 341);
            s.settings.graphics_level = static_cast<std::uint8_t>(level);
            s.draw("Years", "", false, 0, 0, size, size, false);
            EXPECT_EQ(s.at(316, 170), cl_silver);
            // The tenth that may differ leaves room for the outline and whatever ink of the title
            // falls into view.
            EXPECT_GT(s.count(cl_silver), 632 * 341 * 9 / 10);
            EXPECT_EQ(s.count(cl_yellow), 0) << "no body shows above the band";
            const t_block_metrics m = fresh_metrics("Years", 0, 0, size, size);
            EXPECT_EQ(m.title_size, max_title_size);
            // The size used for the metrics stops at its limit, and the letters themselves are
            // drawn at a smaller size still.
            EXPECT_LT(m.drawn_title_size, m.title_size);
            EXPECT_GT(m.title_height, 0);
            // The message line has moved below the view's 341 rows, so all the silver counted
            // above belongs to the title band.
            EXPECT_GT(m.mess_top, 341);
        }
    }
}
