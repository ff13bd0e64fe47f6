// The whole frames of the glides between views (background, display pass, crosshair and hint
// line, through the calendar view's real paint event), at a 60 Hz refresh: each frame of a zoom
// in from the day to the hour size, of a zoom out from the day to the month size and of a click
// pan at the day size, the glide starting on the current day centred as Go to Date centres it.
// Frame 0 is the view before the glide and the last frame the view the command computed.
//
//   bench_glide [--area WxH] [--look Minimal|2D|3D] [--messages N] [--imported PERCENT]
//               [benchmark options]
//
// The area defaults to 3840x2160, the look to 2D and the messages to 100 000, spread at random
// levels over the four years on show, none of them imported (bench_imported.h) unless told. The
// run ends with the worst frame of each glide.
//
// Beside them, glides one after the other in the real window for a second and a half, at
// 10 000, 100 000 and 1 000 000 messages, typed or with 10 % or all of them imported, once with
// an autosave falling into them (an entry made as they begin) and once without: the largest
// gap between two frames of each, which the autosave should not make larger.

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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/run/program_run.h"
#include "app/window/main_form.h"
#include "app/window/window_services.h"
#include "bench_imported.h"
#include "messages/message_store.h"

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
    long imported = 0;
};
t_options options;

t_mess_list make_messages(long n, long imported) {
    std::vector<t_list_itm> items;
    std::mt19937 rng(7u);
    for (long i = 0; i < n; ++i) {
        const int yr = fixed_now.yr + static_cast<int>(rng() % 4);
        const int mth = 1 + static_cast<int>(rng() % 12);
        const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
        const int hr = static_cast<int>(rng() % 24);
        const int qtr = static_cast<int>(rng() % 4) * 15;
        const int level = static_cast<int>(rng() % 5);
        items.emplace_back("Message " + std::to_string(i), yr, level >= 1 ? mth : -1,
                           level >= 2 ? day : -1, level >= 3 ? hr : -1, level >= 4 ? qtr : -1);
    }
    return bench_imported::list_of(bench_imported::with_imported(
        std::move(items), imported, to_date_time(fixed_now), fixed_now.yr));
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
    static const t_mess_list messages = make_messages(options.messages, options.imported);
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

using bench_clock = std::chrono::steady_clock;

// Whether the run is writing an autosave; a run that writes on its own thread tells, one that
// writes before it returns never is.
template <class Run>
auto writing(const Run& run, int) -> decltype(run.autosave_writing()) {
    return run.autosave_writing();
}
template <class Run>
bool writing(const Run&, long) {
    return false;
}
template <class Run>
bool writing(const Run& run) {
    return writing(run, 0);
}

double ms_between(bench_clock::time_point a, bench_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The largest gaps between the frames of glides run one after the other for a second and a
// half in the real window on range(0) messages, range(1) per cent of them imported; with
// range(2) 1 an entry made as they begin has its autosave fall into them, with 0 its autosave
// waits until they are over.
void glides_during_autosave(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/";
    bench_imported::write_files(path + "vellamor.dat",
                                make_messages(state.range(0), state.range(1)));
    t_program_run run(path);
    t_window_services services;
    auto form = std::make_unique<TMainForm>(run, services);
    form->show();
    t_calendar_view* view = form->findChild<t_calendar_view*>(QStringLiteral("CalendarPaintBox"));
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        form->resize(form->size() + QSize(1920 - view->width(), 1080 - view->height()));
        QApplication::processEvents();
    }
    run.settings().values().animate_moves = true;
    run.settings().values().graphics_level = static_cast<std::uint8_t>(options.look);
    const auto wait = [](double ms) {
        const auto until = bench_clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
        while (bench_clock::now() < until) QApplication::processEvents();
    };
    // What start-up leaves for after the first paint is done before anything is timed.
    wait(2500);
    const bool autosave = state.range(2) != 0;
    double worst_gap = 0, frame_count = 0;
    int entry = 0;
    for (auto _ : state) {
        run.set_autosave_delay(autosave ? 200 : 60000);
        run.store()->enter({fixed_now.yr + 1, 1 + entry % 12, 1 + entry % 28, -1, -1},
                           "Entered during a glide " + std::to_string(entry));
        ++entry;
        const long saves = run.autosave_count();
        const auto start = bench_clock::now();
        auto last = start;
        long painted = view->repaint_count();
        double gap = 0;
        int turn = 0;
        while (ms_between(start, bench_clock::now()) < 1500) {
            if (!view->gliding()) {
                ++turn;
                view->click(view->width() / 2 + (turn % 2 ? 240 : -240), view->height() / 2);
            }
            QApplication::processEvents();
            if (view->repaint_count() != painted) {
                const auto now = bench_clock::now();
                gap = std::max(gap, ms_between(last, now));
                last = now;
                painted = view->repaint_count();
                ++frame_count;
            }
        }
        state.SetIterationTime(gap / 1000);
        worst_gap = std::max(worst_gap, gap);
        // The autosave is over, or made now, before the next round.
        run.set_autosave_delay(0);
        while (run.autosave_count() == saves || writing(run)) QApplication::processEvents();
        if (autosave && run.autosave_count() == saves) state.SkipWithError("no autosave");
    }
    state.counters["worst_gap_ms"] = worst_gap;
    state.counters["frames"] = benchmark::Counter(frame_count, benchmark::Counter::kAvgIterations);
    form->close();
    form.reset();
    set_local_clock({});
}

BENCHMARK(glides_during_autosave)
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares, {0, 1}})
    ->ArgNames({"messages", "imported", "autosave"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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
        } else if (arg == "--imported" && has_value) {
            char* end = nullptr;
            options.imported = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.imported < 0 || options.imported > 100) {
                std::fprintf(stderr, "bench_glide: invalid share of imported messages \"%s\"\n",
                             argv[i]);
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
