#pragma once

#include <cstdint>
#include <optional>

#include "model/block_key.h"

// A view of the calendar: where the top-level block lies and how large it is, and the centre
// of the calendar area it was made for.
struct t_view_geometry {
    double pos_x;
    double pos_y;
    double size_x;
    double size_y;
    std::int32_t cen_x;
    std::int32_t cen_y;
};

// The view that shows the key's block at its level's size, its centre on the centre of a
// calendar area of area_width x area_height; the top-level block's years start with
// first_year. The level's size is that of the top-level block, as a level jump sets it, and the
// centre is the one every repaint gives the view mover (each half truncated), so that the
// display pass then finds this block at the centre. As after a level jump, a messages font
// larger than 9 points shows the level only at a larger size (see level_threshold). Empty when
// the key names no block of the picture (see block_rect).
std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height, int first_year);
// The same with the years the picture shows now.
std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height);
// The same with the top-level block at the size size_x x size_y instead of the level's.
std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height, int first_year, double size_x,
                                            double size_y);

// The view that shows the whole top-level block at the centre of the area at the years' size.
t_view_geometry centred_top_view(int area_width, int area_height);

// The keyboard's block-by-block moves from the block at the centre.
enum class t_block_move { previous, next, row_up, row_down, parent, child };

// The block a move along a level leads to from the block from: the one before or after it, a
// row of its level's grid back or on. no_block_key for the moves up and down the levels and
// where the calendar has no such block.
t_block_key block_along(t_block_move move, const t_block_key& from);

// Where a block-by-block move leads: the block it brings to the centre (no_block_key for the
// top-level block) and the view that shows it there.
struct t_block_move_target {
    t_block_key key;
    t_view_geometry view;
};

// The view after a block-by-block move from the block `from` (the display pass's centre block;
// no_block_key when only the top-level block shows) in the view `now`:
// - previous and next go to the block before or after it on its level (the day before, the
//   next hour), row_up and row_down a row of its level's grid back or on (a week at day level,
//   four months at month level); the size stays and that block comes to the centre;
// - parent goes to the block one level up that holds it, child to the block one level down
//   nearest the centre (as the display pass judges nearness), each at its level's size as
//   centred_view gives it; the parent of a year is the top-level block, centred at the year
//   level's size.
// Empty where the move leads out of the picture: before the first year shown, after the last
// one, up from the top-level block or down from a quarter-hour.
std::optional<t_block_move_target> block_move_view(t_block_move move, const t_block_key& from,
                                                   const t_view_geometry& now, int area_width,
                                                   int area_height, int first_year);
