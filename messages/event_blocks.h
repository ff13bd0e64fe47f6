#pragma once

#include <cstddef>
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

// How many blocks of the level of key, starting with the block of key that holds start,
// [start, end) touches; at least 1.
int blocks_covered(const t_block_key& key, t_date_time start, t_date_time end);

// The block of level that holds the local time t.
t_block_key block_holding(t_date_time t, t_level level);
// The start of the block n blocks of key's level after key, as a local time.
t_date_time block_start_after(const t_block_key& key, int n);
