// A whole display pass on a full-HD calendar area at the size of every level, at 2D, the view
// centred on the current quarter-hour: with no messages, with 100 000 spread over the years on
// show, and with 100 000 in years not on show (the look-ups without the painting of texts).
// The same views at twice the size on a 3840 x 2160 area, and a pass whose centre block holds
// a message of 10 MB beside one of a few words, which should cost the same. Beside them the
// full-HD passes with 10 000, 100 000 and 1 000 000 messages on show, typed or with 10 % or all
// of them imported (bench_imported.h), which join their blocks and mark them "+N".

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench_imported.h"
#include "display/block.h"
#include "display/block_geometry.h"
#include "display/level_blocks.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "platform/canvas.h"

namespace {

// The calendar areas, full HD and 4K; a 4K view is the full-HD one at twice the size.
constexpr int areas[2][2] = {{1920, 1080}, {3840, 2160}};
const t_local_time fixed_now{2024, 6, 15, 10, 20, 0, 0};

// 100 000 messages at random levels and times over four years from first_year, from a fixed
// seed.
t_mess_list make_messages(int first_year) {
    t_mess_list l;
    std::mt19937 rng(7u);
    for (int i = 0; i < 100000; ++i) {
        const int yr = first_year + static_cast<int>(rng() % 4);
        const int mth = 1 + static_cast<int>(rng() % 12);
        const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
        const int hr = static_cast<int>(rng() % 24);
        const int qtr = static_cast<int>(rng() % 4) * 15;
        const int level = static_cast<int>(rng() % 5);
        l.append(t_list_itm("Message " + std::to_string(i), yr, level >= 1 ? mth : -1,
                            level >= 2 ? day : -1, level >= 3 ? hr : -1,
                            level >= 4 ? qtr : -1));
    }
    return l;
}

// Over the four years on show, so that most painted blocks carry a message.
const t_mess_list& shown_messages() {
    static const t_mess_list list = make_messages(fixed_now.yr);
    return list;
}

// Over four earlier years: the same look-ups, but no message text to paint.
const t_mess_list& hidden_messages() {
    static const t_mess_list list = make_messages(fixed_now.yr - 10);
    return list;
}

// Where the top-level block goes so that the current quarter-hour lies at the centre.
void centred_view(double size, int area_w, int area_h, double& x, double& y) {
    const t_block_rect r = *block_rect(now_key(), {0, 0, size, size});
    x = area_w * 0.5 - (r.x + r.w * 0.5);
    y = area_h * 0.5 - (r.y + r.h * 0.5);
}

void run_passes(benchmark::State& state, const t_mess_list& messages, double size, int area_w,
                int area_h) {
    t_display_settings settings;
    settings.graphics_level = 1;
    QImage image(area_w, area_h, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    double x = 0, y = 0;
    centred_view(size, area_w, area_h, x, y);
    for (auto _ : state) {
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context context{t_paint_env{cv, settings, area_w + 2, area_h + 2}, messages, area_w,
                           area_h};
        t_top_level_block top(context, x, y, size, size);
        benchmark::DoNotOptimize(top.display());
    }
}

void display_pass(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    const int area = static_cast<int>(state.range(2));
    const double size = level_size[state.range(0)] * (area + 1);
    const t_mess_list empty;
    const t_mess_list& messages = state.range(1) == 0   ? empty
                                  : state.range(1) == 1 ? shown_messages()
                                                        : hidden_messages();
    run_passes(state, messages, size, areas[area][0], areas[area][1]);
    const char* const where[3] = {"", " on show", " elsewhere"};
    state.SetLabel(std::to_string(areas[area][0]) + " x " + std::to_string(areas[area][1]) +
                   ", size " + std::to_string(static_cast<int>(size)) + ", " +
                   std::to_string(messages.size()) + " messages" + where[state.range(1)]);
    set_local_clock({});
}

BENCHMARK(display_pass)
    ->ArgsProduct({{level_yr, level_mth, level_day, level_hr, level_qtr_hr}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"level", "messages", "area"})
    ->Unit(benchmark::kMicrosecond);

// count messages on show, at random levels as make_messages spreads them, the last imported
// percent of them imported; the list of the benchmark's range(1) and range(2) is made once.
const t_mess_list& mixed_messages(long count, long imported) {
    static std::pair<std::vector<long>, t_mess_list> kept;
    if (kept.first == std::vector<long>{count, imported}) return kept.second;
    kept.second = t_mess_list();
    std::mt19937 rng(7u);
    std::vector<t_list_itm> items;
    items.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        const int yr = fixed_now.yr + static_cast<int>(rng() % 4);
        const int mth = 1 + static_cast<int>(rng() % 12);
        const int day = 1 + static_cast<int>(rng() % days_in_month(yr, mth));
        const int hr = static_cast<int>(rng() % 24);
        const int qtr = static_cast<int>(rng() % 4) * 15;
        const int level = static_cast<int>(rng() % 5);
        items.emplace_back("Message " + std::to_string(i), yr, level >= 1 ? mth : -1,
                           level >= 2 ? day : -1, level >= 3 ? hr : -1, level >= 4 ? qtr : -1);
    }
    kept.second = bench_imported::list_of(
        bench_imported::with_imported(std::move(items), imported, 0.0, fixed_now.yr));
    kept.first = {count, imported};
    return kept.second;
}

void display_pass_imported(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    const double size = level_size[state.range(0)];
    const t_mess_list& messages = mixed_messages(state.range(1), state.range(2));
    run_passes(state, messages, size, areas[0][0], areas[0][1]);
    state.SetLabel("1920 x 1080, size " + std::to_string(static_cast<int>(size)) + ", " +
                   std::to_string(messages.size()) + " messages, " +
                   std::to_string(state.range(2)) + " % imported");
    set_local_clock({});
}

BENCHMARK(display_pass_imported)
    ->ArgsProduct({{level_day, level_hr, level_qtr_hr},
                   {10000, 100000, 1000000},
                   bench_imported::shares})
    ->ArgNames({"level", "messages", "imported"})
    ->Unit(benchmark::kMicrosecond);

// The day view with a message on the centre day: range(0) bytes long. The painter hands on
// only what fits, so 10 MB cost what 32 bytes cost.
void long_message(benchmark::State& state) {
    set_local_clock([] { return fixed_now; });
    t_mess_list list;
    std::string text;
    const auto length = static_cast<std::size_t>(state.range(0));
    while (text.size() < length) text += "A long message of many words ";
    text.resize(length);
    list.append(t_list_itm(text, fixed_now.yr, fixed_now.mth, fixed_now.day, -1, -1));
    run_passes(state, list, level_size[level_day], areas[0][0], areas[0][1]);
    state.SetLabel("message of " + std::to_string(length) + " bytes");
    set_local_clock({});
}

BENCHMARK(long_message)->Arg(32)->Arg(32 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
