#include "display/centred_view.h"

#include "display/block_geometry.h"
#include "model/block_mover.h"

std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height, int first_year) {
    const t_level level = key_level(key);
    if (level < level_yr) return std::nullopt;
    const double size = level_size[level];
    const std::optional<t_block_rect> r = block_rect(key, {0, 0, size, size}, first_year);
    if (!r) return std::nullopt;
    t_view_geometry v;
    v.cen_x = area_width / 2;
    v.cen_y = area_height / 2;
    v.size_x = size;
    v.size_y = size;
    v.pos_x = v.cen_x - (r->x + r->w * 0.5);
    v.pos_y = v.cen_y - (r->y + r->h * 0.5);
    return v;
}

std::optional<t_view_geometry> centred_view(const t_block_key& key, int area_width,
                                            int area_height) {
    return centred_view(key, area_width, area_height, now_key().yr);
}
