// How long the user waits for the calendar: from creating the main window in a directory whose
// data file holds 0 to 1 000 000 messages to its first finished repaint, to the moment a click
// made at once (right after that repaint) is answered by a repaint of the new view, and from the
// close command to the moment the messages and the settings are on the disk. Each runs with
// typed messages, and with 10 % or all of them imported, which join their blocks and whose marks
// lie beside the data file (bench_imported.h). The start-up also reports the heap the program
// holds per loaded message once it has settled after the first paint (what start-up leaves for
// later included), as the counter bytes_per_message.
//
// The benchmark builds also against trees of this program from before the program's run held
// the messages (the window made them itself), so that bench/compare-data can set start-up side
// by side with such a tree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#if __has_include("app/run/program_run.h")
#include "app/run/program_run.h"
#include "app/window/window_services.h"
#define BENCH_HAS_PROGRAM_RUN 1
#endif
#include "app/window/calendar_view.h"
#include "bench_imported.h"
#include "app/window/main_form.h"
#include "messages/data_file.h"
#include "messages/message_store.h"
#include "model/block_key.h"
#include "model/local_clock.h"

namespace {

// The clock stands still, so that every run loads the same messages and none expires.
constexpr t_local_time bench_now{2026, 3, 10, 9, 20, 0, 0};

// count future messages over the four displayed years, on blocks of every level, the last
// imported percent of them imported.
std::vector<t_list_itm> data_items(std::size_t count, long imported) {
    const t_date_time now = to_date_time(bench_now);
    std::vector<t_list_itm> items;
    items.reserve(count);
    for (const t_block_key& k : bench_imported::future_blocks(count, now, bench_now.yr))
        items.emplace_back("message number " + std::to_string(items.size()), k.yr, k.mth, k.day,
                           k.hr, k.qtr_hr);
    return bench_imported::with_imported(std::move(items), imported, now, bench_now.yr);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program directory holding only a data file, and the marks of its imported messages beside
// it: no settings, backup or log from a run before.
class t_program_dir {
public:
    t_program_dir(std::size_t messages, long imported) {
        if (!valid()) return;
        bench_imported::write_files(path() + "vellamor.dat",
                                    bench_imported::list_of(data_items(messages, imported)));
        bytes_ = file_bytes(path() + "vellamor.dat");
        marks_ = file_bytes(path() + "vellamor.shared");
    }

    bool valid() const { return dir_.isValid(); }
    std::string path() const { return dir_.path().toStdString() + "/"; }

    void reset() const {
        std::ofstream(path() + "vellamor.dat", std::ios::binary | std::ios::trunc) << bytes_;
        if (!marks_.empty())
            std::ofstream(path() + "vellamor.shared", std::ios::binary | std::ios::trunc) << marks_;
        for (const char* name : {"vellamor.bak", "vellamor.ini", "vellamor.log"})
            std::remove((path() + name).c_str());
    }

private:
    QTemporaryDir dir_;
    std::string bytes_;
    std::string marks_;
};

using bench_clock = std::chrono::steady_clock;

double seconds_since(bench_clock::time_point start) {
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

#ifdef BENCH_HAS_PROGRAM_RUN
// A main window on a run of its own, with the standard services.
struct bench_window {
    explicit bench_window(const std::string& dir) : run(dir), form(run, services) {}
    t_program_run run;
    t_window_services services;
    TMainForm form;
    t_calendar_view* view() const {
        return form.findChild<t_calendar_view*>(QStringLiteral("CalendarPaintBox"));
    }
    std::size_t messages() const { return run.store() ? run.store()->list().size() : 0; }
};
#else
struct bench_window {
    explicit bench_window(const std::string& dir) : form(dir) {}
    TMainForm form;
    t_calendar_view* view() const { return form.view(); }
    std::size_t messages() const { return form.messages() ? form.messages()->size() : 0; }
};
#endif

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

// The bytes the heap has handed out and not taken back.
double heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// Lets what the window leaves for after its first repaint run: posted events and timers due
// at once.
void settle() {
    const auto until = bench_clock::now() + std::chrono::milliseconds(200);
    while (bench_clock::now() < until) QApplication::processEvents();
}

void close_window(std::unique_ptr<bench_window>& window) {
    window->form.close();
    window->form.FormDestroy();
}

void BM_start_to_first_repaint(benchmark::State& state) {
    const auto messages = static_cast<std::size_t>(state.range(0));
    const t_program_dir dir(messages, state.range(1));
    if (!dir.valid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    double bytes_per_message = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        const double heap_before = heap_in_use();
        state.ResumeTiming();

        const auto start = bench_clock::now();
        auto form = std::make_unique<bench_window>(dir.path());
        const bool painted = show_until_painted(*form);
        state.SetIterationTime(seconds_since(start));

        state.PauseTiming();
        settle();
        if (messages > 0) bytes_per_message = (heap_in_use() - heap_before) / messages;
        const bool loaded = form->messages() == messages;
        close_window(form);
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!painted || !loaded) {
            state.SkipWithError(painted ? "the messages did not all load"
                                        : "no repaint within 10 s");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["bytes_per_message"] = bytes_per_message;
}

// A click made right after the first repaint, as a user clicks the moment the calendar shows,
// waits for whatever start-up left for after that repaint. It is answered once a repaint shows
// the view it moved to. The time runs from creating the window; the counter after_paint_ms is
// the part of it from the first repaint on.
void BM_start_to_first_click(benchmark::State& state) {
    const auto messages = static_cast<std::size_t>(state.range(0));
    const t_program_dir dir(messages, state.range(1));
    if (!dir.valid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    double after_paint_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();

        const auto start = bench_clock::now();
        auto form = std::make_unique<bench_window>(dir.path());
        bool answered = show_until_painted(*form);
        const auto painted = bench_clock::now();
        t_calendar_view* view = form->view();
        const t_view before = view->shown_view();
        const QPointF at(view->width() / 4.0, view->height() / 4.0);
        const QPointF global = view->mapToGlobal(at);
        QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                          Qt::LeftButton, Qt::LeftButton,
                                                          Qt::NoModifier));
        QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                          Qt::LeftButton, Qt::NoButton,
                                                          Qt::NoModifier));
        const auto deadline = bench_clock::now() + std::chrono::seconds(600);
        while (answered && view->shown_view().pos_x == before.pos_x &&
               view->shown_view().pos_y == before.pos_y) {
            if (bench_clock::now() > deadline) answered = false;
            QApplication::processEvents();
        }
        state.SetIterationTime(seconds_since(start));
        after_paint_ms = 1000 * seconds_since(painted);

        state.PauseTiming();
        settle();
        close_window(form);
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!answered) {
            state.SkipWithError("the click was not answered");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["after_paint_ms"] = after_paint_ms;
}

// The messages' part of a start-up: the data file read into the list, and the marks of the
// imported ones read and applied, as the window and every command load them.
void BM_load_messages(benchmark::State& state) {
    const auto messages = static_cast<std::size_t>(state.range(0));
    const t_program_dir dir(messages, state.range(1));
    if (!dir.valid()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        auto store = std::make_unique<t_message_store>(dir.path() + "vellamor.dat",
                                                       dir.path() + "vellamor.bak",
                                                       dir.path() + "vellamor.log");
        state.ResumeTiming();
        const auto start = bench_clock::now();
        store->load(7, to_date_time(bench_now));
        state.SetIterationTime(seconds_since(start));
        state.PauseTiming();
        const bool loaded = store->list().size() == messages;
        store.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the messages did not all load");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(messages);
}

void BM_close(benchmark::State& state) {
    const auto messages = static_cast<std::size_t>(state.range(0));
    const t_program_dir dir(messages, state.range(1));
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
    ->ArgNames({"messages", "imported"})
    ->Args({0, 0})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_start_to_first_click)
    ->ArgNames({"messages", "imported"})
    ->Args({0, 0})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_load_messages)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_close)
    ->ArgNames({"messages", "imported"})
    ->Args({0, 0})
    ->ArgsProduct({{10000, 100000}, bench_imported::shares})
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
