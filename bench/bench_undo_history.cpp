// The history of an import: the heap it holds per imported message, and the time to undo and redo
// it, at 10 000 and 100 000 messages, so that both can be read as growing with the import.
#include <malloc.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/undo/message_history.h"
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

void BM_ImportHistory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    const std::vector<t_import_item> items = import_of(n);
    double held = 0;
    for (auto _ : state) {
        t_message_store store(base + "vellamor.dat", base + "vellamor.bak", base + "vellamor.log");
        store.load(7, 0);
        t_message_history history(store);
        const t_message_change change = store.add(items);
        // Read after the add, so the store's own growth stays out of the figure and only what
        // recording the change keeps is counted.
        const std::size_t before = heap_in_use();
        history.record(change, t_message_history::t_step::import);
        held = static_cast<double>(heap_in_use() - before);
        // The undo has to come first, as it gives the redo its step.
        history.stack().undo();
        history.stack().redo();
        benchmark::DoNotOptimize(store.list().size());
    }
    // Each iteration overwrites held, so this is the last one's figure: 4 800 000 bytes for 100
    // 000 messages would read as 48.
    state.counters["history_bytes_per_message"] = held / n;
}
BENCHMARK(BM_ImportHistory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
