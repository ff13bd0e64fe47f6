/*
 * Holds the blocks of a pass for painting by bands of rows, and works out which parts of a
 * background they leave in sight. Each block is stored with the rows it can change, so a band can
 * skip the others cheaply. For the background, the opaque insides of the outermost blocks are
 * gathered, the band is cut into slabs at their edges, and the gaps left in each slab are filled.
 * The background has to be painted before the blocks, and nothing may be added while bands are
 * being painted, since the painting methods read the shared list without a lock.
 */
#include "display/paint_list.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/canvas.h"

void t_paint_list::add(t_block_paint block, const t_block_metrics& metrics) {
    std::int64_t top = 0, bottom = 0;
    // Worked out once here, so that painting in several bands does not repeat it for each band.
    block_rows(metrics, top, bottom);
    blocks_.push_back({std::move(block), metrics, top, bottom});
}

void t_paint_list::paint(const t_paint_env& env, std::int64_t top, std::int64_t bottom) const {
    for (const t_entry& e : blocks_) {
        // Both ranges are half-open: a block of rows 10 to 20 is skipped for a band that starts at
        // row 20.
        if (e.bottom <= top || e.top >= bottom) continue;
        draw_block(env, e.block, e.metrics, top, bottom);
    }
}

void t_paint_list::paint(const t_paint_env& env) const {
    paint(env, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::vector<t_paint_list::t_rect> t_paint_list::uncovered(const t_paint_env& env, int w, int h,
                                                          int top, int bottom) const {
    // The band is cut to the area: rows -5 to 50 of an area 40 high become 0 to 40.
    top = std::max(top, 0);
    bottom = std::min(bottom, h);
    std::vector<t_rect> gaps;
    if (w <= 0 || top >= bottom) return gaps;
    // The insides of the outermost opaque bodies: a rounded body is filled straight across
    // but for its corners, and its children paint what it leaves. The pass comes depth first,
    // so a block inside the last one taken lies within it.
    std::vector<t_rect> opaque;
    // At minimal graphics no body counts as opaque, so the list stays empty and the whole band
    // comes back as one gap.
    if (env.settings.graphics_level != graphics_minimal) {
        const std::int64_t c = platform::t_canvas::corner_extent(block_corner);
        const auto clip = [&](std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
            // Clamped in 64 bits before the cast, because a coordinate far outside the area might
            // not fit an int.
            return t_rect{static_cast<int>(std::clamp<std::int64_t>(l, 0, w)),
                          static_cast<int>(std::clamp<std::int64_t>(t, top, bottom)),
                          static_cast<int>(std::clamp<std::int64_t>(r, 0, w)),
                          static_cast<int>(std::clamp<std::int64_t>(b, top, bottom))};
        };
        // The right and bottom edges start at -1, left of and above the origin, so no block can
        // pass for lying inside before one has been taken.
        std::int64_t in_l = 0, in_t = 0, in_r = -1, in_b = -1;  // the last block taken
        for (const t_entry& e : blocks_) {
            const t_block_metrics& m = e.metrics;
            if (m.x >= in_l && m.y >= in_t && m.x + m.w <= in_r && m.y + m.h <= in_b) continue;
            // A block that covers the view is passed over without being remembered, so its
            // children are still considered in their own right.
            if (block_covers_view(e.block.x, e.block.y, e.block.width, e.block.height,
                                  env.panel_width, env.panel_height))
                continue;
            // Too small to leave a useful inside: with a corner extent of 4, a block 10 wide or
            // less is passed over and stays part of the background's work.
            if (m.w <= 2 * c + 2 || m.h <= 2 * c + 2) continue;
            in_l = m.x;
            in_t = m.y;
            in_r = m.x + m.w;
            in_b = m.y + m.h;
            // Two overlapping rectangles form a cross that leaves out the corners and the
            // outermost pixels. A 20 x 20 block at the origin with a corner extent of 4 gives
            // columns 1 to 19 of rows 4 to 16, and columns 4 to 16 of rows 1 to 19.
            for (const t_rect r : {clip(m.x + 1, m.y + c, m.x + m.w - 1, m.y + m.h - c),
                                   clip(m.x + c, m.y + 1, m.x + m.w - c, m.y + m.h - 1)})
                if (r.left < r.right && r.top < r.bottom) opaque.push_back(r);
        }
    }
    // Slab by slab between the rows where an inside begins or ends, what no inside covers.
    std::vector<int> edges{top, bottom};
    for (const t_rect& r : opaque) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    // Without this, equal edges would give slabs of no height.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int y0 = edges[i], y1 = edges[i + 1];
        spans.clear();
        // Every top and bottom is an edge, so a rectangle spans a slab fully or not at all.
        for (const t_rect& r : opaque)
            if (r.top <= y0 && r.bottom >= y1) spans.emplace_back(r.left, r.right);
        std::sort(spans.begin(), spans.end());
        int x = 0;
        for (const auto& [l, r] : spans) {
            if (l > x) gaps.push_back({x, y0, l, y1});
            // The maximum keeps a span nested in an earlier one from moving x back: after 10 to
            // 40, a span of 20 to 30 leaves x at 40.
            x = std::max(x, r);
        }
        if (x < w) gaps.push_back({x, y0, w, y1});
    }
    return gaps;
}

void t_paint_list::fill_uncovered(const t_paint_env& env, t_colour colour, int w, int h, int top,
                                  int bottom) const {
    platform::t_canvas& cv = env.cv;
    // Kept to be put back at the end; a return added in between would leave the fill's pen on the
    // canvas.
    const t_colour pen = cv.pen_colour();
    const int pen_width = cv.pen_width();
    cv.set_brush_colour(colour);
    cv.set_brush_solid(true);
    // Outlined in the same colour, each rectangle is filled to its edges and no further.
    cv.set_pen_colour(colour);
    cv.set_pen_width(1);
    for (const t_rect& r : uncovered(env, w, h, top, bottom))
        cv.rectangle(r.left, r.top, r.right, r.bottom);
    cv.set_pen_colour(pen);
    cv.set_pen_width(pen_width);
}
