#pragma once

// The sample messages the render tool and the repaint benchmark paint: blocks at random levels
// over a period of days, from a fixed seed, so that every run of either paints the same.

#include <random>
#include <string>

#include "messages/mess_list.h"
#include "model/block_key.h"

namespace sample_messages {

// Day serial (as encode_date counts) back to the calendar date; the search starts at
// from_year, which must not lie after the date.
inline void serial_to_date(long serial, int from_year, int& yr, int& mth, int& day) {
    yr = from_year;
    while (encode_date(yr + 1, 1, 1) <= serial) ++yr;
    mth = 1;
    while (mth < 12 && encode_date(yr, mth + 1, 1) <= serial) ++mth;
    day = static_cast<int>(serial - static_cast<long>(encode_date(yr, mth, 1))) + 1;
}

// n messages "Note 1", "Note 2", ... on the days [lo, hi), each at a random level; those from
// the index whole_from on lie on a quarter-hour whatever their level. Each goes to add(item, i).
template <class Add>
void make(long n, long lo, long hi, int from_year, Add&& add, long whole_from = -1) {
    std::mt19937 rng(20240615u);
    for (long i = 0; i < n; ++i) {
        const long serial = lo + static_cast<long>(rng() % static_cast<unsigned long>(hi - lo));
        const int minute = static_cast<int>(rng() % (24 * 60));
        const int level = static_cast<int>(rng() % 5);
        int yr = 0, mth = 0, day = 0;
        serial_to_date(serial, from_year, yr, mth, day);
        const bool all = whole_from >= 0 && i >= whole_from;
        add(t_list_itm("Note " + std::to_string(i + 1), yr, all || level >= level_mth ? mth : -1,
                       all || level >= level_day ? day : -1,
                       all || level >= level_hr ? minute / 60 : -1,
                       all || level >= level_qtr_hr ? minute % 60 / 15 * 15 : -1),
            i);
    }
}

}  // namespace sample_messages
