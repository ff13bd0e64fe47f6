// What the reminders cost as the messages grow to 10 000, 100 000 and 1 000 000, typed each on a
// block of its own in the years to come, or with 10 % or all of them imported (bench_imported.h):
// the schedule worked out from the whole list (once after the first paint, at every change of the
// options and after a change of many blocks), and one entry followed in place beside the whole
// list read again, as every entry used to cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/reminders/reminder_scheduler.h"
#include "bench_imported.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/local_clock.h"

namespace {

constexpr t_local_time bench_now{2026, 3, 10, 9, 20, 0, 0};

t_mess_list make_list(std::size_t count, long imported) {
    std::mt19937 rng(5);
    std::vector<t_list_itm> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int level = static_cast<int>(rng() % 3);
        t_block_key k{2027 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 12),
                      1 + static_cast<int>(rng() % 28), -1, -1};
        if (level >= 1) k.hr = static_cast<int>(rng() % 24);
        if (level >= 2) k.qtr_hr = 15 * static_cast<int>(rng() % 4);
        items.emplace_back("message number " + std::to_string(i), k.yr, k.mth, k.day, k.hr,
                           k.qtr_hr);
    }
    return bench_imported::list_of(
        bench_imported::with_imported(std::move(items), imported, to_date_time(bench_now), 2026));
}

void BM_schedule_whole_list(benchmark::State& state) {
    const t_mess_list list = make_list(static_cast<std::size_t>(state.range(0)), state.range(1));
    for (auto _ : state) {
        t_reminder_scheduler s(to_date_time(bench_now));
        s.set_message_list(list);
        benchmark::DoNotOptimize(s.next_due());
    }
}

// entry and deletion of one message, each followed either in place or by reading it all again.
void edits(benchmark::State& state, bool in_place) {
    t_mess_list list = make_list(static_cast<std::size_t>(state.range(0)), state.range(1));
    t_reminder_scheduler s(to_date_time(bench_now));
    s.set_message_list(list);
    std::mt19937 rng(8);
    for (auto _ : state) {
        const t_list_itm item("Dentist", 2030, 1 + static_cast<int>(rng() % 12), 29, 10, 15);
        t_message_change entered;
        entered.added.push_back({list.size(), item});
        list.append(item);
        in_place ? s.apply(entered, list) : s.set_message_list(list);
        t_message_change deleted;
        deleted.removed.push_back({list.size() - 1, item});
        list.erase({list.size() - 1});
        in_place ? s.apply(deleted, list) : s.set_message_list(list);
    }
}

void BM_entry_followed_in_place(benchmark::State& state) { edits(state, true); }
void BM_entry_read_all_again(benchmark::State& state) { edits(state, false); }

}  // namespace

BENCHMARK(BM_schedule_whole_list)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_entry_followed_in_place)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_entry_read_all_again)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    set_local_clock([] { return bench_now; });
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
