// The look-ups the display makes for every block it paints, and the questions finding, the
// reminders and the tooltip ask of a block, with lists of very different sizes, typed or with
// 10 % or all of their messages imported (bench_imported.h): their cost should not grow with the
// number of messages, also where imported messages of one block lie far apart in the list.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_imported.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

namespace {

// A key of the given level, somewhere in the four displayed years.
t_block_key random_key(std::mt19937& rng, int level) {
    t_block_key k{static_cast<int>(2024 + rng() % 4), -1, -1, -1, -1};
    if (level >= level_mth) k.mth = static_cast<int>(1 + rng() % 12);
    if (level >= level_day) k.day = static_cast<int>(1 + rng() % 28);
    if (level >= level_hr) k.hr = static_cast<int>(rng() % 24);
    if (level >= level_qtr_hr) k.qtr_hr = static_cast<int>(15 * (rng() % 4));
    return k;
}

// count messages at random levels in the four years from 2024, the last imported percent of
// them imported: events on quarter-hours of those years.
t_mess_list make_list(std::size_t count, long imported) {
    std::mt19937 rng(7);
    std::vector<t_list_itm> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const t_block_key k = random_key(rng, static_cast<int>(rng() % 5));
        items.emplace_back("message " + std::to_string(i), k.yr, k.mth, k.day, k.hr, k.qtr_hr);
    }
    return bench_imported::list_of(
        bench_imported::with_imported(std::move(items), imported, 0.0, 2024));
}

t_mess_list list_of(const benchmark::State& state) {
    return make_list(static_cast<std::size_t>(state.range(0)), state.range(1));
}

void BM_find_mess(benchmark::State& state) {
    const t_mess_list list = list_of(state);
    const int level = static_cast<int>(state.range(2));
    std::mt19937 rng(11);
    std::vector<t_block_key> queries;
    for (int i = 0; i < 1024; ++i) queries.push_back(random_key(rng, level));
    std::size_t i = 0;
    std::string text;
    bool found_below = false;
    for (auto _ : state) {
        const t_block_key& q = queries[i++ & 1023];
        list.find_mess(q.yr, q.mth, q.day, q.hr, q.qtr_hr, text, found_below);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(found_below);
    }
}

// The keys of blocks that have messages, picked at random.
std::vector<t_block_key> message_keys(const t_mess_list& list) {
    std::mt19937 rng(13);
    std::vector<t_block_key> keys;
    for (int i = 0; i < 1024; ++i) keys.push_back(list[rng() % list.size()].key());
    return keys;
}

// A deletion and the entry that puts the block back, which makes the list work out again which
// messages the block shows. The block moves to the end of the list, so every run makes the same
// number of them: the first ones, which find the blocks spread over the list.
void BM_delete_and_enter(benchmark::State& state) {
    t_mess_list list = list_of(state);
    const std::vector<t_block_key> keys = message_keys(list);
    std::size_t i = 0;
    for (auto _ : state) {
        const t_block_key& k = keys[i++ & 1023];
        list.delete_messages(k);
        list.append(t_list_itm("back", k.yr, k.mth, k.day, k.hr, k.qtr_hr));
        benchmark::DoNotOptimize(list.size());
    }
}

// The look-up the painter makes for the "+N" mark beside find_mess.
void BM_more_shown(benchmark::State& state) {
    const t_mess_list list = list_of(state);
    std::mt19937 rng(7);
    std::vector<t_block_key> queries;
    for (int i = 0; i < 1024; ++i) queries.push_back(random_key(rng, level_qtr_hr));
    std::size_t i = 0;
    bool found_below = false;
    for (auto _ : state) {
        const t_block_key& q = queries[i++ & 1023];
        benchmark::DoNotOptimize(list.find_mess(q.yr, q.mth, q.day, q.hr, q.qtr_hr, found_below));
        benchmark::DoNotOptimize(list.more_shown(q));
    }
}

// What finding, the reminders and the tooltip ask of a block that has messages: every message
// it shows, the newest first, and those texts joined.
void BM_shown_items(benchmark::State& state) {
    const t_mess_list list = list_of(state);
    const std::vector<t_block_key> keys = message_keys(list);
    std::size_t i = 0, shown = 0;
    for (auto _ : state) {
        const t_block_key& k = keys[i++ & 1023];
        shown += list.shown_items(k).size();
        benchmark::DoNotOptimize(list.shown_texts(k, "; "));
    }
    state.counters["shown_per_block"] =
        benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
}

const std::vector<long> counts = {10000, 100000, 1000000};

}  // namespace

BENCHMARK(BM_shown_items)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({counts, bench_imported::shares})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_delete_and_enter)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({counts, bench_imported::shares})
    ->Iterations(256)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_more_shown)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({counts, bench_imported::shares});
BENCHMARK(BM_find_mess)
    ->ArgNames({"messages", "imported", "level"})
    ->ArgsProduct({{0, 10000, 100000, 1000000},
                   bench_imported::shares,
                   {level_yr, level_mth, level_day, level_hr, level_qtr_hr}});

BENCHMARK_MAIN();
