// How long the user waits for the calendar: from creating the main window in a directory whose
// data file holds 0, 10 000 or 100 000 messages to its first finished repaint, and from the
// close command to the moment the messages and the settings are on the disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <QApplication>
#include <QTemporaryDir>

#include "app/run/program_run.h"
#include "app/window/calendar_view.h"
#include "app/window/main_form.h"
#include "app/window/window_services.h"
#include "messages/data_file.h"
#include "model/block_key.h"
#include "model/local_clock.h"

namespace {

// The clock stands still, so that every run loads the same messages and none expires.
constexpr t_local_time bench_now{2026, 3, 10, 9, 20, 0, 0};

// count future messages over the four displayed years, on blocks of every level.
std::string data_file_bytes(std::size_t count) {
    std::mt19937 rng(5);
    const t_date_time now = to_date_time(bench_now);
    std::string bytes;
    bytes.reserve(count * 48);
    for (std::size_t made = 0; made < count;) {
        const int level = static_cast<int>(rng() % 5);
        t_block_key k{static_cast<int>(bench_now.yr + rng() % 4), -1, -1, -1, -1};
        if (level >= level_mth) k.mth = static_cast<int>(1 + rng() % 12);
        if (level >= level_day) k.day = static_cast<int>(1 + rng() % days_in_month(k.yr, k.mth));
        if (level >= level_hr) k.hr = static_cast<int>(rng() % 24);
        if (level >= level_qtr_hr) k.qtr_hr = static_cast<int>(15 * (rng() % 4));
        if (key_to_date_time(k) <= now) continue;
        bytes += data_line(k, "message number " + std::to_string(made));
        bytes += "\r\n";
        ++made;
    }
    return bytes;
}

// A program directory holding only a data file: no settings, backup or log from a run before.
class t_program_dir {
public:
    explicit t_program_dir(std::size_t messages) : bytes_(data_file_bytes(messages)) {}

    bool valid() const { return dir_.isValid(); }
    std::string path() const { return dir_.path().toStdString() + "/"; }

    void reset() const {
        std::ofstream(path() + "vellamor.dat", std::ios::binary | std::ios::trunc) << bytes_;
        for (const char* name : {"vellamor.bak", "vellamor.ini", "vellamor.log"})
            std::remove((path() + name).c_str());
    }

private:
    QTemporaryDir dir_;
    std::string bytes_;
};

using bench_clock = std::chrono::steady_clock;

double seconds_since(bench_clock::time_point start) {
    return std::chrono::duration<double>(bench_clock::now() - start).count();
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

// Shows the window and handles events until its first repaint has finished.
bool show_until_painted(bench_window& window) {
    window.form.show();
    const auto deadline = bench_clock::now() + std::chrono::seconds(10);
    while (window.view()->repaint_count() == 0) {
        if (bench_clock::now() > deadline) return false;
        QApplication::processEvents();
    }
    return true;
}

void close_window(std::unique_ptr<bench_window>& window) {
    window->form.close();
    window->form.FormDestroy();
}

void BM_start_to_first_repaint(benchmark::State& state) {
    const auto messages = static_cast<std::size_t>(state.range(0));
    const t_program_dir dir(messages);
    if (!dir.valid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();

        const auto start = bench_clock::now();
        auto form = std::make_unique<bench_window>(dir.path());
        const bool painted = show_until_painted(*form);
        state.SetIterationTime(seconds_since(start));

        state.PauseTiming();
        const bool loaded = form->run.store() && form->run.store()->list().size() == messages;
        close_window(form);
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!painted || !loaded) {
            state.SkipWithError(painted ? "the messages did not all load" : "no repaint within 10 s");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(messages);
}

void BM_close(benchmark::State& state) {
    const auto messages = static_cast<std::size_t>(state.range(0));
    const t_program_dir dir(messages);
    if (!dir.valid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        auto form = std::make_unique<bench_window>(dir.path());
        const bool painted = show_until_painted(*form);
        state.ResumeTiming();

        const auto start = bench_clock::now();
        close_window(form);
        state.SetIterationTime(seconds_since(start));

        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        std::ifstream saved(dir.path() + "vellamor.dat", std::ios::binary | std::ios::ate);
        const bool complete = saved && static_cast<std::size_t>(saved.tellg()) >= messages * 30;
        state.ResumeTiming();
        if (!painted || !complete) {
            state.SkipWithError(painted ? "the data file was not saved" : "no repaint within 10 s");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(messages);
}

}  // namespace

BENCHMARK(BM_start_to_first_repaint)
    ->ArgName("messages")
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_close)
    ->ArgName("messages")
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The window needs a platform; without a display the offscreen one serves.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    set_local_clock([] { return bench_now; });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
