/*
 * Tests the hinter, which draws one line of text on the bottom edge of an area and moves to the
 * next text as the minute number changes. The current text and the recorded minute are globals,
 * hint_index and hint_minute, that outlive any single t_hinter. Tests set the index directly and
 * set the time through a fixed clock. Drawing goes into off-screen images, which are compared
 * pixel by pixel or measured by colour.
 */
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

#include "app/window/hinter.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

// Read before any test runs: the value the program starts with.
const int initial_hint_index = hint_index;

// Fills each image before painting, so that pixels still in this colour can be counted as
// untouched.
constexpr t_colour paper = cl_white;

// Only the hour and minute vary; the other fields stay constant so that nothing else can affect a
// result.
t_local_time at_minute(int hr, int min) { return {2024, 5, 17, hr, min, 30, 0}; }

// Saves the two globals before each test and puts them back afterwards, since a test that changes
// them would otherwise shift the starting point of the next one.
class Hinter : public testing::Test {
protected:
    void SetUp() override {
        saved_index_ = hint_index;
        saved_minute_ = hint_minute;
    }
    void TearDown() override {
        hint_index = saved_index_;
        hint_minute = saved_minute_;
    }

    // One repaint of a width x height calendar area that was all paper before the hint.
    static QImage paint(t_hinter& hinter, int width, int height, const t_display_settings& settings) {
        // This format is fully opaque, so its pixels can be compared directly with QColor::rgb().
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(platform::to_qcolor(paper));
        QPainter painter(&image);
        platform::t_canvas canvas(painter);
        hinter.display_next(canvas, width, height, settings);
        // The painter must finish before the image is handed out, as it still refers to it.
        painter.end();
        return image;
    }

    // The picture of hint i, drawn at a moment that does not advance the rotation.
    static QImage reference(int i, int width, int height, const t_display_settings& settings) {
        // Both globals are saved before the hinter is built, because construction already
        // overwrites the minute. Restoring them lets a caller take a reference picture in the
        // middle of its own rotation.
        const int index = hint_index;
        const int minute = hint_minute;
        // A fresh hinter records the minute it is painted in, give or take one, so nothing advances.
        t_hinter hinter;
        hint_index = i;
        QImage image = paint(hinter, width, height, settings);
        hint_index = index;
        hint_minute = minute;
        return image;
    }

    int saved_index_ = 0;
    int saved_minute_ = 0;
};

// The value -1 means not found. As right is excluded, the width is simply right - left.
struct t_filled_rect {
    int left = -1;
    int right = -1;  // excluded
    int top = -1;
};

// The background-coloured box standing on the bottom edge, found from its plain side margins.
t_filled_rect find_hint_box(const QImage& image, t_colour background) {
    const QRgb bg = platform::to_qcolor(background).rgb();
    const int bottom = image.height() - 1;
    t_filled_rect r;
    // Takes the first and last matching pixels of the bottom row, so letters that reach down
    // between them do not split the box. Matches from 10 to 19 give left 10 and right 20.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, bottom) == bg) {
            if (r.left < 0)
                r.left = x;
            r.right = x + 1;
        }
    }
    if (r.left < 0)
        return r;
    // Climbs along the leftmost column, which lies in the margin beside the text, until the colour
    // changes or the top is reached.
    r.top = bottom;
    while (r.top > 0 && image.pixel(r.left, r.top - 1) == bg)
        --r.top;
    return r;
}

int count_colour(const QImage& image, t_colour colour) {
    const QRgb c = platform::to_qcolor(colour).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == c;
    return n;
}

TEST_F(Hinter, TextsInOrderAndFirstOneAtStart) {
    EXPECT_EQ(initial_hint_index, 0);
    EXPECT_STREQ(hint_texts[0], "HINT: Try the tutorial under the Help menu!");
    EXPECT_STREQ(hint_texts[4],
                 "HINT: Hold down <Ctrl> key while clicking, to jump directly from level to level!");
    EXPECT_STREQ(hint_texts[9], "HINT: Read the Help file!  :-)");
    // The texts have to differ because the rotation test tells hints apart by their pictures.
    for (int i = 0; i < hint_count; ++i)
        for (int j = i + 1; j < hint_count; ++j)
            EXPECT_STRNE(hint_texts[i], hint_texts[j]);
}

TEST_F(Hinter, ConstructionRecordsMinuteAndKeepsIndex) {
    test_support::fixed_clock clock(at_minute(8, 41));
    hint_index = 6;
    // Starts from a minute that matches neither clock time, so 41 and then 12 can only come from
    // the two constructions.
    hint_minute = 3;
    auto first = std::make_unique<t_hinter>();
    EXPECT_EQ(hint_minute, 41);
    first.reset();
    clock.set(at_minute(9, 12));
    t_hinter second;
    EXPECT_EQ(hint_index, 6);
    EXPECT_EQ(hint_minute, 12);
}

// Each repaint: the minute it falls on, the hint it must draw and the hint current afterwards.
struct t_repaint {
    int hr;
    int min;
    int drawn;
    int next;
};

struct t_rotation_case {
    const char* name;
    int start_index;
    int start_hr;
    int start_min;
    std::vector<t_repaint> repaints;
};

// A repaint draws the current hint first and then advances if the minute number differs by more
// than one from the recorded one. The recorded minute moves only on an advance: from 10, a repaint
// at 11 keeps hint 2, and 12 still counts as two away, so hint 2 is drawn once more and 3 becomes
// current. Hours play no part, so 10:30 to 11:31 is a difference of one.
TEST_F(Hinter, RotationOnMinuteNumbers) {
    const std::vector<t_rotation_case> cases = {
        {"same and next minute keep, two later advances after drawing",
         2, 10, 10,
         {{10, 10, 2, 2}, {10, 11, 2, 2}, {10, 12, 2, 3}, {10, 12, 3, 3}, {10, 13, 3, 3},
          {10, 14, 3, 4}, {10, 14, 4, 4}}},
        {"59 to 0 is a difference of 59", 5, 10, 59, {{11, 0, 5, 6}, {11, 0, 6, 6}}},
        {"after the last text comes the first", 9, 10, 20, {{10, 22, 9, 0}, {10, 22, 0, 0}}},
        {"a whole hour later on the neighbouring minute does not advance",
         4, 10, 30, {{11, 31, 4, 4}, {12, 30, 4, 4}}},
        {"a long wait advances one text only", 1, 10, 5, {{13, 50, 1, 2}, {13, 51, 2, 2}}},
        {"backwards by two also advances", 7, 10, 40, {{10, 38, 7, 8}}},
    };
    t_display_settings settings;
    const int width = 900;
    const int height = 60;
    std::vector<QImage> pictures;
    // The references use the same size and settings as the repaints below, since the images are
    // compared whole.
    for (int i = 0; i < hint_count; ++i)
        pictures.push_back(reference(i, width, height, settings));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::fixed_clock clock(at_minute(c.start_hr, c.start_min));
        hint_index = c.start_index;
        // Built after the clock is set, because construction records the starting minute.
        t_hinter hinter;
        for (const auto& r : c.repaints) {
            SCOPED_TRACE(testing::Message() << r.hr << ":" << r.min);
            clock.set(at_minute(r.hr, r.min));
            const QImage image = paint(hinter, width, height, settings);
            EXPECT_TRUE(image == pictures[static_cast<std::size_t>(r.drawn)]);
            EXPECT_EQ(hint_index, r.next);
        }
    }
}

TEST_F(Hinter, BoxStandsOnBottomEdgeCentredAndGrowsWithSize) {
    test_support::fixed_clock clock(at_minute(6, 0));
    t_hinter hinter;
    hint_index = 0;
    // An odd width brings the rounding of the centring into play: 801 / 2 is 400.
    const int width = 801;
    const int height = 120;
    t_filled_rect previous;
    for (int points : {5, 9, 12, 18}) {
        SCOPED_TRACE(points);
        t_display_settings settings;
        settings.messages_font_size = static_cast<std::uint16_t>(points);
        settings.background_colour = cl_aqua;
        const QImage image = paint(hinter, width, height, settings);
        const t_filled_rect box = find_hint_box(image, settings.background_colour);
        ASSERT_GE(box.left, 0);
        // The box is 8 pixels wider than the text. A text 300 wide would give a left edge of 400 -
        // 150 = 250 and a right edge of 558.
        const int tw = box.right - box.left - 8;
        const int th = height - box.top;
        EXPECT_EQ(box.left, width / 2 - tw / 2);
        // Everything the hint drew lies inside its box: the rest of the area is untouched.
        const int box_area = (box.right - box.left) * th;
        EXPECT_EQ(count_colour(image, paper), width * height - box_area);
        // The letters must cover some of the box but less than half of it.
        EXPECT_GT(count_colour(image, settings.background_colour), box_area / 2);
        EXPECT_LT(count_colour(image, settings.background_colour), box_area);
        // The first size has nothing to compare with, which left = -1 marks.
        if (previous.left >= 0) {
            EXPECT_GT(box.right - box.left, previous.right - previous.left);
            EXPECT_GT(th, height - previous.top);
        }
        previous = box;
        // At 96 pixels per inch a line is taller than the font's pixel size.
        EXPECT_GE(th, platform::points_to_pixels(points));
    }
}

TEST_F(Hinter, TextIsItalicArialInWindowTextColour) {
    test_support::fixed_clock clock(at_minute(6, 0));
    t_hinter hinter;
    hint_index = 3;
    t_display_settings settings;
    const QImage image = paint(hinter, 900, 40, settings);

    QImage expected(900, 40, QImage::Format_RGB32);
    expected.fill(platform::to_qcolor(paper));
    {
        QPainter painter(&expected);
        platform::t_canvas canvas(painter);
        canvas.set_brush_solid(true);
        canvas.set_brush_colour(settings.background_colour);
        canvas.set_font_colour(platform::from_qcolor(
            QApplication::palette().color(QPalette::Active, QPalette::WindowText)));
        canvas.set_font_name("Arial");
        canvas.set_font_size(settings.messages_font_size);
        canvas.set_font_style(fs_italic);
        // Repeats the drawing by hand: the box starts at half the width less half the text width,
        // and the text sits 4 pixels inside it. The comparison is exact, so any change to font,
        // colour or position in the hinter has to be made here too.
        const std::string text = hint_texts[3];
        const int tw = canvas.text_width(text);
        const int th = canvas.text_height(text);
        const int x = 450 - tw / 2;
        canvas.text_rect(x, 40 - th, x + tw + 8, 40, x + 4, 40 - th, text);
    }
    EXPECT_TRUE(image == expected);
}

TEST_F(Hinter, TextWiderThanAreaIsCutAtBothSides) {
    test_support::fixed_clock clock(at_minute(6, 0));
    t_hinter hinter;
    hint_index = 4;
    t_display_settings settings;
    settings.messages_font_size = 18;
    const int width = 120;
    const int height = 50;
    const QImage image = paint(hinter, width, height, settings);
    const t_filled_rect box = find_hint_box(image, settings.background_colour);
    // The box starts left of the area and ends right of it, so its whole bottom row is covered.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, width);
    // Drawn wide enough to hold the whole box, so the full text width can be measured; the same
    // height keeps the rows aligned.
    const QImage wide = reference(4, 2000, height, settings);
    const t_filled_rect wide_box = find_hint_box(wide, settings.background_colour);
    const int tw = wide_box.right - wide_box.left - 8;
    EXPECT_GT(tw, width);
    // The part that shows is the middle of the line as it is drawn in a wide area.
    const int shift = (2000 / 2 - tw / 2) - (width / 2 - tw / 2);
    EXPECT_TRUE(image == wide.copy(shift, 0, width, height));
}

}  // namespace
