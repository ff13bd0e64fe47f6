// The whole frames of the glides between views (background, display pass, crosshair and hint
// line, through the calendar view's real paint event), at the refresh rate given: each frame of a
// zoom in from the day to the hour size, of a zoom out from the day to the month size and of a
// click pan at the day size, the glide starting on the current day centred as Go to Date centres
// it, of Ctrl+D from the current quarter-hour (through every size between), and each frame of a
// long jump's flight, from a quarter-hour of next year to a day two years on, as a find makes it. Frame 0 is the view before the move and the last frame the view the
// command computed.
//
// Then each move's frames painted in order, each a new view, as a glide shows them: the median,
// 95th percentile and worst frame of the rounds after the first, and the worst of the first.
//
// Then the frames as the display paces them: a wheel turning a notch every 2 ms for two seconds
// (in and out by turns), the calendar view's own animator asking for the frames in the real event
// loop. It reports the frames painted, the worst gap between two, how many gaps were late (over
// 1.5 refreshes) or double frames (under half a refresh), the median, 95th percentile and slowest
// paint after the first, and how many paints took longer than a refresh.
//
// Beside them, glides one after the other in the real window for a second and a half, at
// 10 000, 100 000 and 1 000 000 messages, typed or with 10 % or all of them imported, once with
// an autosave falling into them (an entry made as they begin) and once without: the largest
// gap between two frames of each, which the autosave should not make larger.
//
//   bench_glide [--area WxH] [--look Minimal|2D|3D] [--messages N] [--imported PERCENT]
//               [--hz RATE] [benchmark options]
//
// The area defaults to 3840x2160, the look to 2D, the messages to 100 000, spread at random
// levels over the four years on show, none of them imported (bench_imported.h) unless told, and
// the rate of the frames timed one by one to 60 Hz; the paced frames follow the animator's rate
// (VELLAMOOR_REFRESH_HZ, else the screen's). The run ends with the worst frame of each move.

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
#include <QElapsedTimer>
#include <QScreen>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include "app/run/program_run.h"
#include "app/settings/settings_file.h"
#include "app/window/calendar_view.h"
#include "app/window/hinter.h"
#include "app/window/main_form.h"
#include "app/window/window_services.h"
#include "bench_imported.h"
#include "bench_options.h"
#include "display/centred_view.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "model/view_glide.h"

namespace {

const t_local_time fixed_now{2026, 6, 15, 10, 20, 0, 0};
const char* const look_names[3] = {"Minimal", "2D", "3D"};
const char* const glide_names[5] = {"day to hour", "day to month", "pan at day",
                                    "quarter-hour to day", "flight over two years"};
constexpr int flight_kind = 4;
constexpr int kinds = 5;

struct t_options {
    int width = 3840;
    int height = 2160;
    int look = 1;
    long messages = 100000;
    double hz = 60;
    long imported = 0;
};
t_options options;

double refresh_ms() { return 1000.0 / options.hz; }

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

// The day of the clock, centred as Go to Date centres it.
t_view_geometry today_centred() {
    t_block_key today = now_key();
    today.hr = -1;
    today.qtr_hr = -1;
    return *centred_view(today, options.width, options.height);
}

// The move a command makes: a glide from the current day centred at the day size, the glide of
// Ctrl+D from the current quarter-hour, or the flight of a find from a quarter-hour of next year
// to a day two years later.
t_view_glide glide(int kind) {
    if (kind == flight_kind) {
        const int w = options.width, h = options.height;
        const t_view_geometry a = *centred_view({fixed_now.yr + 1, 3, 9, 14, 15}, w, h);
        const t_view_geometry b = *centred_view({fixed_now.yr + 3, 5, 17, -1, -1}, w, h);
        return t_view_glide::flight({a.pos_x, a.pos_y, a.size_x, a.size_y},
                                    {b.pos_x, b.pos_y, b.size_x, b.size_y},
                                    {static_cast<double>(a.cen_x), static_cast<double>(a.cen_y),
                                     static_cast<double>(std::max(w, h))});
    }
    if (kind == 3) {
        // Ctrl+D from the current quarter-hour: through every size the flight passes.
        const t_view_geometry q = *centred_view(now_key(), options.width, options.height);
        t_block_mover m(q.pos_x, q.pos_y, q.size_x, q.size_y, q.cen_x, q.cen_y);
        const t_view from = glide_view(m);
        m.jump_magnify(level_day);
        return t_view_glide(from, glide_view(m));
    }
    const t_view_geometry start = today_centred();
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

// The frames of a move at the refresh rate until its time is up; the last one shows the target.
int frames_of(int kind) {
    set_local_clock([] { return fixed_now; });
    const int n = static_cast<int>(std::ceil(glide(kind).duration_ms() / refresh_ms()));
    set_local_clock({});
    return n;
}

const t_mess_list& bench_messages() {
    static const t_mess_list messages = make_messages(options.messages, options.imported);
    return messages;
}

// A calendar view of the bench's area and look showing the messages at the view v.
void set_up(t_calendar_view& view, t_display_settings& settings, const t_view& v,
            const t_view_geometry& centre) {
    settings.graphics_level = static_cast<std::uint8_t>(options.look);
    settings.bitmapped_background = false;
    settings.hints_on = true;
    view.resize(options.width, options.height);
    view.set_messages(&bench_messages());
    t_stored_view stored;
    stored.centre_x = centre.cen_x;
    stored.centre_y = centre.cen_y;
    stored.pos_x = v.pos_x;
    stored.pos_y = v.pos_y;
    stored.size_x = v.size_x;
    stored.size_y = v.size_y;
    view.set_view(stored);
    view.hinter() = std::make_unique<t_hinter>();
    view.show();
    QApplication::processEvents();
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
    const t_view_glide path = glide(kind);
    const t_view v = path.view_at(frame * refresh_ms() / path.duration_ms());

    t_display_settings settings;
    settings.animate_moves = false;
    t_calendar_view view(settings, nullptr);
    set_up(view, settings, v, today_centred());
    if (view.size() != QSize(options.width, options.height)) {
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
                   std::to_string(frames_of(kind)) + ", size " +
                   std::to_string(static_cast<int>(std::lround(v.size_x))) + ", " +
                   std::to_string(options.width) + "x" + std::to_string(options.height) + " " +
                   look_names[options.look] + ", " + std::to_string(bench_messages().size()) +
                   " messages");
    view.set_messages(nullptr);
    view.clear_view();
    set_local_clock({});
}

// Runs the event loop for ms milliseconds, as a user's pause between two inputs.
void wait_ms(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Each frame of a move painted once, in order, as the glide shows them: a new view every frame,
// so that nothing a paint keeps for the next (the glyphs of a title size, a block's stretched
// shadow) is the same as the frame before's unless the sizes are.
void glide_run(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    const int kind = static_cast<int>(state.range(0));
    const t_view_glide path = glide(kind);
    const int n = frames_of(kind);
    t_display_settings settings;
    settings.animate_moves = false;
    t_calendar_view view(settings, nullptr);
    set_up(view, settings, path.from(), today_centred());
    view.repaint();
    std::vector<double> took, first_round;
    for (auto _ : state) {
        if (first_round.empty() && !took.empty()) first_round.swap(took);
        for (int frame = 1; frame <= n; ++frame) {
            const t_view v = path.view_at(frame * refresh_ms() / path.duration_ms());
            view.mover()->set_view(v.pos_x, v.pos_y, v.size_x, v.size_y,
                                   view.mover()->get_cen_x(), view.mover()->get_cen_y());
            const auto t0 = std::chrono::steady_clock::now();
            view.repaint();
            took.push_back(std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - t0)
                               .count());
        }
        // Back to the start for the next round, unpainted.
        const t_view& v = path.from();
        view.mover()->set_view(v.pos_x, v.pos_y, v.size_x, v.size_y, view.mover()->get_cen_x(),
                               view.mover()->get_cen_y());
        view.repaint();
    }
    // The first round meets every title size and shadow for the first time; the later ones find
    // what the paints keep.
    std::sort(took.begin(), took.end());
    state.counters["median_ms"] = took.empty() ? 0 : took[took.size() / 2];
    state.counters["p95_ms"] = took.empty() ? 0 : took[(took.size() - 1) * 95 / 100];
    state.counters["worst_ms"] = took.empty() ? 0 : took.back();
    state.counters["first_round_worst_ms"] =
        first_round.empty() ? 0 : *std::max_element(first_round.begin(), first_round.end());
    state.SetLabel(std::string(glide_names[kind]) + ", " + std::to_string(n) + " frames");
    view.set_messages(nullptr);
    view.clear_view();
    set_local_clock({});
}

// The calendar view with its paints timed.
class t_timed_view : public t_calendar_view {
public:
    using t_calendar_view::t_calendar_view;
    std::vector<double> at_ms;
    std::vector<double> took_ms;
    QElapsedTimer clock;

protected:
    void paintEvent(QPaintEvent* e) override {
        const qint64 t0 = clock.nsecsElapsed();
        at_ms.push_back(t0 / 1e6);
        t_calendar_view::paintEvent(e);
        took_ms.push_back((clock.nsecsElapsed() - t0) / 1e6);
    }
};

void paced_wheel(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    t_display_settings settings;
    settings.animate_moves = true;
    t_timed_view view(settings, nullptr);
    const t_view_geometry day = today_centred();
    set_up(view, settings, {day.pos_x, day.pos_y, day.size_x, day.size_y}, day);
    view.clock.start();
    // The rate the view's animator paces its frames by.
    const char* asked = std::getenv("VELLAMOOR_REFRESH_HZ");
    const double screen_hz =
        view.screen() && view.screen()->refreshRate() > 1 ? view.screen()->refreshRate() : 60;
    const double period = 1000.0 / (asked && std::atof(asked) >= 1 ? std::atof(asked) : screen_hz);
    for (auto _ : state) {
        view.at_ms.clear();
        view.took_ms.clear();
        QElapsedTimer turning;
        turning.start();
        const QPointF at(options.width * 0.4, options.height * 0.6);
        while (turning.elapsed() < 2000) {
            // In for a tenth of a second, out for the next.
            const int notch = (turning.elapsed() / 100) % 2 == 0 ? 15 : -15;
            QWheelEvent e(at, view.mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &e);
            wait_ms(2);
        }
        for (int i = 0; i < 500 && view.gliding(); ++i) wait_ms(10);
    }
    double worst_gap = 0;
    int late = 0, doubled = 0;
    for (std::size_t i = 1; i < view.at_ms.size(); ++i) {
        const double gap = view.at_ms[i] - view.at_ms[i - 1];
        worst_gap = std::max(worst_gap, gap);
        late += gap > 1.5 * period;
        doubled += gap < 0.5 * period;
    }
    // The first paint fills the caches of the glyphs and the pictures; the frames that follow it
    // are what a turning wheel costs.
    std::vector<double> took(view.took_ms.begin() + (view.took_ms.empty() ? 0 : 1),
                             view.took_ms.end());
    std::sort(took.begin(), took.end());
    const auto share = [&](double q) {
        return took.empty() ? 0 : took[static_cast<std::size_t>(q * (took.size() - 1))];
    };
    state.counters["frames"] = static_cast<double>(view.at_ms.size());
    state.counters["period_ms"] = period;
    state.counters["worst_gap_ms"] = worst_gap;
    state.counters["late"] = late;
    state.counters["double"] = doubled;
    state.counters["median_paint_ms"] = share(0.5);
    state.counters["p95_paint_ms"] = share(0.95);
    state.counters["slowest_paint_ms"] = share(1);
    state.counters["over_budget"] = static_cast<double>(
        std::count_if(took.begin(), took.end(), [&](double t) { return t > period; }));
    view.set_messages(nullptr);
    view.clear_view();
    set_local_clock({});
}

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
    const char* const program = "bench_glide";
    return bench_options::take(
        argc, argv,
        [](const std::string& o) {
            return o == "--area" || o == "--look" || o == "--hz" || o == "--messages" ||
                   o == "--imported";
        },
        [&](const std::string& option, const char* value) {
            if (option == "--area")
                return bench_options::area(program, value, 1, options.width, options.height);
            if (option == "--messages")
                return bench_options::whole(program, "message count", value, 0, 10000000,
                                            options.messages);
            if (option == "--imported")
                return bench_options::whole(program, "share of imported messages", value, 0, 100,
                                            options.imported);
            if (option == "--hz") {
                char* end = nullptr;
                options.hz = std::strtod(value, &end);
                if (*end == '\0' && options.hz >= 1 && options.hz <= 1000) return true;
                std::fprintf(stderr, "%s: invalid refresh rate \"%s\"\n", program, value);
                return false;
            }
            const std::string look = value;
            const auto* at = std::find_if(std::begin(look_names), std::end(look_names),
                                          [&](const char* n) { return look == n; });
            if (at == std::end(look_names)) {
                std::fprintf(stderr, "%s: the look is Minimal, 2D or 3D, not \"%s\"\n", program,
                             value);
                return false;
            }
            options.look = static_cast<int>(at - std::begin(look_names));
            return true;
        });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!take_options(argc, argv)) return 2;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The moves' frames are known once the area and the rate are.
    auto* frames = benchmark::RegisterBenchmark("glide_frame", glide_frame);
    for (int kind = 0; kind < kinds; ++kind)
        for (int frame = 0, n = frames_of(kind); frame <= n; ++frame) frames->Args({kind, frame});
    frames->ArgNames({"glide", "frame"})
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("glide_run", glide_run)
        ->DenseRange(0, kinds - 1)
        ->ArgName("glide")
        ->Iterations(8)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("paced_wheel", paced_wheel)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double worst_glide = 0;
    for (const auto& [kind, us] : worst_frames()) {
        std::printf("worst frame, %s: %.2f ms\n", glide_names[kind], us / 1000);
        if (kind != flight_kind) worst_glide = std::max(worst_glide, us);
    }
    const auto flight = worst_frames().find(flight_kind);
    if (flight != worst_frames().end() && worst_glide > 0)
        std::printf("worst flight frame against the worst glide frame: %.2f\n",
                    flight->second / worst_glide);
    return 0;
}
