#pragma once

#include <vector>

#include "model/block_key.h"

// Steps from one block to another: along its level in time order, and up and down the nesting.
// Each works on real blocks only (key_is_real); for anything else it gives no_block_key.

// The block count blocks after key's block on the same level, before it for a negative count:
// the next day, the hour before, the quarter-hour an hour later; across the edges of days,
// months and years as the calendar runs.
t_block_key block_after(const t_block_key& key, int count);

// The block one level up that holds key's block: a quarter-hour's hour, an hour's day, a day's
// month, a month's year. A year's is no_block_key: the years lie in the top-level block, which
// has no key.
t_block_key parent_block(const t_block_key& key);

// The blocks one level down inside key's block, in time order: a year's twelve months, a
// month's days, a day's 24 hours, an hour's four quarter-hours. None for a quarter-hour.
std::vector<t_block_key> child_blocks(const t_block_key& key);
