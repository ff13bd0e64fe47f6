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

// A deletion and the entry that puts the block back, in a list whose messages were all typed
// (joined 0) or where a tenth came from an import (joined 1), which makes the list work out
// again which messages each shared block shows: the two side by side give the cost of that.
void BM_delete_and_enter(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(7);
    t_mess_list list;
    for (std::size_t i = 0; i < count; ++i) {
        const t_block_key k = random_key(rng, static_cast<int>(rng() % 5));
        std::string text = "message " + std::to_string(i);
        if (state.range(1) != 0 && i % 10 == 0)
            list.append(joining_item(std::move(text), k));
        else
            list.append(t_list_itm(std::move(text), k.yr, k.mth, k.day, k.hr, k.qtr_hr));
    }
    std::vector<t_block_key> keys;
    for (int i = 0; i < 1024; ++i) keys.push_back(list[rng() % list.size()].key());
    std::size_t i = 0;
    for (auto _ : state) {
        const t_block_key& k = keys[i++ & 1023];
        list.delete_messages(k);
        list.append(t_list_itm("back", k.yr, k.mth, k.day, k.hr, k.qtr_hr));
        benchmark::DoNotOptimize(list.size());
    }
}

// The look-up the painter makes for the "+N" mark beside find_mess, with no block shared and
// with a tenth of the messages from an import.
void BM_more_shown(benchmark::State& state) {
    std::mt19937 rng(7);
    t_mess_list list;
    for (std::size_t i = 0; i < 100000; ++i) {
        const t_block_key k = random_key(rng, static_cast<int>(rng() % 5));
        std::string text = "message " + std::to_string(i);
        if (state.range(0) != 0 && i % 10 == 0)
            list.append(joining_item(std::move(text), k));
        else
            list.append(t_list_itm(std::move(text), k.yr, k.mth, k.day, k.hr, k.qtr_hr));
    }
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

}  // namespace

BENCHMARK(BM_delete_and_enter)->ArgNames({"messages", "joined"})->ArgsProduct({{1000, 100000}, {0, 1}});
BENCHMARK(BM_more_shown)->ArgNames({"joined"})->Arg(0)->Arg(1);

BENCHMARK(BM_find_mess)
    ->ArgNames({"messages", "level"})
    ->ArgsProduct({{0, 1000, 100000}, {level_yr, level_mth, level_day, level_hr, level_qtr_hr}});

BENCHMARK_MAIN();
