// Finding messages as the user types into the find bar, over 10 000, 100 000 and 1 000 000
// messages, typed or with 10 % or all of them imported (bench_imported.h): a keystroke looks for the first screenful of matches (what the bar lists at once),
// for common words and for rare texts typed or pasted, beside the search for every match and
// the old way of folding every message at every keystroke. An edit's update of the index in
// place is measured beside making the index afresh, which every change used to cost. The agenda,
// the list with nothing typed, is measured beside finding it by sorting every message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench_imported.h"
#include "messages/find_matches.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/block_key.h"

namespace {

const char* const words[] = {
    "Dentist",   "Caf\u00e9",  "meeting", "Z\u00fcrich", "lunch",  "\u00e9cole", "call",
    "Ann",       "Bj\u00f6rn", "review",  "train",       "flight", "gym",        "piano",
    "Kr\u00e4mer", "invoice",  "birthday", "p\u00e2tisserie", "school", "doctor"};

// count messages, each on a block of its own (a block shows only its last message, and only
// what is shown can be found): every year, month and day from 2027 on, as many years as count
// needs, and quarter-hours and hours picked at random for the rest.
t_mess_list make_list(std::size_t count, long imported) {
    std::mt19937 rng(3);
    std::vector<t_block_key> keys;
    std::vector<t_block_key> hours, quarters;
    for (int yr = 2027; keys.size() + hours.size() / 5 + quarters.size() < count + count / 4;
         ++yr) {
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
    std::shuffle(keys.begin(), keys.end(), rng);
    keys.resize(std::min(keys.size(), count / 10));
    const std::size_t from_hours = (count - keys.size()) / 5;
    keys.insert(keys.end(), hours.begin(), hours.begin() + static_cast<long>(from_hours));
    keys.insert(keys.end(), quarters.begin(),
                quarters.begin() + static_cast<long>(count - keys.size()));
    std::shuffle(keys.begin(), keys.end(), rng);

    std::vector<t_list_itm> items;
    items.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string text;
        const int n = 2 + static_cast<int>(rng() % 5);
        for (int w = 0; w < n; ++w) {
            if (w) text += ' ';
            text += words[rng() % (sizeof words / sizeof *words)];
        }
        text += " #" + std::to_string(i);
        const t_block_key& k = keys[i];
        items.emplace_back(text, k.yr, k.mth, k.day, k.hr, k.qtr_hr);
    }
    // An import's events join their blocks from the years from 2027 on.
    return bench_imported::list_of(bench_imported::with_imported(
        std::move(items), imported, encode_date(2027, 1, 1), 2027));
}

// The list of a benchmark's message count (range 0) with its share imported (range 1), made
// once and kept, as the index of it.
const t_mess_list& messages(const benchmark::State& state) {
    static std::pair<std::vector<long>, t_mess_list> kept;
    const std::vector<long> wanted{static_cast<long>(state.range(0)), static_cast<long>(state.range(1))};
    if (kept.first != wanted) {
        kept.second = t_mess_list();
        kept.second = make_list(static_cast<std::size_t>(wanted[0]), wanted[1]);
        kept.first = wanted;
    }
    return kept.second;
}

const t_find_index& index_of(const benchmark::State& state) {
    static std::pair<std::vector<long>, t_find_index> kept;
    const std::vector<long> wanted{static_cast<long>(state.range(0)), static_cast<long>(state.range(1))};
    if (kept.first != wanted) {
        kept.second = t_find_index();
        kept.second = t_find_index(messages(state));
        kept.first = wanted;
    }
    return kept.second;
}

// The queries typed one key at a time: "c", "ca", ... "cafe", then "d", "de", ... "dentist".
std::vector<std::string> keystrokes() {
    std::vector<std::string> out;
    for (const std::string word : {"cafe", "dentist", "zurich"})
        for (std::size_t n = 1; n <= word.size(); ++n) out.push_back(word.substr(0, n));
    return out;
}

// Types the queries one key at a time, as the bar searches them: each keystroke looks for the
// first screenful, narrowing the search before where that one found everything.
void type_queries(benchmark::State& state, const std::vector<std::string>& queries) {
    const t_find_index& index = index_of(state);
    std::size_t i = 0, listed = 0;
    t_find_search before;
    for (auto _ : state) {
        const std::string& q = queries[i++ % queries.size()];
        t_find_search search(index, q, q.size() > 1 ? &before : nullptr);
        listed += search.find_more(128);
        benchmark::DoNotOptimize(search.found().data());
        before = std::move(search);
    }
    state.counters["messages"] = static_cast<double>(index.size());
    state.counters["listed_per_keystroke"] =
        benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}

void BM_find_keystroke(benchmark::State& state) { type_queries(state, keystrokes()); }

// Texts that few messages hold, and one that none holds, typed one key at a time.
void BM_find_rare_keystroke(benchmark::State& state) {
    std::vector<std::string> queries;
    for (const std::string text : {"#12345", "#9999", "xylophone", "dentist #77"})
        for (std::size_t n = 1; n <= text.size(); ++n) queries.push_back(text.substr(0, n));
    type_queries(state, queries);
}

// The same texts given whole, as a paste does: the whole index is looked through.
void BM_find_rare_paste(benchmark::State& state) {
    type_queries(state, {"#12345", "#9999", "xylophone", "dentist #77"});
}

// The agenda as the bar opens with nothing typed: its first screenful from a moment among the
// messages, beside a keystroke's above; and the agenda found the old way, by reading every
// message and sorting those still to come.
const t_block_key agenda_now{2027, 6, 15, 12, 15};

void BM_find_agenda(benchmark::State& state) {
    const t_find_index& index = index_of(state);
    std::size_t listed = 0;
    for (auto _ : state) {
        t_find_search search(index, agenda_now);
        search.find_more(128);
        listed += search.found().size();
        benchmark::DoNotOptimize(search.found().data());
    }
    state.counters["listed"] =
        benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}

void BM_find_agenda_by_sorting_every_message(benchmark::State& state) {
    const t_mess_list& list = messages(state);
    const t_date_time now = key_to_date_time(agenda_now);
    for (auto _ : state) {
        std::vector<std::pair<t_date_time, const t_list_itm*>> coming;
        for (const t_list_itm& m : list) {
            const t_date_time start = key_to_date_time(m.key());
            if (start > now) coming.push_back({start, &m});
        }
        const std::size_t n = std::min<std::size_t>(128, coming.size());
        std::partial_sort(coming.begin(), coming.begin() + static_cast<long>(n), coming.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(coming.data());
    }
}

void BM_find_every_match(benchmark::State& state) {
    const t_find_index& index = index_of(state);
    const std::vector<std::string> queries = keystrokes();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto m = index.matches(queries[i++ % queries.size()]);
        benchmark::DoNotOptimize(m.data());
    }
}

void BM_find_keystroke_folding_every_message(benchmark::State& state) {
    const t_mess_list& list = messages(state);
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
    const t_mess_list& list = messages(state);
    for (auto _ : state) {
        t_find_index index(list);
        benchmark::DoNotOptimize(index.size());
    }
}

// One entry on a block that had no message and its deletion, as the store tells them, so that
// the list and the index end as they began. Only the index's part is timed.
void BM_find_index_edit(benchmark::State& state) {
    t_mess_list list = messages(state);
    t_find_index index(list);
    std::mt19937 rng(8);
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const t_list_itm& old = list[rng() % list.size()];
        // The same block a hundred years on, which no message has.
        t_list_itm item("Caf\u00e9 moved to Z\u00fcrich", old.yr + 100, old.mth, old.day, old.hr,
                        old.qtr_hr);
        t_message_change entered;
        entered.added.push_back({list.size(), item});
        list.append(item);
        auto start = clock::now();
        index.apply(entered, list);
        double seconds = std::chrono::duration<double>(clock::now() - start).count();
        t_message_change deleted;
        deleted.removed.push_back({list.size() - 1, item});
        list.erase({list.size() - 1});
        start = clock::now();
        index.apply(deleted, list);
        seconds += std::chrono::duration<double>(clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["messages"] = static_cast<double>(index.size());
}

// 10 000, 100 000 and 1 000 000 messages, each with none, 10 % and all of them imported.
void counts(benchmark::internal::Benchmark* b) {
    b->ArgNames({"messages", "imported"})
        ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares});
}

}  // namespace

BENCHMARK(BM_find_keystroke)->Apply(counts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_find_rare_keystroke)->Apply(counts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_find_rare_paste)->Apply(counts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_find_agenda)->Apply(counts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_find_agenda_by_sorting_every_message)->Apply(counts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_every_match)->Apply(counts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_keystroke_folding_every_message)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000}, bench_imported::shares})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_index_build)->Apply(counts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_index_edit)->Apply(counts)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
