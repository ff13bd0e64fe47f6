/*
 * Keeps each block with its row span, computed once when it is added, so that painting a band
 * skips the blocks outside it.
 */
#include "display/paint_list.h"

#include <limits>
#include <utility>

void t_paint_list::add(t_block_paint block, const t_block_metrics& metrics) {
    std::int64_t top = 0, bottom = 0;
    block_rows(metrics, top, bottom);
    blocks_.push_back({std::move(block), metrics, top, bottom});
}

void t_paint_list::paint(const t_paint_env& env, std::int64_t top, std::int64_t bottom) const {
    for (const t_entry& e : blocks_) {
        // Spans exclude their bottom row: a block on [10, 20) is skipped for a band starting at
        // 20.
        if (e.bottom <= top || e.top >= bottom) continue;
        draw_block(env, e.block, e.metrics);
    }
}

void t_paint_list::paint(const t_paint_env& env) const {
    paint(env, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}
