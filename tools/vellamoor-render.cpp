// Paints one repaint's solid background and display pass into a PNG, and prints what the pass
// left behind: the centre key and the texts of the date/time panel and the edit line.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "display/block.h"
#include "display/block_geometry.h"
#include "display/level_blocks.h"
#include "display/paint_list.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/display_settings.h"
#include "model/local_clock.h"
#include "platform/band_painter.h"
#include "platform/canvas.h"
#include "sample_messages.h"

namespace {

// Goes to stderr after the error text when an argument is refused, and to stdout for --help.
const char* const usage_text =
    "usage: vellamoor-render [--area WxH] [--view POSX,POSY,SIZE | --centre-now SIZE]\n"
    "                        [--now \"YYYY-MM-DD hh:mm\"] [--graphics 0|1|2] [--messages N]\n"
    "                        [--messages-font-size PT] [--24h] [--repeat K] [--out FILE.png]\n"
    "                        [--bitmap FILE.bmp] [--threads N]\n"
    "--threads N: paint as the calendar does, the pass measured first and its blocks painted\n"
    "afterwards in N bands at once (1: one band); without it the pass paints as it goes.\n";

// The defaults are what a run without options paints. The view is the top-level block's corner and
// side length, measured in the paint box of width by height, so a corner may be negative.
struct t_options {
    int width = 632;
    int height = 341;
    // Serves just to refuse --view together with --centre-now; pos_x, pos_y and size are used
    // whether or not it is set.
    bool have_view = false;
    double pos_x = 0;
    double pos_y = 0;
    double size = 100;
    // 0 means that the option was not given, which parse keeps unambiguous by refusing sizes of 0
    // or less.
    double centre_now_size = 0;
    bool have_now = false;
    t_local_time now;
    int graphics = 1;
    long messages = 0;
    int messages_font_size = 9;
    bool twenty_four = false;
    long repeat = 1;
    // Kept apart from repeat, because "--repeat 1" times one pass while a run without the option
    // times none.
    bool have_repeat = false;
    std::string out;
    std::string bitmap;
    int threads = 0;  // 0: the pass paints as it goes
};

// Ends the process with status 2, which stands for bad arguments; main returns 1 when a picture
// cannot be read or written. As it does not return, callers carry on after it as if the value were
// good.
[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "vellamoor-render: %s\n%s", text.c_str(), usage_text);
    std::exit(2);
}

// stod stops at the first character it cannot use, so comparing used with the length refuses
// "12px". It also accepts "inf" and "nan", which isfinite turns away. An empty string makes it
// throw and ends in the same message.
double to_double(const std::string& s, const std::string& what) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        fail("invalid " + what + ": \"" + s + "\"");
    }
    if (used != s.size() || !std::isfinite(v)) fail("invalid " + what + ": \"" + s + "\"");
    return v;
}

// Both bounds are inclusive. A number too large for long makes stol throw and is refused like any
// other bad text. The ranges that parse passes for its int options fit an int, so its casts lose
// nothing.
long to_long(const std::string& s, const std::string& what, long lo, long hi) {
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(s, &used);
    } catch (const std::exception&) {
        fail("invalid " + what + ": \"" + s + "\"");
    }
    if (used != s.size() || v < lo || v > hi) fail("invalid " + what + ": \"" + s + "\"");
    return v;
}

t_options parse(int argc, char** argv) {
    t_options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: "--out --24h" names a file "--24h".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--area") {
            const std::string v = value();
            // Splits at the first x: "632x341" gives 632 and 341, while "632x341x2" fails because
            // to_long refuses "341x2".
            const auto x = v.find('x');
            if (x == std::string::npos) fail("invalid area: \"" + v + "\"");
            o.width = static_cast<int>(to_long(v.substr(0, x), "area width", 1, 20000));
            o.height = static_cast<int>(to_long(v.substr(x + 1), "area height", 1, 20000));
        } else if (arg == "--view") {
            const std::string v = value();
            const auto c1 = v.find(',');
            // A missing first comma is passed on as npos, so the one test below covers both
            // commas. For "10,20,100" c1 is 2 and c2 is 5, and the middle part is the 2 characters
            // from index 3, "20".
            const auto c2 = c1 == std::string::npos ? c1 : v.find(',', c1 + 1);
            if (c2 == std::string::npos) fail("invalid view: \"" + v + "\"");
            o.pos_x = to_double(v.substr(0, c1), "view position");
            o.pos_y = to_double(v.substr(c1 + 1, c2 - c1 - 1), "view position");
            o.size = to_double(v.substr(c2 + 1), "view size");
            if (o.size <= 0) fail("the view size must be positive");
            o.have_view = true;
        } else if (arg == "--centre-now") {
            o.centre_now_size = to_double(value(), "size");
            if (o.centre_now_size <= 0) fail("the view size must be positive");
        } else if (arg == "--now") {
            const std::string v = value();
            t_local_time t;
            // Catches anything after the minutes: "2024-06-15 10:30" converts 5 fields, but
            // "2024-06-15 10:30x" converts 6 and is refused. The year limit of 9995 keeps the
            // current_year + 4 in add_messages at 9999 or less.
            char tail = 0;
            if (std::sscanf(v.c_str(), "%d-%d-%d %d:%d%c", &t.yr, &t.mth, &t.day, &t.hr, &t.min,
                            &tail) != 5 ||
                !key_is_real({t.yr, t.mth, t.day, t.hr, t.min}) || t.yr > 9995)
                fail("invalid time: \"" + v + "\"");
            o.now = t;
            o.have_now = true;
        } else if (arg == "--graphics") {
            o.graphics = static_cast<int>(to_long(value(), "graphics level", 0, 2));
        } else if (arg == "--messages") {
            o.messages = to_long(value(), "message count", 0, 10000000);
        } else if (arg == "--messages-font-size") {
            o.messages_font_size = static_cast<int>(to_long(value(), "font size", 5, 18));
        } else if (arg == "--24h") {
            o.twenty_four = true;
        } else if (arg == "--repeat") {
            o.repeat = to_long(value(), "repeat count", 1, 1000000);
            o.have_repeat = true;
        } else if (arg == "--out") {
            o.out = value();
        } else if (arg == "--threads") {
            o.threads = static_cast<int>(to_long(value(), "thread count", 1, 64));
        } else if (arg == "--bitmap") {
            o.bitmap = value();
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            std::exit(0);
        } else {
            fail("unknown option " + arg);
        }
    }
    // Tested after the loop, so the order in which the two options were given does not matter.
    if (o.have_view && o.centre_now_size > 0) fail("--view and --centre-now exclude each other");
    return o;
}

// The centre of the current quarter-hour's cell when the top-level block is the square
// (0, 0, size): the years start with the current one, so it is always cell 0.
void now_centre(double size, double& cx, double& cy) {
    const t_block_rect r = *block_rect(now_key(), {0, 0, size, size});
    cx = r.x + r.w * 0.5;
    cy = r.y + r.h * 0.5;
}


// N messages at random levels over the period that the view shows around its centre block,
// from a fixed seed so that runs repeat.
void add_messages(t_mess_list& list, long n, const t_block_key& centre, int current_year) {
    // Without a narrower centre the messages cover four whole years, end excluded: for 2024, from
    // 1 January 2024 up to and including 31 December 2027.
    const long first = static_cast<long>(encode_date(current_year, 1, 1));
    const long end = static_cast<long>(encode_date(current_year + 4, 1, 1));
    long lo = first, hi = end;
    const t_level depth = key_level(centre);
    // A centre coarser than a day has no date to spread around and keeps the four years; the date
    // is checked before encode_date gets it.
    if (depth >= level_day && key_is_real({centre.yr, centre.mth, centre.day})) {
        const long c = static_cast<long>(encode_date(centre.yr, centre.mth, centre.day));
        // Days on either side of the centre day: 62 gives 125 days in all, 10 gives 21 and 1 gives
        // 3. The finer the centre, the closer the messages lie, so that they fall near the view.
        const long span = depth == level_day ? 62 : depth == level_hr ? 10 : 1;
        // Cuts the period to the four years. With the centre on 1 January of the current year at
        // hour level, lo is that day and hi lies 11 days later. A centre day inside the four years
        // keeps the range from being empty, which make needs because it takes a remainder by hi -
        // lo.
        lo = std::max(first, c - span);
        hi = std::min(end, c + span + 1);
    }
    // current_year can serve as the year where make starts its date search, since lo is not before
    // 1 January of that year.
    sample_messages::make(n, lo, hi, current_year,
                          [&](t_list_itm&& item, long) { list.append(std::move(item)); });
}

// The background as the window paints it: the picture tiled from (0, 0), or the solid colour.
void paint_background(platform::t_canvas& cv, const t_display_settings& s, const QImage& picture,
                      int w, int h) {
    if (!picture.isNull()) {
        cv.tile_image(w, h, picture);
        return;
    }
    cv.set_brush_colour(s.background_colour);
    cv.set_brush_solid(true);
    cv.rectangle(-1, -1, w + 1, h + 1);
}

// One repaint's background and pass. With bands, the pass measures its blocks into a paint
// list first, and the background and the blocks are then painted band by band.
t_pass_result run_pass(QImage& image, const t_display_settings& s, const t_mess_list& list,
                       const t_options& o, const QImage* background,
                       platform::t_band_painter* bands, t_paint_list& paint_list) {
    // The painter ends when this function returns, so main can then save the image or paint on it
    // again.
    QPainter painter(&image);
    platform::t_canvas cv(painter);
    // The calendar panel is one pixel of bevel larger than the paint box on every side.
    const int panel_w = o.width + 2, panel_h = o.height + 2;
    t_pass_context context{t_paint_env{cv, s, panel_w, panel_h}, list, o.width, o.height};
    if (bands == nullptr) {
        // A null pointer leaves the background alone, as the timed passes want; a pointer to a
        // null image asks for the solid colour.
        if (background) paint_background(cv, s, *background, o.width, o.height);
        t_top_level_block top(context, o.pos_x, o.pos_y, o.size, o.size);
        return top.display();
    }
    // The list belongs to the caller and is used again by later passes, so what an earlier pass
    // measured has to go first.
    paint_list.clear();
    context.list = &paint_list;
    t_top_level_block top(context, o.pos_x, o.pos_y, o.size, o.size);
    // Measuring finishes before the bands start, so they work from a complete list, and the centre
    // key and panel texts are already known here.
    const t_pass_result result = top.display();
    bands->paint(painter, o.width, o.height, [&](platform::t_canvas& band, int from, int to) {
        const t_paint_env env{band, s, panel_w, panel_h};
        // As the calendar paints it: a colour only where the blocks leave it showing.
        if (background && background->isNull())
            paint_list.fill_uncovered(env, s.background_colour, o.width, o.height, from, to);
        else if (background)
            paint_background(band, s, *background, o.width, o.height);
        paint_list.paint(env, from, to);
    });
    return result;
}

std::string field(int v) { return std::to_string(v); }

}  // namespace

int main(int argc, char** argv) {
    // The 0 keeps a platform that the caller has set already. This must come before
    // QGuiApplication, which reads the variable when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Runs before QGuiApplication, which on Unix adopts the environment's locale; after that, stod
    // could expect a decimal comma in the view numbers.
    t_options o = parse(argc, argv);
    QGuiApplication app(argc, argv);

    // Comes before now_centre and the passes, so that they work with the fixed time. The lambda
    // holds its own copy, as the local ends with this block.
    if (o.have_now) {
        const t_local_time fixed = o.now;
        set_local_clock([fixed] { return fixed; });
    }
    twenty_four_hour = o.twenty_four;
    if (o.centre_now_size > 0) {
        double cx = 0, cy = 0;
        now_centre(o.centre_now_size, cx, cy);
        o.size = o.centre_now_size;
        // Shifts the block so that the cell's centre lands in the middle of the paint box: with a
        // width of 632 and cx at 32, pos_x becomes 316 - 32 = 284.
        o.pos_x = o.width * 0.5 - cx;
        o.pos_y = o.height * 0.5 - cy;
    }

    t_display_settings settings;
    settings.graphics_level = static_cast<std::uint8_t>(o.graphics);
    settings.messages_font_size = static_cast<std::uint16_t>(o.messages_font_size);
    settings.bitmapped_background = false;

    QImage picture;
    if (!o.bitmap.empty()) {
        picture = QImage(QString::fromStdString(o.bitmap));
        if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
            std::fprintf(stderr, "vellamoor-render: cannot read the picture \"%s\"\n",
                         o.bitmap.c_str());
            return 1;
        }
        picture = picture.convertToFormat(QImage::Format_RGB32);
        settings.bitmapped_background = true;
    }

    // QImage leaves new pixels uninitialised, so the first pass on it has to paint the background.
    QImage image(o.width, o.height, QImage::Format_RGB32);
    t_mess_list list;
    std::unique_ptr<platform::t_band_painter> bands;
    // Without --threads the pointer stays null and run_pass paints directly; "--threads 1" still
    // measures first and then paints one band.
    if (o.threads > 0) bands = std::make_unique<platform::t_band_painter>(o.threads);
    t_paint_list paint_list;
    if (o.messages > 0) {
        // A first pass finds the centre block, around which the messages are spread.
        const t_pass_result probe = run_pass(image, settings, list, o, &picture, nullptr, paint_list);
        add_messages(list, o.messages, probe.centre_key, now_key().yr);
    }

    // Paints the background again, which covers the blocks of the probing pass.
    t_pass_result result = run_pass(image, settings, list, o, &picture, bands.get(), paint_list);
    // Saved before the timing loop, so the file holds one complete pass whatever the repeat count.
    if (!o.out.empty() && !image.save(QString::fromStdString(o.out), "PNG")) {
        std::fprintf(stderr, "vellamoor-render: cannot write \"%s\"\n", o.out.c_str());
        return 1;
    }

    double total_us = 0;
    double least_us = 0;
    if (o.have_repeat) {
        // The timed passes paint over the saved picture; only the passes are timed.
        for (long i = 0; i < o.repeat; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            result = run_pass(image, settings, list, o, nullptr, bands.get(), paint_list);
            const auto t1 = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            total_us += us;
            // The first pass sets the minimum, since the initial 0 would otherwise win against
            // every measured time.
            least_us = i == 0 ? us : std::min(least_us, us);
        }
    }

    const t_block_key& k = result.centre_key;
    // Shows the position worked out for --centre-now too, so the same view can be asked for again
    // with --view, to three decimals.
    std::printf("view: %.3f,%.3f,%.3f\n", o.pos_x, o.pos_y, o.size);
    std::printf("centre_key: (%s, %s, %s, %s, %s)\n", field(k.yr).c_str(), field(k.mth).c_str(),
                field(k.day).c_str(), field(k.hr).c_str(), field(k.qtr_hr).c_str());
    std::printf("HourLabel: \"%s\"\n", result.panel.hour.c_str());
    std::printf("DayLabel: \"%s\"\n", result.panel.day.c_str());
    std::printf("MonthLabel: \"%s\"\n", result.panel.month.c_str());
    std::printf("YearLabel: \"%s\"\n", result.panel.year.c_str());
    // The precision limits the output to the message's own length, so the text needs no
    // terminating zero.
    std::printf("MessageEdit: \"%.*s\"\n", static_cast<int>(result.panel.message.size()),
                result.panel.message.data());
    if (o.have_repeat) {
        // parse accepts no repeat count below 1, so the division has a divisor.
        std::printf("mean pass time: %.1f us\n", total_us / o.repeat);
        std::printf("least pass time: %.1f us\n", least_us);
    }
    return 0;
}
