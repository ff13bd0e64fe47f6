// Filtering the messages as the user types into the find bar: each keystroke is one call of
// t_find_index::matches over 100 000 messages. Beside it, the same filtering without the
// pre-folded index (every message folded at every keystroke), and the cost of building the
// index, which is paid once whenever the messages change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "messages/find_matches.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

namespace {

const char* const words[] = {
    "Dentist",   "Caf\u00e9",  "meeting", "Z\u00fcrich", "lunch",  "\u00e9cole", "call",
    "Ann",       "Bj\u00f6rn", "review",  "train",       "flight", "gym",        "piano",
    "Kr\u00e4mer", "invoice",  "birthday", "p\u00e2tisserie", "school", "doctor"};

// count messages, each on a block of its own (a block shows only its last message, and only
// what is shown can be found): every year, month and day of the four years shown, and
// quarter-hours and hours picked at random for the rest.
t_mess_list make_list(std::size_t count) {
    std::mt19937 rng(3);
    std::vector<t_block_key> keys;
    std::vector<t_block_key> hours, quarters;
    for (int yr = 2027; yr < 2031; ++yr) {
        keys.push_back({yr, -1, -1, -1, -1});
        for (int mth = 1; mth <= 12; ++mth) {
            keys.push_back({yr, mth, -1, -1, -1});
            for (int day = 1; day <= days_in_month(yr, mth); ++day) {
                keys.push_back({yr, mth, day, -1, -1});
                for (int hr = 0; hr < 24; ++hr) {
                    hours.push_back({yr, mth, day, hr, -1});
                    for (int q = 0; q < 60; q += 15) quarters.push_back({yr, mth, day, hr, q});
                }
            }
        }
    }
    std::shuffle(hours.begin(), hours.end(), rng);
    std::shuffle(quarters.begin(), quarters.end(), rng);
    const std::size_t from_hours = (count - keys.size()) / 5;
    keys.insert(keys.end(), hours.begin(), hours.begin() + static_cast<long>(from_hours));
    keys.insert(keys.end(), quarters.begin(),
                quarters.begin() + static_cast<long>(count - keys.size()));
    std::shuffle(keys.begin(), keys.end(), rng);

    t_mess_list list;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string text;
        const int n = 2 + static_cast<int>(rng() % 5);
        for (int w = 0; w < n; ++w) {
            if (w) text += ' ';
            text += words[rng() % (sizeof words / sizeof *words)];
        }
        text += " #" + std::to_string(i);
        const t_block_key& k = keys[i];
        list.append(t_list_itm(text, k.yr, k.mth, k.day, k.hr, k.qtr_hr));
    }
    return list;
}

const t_mess_list& messages() {
    static const t_mess_list list = make_list(100000);
    return list;
}

// The queries typed one key at a time: "c", "ca", ... "cafe", then "d", "de", ... "dentist".
std::vector<std::string> keystrokes() {
    std::vector<std::string> out;
    for (const std::string word : {"cafe", "dentist", "zurich"})
        for (std::size_t n = 1; n <= word.size(); ++n) out.push_back(word.substr(0, n));
    return out;
}

void BM_find_keystroke(benchmark::State& state) {
    const t_find_index index(messages());
    const std::vector<std::string> queries = keystrokes();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto m = index.matches(queries[i++ % queries.size()]);
        found += m.size();
        benchmark::DoNotOptimize(m.data());
    }
    state.counters["messages"] = static_cast<double>(index.size());
    state.counters["matches_per_keystroke"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_find_keystroke_folding_every_message(benchmark::State& state) {
    const t_mess_list& list = messages();
    const std::vector<std::string> queries = keystrokes();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string q = fold_for_find(queries[i++ % queries.size()]);
        std::vector<const t_list_itm*> found;
        for (const t_list_itm& m : list)
            if (fold_for_find(m.mess).find(q) != std::string::npos) found.push_back(&m);
        benchmark::DoNotOptimize(found.data());
    }
}

void BM_find_index_build(benchmark::State& state) {
    for (auto _ : state) {
        t_find_index index(messages());
        benchmark::DoNotOptimize(index.size());
    }
}

}  // namespace

BENCHMARK(BM_find_keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_keystroke_folding_every_message)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_index_build)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
