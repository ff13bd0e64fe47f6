/*
 * Draws through t_canvas into small images in memory and compares the pixels with listed
 * coordinates, with boxes or with the same picture made another way, mostly by QPainter itself. A
 * surface ties an image, its painter and the canvas together: a test sets pen, brush and font,
 * draws, and calls finish() before it reads a pixel. After that call the painter is closed, so
 * measuring and drawing come first and a new picture needs a new surface. Colours are compared
 * exactly, which works because shapes and text are expected without smoothing. The font tests read
 * the canvas's font and its measures instead of pixels.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using platform::t_canvas;
using platform::from_qcolor;
using platform::t_point;
using platform::to_qcolor;

namespace {

constexpr t_colour white = cl_white;
constexpr t_colour black = cl_black;
constexpr t_colour red = cl_red;

// RGB32 has no transparency, so a pixel that nothing touched still reads back as exactly bg, which
// the helpers below rely on to tell painted from unpainted.
QImage blank(int w, int h, t_colour bg = white) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(to_qcolor(bg));
    return img;
}

// A small white image with a canvas on it; finish() ends the painting so pixels can be read.
struct surface {
    // The order of these members matters: they are built from top to bottom, the painter on the
    // image and the canvas on the painter, and destroyed the other way round, so the painter is
    // gone before the image it draws on.
    QImage img;
    QPainter painter;
    t_canvas cv;

    surface(int w, int h, t_colour bg = white) : img(blank(w, h, bg)), painter(&img), cv(painter) {}

    const QImage& finish() {
        // The check lets finish() be called again, as at() does for each pixel it reads. The
        // returned reference is to this surface's own image and lasts no longer than the surface.
        if (painter.isActive()) painter.end();
        return img;
    }
    t_colour at(int x, int y) {
        finish();
        return from_qcolor(QColor(img.pixel(x, y)));
    }
};

using pixel_set = std::set<std::pair<int, int>>;

// Gathers the coordinates whose colour is exactly c. A set has its own order, so the result can be
// compared with a literal list whatever order the pixels were drawn in, and a pixel drawn twice
// counts once.
pixel_set pixels_of(const QImage& img, t_colour c) {
    pixel_set out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (from_qcolor(QColor(img.pixel(x, y))) == c) out.insert({x, y});
    return out;
}

// The smallest rectangle holding every pixel that differs from the background.
QRect painted_box(const QImage& img, t_colour bg = white) {
    // Starts as a null rectangle, which adds nothing when united with another, so the first
    // painted pixel alone sets the box. An image with nothing painted gives an empty box.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (from_qcolor(QColor(img.pixel(x, y))) != bg) box |= QRect(x, y, 1, 1);
    return box;
}

// Flood-fills the background from (x, y); true when the fill escapes the box, that is when
// the outline drawn around the box has a gap.
bool leaks_out_of(const QImage& img, int x, int y, const QRect& box, t_colour bg = white) {
    // A stack of its own in place of recursion, so a large open area cannot exhaust the call
    // stack.
    std::vector<std::pair<int, int>> todo{{x, y}};
    std::set<std::pair<int, int>> seen;
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        // The image's edge ends the fill without counting as a leak. The box must therefore leave
        // a margin inside the image, or an escape on that side would go unnoticed.
        if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
        if (!seen.insert({px, py}).second) continue;
        // The colour is tested before the box: a painted pixel outside the box stops the fill, and
        // a background pixel outside it proves the gap.
        if (from_qcolor(QColor(img.pixel(px, py))) != bg) continue;
        if (!box.contains(px, py)) return true;
        // Just the four direct neighbours are followed. An outline whose pixels touch at their
        // corners, as on a curve, thus counts as closed; with diagonal steps the fill would slip
        // through it.
        todo.push_back({px + 1, py});
        todo.push_back({px - 1, py});
        todo.push_back({px, py + 1});
        todo.push_back({px, py - 1});
    }
    return false;
}

// The longest horizontal run of colour c inside the box.
int longest_run(const QImage& img, const QRect& box, t_colour c) {
    int best = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int run = 0;
        for (int x = box.left(); x <= box.right(); ++x) {
            // Any other colour resets the count, and run starts anew in each row. Pixels c, c,
            // other, c give 1, 2, 0, 1, so best stays 2.
            run = from_qcolor(QColor(img.pixel(x, y))) == c ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

}  // namespace

TEST(CanvasColours, ConvertsBgrValuesBothWays) {
    struct row {
        t_colour c;
        int r, g, b;
    };
    // Red sits in the lowest byte and blue in the third: 0x123456 has red 0x56, green 0x34 and
    // blue 0x12. That row has three different bytes, so swapped channels show, which the grey and
    // black rows cannot reveal.
    const std::vector<row> rows = {
        {0x0000FF, 255, 0, 0},     {0x00FF00, 0, 255, 0},   {0xFF0000, 0, 0, 255},
        {0x808080, 128, 128, 128}, {0x123456, 0x56, 0x34, 0x12}, {0x000000, 0, 0, 0},
    };
    for (const auto& r : rows) {
        const QColor q = to_qcolor(r.c);
        EXPECT_EQ(q.red(), r.r) << std::hex << r.c;
        EXPECT_EQ(q.green(), r.g) << std::hex << r.c;
        EXPECT_EQ(q.blue(), r.b) << std::hex << r.c;
        EXPECT_EQ(from_qcolor(QColor(r.r, r.g, r.b)), r.c);
    }
    // The top byte carries no colour.
    EXPECT_EQ(to_qcolor(0x80123456), to_qcolor(0x123456));
}

TEST(CanvasFonts, PointsBecomePixelsAt96PerInch) {
    // An inch is 72 points, so pixels are points * 96 / 72, rounded to the nearest: 8 points are
    // 10.67 and give 11, 10 points are 13.33 and give 13, and 5 points are 6.67 and give 7.
    const std::vector<std::pair<int, int>> rows = {{9, 12},  {12, 16}, {6, 8},  {8, 11},
                                                   {10, 13}, {18, 24}, {72, 96}, {5, 7}};
    for (auto [pt, px] : rows) EXPECT_EQ(platform::points_to_pixels(pt), px) << pt << " pt";

    surface s(4, 4);
    s.cv.set_font_size(9);
    EXPECT_EQ(s.cv.font().pixelSize(), 12);
    s.cv.set_font_size(0);
    EXPECT_EQ(s.cv.font().pixelSize(), 1) << "a size of nothing still gives a usable font";
}

TEST(CanvasFonts, StyleBitsAndStateSurviveOtherChanges) {
    struct row {
        t_font_style style;
        bool bold, italic, underline, strike;
    };
    // Each bit is tried alone and three of them together, so a style that switches on its
    // neighbour or replaces an earlier bit is caught.
    const std::vector<row> rows = {
        {0, false, false, false, false},
        {fs_bold, true, false, false, false},
        {fs_italic, false, true, false, false},
        {fs_underline, false, false, true, false},
        {fs_strike_out, false, false, false, true},
        {fs_bold | fs_italic | fs_underline, true, true, true, false},
    };
    for (const auto& r : rows) {
        surface s(4, 4);
        s.cv.set_font_style(r.style);
        // Changing the face and size keeps the style, as the block painter's measuring needs.
        s.cv.set_font_name("Times New Roman");
        s.cv.set_font_size(12);
        const QFont& f = s.cv.font();
        EXPECT_EQ(f.bold(), r.bold) << r.style;
        EXPECT_EQ(f.italic(), r.italic) << r.style;
        EXPECT_EQ(f.underline(), r.underline) << r.style;
        EXPECT_EQ(f.strikeOut(), r.strike) << r.style;
        EXPECT_EQ(f.family(), "Times New Roman");
        EXPECT_EQ(f.pixelSize(), 16);
        // The style also has to read back as the same bits that were set, not just show in the
        // font's properties.
        EXPECT_EQ(s.cv.font_style(), r.style);
    }
}

TEST(CanvasFonts, SwitchingBackRestoresTheEarlierFont) {
    surface s(4, 4);
    s.cv.set_font_name("Times New Roman");
    s.cv.set_font_size(9);
    // The same word is measured in a small font, in a larger bold one and in the small one again.
    // A setting left over from the second font, or a width remembered for the wrong one, would
    // make the last measure differ from the first.
    const int narrow = s.cv.text_width("Wednesday");
    s.cv.set_font_name("Arial");
    s.cv.set_font_size(20);
    s.cv.set_font_style(fs_bold);
    const int wide = s.cv.text_width("Wednesday");
    s.cv.set_font_name("Times New Roman");
    s.cv.set_font_size(9);
    s.cv.set_font_style(0);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(s.cv.text_width("Wednesday"), narrow);
    EXPECT_EQ(s.cv.font().pixelSize(), 12);
    EXPECT_FALSE(s.cv.font().bold());
}

TEST(CanvasMeasuring, HeightIsTheLineHeightAndWidthGrowsWithTheText) {
    surface s(4, 4);
    s.cv.set_font_name("Times New Roman");
    s.cv.set_font_size(9);
    const int h9 = s.cv.text_height("X");
    EXPECT_EQ(s.cv.text_height("gyW"), h9) << "the height belongs to the font, not the text";
    EXPECT_EQ(s.cv.text_height(""), h9);
    // The height is ascent plus descent without the leading between lines. The text tests use it
    // as the height of the cell that text_out fills.
    const QFontMetrics fm(s.cv.font());
    EXPECT_EQ(h9, fm.ascent() + fm.descent());
    EXPECT_GE(h9, 12);

    EXPECT_EQ(s.cv.text_width(""), 0);
    EXPECT_GT(s.cv.text_width("WW"), s.cv.text_width("W"));
    const int regular = s.cv.text_width("Wednesday 14");
    s.cv.set_font_style(fs_bold);
    EXPECT_GT(s.cv.text_width("Wednesday 14"), regular) << "bold measures wider";
    s.cv.set_font_size(18);
    EXPECT_GT(s.cv.text_height("X"), h9);
}

TEST(CanvasShapes, RectangleCoversLeftToRightMinusOne) {
    struct row {
        int l, t, r, b;
        int pen_width;
        bool solid;
        QRect box;  // the pixels covered; empty for nothing
    };
    // The right and bottom edges are exclusive: 2, 3, 8, 7 covers columns 2 to 7 and rows 3 to 6,
    // a box 6 wide and 4 high. In the last row the outline falls on -1 and 12, so the whole 12 x
    // 12 image shows the brush.
    const std::vector<row> rows = {
        {2, 3, 8, 7, 1, true, QRect(2, 3, 6, 4)},
        {2, 3, 8, 7, 1, false, QRect(2, 3, 6, 4)},
        {8, 7, 2, 3, 1, true, QRect(2, 3, 6, 4)},  // corners given the other way round
        {1, 1, 11, 10, 2, true, QRect(1, 1, 10, 9)},
        {1, 1, 11, 10, 2, false, QRect(1, 1, 10, 9)},
        {4, 4, 6, 9, 1, true, QRect(4, 4, 2, 5)},  // too narrow for an inside: all pen
        {3, 3, 3, 9, 1, true, QRect()},            // no columns at all
        {-1, -1, 13, 13, 1, true, QRect(-1, -1, 14, 14)},  // outline just outside the image
    };
    for (const auto& r : rows) {
        surface s(12, 12);
        s.cv.set_pen_colour(black);
        s.cv.set_pen_width(r.pen_width);
        s.cv.set_brush_colour(red);
        s.cv.set_brush_solid(r.solid);
        s.cv.rectangle(r.l, r.t, r.r, r.b);
        const QImage& img = s.finish();
        // The pen takes its width from each side, inwards: the 10 x 9 box with pen 2 keeps an
        // inside of 6 x 5 from (3, 3). The box 2 pixels wide keeps an inside of no width, which
        // contains no point, so each of its pixels is expected in the pen colour.
        const QRect inside = r.box.adjusted(r.pen_width, r.pen_width, -r.pen_width, -r.pen_width);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                t_colour want = white;
                if (r.box.contains(x, y)) want = inside.contains(x, y) ? (r.solid ? red : white) : black;
                // ASSERT ends the test at the first wrong pixel, which keeps one misplaced edge
                // from being reported once for each pixel along it.
                ASSERT_EQ(from_qcolor(QColor(img.pixel(x, y))), want)
                    << "rect " << r.l << "," << r.t << "," << r.r << "," << r.b << " pen "
                    << r.pen_width << " at " << x << "," << y;
            }
        }
    }
}

TEST(CanvasShapes, LineLeavesOutItsEndPoint) {
    struct row {
        int x1, y1, x2, y2;
        pixel_set want;
    };
    // The direction decides which end is missing: 2 to 6 paints columns 2 to 5, while 6 to 2
    // paints 6 down to 3. A line from a point to itself has no steps and paints nothing.
    const std::vector<row> rows = {
        {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},
        {4, 4, 4, 1, {{4, 4}, {4, 3}, {4, 2}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        {5, 1, 2, 4, {{5, 1}, {4, 2}, {3, 3}}},
        {3, 3, 4, 3, {{3, 3}}},
        {3, 3, 3, 3, {}},
    };
    for (const auto& r : rows) {
        surface s(10, 10);
        s.cv.set_pen_colour(black);
        s.cv.line(r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(pixels_of(s.finish(), black), r.want)
            << r.x1 << "," << r.y1 << " to " << r.x2 << "," << r.y2;
    }
}

TEST(CanvasShapes, SlantedLineHasOnePixelPerStepOfItsLongerAxis) {
    const std::vector<QLine> lines = {QLine(0, 0, 9, 3), QLine(9, 3, 0, 0), QLine(2, 0, 5, 11),
                                      QLine(1, 11, 11, 0)};
    // Flat and steep lines, drawn rightwards and leftwards, so that both choices of the longer
    // axis and both signs of a step are covered.
    for (const QLine& l : lines) {
        surface s(14, 14);
        s.cv.set_pen_colour(black);
        s.cv.line(l.x1(), l.y1(), l.x2(), l.y2());
        const pixel_set got = pixels_of(s.finish(), black);
        // From (0, 0) to (9, 3) the longer axis has 9 steps, so 9 pixels are expected: the start
        // counts and the end does not.
        const int steps = std::max(std::abs(l.dx()), std::abs(l.dy()));
        EXPECT_EQ(static_cast<int>(got.size()), steps) << l.x1() << "," << l.y1();
        EXPECT_TRUE(got.count({l.x1(), l.y1()})) << "start drawn";
        EXPECT_FALSE(got.count({l.x2(), l.y2()})) << "end left out";
        // Every pixel touches the previous one, so the line has no gaps.
        const bool x_major = std::abs(l.dx()) >= std::abs(l.dy());
        // Holds the distinct positions along the longer axis. As got has exactly steps pixels, the
        // same number of distinct positions means one pixel in each column, or in each row for a
        // steep line; two pixels in one column would make this set smaller.
        std::set<int> majors;
        for (auto [x, y] : got) majors.insert(x_major ? x : y);
        EXPECT_EQ(static_cast<int>(majors.size()), steps);
    }
}

TEST(CanvasShapes, PolylineJoinsSegmentsAndLeavesOutTheLastPoint) {
    surface s(12, 12);
    s.cv.set_pen_colour(black);
    // The list comes back to its first point. The last segment leaves (2, 2) out, but the first
    // one has already painted it, so the outline is complete.
    s.cv.polyline({{2, 2}, {8, 2}, {8, 7}, {2, 7}, {2, 2}});
    const QImage& img = s.finish();
    pixel_set want;
    // The corners are inserted by both loops, and the set keeps them once.
    for (int x = 2; x <= 8; ++x) want.insert({x, 2}), want.insert({x, 7});
    for (int y = 2; y <= 7; ++y) want.insert({2, y}), want.insert({8, y});
    EXPECT_EQ(pixels_of(img, black), want) << "a closed outline over columns 2..8, rows 2..7";

    surface open(8, 8);
    open.cv.set_pen_colour(black);
    open.cv.polyline({{1, 1}, {5, 1}, {5, 4}});
    // The bend at (5, 1) is there because the second segment starts on it; (5, 4) is missing
    // because no segment follows.
    EXPECT_EQ(pixels_of(open.finish(), black),
              (pixel_set{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}));

    surface single(4, 4);
    // With fewer than two points there is no segment, so neither call may leave a mark, and
    // neither may fail on the empty list.
    single.cv.polyline({{1, 1}});
    single.cv.polyline({});
    EXPECT_TRUE(painted_box(single.finish()).isEmpty());
}

TEST(CanvasShapes, PolygonOutlinesEveryEdgeAndFillsTheInside) {
    for (bool solid : {true, false}) {
        surface s(12, 12);
        s.cv.set_pen_colour(black);
        s.cv.set_brush_colour(red);
        s.cv.set_brush_solid(solid);
        // The first point is not repeated, yet the edge from (2, 6) back to (2, 2) is expected: a
        // polygon closes itself, where a polyline does not.
        s.cv.polygon({{2, 2}, {8, 2}, {8, 6}, {2, 6}});
        const QImage& img = s.finish();
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                t_colour want = white;
                // Unlike a rectangle's right and bottom edges, a polygon's vertices belong to the
                // shape, so columns 2 to 8 and rows 2 to 6 are covered in full.
                if (x >= 2 && x <= 8 && y >= 2 && y <= 6) {
                    const bool edge = x == 2 || x == 8 || y == 2 || y == 6;
                    want = edge ? black : (solid ? red : white);
                }
                ASSERT_EQ(from_qcolor(QColor(img.pixel(x, y))), want)
                    << (solid ? "solid" : "clear") << " at " << x << "," << y;
            }
        }
    }

    // The outline and the fill in one colour give a solid shape with its vertices included.
    surface s(12, 12);
    s.cv.set_pen_colour(red);
    s.cv.set_brush_colour(red);
    // A top arm and a left arm with a notch between them. The fill has to respect the inward
    // corner at (3, 3): (5, 2) and (2, 8) lie in the arms, while (4, 4) lies in the notch. The
    // slanted end from (9, 1) to (7, 3) passes through (8, 2), so (9, 2) stays white.
    s.cv.polygon({{1, 9}, {1, 1}, {9, 1}, {7, 3}, {3, 3}, {3, 9}});
    const QImage& img = s.finish();
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 9}, {1, 1}, {9, 1}, {7, 3}, {3, 3},
                                                       {3, 9}, {2, 2}, {2, 8}, {5, 2}})
        EXPECT_EQ(from_qcolor(QColor(img.pixel(x, y))), red) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {0, 5}, {9, 2}, {5, 4}, {4, 9}})
        EXPECT_EQ(from_qcolor(QColor(img.pixel(x, y))), white) << x << "," << y;
}

TEST(CanvasShapes, RoundedRectangleStaysInItsBoxWithRoundCorners) {
    struct row {
        int pen_width;
        bool solid;
    };
    for (const row r : {row{1, true}, row{1, false}, row{2, true}, row{2, false}}) {
        surface s(48, 40);
        s.cv.set_pen_colour(black);
        s.cv.set_pen_width(r.pen_width);
        s.cv.set_brush_colour(red);
        s.cv.set_brush_solid(r.solid);
        // The last two arguments are the corner's full width and height, so 18 means a radius of
        // 9; the path drawing further down passes 9 for the same corner.
        s.cv.round_rect(2, 2, 40, 30, 18, 18);
        const QImage& img = s.finish();
        const auto px = [&](int x, int y) { return from_qcolor(QColor(img.pixel(x, y))); };
        const t_colour inside = r.solid ? red : white;
        SCOPED_TRACE(testing::Message() << "pen " << r.pen_width << (r.solid ? " solid" : " clear"));

        EXPECT_EQ(painted_box(img), QRect(2, 2, 38, 28)) << "columns 2..39, rows 2..29";
        EXPECT_EQ(px(2, 2), white) << "corner cut off";
        EXPECT_EQ(px(39, 29), white) << "corner cut off";
        // The pen lies on the box's edges, pen-width pixels deep.
        for (int d = 0; d < r.pen_width; ++d) {
            // Column 21 and row 16 cross the straight parts, well away from the corners, so the
            // depth of the pen can be counted there pixel by pixel.
            EXPECT_EQ(px(21, 2 + d), black);
            EXPECT_EQ(px(21, 29 - d), black);
            EXPECT_EQ(px(2 + d, 16), black);
            EXPECT_EQ(px(39 - d, 16), black);
        }
        EXPECT_EQ(px(21, 2 + r.pen_width), inside);
        EXPECT_EQ(px(39 - r.pen_width, 16), inside);
        EXPECT_EQ(px(21, 16), inside);
        // The fill has to start on a background pixel. With a solid brush the start is red, the
        // fill would stop at once, and the check would pass without testing anything.
        if (!r.solid) {
            EXPECT_FALSE(leaks_out_of(img, 21, 16, QRect(2, 2, 38, 28)));
        }
    }
}

TEST(CanvasShapes, EllipseFitsItsBoxAndIsClosed) {
    // The crosshair's ring: a box of 20 x 20 pixels.
    for (bool solid : {false, true}) {
        surface s(32, 32);
        s.cv.set_pen_colour(black);
        s.cv.set_brush_colour(red);
        s.cv.set_brush_solid(solid);
        s.cv.ellipse(6, 6, 26, 26);
        const QImage& img = s.finish();
        // The far edges are exclusive here too: 6 to 26 covers columns and rows 6 to 25. The ring
        // has to reach all four sides of that box.
        EXPECT_EQ(painted_box(img), QRect(6, 6, 20, 20));
        EXPECT_EQ(from_qcolor(QColor(img.pixel(16, 16))), solid ? red : white);
        // The box's corner stays background while the pen touches the middle of the top and left
        // sides, which tells an ellipse from a rectangle with the same box.
        EXPECT_EQ(from_qcolor(QColor(img.pixel(6, 6))), white);
        EXPECT_EQ(from_qcolor(QColor(img.pixel(16, 6))), black);
        EXPECT_EQ(from_qcolor(QColor(img.pixel(6, 16))), black);
        if (!solid) {
            EXPECT_FALSE(leaks_out_of(img, 16, 16, QRect(6, 6, 20, 20)));
        }
    }
}

TEST(CanvasShapes, SetPixelAndDrawImage) {
    surface s(12, 12);
    s.cv.set_pixel(3, 4, red);
    QImage tile = blank(3, 2, cl_blue);
    s.cv.draw_image(6, 7, tile);
    // A null image has to draw nothing; the painted box below would otherwise grow towards (0, 0).
    s.cv.draw_image(0, 0, QImage());
    const QImage& img = s.finish();
    EXPECT_EQ(pixels_of(img, red), (pixel_set{{3, 4}}));
    // The box runs from the single pixel at (3, 4) to the tile's last pixel at (8, 8), which makes
    // it 6 wide and 5 high.
    EXPECT_EQ(painted_box(img, white), QRect(3, 4, 6, 5));
    pixel_set tile_px;
    for (int x = 6; x < 9; ++x)
        for (int y = 7; y < 9; ++y) tile_px.insert({x, y});
    EXPECT_EQ(pixels_of(img, cl_blue), tile_px) << "the picture at its own size";
}

// The surface and font shared by the text tests. GoogleTest builds a new fixture for each test, so
// nothing drawn or set in one reaches the next. The yellow brush differs from both the white
// background and the black text, so a filled cell, its ink and the area around it can be told
// apart. Tests that loop over several styles or texts make a fresh surface for each row instead.
class CanvasText : public testing::Test {
protected:
    surface s{120, 40};
    void SetUp() override {
        s.cv.set_font_name("Arial");
        s.cv.set_font_size(9);
        s.cv.set_font_colour(black);
        s.cv.set_brush_colour(cl_yellow);
    }
};

TEST_F(CanvasText, TextOutWithSolidBrushFillsTheTextCell) {
    const int tw = s.cv.text_width("Hx 12");
    const int th = s.cv.text_height("Hx 12");
    s.cv.text_out(5, 6, "Hx 12");
    const QImage& img = s.finish();
    // The cell is built from the canvas's own measures, taken before the drawing. The test thus
    // holds text_out to text_width and text_height, whatever font the machine supplies.
    const QRect cell(5, 6, tw, th);
    int ink = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const t_colour c = from_qcolor(QColor(img.pixel(x, y)));
            if (cell.contains(x, y)) {
                // Two colours are allowed inside the cell. Smoothed glyphs would leave mixtures of
                // black and yellow at their edges and fail here.
                ASSERT_TRUE(c == cl_yellow || c == black) << x << "," << y;
                ink += c == black;
            } else {
                ASSERT_EQ(c, white) << x << "," << y;
            }
        }
    }
    EXPECT_GT(ink, 10) << "the glyphs are drawn in the font colour";
    // More brush than ink rules out a cell that is simply painted black.
    EXPECT_GT(static_cast<int>(pixels_of(img, cl_yellow).size()), ink);
}

TEST_F(CanvasText, TextOutWithClearBrushIsTransparent) {
    s.cv.set_brush_solid(false);
    const QRect cell(5, 6, s.cv.text_width("Hx 12"), s.cv.text_height("X"));
    s.cv.text_out(5, 6, "Hx 12");
    const QImage& img = s.finish();
    EXPECT_TRUE(pixels_of(img, cl_yellow).empty());
    const pixel_set ink = pixels_of(img, black);
    EXPECT_GT(ink.size(), 10u);
    for (auto [x, y] : ink) EXPECT_TRUE(cell.contains(x, y)) << x << "," << y;
    // Black and white together must account for all 120 x 40 = 4800 pixels, so no pixel may hold a
    // shade in between.
    EXPECT_EQ(ink.size() + pixels_of(img, white).size(),
              static_cast<std::size_t>(img.width() * img.height()))
        << "text is drawn in pure colour";
}

TEST_F(CanvasText, UnderlineAndStrikeOutDrawLinesAcrossTheText) {
    struct row {
        t_font_style style;
        bool line;
    };
    for (const row r : {row{0, false}, row{fs_underline, true}, row{fs_strike_out, true},
                        row{fs_italic, false}}) {
        surface t(120, 40);
        t.cv.set_font_name("Arial");
        t.cv.set_font_size(12);
        t.cv.set_font_style(r.style);
        t.cv.set_brush_solid(false);
        // A row of thin letters has gaps between the stems, so the plain text has short runs and a
        // long one can only come from a drawn line.
        const int tw = t.cv.text_width("iiiiiiii");
        const QRect cell(4, 4, tw, t.cv.text_height("X"));
        t.cv.text_out(4, 4, "iiiiiiii");
        // Two columns are added on either side, so a line that reaches slightly past the measured
        // width is still counted.
        const int run = longest_run(t.finish(), cell.adjusted(-2, 0, 2, 0), black);
        if (r.line) {
            // The bounds lie far apart to allow for differences between fonts: at a width of 30 a
            // line must run for at least 24 pixels, and text without one must stay below 15.
            EXPECT_GE(run, tw * 8 / 10) << "style " << r.style;
        } else {
            EXPECT_LT(run, tw / 2) << "style " << r.style;
        }
    }
}

TEST_F(CanvasText, TextRectClipsAndFillsFirst) {
    struct row {
        bool solid;
        int x;  // where the text starts; left of the rectangle in the last row
        std::string text;
    };
    const QRect box(10, 5, 30, 15);  // (10, 5, 40, 20)
    for (const row& r : {row{true, 12, "WWWWWWWWWWWW"}, row{false, 12, "WWWWWWWWWWWW"},
                         row{true, 12, ""}, row{true, 2, "WWWWWWWWWWWW"}}) {
        surface t(60, 30);
        t.cv.set_font_name("Arial");
        t.cv.set_font_size(9);
        t.cv.set_font_colour(black);
        t.cv.set_brush_colour(cl_silver);
        t.cv.set_brush_solid(r.solid);
        // The first four numbers are the rectangle, the next two the place where the text starts.
        // The two are independent: in the last row the text starts at column 2, and its part left
        // of column 10 has to be cut off.
        t.cv.text_rect(10, 5, 40, 20, r.x, 6, r.text);
        // The clip ends with the call.
        t.cv.set_pixel(50, 25, red);
        const QImage& img = t.finish();
        SCOPED_TRACE(testing::Message() << (r.solid ? "solid" : "clear") << " text '" << r.text
                                        << "' at " << r.x);
        int ink = 0, silver = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const t_colour c = from_qcolor(QColor(img.pixel(x, y)));
                if (x == 50 && y == 25) {
                    EXPECT_EQ(c, red);
                } else if (!box.contains(x, y)) {
                    ASSERT_EQ(c, white) << x << "," << y;
                } else {
                    ASSERT_TRUE(c == black || c == (r.solid ? cl_silver : white)) << x << "," << y;
                    ink += c == black;
                    silver += c == cl_silver;
                }
            }
        }
        EXPECT_EQ(ink > 0, !r.text.empty());
        if (r.solid && r.text.empty()) {
            // Without text the fill has to cover the whole rectangle, 30 x 15 = 450 pixels.
            EXPECT_EQ(silver, box.width() * box.height());
        }
        // The text reaches the rectangle's last column and is cut there.
        if (!r.text.empty()) {
            // One black pixel in columns 38 and 39 is enough. Two columns are searched because a
            // single one could fall into a gap between strokes.
            EXPECT_GT(longest_run(img, QRect(38, 5, 2, 15), black), 0);
        }
    }
}

namespace {

// A rounded rectangle as Qt's own path filling draws it: the ring between the box and the box
// shrunk by the pen width in the pen colour, the inside in the brush colour.
void reference_round_rect(QPainter& p, const QRect& box, int pen_width, const QColor& pen,
                          const QColor* brush, double r) {
    QPainterPath outer;
    outer.addRoundedRect(QRectF(box), r, r);
    QPainterPath inner;
    // The inner corner keeps the same centre, so its radius shrinks by the pen width: 9 with pen 2
    // gives 7. The max keeps a pen wider than the radius from asking for a negative one.
    inner.addRoundedRect(QRectF(box.adjusted(pen_width, pen_width, -pen_width, -pen_width)),
                         std::max(0.0, r - pen_width), std::max(0.0, r - pen_width));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // A null brush stands for a clear one: the inside is skipped and keeps the background.
    if (brush) p.fillPath(inner, *brush);
    QPainterPath ring = outer;
    ring.addPath(inner);
    // With the odd-even rule a point inside both outlines is crossed twice and left out, so just
    // the band between them is filled and the pen does not cover the brush.
    ring.setFillRule(Qt::OddEvenFill);
    p.fillPath(ring, pen);
}

}  // namespace

// The corners are copied from a small drawing and the straight parts filled as rectangles;
// the result must be Qt's own path drawing pixel for pixel, at any size and position, also
// where the shape reaches past the image.
TEST(CanvasShapes, RoundedRectangleMatchesThePathDrawingPixelForPixel) {
    struct row {
        int l, t, r, b;
    };
    // The sizes run from 19 pixels wide, where two radii of 9 leave a single straight column, to
    // 10000 wide and 80000 high, of which the image shows a small part. Some boxes have corners
    // off the image, so cutting at its edge is covered as well.
    const row boxes[] = {{3, 4, 23, 24},     {3, 4, 24, 25},    {0, 0, 200, 100},
                         {17, 9, 180, 61},   {-30, -20, 90, 70}, {150, 80, 400, 300},
                         {40, 30, 59, 130},  {5, 5, 25, 200},    {-5000, 10, 5000, 90},
                         {60, -40000, 120, 40000}, {12, 7, 31, 27}};
    for (const row& bx : boxes) {
        for (int pen_width : {1, 2}) {
            for (bool solid : {true, false}) {
                SCOPED_TRACE(testing::Message() << "box " << bx.l << "," << bx.t << "," << bx.r
                                                << "," << bx.b << " pen " << pen_width
                                                << (solid ? " solid" : " clear"));
                QImage expected = blank(220, 140, cl_aqua);
                {
                    // The block closes this painter before the image is read for the comparison.
                    QPainter p(&expected);
                    const QColor brush = to_qcolor(cl_yellow);
                    reference_round_rect(p, QRect(bx.l, bx.t, bx.r - bx.l, bx.b - bx.t),
                                         pen_width, to_qcolor(cl_gray), solid ? &brush : nullptr,
                                         9);
                }
                surface s(220, 140, cl_aqua);
                s.cv.set_pen_colour(cl_gray);
                s.cv.set_pen_width(pen_width);
                s.cv.set_brush_colour(cl_yellow);
                s.cv.set_brush_solid(solid);
                s.cv.round_rect(bx.l, bx.t, bx.r, bx.b, 18, 18);
                const QImage& got = s.finish();
                // Counting the differences gives one number per box instead of a message per
                // pixel, and the trace above names the box, pen and brush it belongs to.
                int differing = 0;
                for (int y = 0; y < got.height(); ++y)
                    for (int x = 0; x < got.width(); ++x)
                        if (got.pixel(x, y) != expected.pixel(x, y)) ++differing;
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

// One tiling fill gives the same pixels as drawing every tile at its own size from (0, 0),
// for tiles far smaller than the area, of odd sizes, and larger than it.
TEST(CanvasShapes, TiledPictureMatchesTheTilesDrawnOneByOne) {
    struct row {
        int bw, bh;
    };
    for (const row r : {row{1, 1}, row{3, 2}, row{100, 80}, row{7, 300}, row{250, 190}}) {
        SCOPED_TRACE(testing::Message() << r.bw << "x" << r.bh);
        QImage tile(r.bw, r.bh, QImage::Format_RGB32);
        // Red follows the column and green the row, so in tiles larger than one pixel a tile set
        // down one pixel off, or drawn at another scale, gives different colours.
        for (int y = 0; y < r.bh; ++y)
            for (int x = 0; x < r.bw; ++x)
                tile.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x + y) % 256));
        const int w = 211, h = 157;
        QImage expected = blank(w, h);
        {
            QPainter p(&expected);
            // The <= adds the tile that is cut by the far edge: 211 / 100 is 2, and columns 0, 1
            // and 2 are needed to reach 211. For the tile of 250 the quotient is 0 and one tile
            // covers the width. Anything past the image is cut off by the painter.
            for (int i = 0; i <= w / r.bw; ++i)
                for (int j = 0; j <= h / r.bh; ++j) p.drawImage(i * r.bw, j * r.bh, tile);
        }
        surface s(w, h);
        s.cv.tile_image(w, h, tile);
        EXPECT_EQ(s.finish(), expected);
    }
}

// Texts are replayed from the pixels they painted the first time; the result must be what
// QPainter draws, pixel for pixel, in every style, at every position, also clipped, and
// again on the second and later drawings.
TEST(CanvasTextKept, ReplayedTextsMatchQpainterPixelForPixel) {
    struct row {
        const char* font;
        int points;
        t_font_style style;
        const char* text;
    };
    // The rows mix small and large sizes, the styles and a text with characters of two and three
    // bytes in UTF-8, which would come out wrong if it were read byte by byte.
    const row rows[] = {
        {"Arial", 9, 0, "Note 123"},
        {"Arial", 9, fs_bold | fs_italic | fs_underline, "Wed 14"},
        {"Times New Roman", 26, fs_bold | fs_underline, "12:45 pm"},
        {"Arial", 52, fs_bold | fs_italic, "Years"},
        {"Arial", 11, fs_strike_out, "f\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        surface s(260, 120);
        s.cv.set_font_name(r.font);
        s.cv.set_font_size(r.points);
        s.cv.set_font_style(r.style);
        s.cv.set_font_colour(red);
        s.cv.set_brush_solid(false);
        // The same text three times at different places: the first drawing starts at column -3 and
        // is cut by the image's edge, and the later ones must not inherit that cut.
        for (int i = 0; i < 3; ++i) s.cv.text_out(-3 + 40 * i, 5 + 7 * i, r.text);
        s.cv.text_rect(30, 60, 110, 80, 25, 58, r.text);
        QImage expected = blank(260, 120);
        {
            QPainter p(&expected);
            QFont f(QString::fromUtf8(r.font));
            f.setPixelSize(platform::points_to_pixels(r.points));
            f.setBold((r.style & fs_bold) != 0);
            f.setItalic((r.style & fs_italic) != 0);
            f.setUnderline((r.style & fs_underline) != 0);
            f.setStrikeOut((r.style & fs_strike_out) != 0);
            // Smoothing is turned off in the font as well as in the painter's hint, since the
            // canvas draws text in pure colour and a single blended pixel would break the
            // comparison.
            f.setStyleStrategy(QFont::NoAntialias);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(f);
            p.setPen(to_qcolor(red));
            // drawText takes the baseline while text_out takes the top of the text, so the ascent
            // is added to each y. It is measured for the image the text is drawn on.
            const int ascent = QFontMetrics(f, &expected).ascent();
            const QString text = QString::fromUtf8(r.text);
            for (int i = 0; i < 3; ++i) p.drawText(-3 + 40 * i, 5 + 7 * i + ascent, text);
            // Set after the three free texts so that it cuts just the last one. The rectangle is
            // the one given to text_rect above: 30 to 110 is 80 wide and 60 to 80 is 20 high.
            p.setClipRect(QRect(30, 60, 80, 20));
            p.drawText(25, 58 + ascent, text);
        }
        EXPECT_EQ(s.finish(), expected);
    }
}

// A body left unfilled under the cells that are painted over it gives the same picture as a
// body filled everywhere, once the cells are drawn; cells left out (blank days) show it.
TEST(CanvasShapes, CoveredCellsArePaintedOverWithTheSameResult) {
    platform::t_cover_grid g;
    g.cols = 3;
    g.rows = 2;
    // These edges serve both the grid and the cells drawn below. The two must agree, or the body
    // could be left open where no cell covers it.
    const int lefts[3] = {14, 75, 137}, rights[3] = {70, 133, 195};
    const int tops[2] = {40, 101}, bottoms[2] = {96, 150};
    for (int c = 0; c < 3; ++c) g.col_left[c] = lefts[c], g.col_right[c] = rights[c];
    for (int r = 0; r < 2; ++r) g.row_top[r] = tops[r], g.row_bottom[r] = bottoms[r];
    // The rounded corners of a cell leave the body visible beside them, so the grid also carries
    // how far a corner reaches into its cell.
    g.corner_x = g.corner_y = t_canvas::corner_extent(18);
    // Bit i stands for column i % 3 of row i / 3. 0x3F sets all six cells; 0x2D sets bits 0, 2, 3
    // and 5 and so leaves the middle column blank in both rows; 1 sets just the first cell.
    for (const std::uint64_t cells : {std::uint64_t{0x3F}, std::uint64_t{0x2D}, std::uint64_t{1}}) {
        g.cells = cells;
        const auto picture = [&](bool covered) {
            // The aqua background, the yellow body and the silver cells all differ, so a place
            // wrongly left unfilled shows as aqua in the finished picture.
            surface s(220, 170, cl_aqua);
            s.cv.set_pen_colour(cl_gray);
            s.cv.set_brush_colour(cl_yellow);
            s.cv.round_rect(4, 4, 206, 160, 18, 18, covered ? &g : nullptr);
            s.cv.set_brush_colour(cl_silver);
            // The cells are drawn after the body, in the same places the grid names: i = 5 is
            // column 2 of row 1, the box from (137, 101) to (195, 150).
            for (int i = 0; i < 6; ++i)
                if (cells >> i & 1)
                    s.cv.round_rect(lefts[i % 3], tops[i / 3], rights[i % 3], bottoms[i / 3], 18, 18);
            // finish() refers to the image of the local surface, which ends with the lambda, so a
            // copy is returned.
            return s.finish().copy();
        };
        EXPECT_EQ(picture(true), picture(false)) << std::hex << cells;
    }
}

// A picture whose middle rows and columns repeat, stamped at a larger size, gives the shape
// drawn at that size; a picture whose middle does not repeat is refused.
TEST(CanvasShapes, StretchedPictureIsTheShapeDrawnAtTheLargerSize) {
    const auto drawn = [](int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        // The part outside the rounded corners stays transparent, so stamping the picture lets the
        // background show there as it does around a shape drawn directly.
        img.fill(Qt::transparent);
        QPainter p(&img);
        t_canvas cv(p);
        cv.set_pen_colour(cl_gray);
        cv.set_brush_colour(cl_yellow);
        cv.round_rect(0, 0, w, h, 18, 18);
        // Ends the painting before the image is handed back, since p still has it as its device.
        p.end();
        return img;
    };
    // The margin kept unstretched on each side: the reach of a corner and one pixel more. The rows
    // and columns between the margins are the part that has to repeat.
    const int fixed = t_canvas::corner_extent(18) + 1;
    const platform::t_stretch_picture picture(drawn(30, 26), fixed, fixed, fixed, fixed);
    ASSERT_TRUE(picture.valid());
    // The picture's own size comes first, then one more column, then growth in height alone, and
    // then both directions at once.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{30, 26}, {31, 26}, {30, 90}, {173, 41}, {400, 300}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        surface s(w + 20, h + 20, cl_aqua);
        s.cv.stamp(picture, 7, 9, w, h);
        surface want(w + 20, h + 20, cl_aqua);
        want.cv.set_pen_colour(cl_gray);
        want.cv.set_brush_colour(cl_yellow);
        // stamp takes a width and a height, while round_rect takes the far edges, so the offset is
        // added to both here.
        want.cv.round_rect(7, 9, 7 + w, 9 + h, 18, 18);
        EXPECT_EQ(s.finish(), want.finish());
    }
    QImage stripes(30, 26, QImage::Format_ARGB32_Premultiplied);
    // Black and white columns alternate, so neighbouring columns in the middle differ and no
    // single one can stand for the rest.
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 26; ++y) stripes.setPixel(x, y, x % 2 ? 0xFF000000u : 0xFFFFFFFFu);
    EXPECT_FALSE(platform::t_stretch_picture(stripes, fixed, fixed, fixed, fixed).valid());
}
