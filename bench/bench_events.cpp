// What events cost beside the messages, each as a ratio to the same work without them measured
// in the same run: 100 000 messages, and with them 1 000 repeating events over the four years
// (500 weekly 90-minute meetings and 500 daily quarter-hours, at times spread over the day).
//
//   repaint      the calendar view's whole repaint, centred on the present at the size of a
//                month, of days and of hours
//   start-up     from making the main window to its first finished repaint, and to the repaint
//                that shows the events, which are worked out after the first
//   first find   Ctrl+F and one query typed, the index of the find bar made on the way
//   series edit  a change of every occurrence of a weekly meeting, beside the entry of a message
//
// The run ends with a table of the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/find/find_bar.h"
#include "app/run/program_run.h"
#include "app/settings/settings_file.h"
#include "app/window/calendar_view.h"
#include "app/window/main_form.h"
#include "app/window/window_services.h"
#include "display/block_geometry.h"
#include "messages/data_file.h"
#include "messages/event_blocks.h"
#include "messages/event_edits.h"
#include "messages/event_file.h"
#include "messages/message_store.h"
#include "model/local_clock.h"

#include "bench_imported.h"

namespace {

constexpr t_local_time bench_now{2026, 3, 10, 9, 20, 0, 0};
constexpr std::size_t message_count = 100000;
constexpr int event_count = 1000;
constexpr double sizes[3] = {500, 4800, 26600};

using bench_clock = std::chrono::steady_clock;

double us_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(bench_clock::now() - t0).count();
}

// The messages: future blocks of every level over the four years, from a fixed seed.
std::string data_file_bytes() {
    std::string bytes;
    std::size_t made = 0;
    for (const t_block_key& k :
         bench_imported::future_blocks(message_count, to_date_time(bench_now), bench_now.yr))
        bytes += data_line(k, "Note " + std::to_string(made++)) + "\r\n";
    return bytes;
}

// The events: half weekly meetings of six quarter-hours, half daily quarter-hours, from the
// first days of the year on, without end.
std::vector<t_event> repeating_events() {
    std::mt19937 rng(7);
    std::vector<t_event> out;
    for (int i = 0; i < event_count; ++i) {
        t_event_shape shape;
        const bool weekly = i % 2 == 0;
        shape.repeat = weekly ? t_repeat::weekly : t_repeat::daily;
        shape.length = weekly ? 6 : 1;
        const t_block_key start{bench_now.yr, 1, static_cast<int>(1 + rng() % 7),
                                static_cast<int>(rng() % 24), static_cast<int>(15 * (rng() % 4))};
        out.push_back(make_event(start, (weekly ? "Meeting " : "Stand-up ") + std::to_string(i),
                                 shape, 0, "bench-" + std::to_string(i) + "@vellamoor"));
    }
    return out;
}

// A program folder with the data file, and the events file beside it when asked for.
class t_program_dir {
public:
    explicit t_program_dir(bool events) : events_(events) {
        static const std::string bytes = data_file_bytes();
        std::ofstream(path() + "vellamor.dat", std::ios::binary) << bytes;
        if (events_) {
            static const std::vector<t_event> made = repeating_events();
            write_events_file(path() + "vellamor.ics", made);
        }
    }
    std::string path() const { return dir_.path().toStdString() + "/"; }
    void reset() const {
        for (const char* name : {"vellamor.bak", "vellamor.ini", "vellamor.log"})
            std::remove((path() + name).c_str());
    }

private:
    QTemporaryDir dir_;
    bool events_;
};

struct t_bench_window {
    explicit t_bench_window(const std::string& dir) : run(dir), form(run, services) {}
    t_program_run run;
    t_window_services services;
    TMainForm form;
    t_calendar_view* view() const {
        return form.findChild<t_calendar_view*>(QStringLiteral("CalendarPaintBox"));
    }
};

bool show_until_painted(t_bench_window& w) {
    w.form.show();
    const auto deadline = bench_clock::now() + std::chrono::seconds(60);
    while (w.view()->repaint_count() == 0) {
        if (bench_clock::now() > deadline) return false;
        QApplication::processEvents();
    }
    return true;
}

void close_window(std::unique_ptr<t_bench_window>& w) {
    w->form.close();
    w->form.FormDestroy();
    w.reset();
    QApplication::processEvents();
}

// Each measure's best time, by name and with events or without.
std::map<std::string, double[2]>& results() {
    static std::map<std::string, double[2]> r;
    return r;
}

void note(const std::string& name, bool events, double us) {
    double& best = results()[name][events ? 1 : 0];
    if (best == 0 || us < best) best = us;
}

// range(0): with events (1) or without (0); range(1): the size index.
void BM_repaint(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const bool events = state.range(0) != 0;
    const double size = sizes[state.range(1)];
    t_program_dir dir(events);
    t_message_store store(dir.path() + "vellamor.dat", dir.path() + "vellamor.bak",
                          dir.path() + "vellamor.log");
    store.load(7, to_date_time(bench_now));
    t_display_settings settings;
    settings.bitmapped_background = false;
    settings.animate_moves = false;
    t_calendar_view view(settings, nullptr);
    constexpr int w = 1920, h = 1080;
    view.resize(w, h);
    view.set_messages(&store.list());
    view.set_events(&store.events());
    const t_block_rect r = *block_rect(now_key(), {0, 0, size, size});
    t_stored_view v;
    v.centre_x = w / 2;
    v.centre_y = h / 2;
    v.pos_x = w / 2 - (r.x + r.w * 0.5);
    v.pos_y = h / 2 - (r.y + r.h * 0.5);
    v.size_x = v.size_y = size;
    view.set_view(v);
    view.show();
    QApplication::processEvents();
    view.repaint();
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        view.repaint();
        const double us = us_since(t0);
        state.SetIterationTime(us * 1e-6);
        note("repaint at size " + std::to_string(static_cast<int>(size)), events, us);
    }
    view.set_messages(nullptr);
    view.set_events(nullptr);
    view.clear_view();
    set_local_clock({});
}
BENCHMARK(BM_repaint)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"events", "size"})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

void BM_start_up(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const bool events = state.range(0) != 0;
    t_program_dir dir(events);
    for (auto _ : state) {
        dir.reset();
        const auto t0 = bench_clock::now();
        auto w = std::make_unique<t_bench_window>(dir.path());
        const bool painted = show_until_painted(*w);
        const double us = us_since(t0);
        state.SetIterationTime(us * 1e-6);
        note("start-up to the first repaint", events, us);
        // The events are worked out after the first repaint, between the window's events.
        const long repaints = w->view()->repaint_count();
        while (w->run.store() && !w->run.store()->events_read()) QApplication::processEvents();
        while (events && w->view()->repaint_count() == repaints) QApplication::processEvents();
        note("start-up until the events are shown", events, us_since(t0));
        const bool complete = w->run.store() && w->run.store()->list().size() == message_count &&
                              w->run.store()->events().size() == (events ? event_count : 0u);
        close_window(w);
        if (!painted || !complete) {
            state.SkipWithError("the window did not start with every message and event");
            break;
        }
    }
    set_local_clock({});
}
BENCHMARK(BM_start_up)->Arg(0)->Arg(1)->ArgName("events")->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

void BM_first_find(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const bool events = state.range(0) != 0;
    t_program_dir dir(events);
    for (auto _ : state) {
        dir.reset();
        auto w = std::make_unique<t_bench_window>(dir.path());
        if (!show_until_painted(*w)) {
            state.SkipWithError("no repaint");
            break;
        }
        while (w->run.store() && !w->run.store()->events_read()) QApplication::processEvents();
        QApplication::processEvents();
        auto* bar = w->form.findChild<t_find_bar*>(QStringLiteral("FindBar"));
        const auto t0 = bench_clock::now();
        w->form.findChild<QAction*>(QStringLiteral("FindItm"))->trigger();
        bar->query_line()->setText(QStringLiteral("meeting"));
        QApplication::processEvents();
        const double us = us_since(t0);
        state.SetIterationTime(us * 1e-6);
        note("first Ctrl+F", events, us);
        close_window(w);
    }
    set_local_clock({});
}
BENCHMARK(BM_first_find)->Arg(0)->Arg(1)->ArgName("events")->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

// range(0): 1 for a change of a whole series, 0 for the entry of a message beside it.
void BM_edit(benchmark::State& state) {
    set_local_clock([] { return bench_now; });
    const bool series = state.range(0) != 0;
    t_program_dir dir(true);
    t_message_store store(dir.path() + "vellamor.dat", dir.path() + "vellamor.bak",
                          dir.path() + "vellamor.log");
    store.load(7, to_date_time(bench_now));
    std::uint32_t id = 0;
    store.events().find("bench-0@vellamoor", id);
    const t_block_key key = block_holding(store.events().reading(id).occurrences[10].start, level_qtr_hr);
    int round = 0;
    for (auto _ : state) {
        const std::string text = "Meeting, take " + std::to_string(++round);
        const auto t0 = bench_clock::now();
        if (series) {
            const t_occurrence_ref ref = store.events().shown(key).front();
            t_event_shape shape = store.events().reading(ref.event).shape;
            shape.length = 6;
            store.change_occurrence(ref, t_series_part::all, text, shape, key);
        } else {
            store.enter({bench_now.yr + 1, 2, 3, 10, 0}, text);
        }
        const double us = us_since(t0);
        state.SetIterationTime(us * 1e-6);
        // The entry of a message stands in the "without" column, the series edit in the other.
        note("series edit (against a message's entry)", series, us);
    }
    set_local_clock({});
}
BENCHMARK(BM_edit)->Arg(0)->Arg(1)->ArgName("series")->UseManualTime()->Iterations(20)->Unit(
    benchmark::kMicrosecond);

void print_table() {
    std::printf("\n%-44s %14s %14s %8s\n", "what (best of the rounds)", "without, us", "with, us",
                "ratio");
    for (const auto& [name, t] : results()) {
        if (t[0] <= 0 || t[1] <= 0) continue;
        std::printf("%-44s %14.0f %14.0f %8.2f\n", name.c_str(), t[0], t[1], t[1] / t[0]);
    }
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
    return 0;
}
