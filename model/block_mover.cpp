#include "model/block_mover.h"

#include <algorithm>
#include <cmath>

std::int32_t round_half_even(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

t_block_mover::t_block_mover(double pos_x, double pos_y, double size_x, double size_y,
                             double cen_x, double cen_y)
    : pos_x(pos_x),
      pos_y(pos_y),
      size_x(size_x),
      size_y(size_y),
      cen_x(round_half_even(cen_x)),
      cen_y(round_half_even(cen_y)) {}

void t_block_mover::set_centre(std::int32_t x, std::int32_t y) {
    old_cen_x = cen_x;
    old_cen_y = cen_y;
    cen_x = x;
    cen_y = y;
    if (cen_x != old_cen_x || cen_y != old_cen_y) {
        pos_x = pos_x + cen_x - old_cen_x;
        pos_y = pos_y + cen_y - old_cen_y;
    }
}

void t_block_mover::click(double x, double y) {
    pos_x = (pos_x + cen_x) - x;
    pos_y = (pos_y + cen_y) - y;
}

void t_block_mover::init_zoom(bool in) { zoom_in = in; }

void t_block_mover::step_magnify() {
    const double s = size_x;
    double next = s;
    if (zoom_in) {
        if (min_size > s) {
            next = min_size;
        } else {
            for (double stop : level_size) {
                if (stop > s) {
                    next = stop;
                    break;
                }
            }
        }
    } else {
        next = min_size;
        for (int i = 4; i >= 0; --i) {
            if (level_size[i] < s) {
                next = level_size[i];
                break;
            }
        }
    }
    scale_to(next);
}

void t_block_mover::jump_magnify(int level) {
    scale_to(level >= 0 && level <= 4 ? level_size[level] : size_x);
}

void t_block_mover::scale_to(double new_size) {
    const double s_old = size_x;
    size_x = new_size;
    size_y = size_x;
    const double r = size_x / s_old;
    pos_x = cen_x - r * (cen_x - pos_x);
    pos_y = cen_y - r * (cen_y - pos_y);
}

void t_block_mover::zoom_about(double x, double y, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const double s_old = size_x;
    const double lowest = std::min(min_size, s_old);
    const double highest = std::max(level_size[level_qtr_hr], s_old);
    size_x = std::clamp(s_old * factor, lowest, highest);
    size_y = size_x;
    const double r = size_x / s_old;
    pos_x = x - r * (x - pos_x);
    pos_y = y - r * (y - pos_y);
}

bool view_is_usable(double pos_x, double pos_y, double size_x, double size_y) {
    return std::isfinite(pos_x) && std::isfinite(pos_y) && std::isfinite(size_x) &&
           std::isfinite(size_y) && size_x > 0 && size_y > 0;
}
