// Importing a calendar file of 100 000 events: the whole import plan (reading with libical,
// converting times, expanding, comparing with the messages already there), from the text held
// whole and from a file read a piece at a time, beside libical's bare parse of the same text;
// and the export that wrote it, into one text and streamed, all in one run. Two files: the
// program's own export (floating times) and one of UTC times such as web calendars write.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

#include <unistd.h>

#include <libical/ical.h>

#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/local_clock.h"

namespace {

constexpr t_local_time bench_now{2027, 1, 10, 12, 0, 0, 0};
constexpr std::size_t event_count = 100000;

// Messages on as many different blocks, so that the calendar shows, and exports, every one.
t_mess_list make_list(std::size_t count) {
    std::mt19937 rng(9);
    t_mess_list list;
    std::unordered_set<t_block_key, t_block_key_hash> used;
    for (std::size_t i = 0; i < count;) {
        const int level = static_cast<int>(rng() % 5);
        t_block_key k{static_cast<int>(2027 + rng() % 4), -1, -1, -1, -1};
        if (level >= level_mth) k.mth = static_cast<int>(2 + rng() % 11);
        if (level >= level_day) k.day = static_cast<int>(1 + rng() % days_in_month(k.yr, k.mth));
        if (level >= level_hr) k.hr = static_cast<int>(rng() % 24);
        if (level >= level_qtr_hr) k.qtr_hr = static_cast<int>(15 * (rng() % 4));
        if (!used.insert(k).second) continue;
        ++i;
        list.append(t_list_itm("Event number " + std::to_string(i) + ", caf\u00e9; room 4",
                               k.yr, k.mth, k.day, k.hr, k.qtr_hr));
    }
    return list;
}

const t_mess_list& messages() {
    static const t_mess_list list = make_list(event_count);
    return list;
}

const std::string& exported_text() {
    static const std::string text = export_ical(messages(), 1799140530).text;
    return text;
}

// Other events with UTC start times and durations, as web calendars write them.
const std::string& utc_text() {
    static const std::string text = [] {
        icalcomponent* cal = icalcomponent_new_vcalendar();
        icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
        icalcomponent_add_property(cal, icalproperty_new_prodid("-//Bench//Bench//EN"));
        icaltimezone* utc = icaltimezone_get_utc_timezone();
        std::mt19937 rng(4);
        // From 1 February 2027 on, within the years shown.
        const std::time_t from = 1801440000;
        for (std::size_t i = 0; i < event_count; ++i) {
            icalcomponent* e = icalcomponent_new_vevent();
            const std::string uid = "bench-" + std::to_string(i) + "@example.com";
            const std::string summary = "Web event " + std::to_string(i);
            icalcomponent_add_property(e, icalproperty_new_uid(uid.c_str()));
            icalcomponent_add_property(
                e, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(from, 0, utc)));
            const std::time_t start = from + static_cast<std::time_t>(rng() % (3u * 365 * 86400));
            icalcomponent_add_property(
                e, icalproperty_new_dtstart(icaltime_from_timet_with_zone(start, 0, utc)));
            icalcomponent_add_property(
                e, icalproperty_new_duration(icaldurationtype_from_int(30 * 60)));
            icalcomponent_add_property(e, icalproperty_new_summary(summary.c_str()));
            icalcomponent_add_component(cal, e);
        }
        char* s = icalcomponent_as_ical_string_r(cal);
        std::string out = s;
        std::free(s);
        icalcomponent_free(cal);
        return out;
    }();
    return text;
}

const std::string& text_for(int which) { return which == 0 ? exported_text() : utc_text(); }

// The same text in a file, for the import that reads a piece at a time.
const std::string& file_for(int which) {
    static const std::array<std::string, 2> paths = [] {
        std::array<std::string, 2> p;
        for (int i = 0; i < 2; ++i) {
            char name[] = "/tmp/bench_ical_import_XXXXXX";
            const int fd = ::mkstemp(name);
            const std::string& text = text_for(i);
            if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                std::abort();
            ::close(fd);
            p[i] = name;
        }
        std::atexit([] {
            for (const std::string& path : paths) std::remove(path.c_str());
        });
        return p;
    }();
    return paths[which];
}

void BM_plan_import(benchmark::State& state) {
    const std::string& text = text_for(static_cast<int>(state.range(0)));
    const t_mess_list none;
    std::size_t added = 0;
    for (auto _ : state) {
        const t_import_plan p = plan_ical_import(text, "bench.ics", none, 7, bench_now);
        added = p.to_add.size();
    }
    state.counters["events_added"] = static_cast<double>(added);
}

void BM_plan_file(benchmark::State& state) {
    const std::string& path = file_for(static_cast<int>(state.range(0)));
    const t_mess_list none;
    std::size_t added = 0;
    for (auto _ : state) {
        const t_import_plan p = plan_ical_file(path, none, 7, bench_now);
        added = p.to_add.size();
    }
    state.counters["events_added"] = static_cast<double>(added);
}

// The second import of the same file: everything is already there.
void BM_plan_reimport(benchmark::State& state) {
    const std::string& text = exported_text();
    std::size_t present = 0;
    for (auto _ : state) {
        const t_import_plan p = plan_ical_import(text, "bench.ics", messages(), 7, bench_now);
        present = p.skipped_for(t_skip_reason::already_present);
    }
    state.counters["already_present"] = static_cast<double>(present);
}

void BM_libical_parse_only(benchmark::State& state) {
    const std::string& text = text_for(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        icalcomponent* c = icalparser_parse_string(text.c_str());
        benchmark::DoNotOptimize(c);
        icalcomponent_free(c);
    }
}

void BM_export(benchmark::State& state) {
    for (auto _ : state) {
        const t_ical_export out = export_ical(messages(), 1799140530);
        benchmark::DoNotOptimize(out.text.data());
    }
}

// The export as the commands write it: an event at a time into a sink, never held whole.
void BM_export_streamed(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        write_ical(messages(), 1799140530, [&bytes](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
}

}  // namespace

BENCHMARK(BM_plan_import)->ArgName("utc")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plan_file)->ArgName("utc")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plan_reimport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libical_parse_only)->ArgName("utc")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_streamed)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
