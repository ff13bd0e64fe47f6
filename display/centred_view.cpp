/*
 * Works out where the top-level block must lie so that a chosen block comes to the centre of the
 * calendar area. The block is first laid out with the top-level block at the origin, and the
 * view's position is then the shift that carries the block's centre onto the area's centre; the
 * shorter overloads only supply a size or a first year. A keyboard move first settles its target
 * key and then asks for the view centred on it. A move that leads nowhere travels back as
 * no_block_key or an empty optional, and no state is kept between calls.
 */
#include "display/centred_view.h"

#include <cmath>
#include <limits>
#include <vector>

#include "display/block_geometry.h"
#include "model/block_mover.h"
#include "model/block_steps.h"

std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height, int first_year, double size_x,
                                            double size_y) {
    // With the top-level block at the origin, the rectangle is also the block's offset inside it,
    // so no current position is needed.
    const std::optional<t_block_rect> r = block_rect(key, {0, 0, size_x, size_y}, first_year);
    if (!r) return std::nullopt;
    t_view_geometry v;
    v.cen_x = area_width / 2;
    v.cen_y = area_height / 2;
    v.size_x = size_x;
    v.size_y = size_y;
    // For an area 801 wide and a block at x 1000 with width 200, cen_x is 400 and the block's
    // centre 1100, so pos_x becomes -700.
    v.pos_x = v.cen_x - (r->x + r->w * 0.5);
    v.pos_y = v.cen_y - (r->y + r->h * 0.5);
    return v;
}

std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height, int first_year) {
    const t_level level = key_level(key);
    // A key above the years has no entry in level_size, so it must be turned away before the
    // lookup.
    if (level < level_yr) return std::nullopt;
    const double size = level_size[level];
    return centred_view(key, area_width, area_height, first_year, size, size);
}

std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height) {
    // The clock is read at the moment of the call. A caller that must match the years of an
    // earlier pass has to hand in first_year itself.
    return centred_view(key, area_width, area_height, now_key().yr);
}

t_view_geometry centred_top_view(int area_width, int area_height) {
    const double size = level_size[level_yr];
    // The two zeros only hold the places of pos_x and pos_y, which are worked out from cen_x and
    // cen_y just below.
    t_view_geometry v{0, 0, size, size, area_width / 2, area_height / 2};
    v.pos_x = v.cen_x - size * 0.5;
    v.pos_y = v.cen_y - size * 0.5;
    return v;
}

namespace {

// The years of the top-level block, its children.
std::vector<t_block_key> years_shown(int first_year) {
    std::vector<t_block_key> years;
    // The number of years follows the year level's grid, so a change to level_grid carries over
    // here.
    for (int i = 0; i < level_grid[level_yr].cols * level_grid[level_yr].rows; ++i)
        years.push_back({first_year + i, -1, -1, -1, -1});
    return years;
}

// Of the blocks, the one whose centre lies nearest the area's centre in the view: by the sum of
// the horizontal and vertical distances, the earlier of two equally near, as the display pass
// chooses its centre block.
t_block_key nearest_to_centre(const std::vector<t_block_key>& blocks, const t_view_geometry& now,
                              int area_width, int area_height, int first_year) {
    const t_block_rect top{now.pos_x, now.pos_y, now.size_x, now.size_y};
    // These halves keep their fraction, unlike cen_x and cen_y: an area 801 wide gives 400.5 here,
    // not 400.
    const double ref_x = area_width * 0.5;
    const double ref_y = area_height * 0.5;
    t_block_key best = no_block_key;
    // Starting from infinity lets the first block that has a rectangle win at any finite distance.
    // If none has one, no_block_key is returned.
    double best_distance = std::numeric_limits<double>::infinity();
    for (const t_block_key& key : blocks) {
        const std::optional<t_block_rect> r = block_rect(key, top, first_year);
        if (!r) continue;
        const double d =
            std::fabs(ref_x - (r->x + r->w * 0.5)) + std::fabs(ref_y - (r->y + r->h * 0.5));
        if (d < best_distance) {
            best_distance = d;
            best = key;
        }
    }
    return best;
}

}  // namespace

t_block_key block_along(t_block_move move, const t_block_key& from) {
    const t_level level = key_level(from);
    if (level < level_yr) return no_block_key;
    // A row is as many steps as the grid has columns: at month level, with four months to a row,
    // row_down from March leads to July.
    const int row = level_grid[level].cols;
    switch (move) {
        case t_block_move::previous: return block_after(from, -1);
        case t_block_move::next: return block_after(from, 1);
        case t_block_move::row_up: return block_after(from, -row);
        case t_block_move::row_down: return block_after(from, row);
        default: return no_block_key;
    }
}

std::optional<t_block_move_target> block_move_view(t_block_move move, const t_block_key& from,
                                                   const t_view_geometry& now, int area_width,
                                                   int area_height, int first_year) {
    const t_level level = key_level(from);
    // Joins a key to its view. An empty view makes the whole move empty, which is how a target
    // outside the years shown is refused even though the calendar has such a block.
    const auto at = [](const t_block_key& key, const std::optional<t_view_geometry>& v)
        -> std::optional<t_block_move_target> {
        if (!v) return std::nullopt;
        return t_block_move_target{key, *v};
    };
    switch (move) {
        case t_block_move::previous:
        case t_block_move::next:
        case t_block_move::row_up:
        case t_block_move::row_down: {
            const t_block_key to = block_along(move, from);
            if (to == no_block_key) return std::nullopt;
            // Handing on the present size keeps the zoom. The overload without a size would jump
            // to the level's own.
            return at(to, centred_view(to, area_width, area_height, first_year, now.size_x,
                                       now.size_y));
        }
        case t_block_move::parent: {
            // Three cases: below the years the parent is a real block, above them there is nothing
            // to go up to, and a year itself falls through to the top-level block.
            if (level > level_yr) {
                const t_block_key to = parent_block(from);
                return at(to, centred_view(to, area_width, area_height, first_year));
            }
            if (level < level_yr) return std::nullopt;
            // Above the years: the whole top-level block at the centre.
            return t_block_move_target{no_block_key, centred_top_view(area_width, area_height)};
        }
        case t_block_move::child: {
            // With no block at the centre the children are the years, which child_blocks is not
            // asked for. An empty list ends as no_block_key, and so as no move.
            const std::vector<t_block_key> children =
                level < level_yr ? years_shown(first_year) : child_blocks(from);
            const t_block_key to =
                nearest_to_centre(children, now, area_width, area_height, first_year);
            if (to == no_block_key) return std::nullopt;
            return at(to, centred_view(to, area_width, area_height, first_year));
        }
    }
    return std::nullopt;
}
