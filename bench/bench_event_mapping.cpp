// Reading one event a calendar server sent, with a summary of 112 KiB and of 896 KiB (eight
// times as long; both below the size an event may have), as a sync reads each event it fetches.
// The figure to read is the ratio of the two times in one run: about 8 where the reading grows
// with the text's length, about 64 where it grows with its square. A changed event's body, made
// from the server's copy, is timed the same way.
#include <benchmark/benchmark.h>

#include <string>

#include "model/local_clock.h"
#include "sync/event_mapping.h"

namespace {

constexpr t_local_time bench_now{2027, 1, 10, 12, 0, 0, 0};

std::string event_with_summary(std::size_t length) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:long\r\n"
           "DTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270705\r\nDTEND;VALUE=DATE:20270706\r\n"
           "SUMMARY:" +
           std::string(length, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

void BM_read_event_long_summary(benchmark::State& state) {
    const std::string body = event_with_summary(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const t_event_reading r = read_event(body, 7, bench_now);
        if (r.messages.size() != 1) state.SkipWithError("the event was not read");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_read_event_long_summary)->Arg(112 << 10)->Arg(896 << 10)->Unit(benchmark::kMillisecond);

void BM_changed_event_long_summary(benchmark::State& state) {
    const std::string body = event_with_summary(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const std::string changed = changed_event_body(body, "Short", 0);
        if (changed.empty()) state.SkipWithError("the event was not changed");
        benchmark::DoNotOptimize(changed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_changed_event_long_summary)->Arg(112 << 10)->Arg(896 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
