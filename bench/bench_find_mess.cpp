// The look-up the display makes for every block it paints, with lists of very different
// sizes: its cost should not grow with the number of messages.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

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

t_mess_list make_list(std::size_t count) {
    std::mt19937 rng(7);
    t_mess_list list;
    for (std::size_t i = 0; i < count; ++i) {
        const t_block_key k = random_key(rng, static_cast<int>(rng() % 5));
        list.append(t_list_itm("message " + std::to_string(i), k.yr, k.mth, k.day, k.hr,
                               k.qtr_hr));
    }
    return list;
}

void BM_find_mess(benchmark::State& state) {
    const t_mess_list list = make_list(static_cast<std::size_t>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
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

}  // namespace

BENCHMARK(BM_find_mess)
    ->ArgNames({"messages", "level"})
    ->ArgsProduct({{0, 1000, 100000}, {level_yr, level_mth, level_day, level_hr, level_qtr_hr}});

BENCHMARK_MAIN();
