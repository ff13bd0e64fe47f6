// The whole repaint of the main window's calendar, through its real paint event: background,
// display pass, date/time panel and edit line, crosshair and hint line, on a 1920 x 1080
// calendar area centred on the present at the size of each level, at 2D and 3D, with 1000
// messages; at the day size also with one long message on the centre day, which should cost
// what a short one costs. Beside it the repaint of a 3800 x 2100 area with the solid colour and
// with a picture tiled from tiles of several sizes, which should all cost about the same.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/run/program_run.h"
#include "app/window/calendar_view.h"
#include "app/window/main_form.h"
#include "app/window/window_services.h"
#include "display/block.h"
#include "display/block_geometry.h"
#include "display/level_blocks.h"
#include "messages/data_file.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "platform/canvas.h"

namespace {

constexpr t_local_time bench_now{2026, 3, 10, 9, 20, 0, 0};
constexpr int area_w = 1920;
constexpr int area_h = 1080;

// 1000 messages on blocks of every level within two months of the present, so that the views
// near it carry many of them.
std::string data_file_bytes(std::size_t long_message = 0) {
    std::mt19937 rng(11);
    std::string bytes;
    const long today = static_cast<long>(encode_date(bench_now.yr, bench_now.mth, bench_now.day));
    for (int made = 0; made < 1000; ++made) {
        const long serial = today - 5 + static_cast<long>(rng() % 60);
        int yr = bench_now.yr;
        while (encode_date(yr + 1, 1, 1) <= serial) ++yr;
        int mth = 1;
        while (mth < 12 && encode_date(yr, mth + 1, 1) <= serial) ++mth;
        const int day = static_cast<int>(serial - static_cast<long>(encode_date(yr, mth, 1))) + 1;
        const int level = static_cast<int>(rng() % 5);
        const t_block_key k{yr, level >= level_mth ? mth : -1, level >= level_day ? day : -1,
                            level >= level_hr ? static_cast<int>(rng() % 24) : -1,
                            level >= level_qtr_hr ? static_cast<int>(15 * (rng() % 4)) : -1};
        bytes += data_line(k, "Note " + std::to_string(made + 1));
        bytes += "\r\n";
    }
    if (long_message > 0) {
        // On the centre day, so that the pass and the edit line get it.
        std::string text;
        while (text.size() < long_message) text += "A long message of many words ";
        text.resize(long_message);
        bytes += data_line({bench_now.yr, bench_now.mth, bench_now.day, -1, -1}, text);
        bytes += "\r\n";
    }
    return bytes;
}

// Where the top-level block goes so that the current quarter-hour lies at the area's centre.
void centred_view(double size, double& x, double& y) {
    const t_block_rect r = *block_rect(now_key(), {0, 0, size, size});
    x = area_w / 2 - (r.x + r.w * 0.5);
    y = area_h / 2 - (r.y + r.h * 0.5);
}

// A main window on a run of its own, with the standard services.
struct bench_window {
    explicit bench_window(const std::string& dir) : run(dir), form(run, services) {}
    t_program_run run;
    t_window_services services;
    TMainForm form;
    t_calendar_view* view() const {
        return form.findChild<t_calendar_view*>(QStringLiteral("CalendarPaintBox"));
    }
};

// Resizes the window until its calendar area has the wanted size.
bool set_calendar_area(bench_window& window, int w, int h) {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        const QSize box = window.view()->size();
        window.form.resize(window.form.size() + QSize(w - box.width(), h - box.height()));
        QApplication::processEvents();
    }
    return window.view()->size() == QSize(w, h);
}

void window_repaint(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/";
    const auto long_message = static_cast<std::size_t>(state.range(2));
    std::ofstream(path + "vellamor.dat", std::ios::binary) << data_file_bytes(long_message);
    auto form = std::make_unique<bench_window>(path);
    form->form.show();
    if (!set_calendar_area(*form, area_w, area_h)) {
        state.SkipWithError("the calendar area cannot be made 1920 x 1080");
        set_local_clock({});
        return;
    }
    form->run.settings().values().bitmapped_background = false;
    form->run.settings().values().graphics_level = static_cast<std::uint8_t>(state.range(1));
    const double size = level_size[state.range(0)];
    double x = 0, y = 0;
    centred_view(size, x, y);
    t_block_mover& m = *form->view()->mover();
    m = t_block_mover(x, y, size, size, area_w / 2, area_h / 2);
    QWidget* box = form->view();
    box->repaint();
    const long before = form->view()->repaint_count();
    for (auto _ : state) box->repaint();
    if (form->view()->repaint_count() - before != static_cast<long>(state.iterations()))
        state.SkipWithError("a repaint did not run the paint event");
    state.SetLabel("size " + std::to_string(static_cast<int>(size)) +
                   (state.range(1) == 2 ? ", 3D" : ", 2D") +
                   (long_message > 0 ? ", a message of " + std::to_string(long_message) +
                                           " bytes on the centre day"
                                     : std::string()));
    form->form.close();
    form.reset();
    set_local_clock({});
}

BENCHMARK(window_repaint)
    ->ArgsProduct({{level_mth, level_day, level_hr, level_qtr_hr}, {1, 2}, {0}})
    ->Args({level_day, 1, 32})
    ->Args({level_day, 1, 32 << 10})
    ->Args({level_day, 1, 10 << 20})
    ->ArgNames({"level", "graphics", "long"})
    ->Unit(benchmark::kMicrosecond);

// The whole repaint of a 3800 x 2100 calendar area at the year size, where the background is
// most of the picture: range(0) 0 for the solid colour, else the side of a square picture
// tiled over the area.
void background(benchmark::State& state) {
    constexpr int w = 3800, h = 2100;
    set_local_clock([] { return bench_now; });
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/";
    auto form = std::make_unique<bench_window>(path);
    form->form.show();
    if (!set_calendar_area(*form, w, h)) {
        state.SkipWithError("the calendar area cannot be made 3800 x 2100");
        set_local_clock({});
        return;
    }
    const int side = static_cast<int>(state.range(0));
    form->run.settings().values().bitmapped_background = side > 0;
    if (side > 0) {
        QImage tile(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) tile.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, 90));
        const std::string file = path + "tile.bmp";
        if (!tile.save(QString::fromStdString(file), "BMP")) {
            state.SkipWithError("cannot write the picture");
            set_local_clock({});
            return;
        }
        form->run.settings().values().background_bitmap_file = file;
    }
    QWidget* box = form->view();
    box->repaint();
    for (auto _ : state) box->repaint();
    state.SetLabel(side > 0 ? "tiles of " + std::to_string(side) + " x " + std::to_string(side)
                            : "solid colour");
    form->form.close();
    form.reset();
    set_local_clock({});
}

BENCHMARK(background)->Arg(0)->Arg(1)->Arg(8)->Arg(100)->Arg(640)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
