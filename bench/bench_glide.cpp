// The whole frames of the glides between views (background, display pass, crosshair and hint
// line, through the calendar view's real paint event), at a 60 Hz refresh: each frame of a zoom
// in from the day to the hour size, of a zoom out from the day to the month size and of a click
// pan at the day size, the glide starting on the current day centred as Go to Date centres it.
// Frame 0 is the view before the glide and the last frame the view the command computed.
//
//   bench_glide [--area WxH] [--look Minimal|2D|3D] [--messages N] [benchmark options]
//
// The area defaults to 3840x2160, the look to 2D and the messages to 100 000, spread at random
// levels over the four years on show. The run ends with the worst frame of each glide.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/settings/settings_file.h"
#include "app/window/calendar_view.h"
#include "app/window/hinter.h"
#include "display/centred_view.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "model/view_glide.h"

namespace {

constexpr double refresh_ms = 1000.0 / 60;
// Frames at the refresh rate until the glide's time is up; the last one shows the target.
const int frames = static_cast<int>(std::ceil(glide_ms / refresh_ms));
const t_local_time fixed_now{2026, 6, 15, 10, 20, 0, 0};
const char* const look_names[3] = {"Minimal", "2D", "3D"};
const char* const glide_names[3] = {"day to hour", "day to month", "pan at day"};

struct t_options {
    int width = 3840;
    int height = 2160;
    int look = 1;
    long messages = 100000;
};
t_options options;

t_mess_list make_messages(long n) {
    t_mess_list l;
    std::mt19937 rng(7u);
    for (long i = 0; i < n; ++i) {
        const int yr = fixed_now.yr + static_cast<int>(rng() % 4);
        const int mth = 1 + static_cast<int>(rng() % 12);
        const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
        const int hr = static_cast<int>(rng() % 24);
        const int qtr = static_cast<int>(rng() % 4) * 15;
        const int level = static_cast<int>(rng() % 5);
        l.append(t_list_itm("Message " + std::to_string(i), yr, level >= 1 ? mth : -1,
                            level >= 2 ? day : -1, level >= 3 ? hr : -1, level >= 4 ? qtr : -1));
    }
    return l;
}

t_view glide_view(const t_block_mover& m) {
    return {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
}

// The glide a command makes from the current day centred at the day size.
t_view_glide glide(int kind, const t_view_geometry& start) {
    t_block_mover m(start.pos_x, start.pos_y, start.size_x, start.size_y, start.cen_x, start.cen_y);
    const t_view from = glide_view(m);
    if (kind == 0) {
        m.init_zoom(true);
        m.step_magnify();
    } else if (kind == 1) {
        m.init_zoom(false);
        m.step_magnify();
    } else {
        m.click(start.cen_x + 300, start.cen_y + 200);
    }
    return t_view_glide(from, glide_view(m));
}

// The worst frame of each glide, in microseconds.
std::map<int, double>& worst_frames() {
    static std::map<int, double> w;
    return w;
}

void glide_frame(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    const int kind = static_cast<int>(state.range(0));
    const int frame = static_cast<int>(state.range(1));
    static const t_mess_list messages = make_messages(options.messages);
    const int w = options.width, h = options.height;
    t_block_key today = now_key();
    today.hr = -1;
    today.qtr_hr = -1;
    const t_view_geometry start = *centred_view(today, w, h);
    const t_view v = glide(kind, start).view_at(frame * refresh_ms / glide_ms);

    t_display_settings settings;
    settings.graphics_level = static_cast<std::uint8_t>(options.look);
    settings.bitmapped_background = false;
    settings.animate_moves = false;
    settings.hints_on = true;
    t_calendar_view view(settings, nullptr);
    view.resize(w, h);
    view.set_messages(&messages);
    t_stored_view stored;
    stored.centre_x = start.cen_x;
    stored.centre_y = start.cen_y;
    stored.pos_x = v.pos_x;
    stored.pos_y = v.pos_y;
    stored.size_x = v.size_x;
    stored.size_y = v.size_y;
    view.set_view(stored);
    view.hinter() = std::make_unique<t_hinter>();
    view.show();
    QApplication::processEvents();
    if (view.size() != QSize(w, h)) {
        state.SkipWithError("the calendar area cannot be given its size");
        set_local_clock({});
        return;
    }
    view.repaint();
    double least = 1e300;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        view.repaint();
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        least = std::min(least, us);
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["least_us"] = least;
    double& worst = worst_frames()[kind];
    worst = std::max(worst, least);
    state.SetLabel(std::string(glide_names[kind]) + ", frame " + std::to_string(frame) + " of " +
                   std::to_string(frames) + ", size " +
                   std::to_string(static_cast<int>(std::lround(v.size_x))) + ", " +
                   std::to_string(w) + "x" + std::to_string(h) + " " + look_names[options.look] +
                   ", " + std::to_string(messages.size()) + " messages");
    view.set_messages(nullptr);
    view.clear_view();
    set_local_clock({});
}

void frame_args(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 3; ++kind)
        for (int frame = 0; frame <= frames; ++frame) b->Args({kind, frame});
}

BENCHMARK(glide_frame)
    ->Apply(frame_args)
    ->ArgNames({"glide", "frame"})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// Takes this program's own options out of the argument list, leaving the benchmark's.
bool take_options(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--area" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 1 || options.height < 1 || options.width > 20000 ||
                options.height > 20000) {
                std::fprintf(stderr, "bench_glide: invalid area \"%s\"\n", argv[i]);
                return false;
            }
        } else if (arg == "--look" && has_value) {
            const std::string look = argv[++i];
            const auto* at = std::find_if(std::begin(look_names), std::end(look_names),
                                          [&](const char* n) { return look == n; });
            if (at == std::end(look_names)) {
                std::fprintf(stderr, "bench_glide: the look is Minimal, 2D or 3D, not \"%s\"\n",
                             look.c_str());
                return false;
            }
            options.look = static_cast<int>(at - std::begin(look_names));
        } else if (arg == "--messages" && has_value) {
            char* end = nullptr;
            options.messages = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.messages < 0 || options.messages > 10000000) {
                std::fprintf(stderr, "bench_glide: invalid message count \"%s\"\n", argv[i]);
                return false;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!take_options(argc, argv)) return 2;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [kind, us] : worst_frames())
        std::printf("worst frame, %s: %.2f ms\n", glide_names[kind], us / 1000);
    return 0;
}
