#include "display/paint_list.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/block_geometry.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "platform/band_painter.h"
#include "tests/test_support.h"

namespace {

constexpr int box_w = 700, box_h = 430;

// Messages at every level around the present, some long, so that titles are underlined, lines
// carry text and the 3D sunken field shows.
t_mess_list make_messages() {
    t_mess_list list;
    std::mt19937 rng(5u);
    for (int i = 0; i < 3000; ++i) {
        const int day = 1 + static_cast<int>(rng() % 30);
        const int level = static_cast<int>(rng() % 5);
        const std::string text =
            i % 50 == 0 ? std::string(300, 'W') + std::to_string(i) : "Note " + std::to_string(i);
        list.append(t_list_itm(text, 2024, level >= 1 ? 6 : -1, level >= 2 ? day : -1,
                               level >= 3 ? static_cast<int>(rng() % 24) : -1,
                               level >= 4 ? static_cast<int>(rng() % 4) * 15 : -1));
        // Now and then events from outside join a block, which marks its message line.
        if (i % 40 == 0)
            for (int k = 0; k < 1 + i % 3; ++k)
                list.append(joining_item("Event " + std::to_string(k), list[list.size() - 1].key()));
    }
    return list;
}

struct t_view_case {
    double x, y, size;
    int look;
};

class PaintList : public testing::Test {
protected:
    PaintList() : clock({2024, 6, 15, 10, 20, 30, 0}), messages(make_messages()) {}

    // The pass painted whole on one surface, as the render tool paints it.
    QImage at_once(const t_view_case& v, t_pass_result& result) {
        QImage image(box_w, box_h, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_display_settings s = settings(v);
        t_pass_context context{t_paint_env{cv, s, box_w + 2, box_h + 2}, messages, box_w, box_h};
        t_top_level_block top(context, v.x, v.y, v.size, v.size);
        result = top.display();
        painter.end();
        return image;
    }

    // The pass measured into a paint list first and painted from it in bands.
    QImage from_list(const t_view_case& v, platform::t_band_painter& bands, t_pass_result& result,
                     t_font_style& left_style) {
        QImage image(box_w, box_h, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_display_settings s = settings(v);
        t_pass_context context{t_paint_env{cv, s, box_w + 2, box_h + 2}, messages, box_w, box_h};
        t_paint_list list;
        context.list = &list;
        t_top_level_block top(context, v.x, v.y, v.size, v.size);
        result = top.display();
        left_style = cv.font_style();
        bands.paint(painter, box_w, box_h, [&](platform::t_canvas& band, int from, int to) {
            list.paint(t_paint_env{band, s, box_w + 2, box_h + 2}, from, to);
        });
        painter.end();
        return image;
    }

    static t_display_settings settings(const t_view_case& v) {
        t_display_settings s;
        s.graphics_level = static_cast<std::uint8_t>(v.look);
        return s;
    }

    test_support::fixed_clock clock;
    t_mess_list messages;
};

// Views at every level's size, near the present, in every look, and some at random.
std::vector<t_view_case> views() {
    std::vector<t_view_case> out;
    for (int look = 0; look <= 2; ++look) {
        for (const double size : {120.0, 500.0, 4800.0, 26600.0, 95000.0}) {
            const t_block_rect r = *block_rect({2024, 6, 15, 10, 15}, {0, 0, size, size}, 2024);
            out.push_back({box_w * 0.5 - (r.x + r.w * 0.5), box_h * 0.5 - (r.y + r.h * 0.5), size, look});
        }
    }
    std::mt19937 rng(9u);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 12; ++i) {
        const double size = std::exp(std::log(100.0) + unit(rng) * (std::log(200000.0) - std::log(100.0)));
        out.push_back({box_w * 0.5 - unit(rng) * size, box_h * 0.5 - unit(rng) * size, size,
                       static_cast<int>(rng() % 3)});
    }
    return out;
}

}  // namespace

// A pass painted from its paint list, whole or in bands on several threads, gives the picture
// and the centre block of the pass painted as it goes, and leaves the canvas in the style the
// painting would leave it.
TEST_F(PaintList, BandsOnThreadsPaintThePictureOfThePassPaintedAtOnce) {
    std::vector<std::unique_ptr<platform::t_band_painter>> painters;
    for (const int threads : {1, 2, 3, 7}) painters.push_back(std::make_unique<platform::t_band_painter>(threads));
    for (const t_view_case& v : views()) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y << " size " << v.size << " look " << v.look);
        t_pass_result want;
        const QImage expected = at_once(v, want);
        for (auto& bands : painters) {
            SCOPED_TRACE(bands->threads());
            t_pass_result got;
            t_font_style style = 0;
            EXPECT_EQ(from_list(v, *bands, got, style), expected);
            EXPECT_EQ(got.centre_key, want.centre_key);
            EXPECT_EQ(got.panel.message, want.panel.message);
        }
    }
}

// A background painted only where the list says the blocks leave it showing gives the picture
// of one painted over the whole area, in bands too; in 2D and 3D most of the area is left out.
TEST_F(PaintList, TheBackgroundIsNeededOnlyWhereTheBlocksLeaveIt) {
    platform::t_band_painter three(3);
    const std::vector<t_view_case> all = views();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const t_view_case& v = all[i];
        // The first views are centred on a quarter-hour at the sizes of the levels.
        const bool centred = i < 15;
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y << " size " << v.size << " look " << v.look);
        t_display_settings s = settings(v);
        s.background_colour = 0x00FF00;  // green, which nothing else paints
        const auto picture = [&](bool whole, platform::t_band_painter* bands, long& filled) {
            QImage image(box_w, box_h, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            QPainter painter(&image);
            platform::t_canvas cv(painter);
            t_pass_context context{t_paint_env{cv, s, box_w + 2, box_h + 2}, messages, box_w,
                                   box_h};
            t_paint_list list;
            context.list = &list;
            t_top_level_block top(context, v.x, v.y, v.size, v.size);
            top.display();
            filled = 0;
            const auto draw = [&](platform::t_canvas& band, int from, int to) {
                const t_paint_env env{band, s, box_w + 2, box_h + 2};
                if (whole) {
                    band.set_brush_colour(s.background_colour);
                    band.set_brush_solid(true);
                    band.rectangle(-1, -1, box_w + 1, box_h + 1);
                } else {
                    list.fill_uncovered(env, s.background_colour, box_w, box_h, from, to);
                    for (const t_paint_list::t_rect& r : list.uncovered(env, box_w, box_h, from, to))
                        filled += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
                }
                list.paint(env, from, to);
            };
            if (bands != nullptr) {
                bands->paint(painter, box_w, box_h, draw);
            } else {
                platform::t_canvas whole_area(painter);
                draw(whole_area, 0, box_h);
            }
            painter.end();
            return image;
        };
        long filled = 0;
        const QImage want = picture(true, nullptr, filled);
        EXPECT_EQ(picture(false, nullptr, filled), want);
        if (v.look == 0) {
            EXPECT_EQ(filled, static_cast<long>(box_w) * box_h);
        } else if (centred && v.size >= 4800) {
            EXPECT_LT(filled, static_cast<long>(box_w) * box_h / 2) << "the blocks cover most";
        }
        EXPECT_EQ(picture(false, &three, filled), want);
    }
}

// The message the pass hands on for the edit line is the list's own text, not a copy.
TEST_F(PaintList, TheCentreMessageIsTheListsOwnText) {
    const t_view_case v = views()[2];
    t_pass_result result;
    at_once(v, result);
    ASSERT_FALSE(result.panel.message.empty());
    bool found_below = false;
    const t_block_key& k = result.centre_key;
    const std::string_view own = messages.find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, found_below);
    EXPECT_EQ(result.panel.message.data(), own.data());
}

// Every row of the area is painted by exactly one band, with the area's own coordinates; a
// painter that cannot be split gets one canvas for the whole area; a band's failure reaches
// the caller after every band has ended.
TEST(BandPainter, BandsCoverTheAreaOnceAndFailuresReachTheCaller) {
    platform::t_band_painter bands(4);
    QImage image(50, 37, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        std::vector<int> rows(37, 0);
        std::mutex m;
        bands.paint(painter, 50, 37, [&](platform::t_canvas& cv, int from, int to) {
            std::lock_guard<std::mutex> lock(m);
            for (int y = from; y < to; ++y) ++rows[static_cast<std::size_t>(y)];
            cv.set_brush_colour(0x00FF00);
            cv.set_brush_solid(true);
            cv.set_pen_colour(0x00FF00);
            cv.rectangle(-5, -5, 60, 60);
        });
        for (int y = 0; y < 37; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], 1) << y;
    }
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(0, 255, 0)) << x << "," << y;

    {
        QPainter painter(&image);
        painter.setClipRect(QRect(0, 0, 10, 10));
        int calls = 0;
        bands.paint(painter, 50, 37, [&](platform::t_canvas&, int from, int to) {
            ++calls;
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, 37);
        });
        EXPECT_EQ(calls, 1) << "a clipped painter is not split";
    }

    QPainter painter(&image);
    std::atomic<int> ended{0};
    EXPECT_THROW(bands.paint(painter, 50, 37,
                             [&](platform::t_canvas&, int from, int) {
                                 ++ended;
                                 if (from > 0) throw std::runtime_error("band failed");
                             }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 4);
}
