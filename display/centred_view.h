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
