#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/block_key.h"

// Where one occurrence of an event is shown. It has a start and an end in local time (an
// all-day one from midnight to midnight), and its own level: the coarsest whose block edges it
// begins and ends on (a 90-minute meeting at 10:00 the quarter-hours, a three-day trip the
// days, 10:00 to 12:00 the hours), the finest level it may be shown at (the day for all-day
// ones) when it begins or ends between edges, or lasts no time at all.
//
// It is shown on every block of its own level that it covers, and on every block it covers at
// each coarser level down to the first whose one block holds all of it: the meeting on its six
// quarter-hours, its two hours and its day. The blocks above that one show it as a message lying
// below them. An occurrence covering more than max_blocks_per_level blocks of a level is shown
// from the next coarser level on instead (a fortnight's conference on its days, not its hours).
struct t_occurrence_blocks {
    // The blocks that show it, finest level first.
    std::vector<t_block_key> shown;
    // The blocks that hold it below their own level, coarsest first.
    std::vector<t_block_key> above;
    // Its own level, and the level of the one block that holds all of it.
    t_level own_level = level_qtr_hr;
    t_level whole_level = level_qtr_hr;
};

inline constexpr std::size_t max_blocks_per_level = 200;

// end before start counts as no length.
t_occurrence_blocks occurrence_blocks(t_date_time start, t_date_time end, bool all_day);

// The same without making lists: shown(key) for each block that shows it, above(key) for each
// block that holds it below its own level, in the orders above.
template <class t_shown, class t_above>
void visit_occurrence_blocks(t_date_time start, t_date_time end, bool all_day,
                             const t_shown& shown, const t_above& above);

// The own level of an occurrence (see above), worked out without making its lists where it
// lies within one block.
t_level own_level_of(t_date_time start, t_date_time end, bool all_day);

// How many blocks of the level of key, starting with the block of key that holds start,
// [start, end) touches; at least 1.
int blocks_covered(const t_block_key& key, t_date_time start, t_date_time end);

// The block of level that holds the local time t.
t_block_key block_holding(t_date_time t, t_level level);
// The start of the block n blocks of key's level after key, as a local time.
t_date_time block_start_after(const t_block_key& key, int n);

// The block of level that holds a time given in whole minutes since 30 December 1899.
t_block_key block_at_minute(std::int64_t minute, t_level level);
// Whole minutes since 30 December 1899 of a local time, and of a block's start.
std::int64_t minute_of(t_date_time t);
std::int64_t block_start_minute(const t_block_key& key);

template <class t_shown, class t_above>
void visit_occurrence_blocks(t_date_time start, t_date_time end, bool all_day,
                             const t_shown& shown, const t_above& above) {
    const std::int64_t s = minute_of(start);
    const std::int64_t e0 = minute_of(end);
    const std::int64_t e = e0 > s ? e0 : s;
    const t_level finest = all_day ? level_day : level_qtr_hr;
    // Most occurrences lie within one block of the finest level: that block shows them, and the
    // blocks around it hold them. (Being the whole of a quarter-hour or of a day, such an
    // occurrence is the whole of no coarser block.)
    const std::int64_t last = e > s ? e - 1 : s;
    const t_block_key first = block_at_minute(s, finest);
    if (block_at_minute(last, finest) == first) {
        for (t_level l = level_yr; l < finest; ++l) above(block_at_minute(s, l));
        shown(first);
        return;
    }
    const t_occurrence_blocks b = occurrence_blocks(start, end, all_day);
    for (const t_block_key& k : b.shown) shown(k);
    for (const t_block_key& k : b.above) above(k);
}
