// One keystroke in the find bar over 10 000, 100 000 and 1 000 000 messages, typed or with 10 %
// or all of them imported (bench_imported.h): the query is
// looked up in the index, the list takes the new matches and the visible rows are drawn. Beside
// it, the index's look-up of every match, so that the share of the widget shows as a ratio
// within one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include "app/find/find_bar.h"
#include "bench_imported.h"
#include "messages/find_matches.h"
#include "messages/mess_list.h"

namespace {

const char* const words[] = {"Dentist", "Caf\u00e9",   "meeting", "Z\u00fcrich", "lunch",
                             "\u00e9cole", "call",     "Ann",     "review",      "train",
                             "flight",  "birthday",    "school",  "doctor",      "piano"};

// count messages on the quarter-hours from 2027 on, one message per block, the last imported
// percent of them imported; the list of the benchmark's range(0) and range(1) is made once.
const t_mess_list& messages(const benchmark::State& state) {
    static std::pair<std::vector<long>, t_mess_list> kept;
    const std::vector<long> wanted{static_cast<long>(state.range(0)),
                                   static_cast<long>(state.range(1))};
    if (kept.first == wanted) return kept.second;
    const auto count = static_cast<std::size_t>(wanted[0]);
    kept.second = t_mess_list();
    std::vector<t_list_itm> items;
    items.reserve(count);
    std::mt19937 rng(5);
    std::size_t n = 0;
    for (int yr = 2027; n < count; ++yr)
        for (int mth = 1; mth <= 12 && n < count; ++mth)
            for (int day = 1; day <= days_in_month(yr, mth) && n < count; ++day)
                for (int qtr = 0; qtr < 24 * 60 && n < count; qtr += 15, ++n) {
                    std::string text = words[rng() % (sizeof words / sizeof *words)];
                    text += std::string(" ") + words[rng() % (sizeof words / sizeof *words)];
                    items.emplace_back(text + " #" + std::to_string(n), yr, mth, day, qtr / 60,
                                       qtr % 60);
                }
    kept.second = bench_imported::list_of(bench_imported::with_imported(
        std::move(items), wanted[1], encode_date(2027, 1, 1), 2027));
    kept.first = wanted;
    return kept.second;
}

std::vector<QString> keystrokes() {
    std::vector<QString> out;
    for (const QString& word : {QStringLiteral("cafe"), QStringLiteral("dentist"),
                               QStringLiteral("zurich")})
        for (int n = 1; n <= word.size(); ++n) out.push_back(word.left(n));
    return out;
}

void BM_find_bar_keystroke(benchmark::State& state) {
    const t_mess_list& list = messages(state);
    t_find_bar bar;
    bar.resize(400, 600);
    bar.set_messages(list);
    bar.show();
    const std::vector<QString> queries = keystrokes();
    std::size_t i = 0;
    for (auto _ : state) {
        bar.query_line()->setText(queries[i++ % queries.size()]);
        bar.match_view()->viewport()->repaint();
    }
}

void BM_index_every_match(benchmark::State& state) {
    const t_find_index index(messages(state));
    const std::vector<QString> queries = keystrokes();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto m = index.matches(queries[i++ % queries.size()].toStdString());
        benchmark::DoNotOptimize(m.data());
    }
}

}  // namespace

BENCHMARK(BM_find_bar_keystroke)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_index_every_match)
    ->ArgNames({"messages", "imported"})
    ->ArgsProduct({{10000, 100000, 1000000}, bench_imported::shares})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
