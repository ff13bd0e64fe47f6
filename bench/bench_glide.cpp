// The display passes of a glide's frames on a full-HD calendar area at 2D, the view centred on
// the current quarter-hour: each frame of a zoom in from day to hour size, of a zoom out from day
// to month size and of a click pan at day size, at a 60 Hz refresh, with no messages and with
// 100 000 spread over the years on show. Frame 0 is the view before the glide and the last frame
// the view the command computed, so each frame's figure can be read against the still views.

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "display/block.h"
#include "display/level_blocks.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "model/view_glide.h"
#include "platform/canvas.h"

namespace {

constexpr int area_w = 1920;
constexpr int area_h = 1080;
constexpr double refresh_ms = 1000.0 / 60;
// Frames at the refresh rate until the glide's time is up; the last one shows the target.
const int frames = static_cast<int>(std::ceil(glide_ms / refresh_ms));
const t_local_time fixed_now{2024, 6, 15, 10, 20, 0, 0};

const t_mess_list& shown_messages() {
    static const t_mess_list list = [] {
        t_mess_list l;
        std::mt19937 rng(7u);
        for (int i = 0; i < 100000; ++i) {
            const int yr = fixed_now.yr + static_cast<int>(rng() % 4);
            const int mth = 1 + static_cast<int>(rng() % 12);
            const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
            const int hr = static_cast<int>(rng() % 24);
            const int qtr = static_cast<int>(rng() % 4) * 15;
            const int level = static_cast<int>(rng() % 5);
            l.append(t_list_itm("Message " + std::to_string(i), yr, level >= 1 ? mth : -1,
                                level >= 2 ? day : -1, level >= 3 ? hr : -1,
                                level >= 4 ? qtr : -1));
        }
        return l;
    }();
    return list;
}

// The mover whose view puts the current quarter-hour at the centre at the given size.
t_block_mover centred_mover(double size) {
    const t_block_key k = now_key();
    unsigned first_col = 0, last_cell = 0;
    get_mth_grid(k.yr, k.mth, first_col, last_cell);
    const int grids[5][3] = {{2, 2, 0},
                             {4, 3, k.mth - 1},
                             {7, 6, static_cast<int>(first_col) + k.day - 1},
                             {6, 4, k.hr},
                             {2, 2, k.qtr_hr / 15}};
    double bx = 0, by = 0, bw = size, bh = size;
    for (const auto& g : grids) {
        const t_cell_geometry c = cell_geometry(bx, by, bw, bh, g[0], g[1], g[2]);
        bx = c.pos_x;
        by = c.pos_y;
        bw = c.size_x;
        bh = c.size_y;
    }
    return t_block_mover(area_w * 0.5 - (bx + bw * 0.5), area_h * 0.5 - (by + bh * 0.5), size,
                         size, area_w / 2, area_h / 2);
}

t_view view_of(const t_block_mover& m) {
    return {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
}

// The three glides: what a command does to the view centred on now at day size.
t_view_glide glide(int kind) {
    t_block_mover m = centred_mover(level_size[level_day]);
    const t_view from = view_of(m);
    if (kind == 0) {
        m.init_zoom(true);
        m.step_magnify();
    } else if (kind == 1) {
        m.init_zoom(false);
        m.step_magnify();
    } else {
        m.click(area_w * 0.5 + 300, area_h * 0.5 + 200);
    }
    return t_view_glide(from, view_of(m));
}

void glide_frame(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    const int kind = static_cast<int>(state.range(0));
    const int frame = static_cast<int>(state.range(1));
    const t_mess_list empty;
    const t_mess_list& messages = state.range(2) == 0 ? empty : shown_messages();
    t_display_settings settings;
    settings.graphics_level = 1;
    QImage image(area_w, area_h, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    const t_view v = glide(kind).view_at(frame * refresh_ms / glide_ms);
    for (auto _ : state) {
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context ctx{t_paint_env{cv, settings, area_w + 2, area_h + 2}, messages, area_w,
                           area_h};
        t_top_level_block top(ctx, v.pos_x, v.pos_y, v.size_x, v.size_y);
        benchmark::DoNotOptimize(top.display());
    }
    const char* const names[3] = {"day to hour", "day to month", "pan at day"};
    state.SetLabel(std::string(names[kind]) + ", frame " + std::to_string(frame) + " of " +
                   std::to_string(frames) + ", size " +
                   std::to_string(static_cast<int>(std::lround(v.size_x))) + ", " +
                   std::to_string(messages.size()) + " messages");
    set_local_clock({});
}

void frame_args(benchmark::internal::Benchmark* b) {
    for (int messages : {0, 1})
        for (int kind = 0; kind < 3; ++kind)
            for (int frame = 0; frame <= frames; ++frame) b->Args({kind, frame, messages});
}

BENCHMARK(glide_frame)
    ->Apply(frame_args)
    ->ArgNames({"glide", "frame", "messages"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
