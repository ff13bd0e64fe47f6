// The history of an import: the heap it holds per imported message, and the time to undo and redo
// it, in lists of 10 000, 100 000 and 1 000 000 messages of which the import is 10 % or all (the
// rest typed before it), so that both can be read as growing with the import and not with the
// list.
#include <malloc.h>

#include <chrono>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/undo/message_history.h"
#include "messages/data_file.h"
#include "messages/ical_import.h"
#include "messages/message_store.h"

namespace {

// Two readings subtracted give the bytes allocated in between and still held.
std::size_t heap_in_use() { return mallinfo2().uordblks; }

// Spreads the items over four years, with days kept to 1 to 28 so that each date exists in its
// month. Item 13 falls on 14 February 2028 at hour 13, with -1 for no quarter-hour.
std::vector<t_import_item> import_of(int n) {
    std::vector<t_import_item> items;
    items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        items.push_back({{2027 + i % 4, 1 + i % 12, 1 + i % 28, i % 24, -1},
                         "Imported meeting number " + std::to_string(i)});
    return items;
}

// typed messages on days of the same years, as a data file holds them.
std::string typed_of(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += data_line({2027 + i % 4, 1 + i % 12, 1 + i % 28, -1, -1},
                           "Typed note " + std::to_string(i)) +
                 "\r\n";
    return bytes;
}

void BM_ImportHistory(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    const int n = static_cast<int>(static_cast<long>(total) * state.range(1) / 100);
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    const std::vector<t_import_item> items = import_of(n);
    const std::string typed = typed_of(total - n);
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::FILE* f = std::fopen((base + "vellamor.dat").c_str(), "wb");
            std::fwrite(typed.data(), 1, typed.size(), f);
            std::fclose(f);
        }
        std::remove((base + "vellamor.log").c_str());
        t_message_store store(base + "vellamor.dat", base + "vellamor.bak", base + "vellamor.log");
        store.load(7, 0);
        t_message_history history(store);
        const t_message_change change = store.add(items);
        const std::size_t before = heap_in_use();
        history.record(change, t_message_history::t_step::import);
        held = static_cast<double>(heap_in_use() - before);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        history.stack().undo();
        history.stack().redo();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(store.list().size());
    }
    state.counters["history_bytes_per_message"] = held / n;
}
BENCHMARK(BM_ImportHistory)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, {10, 100}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
