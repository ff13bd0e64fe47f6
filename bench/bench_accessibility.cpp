// What an assistive tool costs the calendar's paint: the repaint of a still view and the frames
// of a glide (a zoom step in from the day size), each measured on a calendar no tool reads and
// on one a tool reads, side by side in the same rounds. The tool reads the whole tree once, as a
// screen reader's review of the window does, and then follows every event the tree sends,
// reading the name and the description of the block it is told about.
//
//   bench_accessibility [--area WxH] [--messages N] [benchmark options]
//
// The area defaults to 1920x1080 and the messages to 1000, spread over the four years on show.
// Each result gives the median microseconds per repaint or per frame without a tool and with
// one, their ratio (with / without) and the ratio of the least times.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/settings/settings_file.h"
#include "app/window/calendar_accessible.h"
#include "app/window/calendar_view.h"
#include "display/centred_view.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/local_clock.h"

#include "bench_options.h"

namespace {

const t_local_time fixed_now{2026, 6, 15, 10, 20, 0, 0};

struct t_options {
    int width = 1920;
    int height = 1080;
    long messages = 1000;
};
t_options options;

const t_mess_list& messages() {
    static const t_mess_list list = [] {
        t_mess_list l;
        std::mt19937 rng(36u);
        for (long i = 0; i < options.messages; ++i) {
            const int yr = fixed_now.yr + static_cast<int>(rng() % 4);
            const int mth = 1 + static_cast<int>(rng() % 12);
            const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
            const int level = static_cast<int>(rng() % 5);
            l.append(t_list_itm("Message " + std::to_string(i), yr, level >= 1 ? mth : -1,
                                level >= 2 ? day : -1, level >= 3 ? static_cast<int>(rng() % 24) : -1,
                                level >= 4 ? static_cast<int>(rng() % 4) * 15 : -1));
        }
        return l;
    }();
    return list;
}

// Reads every item under iface as a tool listing the window does.
long read_tree(QAccessibleInterface* iface) {
    long read = 0;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        if (!c || c->object()) continue;
        benchmark::DoNotOptimize(c->text(QAccessible::Name));
        benchmark::DoNotOptimize(c->text(QAccessible::Description));
        benchmark::DoNotOptimize(c->rect());
        benchmark::DoNotOptimize(c->state());
        read += 1 + read_tree(c);
    }
    return read;
}

// The tool: it reads the name and the description of every block it is told about.
void tool_listens(bool on) {
    if (!on) {
        set_calendar_accessibility_listener({});
        return;
    }
    set_calendar_accessibility_listener([](QAccessibleEvent& e) {
        if (QAccessibleInterface* i = e.accessibleInterface()) {
            benchmark::DoNotOptimize(i->text(QAccessible::Name));
            benchmark::DoNotOptimize(i->text(QAccessible::Description));
        }
    });
}

// A calendar on the current day at the day size, or at the hour size; with a tool, the tool
// has read its tree, and it follows the tree's events while this calendar is measured.
class t_scene {
public:
    t_scene(bool hour_size, bool with_tool) : with_tool_(with_tool) {
        settings_.bitmapped_background = false;
        settings_.animate_moves = true;
        settings_.hints_on = false;
        view_.resize(options.width, options.height);
        view_.set_messages(&messages());
        t_block_key today = now_key();
        today.qtr_hr = -1;
        if (!hour_size) today.hr = -1;
        const t_view_geometry v = *centred_view(today, options.width, options.height);
        t_stored_view stored;
        stored.centre_x = v.cen_x;
        stored.centre_y = v.cen_y;
        stored.pos_x = v.pos_x;
        stored.pos_y = v.pos_y;
        stored.size_x = v.size_x;
        stored.size_y = v.size_y;
        view_.set_view(stored);
        view_.show();
        QApplication::processEvents();
        tool_listens(with_tool_);
        view_.repaint();
        if (with_tool_) items_ = read_tree(QAccessible::queryAccessibleInterface(&view_));
        tool_listens(false);
    }
    ~t_scene() {
        view_.set_messages(nullptr);
        view_.clear_view();
    }

    // Microseconds of one repaint.
    double repaint() {
        tool_listens(with_tool_);
        const double us = timed_repaint();
        tool_listens(false);
        return us;
    }
    // Microseconds per frame of a zoom step's glide, painted as fast as it goes, and of the
    // glide back.
    double glide() {
        tool_listens(with_tool_);
        double total = 0;
        int frames = 0;
        for (bool in : {true, false}) {
            view_.zoom_step(in);
            do {
                total += timed_repaint();
                ++frames;
            } while (view_.gliding());
        }
        tool_listens(false);
        return total / frames;
    }
    long items() const { return items_; }

private:
    double timed_repaint() {
        const auto t0 = std::chrono::steady_clock::now();
        view_.repaint();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
            .count();
    }

    bool with_tool_;
    t_display_settings settings_;
    t_calendar_view view_{settings_, nullptr};
    long items_ = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The same measure on a calendar without a tool and on one with a tool, one after the other,
// many times; on a machine that others share, the medians and the least times say more than
// the means.
void side_by_side(benchmark::State& state, bool hour_size,
                  const std::function<double(t_scene&)>& measure) {
    set_local_clock([] { return fixed_now; });
    {
        t_scene plain(hour_size, false);
        t_scene read(hour_size, true);
        std::vector<double> without, with;
        for (auto _ : state) {
            const double a = measure(plain);
            const double b = measure(read);
            without.push_back(a);
            with.push_back(b);
            state.SetIterationTime((a + b) * 1e-6);
        }
        state.counters["without_us"] = median(without);
        state.counters["with_tool_us"] = median(with);
        state.counters["ratio"] = median(with) / median(without);
        state.counters["least_ratio"] = *std::min_element(with.begin(), with.end()) /
                                        *std::min_element(without.begin(), without.end());
        state.counters["items_read"] = static_cast<double>(read.items());
    }
    state.SetLabel(std::string(hour_size ? "hour" : "day") + " size, " +
                   std::to_string(options.width) + "x" + std::to_string(options.height) + ", " +
                   std::to_string(messages().size()) + " messages");
    set_local_clock({});
}

void repaint(benchmark::State& state) {
    side_by_side(state, state.range(0) != 0, [](t_scene& s) { return s.repaint(); });
}
BENCHMARK(repaint)->ArgName("hour_size")->Arg(0)->Arg(1)->UseManualTime()->Iterations(400)->Unit(
    benchmark::kMillisecond);

void glide_frame(benchmark::State& state) {
    side_by_side(state, state.range(0) != 0, [](t_scene& s) { return s.glide(); });
}
BENCHMARK(glide_frame)->ArgName("hour_size")->Arg(0)->Arg(1)->UseManualTime()->Iterations(40)->Unit(
    benchmark::kMillisecond);

// Takes this program's own options out of the argument list, leaving the benchmark's.
bool take_options(int& argc, char** argv) {
    const char* const program = "bench_accessibility";
    return bench_options::take(
        argc, argv, [](const std::string& o) { return o == "--area" || o == "--messages"; },
        [&](const std::string& option, const char* value) {
            if (option == "--area")
                return bench_options::area(program, value, 100, options.width, options.height);
            return bench_options::whole(program, "message count", value, 0, 10000000,
                                        options.messages);
        });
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
    return 0;
}
