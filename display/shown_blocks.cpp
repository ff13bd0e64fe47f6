#include "display/shown_blocks.h"

#include <optional>

#include "display/block.h"
#include "model/block_steps.h"

namespace {

// Whether a level's block at rectangle r lies where the pass shows it.
bool rect_shown(const t_block_rect& r, t_level level, const t_shown_frame& f) {
    return rect_visible(r.x, r.y, r.w, r.h, f.panel_width, f.panel_height, f.top.w, f.top.h,
                        level_threshold(level, f.messages_font_size));
}

// The key of cell `cell` of the child grid of parent, and whether that cell holds a block.
bool child_key(const t_block_key& parent, t_level level, int cell, int first_year,
               t_block_key& key) {
    key = parent;
    switch (level) {
        case level_yr: key.yr = first_year + cell; return true;
        case level_mth: key.mth = cell + 1; return true;
        case level_day: {
            unsigned first_col = 0, last_cell = 0;
            get_mth_grid(parent.yr, parent.mth, first_col, last_cell);
            // The cells before the 1st and after the last day are blank.
            if (cell < static_cast<int>(first_col) || cell > static_cast<int>(last_cell))
                return false;
            key.day = cell - static_cast<int>(first_col) + 1;
            return true;
        }
        case level_hr: key.hr = cell; return true;
        default: key.qtr_hr = cell * 15; return true;
    }
}

// The rectangle of parent (the top-level block for no_block_key) when the frame shows it.
std::optional<t_block_rect> shown_rect(const t_block_key& parent, const t_shown_frame& f) {
    if (parent == no_block_key) return f.top;
    if (!block_shown(parent, f)) return std::nullopt;
    return block_rect(parent, f.top, f.first_year);
}

}  // namespace

t_level deepest_shown_level(const t_shown_frame& f) {
    t_level deepest = -1;
    for (t_level level = level_yr; level <= level_qtr_hr; ++level) {
        const double threshold = level_threshold(level, f.messages_font_size);
        if (f.top.w >= threshold || f.top.h >= threshold) deepest = level;
    }
    return deepest;
}

bool block_shown(const t_block_key& key, const t_shown_frame& f) {
    if (!key_is_real(key)) return false;
    // Each enclosing block is tested as the pass tests it before it walks inside.
    t_block_rect rects[5];
    const int levels = block_rects(key, f.top, f.first_year, rects);
    for (t_level l = level_yr; l < levels; ++l)
        if (!rect_shown(rects[l], l, f)) return false;
    return levels > 0;
}

std::vector<t_block_key> shown_children(const t_block_key& parent, const t_shown_frame& f) {
    std::vector<t_block_key> out;
    const t_level level = parent == no_block_key ? level_yr : key_level(parent) + 1;
    if (level > level_qtr_hr || level > deepest_shown_level(f)) return out;
    const std::optional<t_block_rect> r = shown_rect(parent, f);
    if (!r) return out;
    const t_grid grid = level_grid[level];
    for (int cell = 0; cell < grid.cols * grid.rows; ++cell) {
        t_block_key key;
        if (!child_key(parent, level, cell, f.first_year, key)) continue;
        const t_cell_geometry g = cell_geometry(r->x, r->y, r->w, r->h, grid.cols, grid.rows, cell);
        if (rect_shown({g.pos_x, g.pos_y, g.size_x, g.size_y}, level, f)) out.push_back(key);
    }
    return out;
}

t_block_key shown_child_at(const t_block_key& parent, double x, double y,
                           const t_shown_frame& f) {
    const t_level level = parent == no_block_key ? level_yr : key_level(parent) + 1;
    if (level > level_qtr_hr || !shown_rect(parent, f)) return no_block_key;
    const t_block_key found = block_at(x, y, f.top, f.first_year, level);
    if (key_level(found) != level || parent_block(found) != parent || !block_shown(found, f))
        return no_block_key;
    return found;
}
