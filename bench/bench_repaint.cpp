// The whole repaint of the calendar (background, display pass, crosshair and hint line) through
// the calendar view's real paint event, against the fill-rate limit: the time to fill the whole
// area once with one opaque colour, measured beside it in the same rounds. Every area, size,
// look and message count of the table below is a case; each prints its ratio to the fill, and
// the run ends with the table and the worst ratio.
//
// Beside it the main window's repaint with a message of a few words and one of 10 MB on the
// centre day, side by side, whose ratio should stay near 1; and the repaint of a 3800 x 2100
// area with the solid colour and with pictures tiled from tiles of several sizes, which should
// all cost about the same.
//
// The view is centred on the current quarter-hour at the size of each level (twice that size on
// the 4K area); the messages lie at random levels around the centre block, as the render tool
// spreads them.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/run/program_run.h"
#include "app/settings/settings_file.h"
#include "app/window/calendar_view.h"
#include "app/window/hinter.h"
#include "app/window/main_form.h"
#include "app/window/window_services.h"
#include "display/block_geometry.h"
#include "messages/data_file.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "platform/canvas.h"
#include "../tools/sample_messages.h"

namespace {

constexpr t_local_time bench_now{2026, 6, 15, 10, 20, 0, 0};
constexpr int areas[2][2] = {{1920, 1080}, {3840, 2160}};
constexpr int sizes[4] = {500, 4800, 26600, 95000};
constexpr int message_counts[3] = {0, 1000, 100000};
const char* const look_names[3] = {"Minimal", "2D", "3D"};

using bench_clock = std::chrono::steady_clock;

double us_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(bench_clock::now() - t0).count();
}


// n messages at random levels over the period a view of the given size shows around the
// current quarter-hour, from a fixed seed: within 62 days at the day size, 10 days at the hour
// size, one day at the quarter-hour size, the four years otherwise. Of them the last imported
// percent are events imported on quarter-hours of that period, which join their blocks.
t_mess_list messages_around_now(long n, double size, long imported = 0) {
    std::vector<t_list_itm> list;
    list.reserve(static_cast<std::size_t>(n));
    const t_block_key now = now_key();
    const long first = static_cast<long>(encode_date(now.yr, 1, 1));
    const long end = static_cast<long>(encode_date(now.yr + 4, 1, 1));
    long lo = first, hi = end;
    const long today = static_cast<long>(encode_date(now.yr, now.mth, now.day));
    const long span = size >= 95000 ? 1 : size >= 26600 ? 10 : size >= 4800 ? 62 : -1;
    if (span >= 0) {
        lo = std::max(first, today - span);
        hi = std::min(end, today + span + 1);
    }
    sample_messages::make(
        n, lo, hi, now.yr,
        [&](t_list_itm&& item, long i) {
            item.joins = i >= n - n * imported / 100;
            list.push_back(std::move(item));
        },
        n - n * imported / 100);
    t_mess_list messages;
    messages.assign(std::move(list));
    return messages;
}

// The view that puts the current quarter-hour at the centre of a w x h area at the given size.
t_stored_view view_centred_on_now(double size, int w, int h) {
    const t_block_rect r = *block_rect(now_key(), {0, 0, size, size});
    t_stored_view v;
    v.centre_x = w / 2;
    v.centre_y = h / 2;
    v.pos_x = w / 2 - (r.x + r.w * 0.5);
    v.pos_y = h / 2 - (r.y + r.h * 0.5);
    v.size_x = size;
    v.size_y = size;
    return v;
}

// One filled area of w x h, the fill-rate limit: the canvas fills it once with one colour.
class t_fill_reference {
public:
    t_fill_reference(int w, int h)
        : image_(w, h, QImage::Format_RGB32), painter_(&image_), cv_(painter_), w_(w), h_(h) {
        cv_.set_brush_solid(true);
        cv_.set_pen_colour(cl_gray);
    }
    double time_us() {
        colour_ = colour_ == cl_gray ? cl_aqua : cl_gray;
        cv_.set_brush_colour(colour_);
        const auto t0 = bench_clock::now();
        cv_.rectangle(-1, -1, w_ + 1, h_ + 1);
        return us_since(t0);
    }

private:
    QImage image_;
    QPainter painter_;
    platform::t_canvas cv_;
    int w_, h_;
    t_colour colour_ = cl_gray;
};

// A calendar view of w x h at the look, showing messages centred on now at the given size,
// shown and painted once; null, with the benchmark told why, when the area cannot be given its
// size. settings must outlive the view.
std::unique_ptr<t_calendar_view> painted_view(benchmark::State& state, t_display_settings& settings,
                                              int look, int w, int h, double size,
                                              const t_mess_list& messages) {
    settings.graphics_level = static_cast<std::uint8_t>(look);
    settings.bitmapped_background = false;
    settings.animate_moves = false;
    settings.hints_on = true;
    auto view = std::make_unique<t_calendar_view>(settings, nullptr);
    view->resize(w, h);
    view->set_messages(&messages);
    view->set_view(view_centred_on_now(size, w, h));
    view->hinter() = std::make_unique<t_hinter>();
    view->show();
    QApplication::processEvents();
    if (view->size() != QSize(w, h)) {
        state.SkipWithError("the calendar area cannot be given its size");
        return nullptr;
    }
    view->repaint();
    return view;
}

// The view let go of the messages and the clock of the benchmark ended.
void let_go(std::unique_ptr<t_calendar_view>& view) {
    if (view) {
        view->set_messages(nullptr);
        view->clear_view();
        view.reset();
    }
    set_local_clock({});
}

struct t_case_result {
    double fill_us;
    double repaint_us;
};

// Each round one fill of the view's area and one whole repaint, timed; the least of each.
t_case_result least_fill_and_repaint(benchmark::State& state, t_calendar_view& view) {
    t_fill_reference fill(view.width(), view.height());
    fill.time_us();
    t_case_result best{1e300, 1e300};
    for (auto _ : state) {
        best.fill_us = std::min(best.fill_us, fill.time_us());
        const auto t0 = bench_clock::now();
        view.repaint();
        const double us = us_since(t0);
        best.repaint_us = std::min(best.repaint_us, us);
        state.SetIterationTime(us * 1e-6);
    }
    return best;
}
// Keyed by area, size index, look and message count.
std::map<std::vector<int>, t_case_result>& results() {
    static std::map<std::vector<int>, t_case_result> r;
    return r;
}

// range(0): area (0 full HD, 1 4K); range(1): size index; range(2): look; range(3): message
// count index. Each round times one fill and one whole repaint; the minimum of each counts.
void whole_repaint(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const int area = static_cast<int>(state.range(0));
    const int w = areas[area][0], h = areas[area][1];
    const double size = sizes[state.range(1)] * (area == 1 ? 2.0 : 1.0);
    const int look = static_cast<int>(state.range(2));
    const long count = message_counts[state.range(3)];
    const t_mess_list messages = messages_around_now(count, size);
    t_display_settings settings;
    auto view = painted_view(state, settings, look, w, h, size, messages);
    if (!view) return let_go(view);
    const long before = view->repaint_count();
    const auto [best_fill, best_repaint] = least_fill_and_repaint(state, *view);
    if (view->repaint_count() - before != static_cast<long>(state.iterations()))
        state.SkipWithError("a repaint did not run the paint event");
    state.counters["fill_us"] = best_fill;
    state.counters["repaint_us"] = best_repaint;
    state.counters["fills"] = best_repaint / best_fill;
    results()[{area, static_cast<int>(state.range(1)), look, static_cast<int>(state.range(3))}] =
        {best_fill, best_repaint};
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " " + look_names[look] +
                   " size " + std::to_string(static_cast<int>(size)) + ", " +
                   std::to_string(count) + " messages");
    let_go(view);
}

BENCHMARK(whole_repaint)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}, {0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"area", "size", "look", "messages"})
    ->UseManualTime()
    ->Iterations(25)
    ->Unit(benchmark::kMicrosecond);

// The whole repaint in 3D at the hour size with 10 000, 100 000 and 1 000 000 messages, typed
// or with 10 % or all of them imported, beside one fill of the area in the same rounds.
void whole_repaint_imported(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const int area = static_cast<int>(state.range(0));
    const int w = areas[area][0], h = areas[area][1];
    const double size = sizes[2] * (area == 1 ? 2.0 : 1.0);
    const t_mess_list messages = messages_around_now(state.range(1), size, state.range(2));
    t_display_settings settings;
    auto view = painted_view(state, settings, 2, w, h, size, messages);
    if (!view) return let_go(view);
    const auto [best_fill, best_repaint] = least_fill_and_repaint(state, *view);
    state.counters["fills"] = best_repaint / best_fill;
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " 3D size " +
                   std::to_string(static_cast<int>(size)) + ", " + std::to_string(messages.size()) +
                   " messages, " + std::to_string(state.range(2)) + " % imported");
    let_go(view);
}

BENCHMARK(whole_repaint_imported)
    ->ArgsProduct({{0, 1}, {10000, 100000, 1000000}, {0, 10, 100}})
    ->ArgNames({"area", "messages", "imported"})
    ->UseManualTime()
    ->Iterations(25)
    ->Unit(benchmark::kMicrosecond);

// The CPU time of a process, in microseconds: what every thread of it spent.
double process_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The whole repaint painted in range(4) bands at once (VELLAMOOR_PAINT_THREADS): its time and
// the CPU time all threads spent on it, each the least of the rounds, at the 3D look and the
// hour size with 100 000 messages and at the day size with 1000, on both areas. The table at the
// end sets each beside one band: a band should cost about what its rows hold, so that N bands
// cost about one band's CPU time and take less time.
struct t_band_result {
    double us;
    double cpu_us;
};
std::map<std::vector<int>, t_band_result>& band_results() {
    static std::map<std::vector<int>, t_band_result> r;
    return r;
}

void bands(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const int area = static_cast<int>(state.range(0));
    const int w = areas[area][0], h = areas[area][1];
    const double size = sizes[state.range(1)] * (area == 1 ? 2.0 : 1.0);
    const int look = static_cast<int>(state.range(2));
    const long count = message_counts[state.range(3)];
    const int threads = static_cast<int>(state.range(4));
    const t_mess_list messages = messages_around_now(count, size);
    // The view takes its number of bands when it is made.
    setenv("VELLAMOOR_PAINT_THREADS", std::to_string(threads).c_str(), 1);
    t_display_settings settings;
    auto view = painted_view(state, settings, look, w, h, size, messages);
    unsetenv("VELLAMOOR_PAINT_THREADS");
    if (!view) return let_go(view);
    double best = 1e300, best_cpu = 1e300;
    for (auto _ : state) {
        const double cpu0 = process_cpu_us();
        const auto t0 = bench_clock::now();
        view->repaint();
        const double us = us_since(t0);
        best_cpu = std::min(best_cpu, process_cpu_us() - cpu0);
        best = std::min(best, us);
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["least_us"] = best;
    state.counters["least_cpu_us"] = best_cpu;
    band_results()[{area, static_cast<int>(state.range(1)), look, static_cast<int>(state.range(3)),
                    threads}] = {best, best_cpu};
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " " + look_names[look] +
                   " size " + std::to_string(static_cast<int>(size)) + ", " +
                   std::to_string(count) + " messages, " + std::to_string(threads) + " bands");
    let_go(view);
}

BENCHMARK(bands)
    ->ArgsProduct({{0, 1}, {2}, {2}, {2}, {1, 2, 4, 8}})
    ->ArgsProduct({{0, 1}, {1}, {1}, {1}, {1, 2, 4, 8}})
    ->ArgNames({"area", "size", "look", "messages", "bands"})
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);

// 1000 short messages within two months of the present, and on the centre day one message of
// long_message bytes (none for 0).
std::string data_file_bytes(std::size_t long_message) {
    std::mt19937 rng(11);
    std::string bytes;
    const long today = static_cast<long>(encode_date(bench_now.yr, bench_now.mth, bench_now.day));
    for (int made = 0; made < 1000; ++made) {
        const long serial = today - 5 + static_cast<long>(rng() % 60);
        int yr = 0, mth = 0, day = 0;
        sample_messages::serial_to_date(serial, bench_now.yr, yr, mth, day);
        const int level = static_cast<int>(rng() % 5);
        const t_block_key k{yr, level >= level_mth ? mth : -1, level >= level_day ? day : -1,
                            level >= level_hr ? static_cast<int>(rng() % 24) : -1,
                            level >= level_qtr_hr ? static_cast<int>(15 * (rng() % 4)) : -1};
        bytes += data_line(k, "Note " + std::to_string(made + 1));
        bytes += "\r\n";
    }
    std::string text;
    while (text.size() < long_message) text += "A long message of many words ";
    text.resize(long_message);
    if (text.empty()) text = "A few words";
    // On the centre day, so that the pass and the edit line get it.
    bytes += data_line({bench_now.yr, bench_now.mth, bench_now.day, -1, -1}, text);
    bytes += "\r\n";
    return bytes;
}

// A main window on a run of its own, with the standard services, in a folder of its own whose
// data file holds data_bytes, its calendar area 1920 x 1080 and its view on the centre day at
// the day size.
struct t_window {
    QTemporaryDir dir;
    std::unique_ptr<t_program_run> run;
    t_window_services services;
    std::unique_ptr<TMainForm> form;

    t_calendar_view* view() const {
        return form->findChild<t_calendar_view*>(QStringLiteral("CalendarPaintBox"));
    }
    bool open(const std::string& data_bytes, int look) {
        const std::string path = dir.path().toStdString() + "/";
        std::ofstream(path + "vellamor.dat", std::ios::binary) << data_bytes;
        run = std::make_unique<t_program_run>(path);
        form = std::make_unique<TMainForm>(*run, services);
        form->show();
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            const QSize box = view()->size();
            form->resize(form->size() + QSize(areas[0][0] - box.width(), areas[0][1] - box.height()));
            QApplication::processEvents();
        }
        if (view()->size() != QSize(areas[0][0], areas[0][1])) return false;
        t_display_settings& s = run->settings().values();
        s.bitmapped_background = false;
        s.animate_moves = false;
        s.graphics_level = static_cast<std::uint8_t>(look);
        const t_stored_view v = view_centred_on_now(level_size[level_day], areas[0][0], areas[0][1]);
        *view()->mover() = t_block_mover(v.pos_x, v.pos_y, v.size_x, v.size_y, v.centre_x, v.centre_y);
        view()->repaint();
        return true;
    }
    ~t_window() {
        if (form) form->close();
    }
};

// The main window's repaint with a long message on the centre day (range(0) bytes) against the
// same window with a few words there, side by side: the long message's text is neither copied
// nor laid out whole, so the ratio stays near 1.
void long_message(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const int look = static_cast<int>(state.range(1));
    t_window short_one, long_one;
    if (!short_one.open(data_file_bytes(0), look) || !long_one.open(data_file_bytes(bytes), look)) {
        state.SkipWithError("the calendar area cannot be made 1920 x 1080");
        set_local_clock({});
        return;
    }
    double best_short = 1e300, best_long = 1e300;
    for (auto _ : state) {
        auto t0 = bench_clock::now();
        short_one.view()->repaint();
        best_short = std::min(best_short, us_since(t0));
        t0 = bench_clock::now();
        long_one.view()->repaint();
        const double us = us_since(t0);
        best_long = std::min(best_long, us);
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["short_us"] = best_short;
    state.counters["long_us"] = best_long;
    state.counters["ratio"] = best_long / best_short;
    state.SetLabel("a message of " + std::to_string(bytes) + " bytes on the centre day, " +
                   look_names[look]);
    set_local_clock({});
}

BENCHMARK(long_message)
    ->ArgsProduct({{32 << 10, 10 << 20}, {1, 2}})
    ->ArgNames({"bytes", "look"})
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// The whole repaint of a 3800 x 2100 calendar area at the year size, where the background is
// most of the picture: range(0) 0 for the solid colour, else the side of a square picture
// tiled over the area.
void background(benchmark::State& state) {
    constexpr int w = 3800, h = 2100;
    set_local_clock([] { return bench_now; });
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/";
    t_program_run run(path);
    t_window_services services;
    auto form = std::make_unique<TMainForm>(run, services);
    form->show();
    t_calendar_view* box = form->findChild<t_calendar_view*>(QStringLiteral("CalendarPaintBox"));
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        form->resize(form->size() + QSize(w - box->width(), h - box->height()));
        QApplication::processEvents();
    }
    if (box->size() != QSize(w, h)) {
        state.SkipWithError("the calendar area cannot be made 3800 x 2100");
        set_local_clock({});
        return;
    }
    const int side = static_cast<int>(state.range(0));
    run.settings().values().bitmapped_background = side > 0;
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
        run.settings().values().background_bitmap_file = file;
    }
    box->repaint();
    for (auto _ : state) box->repaint();
    state.SetLabel(side > 0 ? "tiles of " + std::to_string(side) + " x " + std::to_string(side)
                            : "solid colour");
    form->close();
    form.reset();
    set_local_clock({});
}

BENCHMARK(background)->Arg(0)->Arg(1)->Arg(8)->Arg(100)->Arg(640)->Unit(benchmark::kMicrosecond);

// Each band count's time and CPU time beside one band's.
void print_bands() {
    if (band_results().empty()) return;
    std::printf("\nbands: time and CPU time beside one band's\n");
    for (const auto& [key, r] : band_results()) {
        if (key[4] == 1) continue;
        std::vector<int> one = key;
        one[4] = 1;
        const auto it = band_results().find(one);
        if (it == band_results().end()) continue;
        std::printf("%dx%d %s size %d, %d messages, %d bands: time %.2f, CPU %.2f (one band: "
                    "%.0f us, CPU %.0f us)\n",
                    areas[key[0]][0], areas[key[0]][1], look_names[key[2]],
                    static_cast<int>(sizes[key[1]] * (key[0] == 1 ? 2 : 1)),
                    message_counts[key[3]], key[4], r.us / it->second.us,
                    r.cpu_us / it->second.cpu_us, it->second.us, it->second.cpu_us);
    }
}

// The whole repaints' ratios to the fill as one table per area, and the worst of them.
void print_table() {
    if (results().empty()) return;
    double worst = 0;
    std::string worst_case;
    for (int area = 0; area < 2; ++area) {
        std::printf("\nwhole repaint / one fill, %dx%d (messages 0 / 1000 / 100000)\n",
                    areas[area][0], areas[area][1]);
        std::printf("%-8s", "size");
        for (const char* look : look_names) std::printf(" %-22s", look);
        std::printf("\n");
        for (int s = 0; s < 4; ++s) {
            std::printf("%-8d", sizes[s] * (area == 1 ? 2 : 1));
            for (int look = 0; look < 3; ++look) {
                std::string cell;
                for (int m = 0; m < 3; ++m) {
                    const auto it = results().find({area, s, look, m});
                    char text[32];
                    if (it == results().end()) {
                        std::snprintf(text, sizeof text, "-");
                    } else {
                        const double ratio = it->second.repaint_us / it->second.fill_us;
                        std::snprintf(text, sizeof text, "%.1f", ratio);
                        if (ratio > worst) {
                            worst = ratio;
                            worst_case = std::to_string(areas[area][0]) + "x" +
                                         std::to_string(areas[area][1]) + " " + look_names[look] +
                                         " size " + std::to_string(sizes[s] * (area == 1 ? 2 : 1)) +
                                         ", " + std::to_string(message_counts[m]) + " messages";
                        }
                    }
                    if (m > 0) cell += " / ";
                    cell += text;
                }
                std::printf(" %-22s", cell.c_str());
            }
            std::printf("\n");
        }
    }
    std::printf("worst: %.2f fills (%s)\n", worst, worst_case.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_table();
    print_bands();
    return 0;
}
