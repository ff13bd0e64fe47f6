// Messages imported from a calendar file, for the benchmarks that take a message count: each of
// those also runs with a share of its messages imported (10 % and 100 %), because imported
// messages join what their block shows, and many of them on one block lie far apart in the list,
// which typed ones never do.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "messages/data_file.h"
#include "messages/joining_marks.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

namespace bench_imported {

// The shares, in per cent, each such benchmark runs with.
inline const std::vector<long> shares = {0, 10, 100};

// A quarter-hour of the four years from the year of after, later than after: the start of a
// timed event, as an import keeps it. Four years hold about 140 000 quarter-hours, so from
// 100 000 events on many of them share one.
template <class Rng>
t_block_key event_key(Rng& rng, t_date_time after, int first_year) {
    for (;;) {
        t_block_key k{first_year + static_cast<int>(rng() % 4), 1 + static_cast<int>(rng() % 12),
                      1, static_cast<int>(rng() % 24), 15 * static_cast<int>(rng() % 4)};
        k.day = 1 + static_cast<int>(rng() % static_cast<unsigned>(days_in_month(k.yr, k.mth)));
        if (key_to_date_time(k) > after) return k;
    }
}

// count blocks at random levels over the four years from first_year, each later than after,
// from a fixed seed: where the benchmarks' typed messages lie.
inline std::vector<t_block_key> future_blocks(std::size_t count, t_date_time after, int first_year) {
    std::mt19937 rng(5);
    std::vector<t_block_key> out;
    out.reserve(count);
    while (out.size() < count) {
        const int level = static_cast<int>(rng() % 5);
        t_block_key k{static_cast<int>(first_year + rng() % 4), -1, -1, -1, -1};
        if (level >= level_mth) k.mth = static_cast<int>(1 + rng() % 12);
        if (level >= level_day) k.day = static_cast<int>(1 + rng() % days_in_month(k.yr, k.mth));
        if (level >= level_hr) k.hr = static_cast<int>(rng() % 24);
        if (level >= level_qtr_hr) k.qtr_hr = static_cast<int>(15 * (rng() % 4));
        if (key_to_date_time(k) > after) out.push_back(k);
    }
    return out;
}

// items with the last percent of them imported, as one import appends its events to what was
// typed before: those move to the start of a timed event in the four years from first_year,
// after the moment after, keep their texts and join their blocks.
inline std::vector<t_list_itm> with_imported(std::vector<t_list_itm> items, long percent,
                                             t_date_time after, int first_year) {
    const std::size_t imported = items.size() * static_cast<std::size_t>(percent) / 100;
    std::mt19937 rng(77);
    for (std::size_t i = items.size() - imported; i < items.size(); ++i) {
        const t_block_key k = event_key(rng, after, first_year);
        t_list_itm item = joining_item(std::move(items[i].mess), k);
        items[i] = std::move(item);
    }
    return items;
}

// The list of items, each marked as it is, as a load leaves it.
inline t_mess_list list_of(std::vector<t_list_itm> items) {
    t_mess_list list;
    list.assign(std::move(items));
    return list;
}

// Writes items to the data file and the marks of the imported ones beside it, as a save does.
inline void write_files(const std::string& dat_file_name, const t_mess_list& list) {
    save_messages(dat_file_name, list);
    save_joining_marks(joining_marks_file_name(dat_file_name), list);
}

}  // namespace bench_imported
