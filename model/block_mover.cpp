/*
 * Holds a view as the left, top, width and height of one large block plus a whole-number centre
 * point. A click or a new centre shifts only the position; zooming picks a width, copies it to the
 * height and rescales the block's distance from a point that stays fixed. Steps and jumps scale
 * about the stored centre, so that must be current before they run.
 */
#include "model/block_mover.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int32_t round_half_even(double v) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const double r = std::nearbyint(v);
    // Only NaN differs from itself. This test and the two range checks come before the cast, which
    // is undefined for values an int32 cannot hold.
    if (r != r) return 0;
    if (r <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (r >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

t_block_mover::t_block_mover(double left, double top, double width, double height,
                             double centre_x, double centre_y)
    : pos_x(left),
      pos_y(top),
      size_x(width),
      size_y(height),
      cen_x(round_half_even(centre_x)),
      cen_y(round_half_even(centre_y)) {}

void t_block_mover::set_centre(std::int32_t x, std::int32_t y) {
    // The old centre is saved first because the shift below is the difference of the two: a centre
    // going from 400 to 500 moves pos_x from 10 to 110.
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
    // Brings the clicked point to the centre: with pos_x 100, cen_x 400 and x 250, pos_x becomes
    // 250, and the content 150 into the block now lies at 400.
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
            // The first strictly larger stop wins, so 1000 goes to 4800; from 95000 up none is
            // found and the size stays.
            for (double stop : level_size) {
                if (stop > s) {
                    next = stop;
                    break;
                }
            }
        }
    } else {
        // Stands when no stop is smaller, as at 175, which steps out to 50.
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
    // A ratio of 1 would still round cen - 1 * (cen - pos) away from pos; a step or jump that
    // keeps the size leaves the picture exactly where it is.
    if (new_size == size_x) {
        size_y = size_x;
        return;
    }
    const double s_old = size_x;
    size_x = new_size;
    size_y = size_x;
    const double r = size_x / s_old;
    // Keeps the centre fixed: going from 500 to 4800 gives r = 9.6, so with cen_x 400 a pos_x of
    // 150 becomes 400 - 9.6 * 250 = -2000.
    pos_x = cen_x - r * (cen_x - pos_x);
    pos_y = cen_y - r * (cen_y - pos_y);
}

void t_block_mover::zoom_about(double x, double y, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const double s_old = size_x;
    // Widening the limits to include the present size keeps a width of 30 at 30 when zooming out,
    // instead of lifting it to 50.
    const double lowest = std::min(min_size, s_old);
    const double highest = std::max(level_size[level_qtr_hr], s_old);
    size_x = std::clamp(s_old * factor, lowest, highest);
    size_y = size_x;
    // Taken from the clamped width, not from factor: 80000 doubled stops at 95000, so r is 1.1875.
    const double r = size_x / s_old;
    pos_x = x - r * (x - pos_x);
    pos_y = y - r * (y - pos_y);
}

bool view_is_usable(double pos_x, double pos_y, double size_x, double size_y) {
    return std::isfinite(pos_x) && std::isfinite(pos_y) && std::isfinite(size_x) &&
           std::isfinite(size_y) && size_x > 0 && size_y > 0;
}

bool view_is_usable(double pos_x, double pos_y, double size_x, double size_y, double cen_x,
                    double cen_y) {
    const auto paintable = [](double px, double py, double sx, double sy) {
        return view_is_usable(px, py, sx, sy) && std::fabs(px) <= max_view_size &&
               std::fabs(py) <= max_view_size && sx <= max_view_size && sy <= max_view_size;
    };
    if (!paintable(pos_x, pos_y, size_x, size_y) || !std::isfinite(cen_x) || !std::isfinite(cen_y))
        return false;
    // The first zoom step either way must leave a view that can still be painted.
    for (const bool in : {true, false}) {
        // The trial runs on a fresh mover for each direction, so neither step starts from the
        // other's result.
        t_block_mover m(pos_x, pos_y, size_x, size_y, cen_x, cen_y);
        m.init_zoom(in);
        m.step_magnify();
        if (!paintable(m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y())) return false;
    }
    return true;
}

void t_block_mover::set_view(double pos_x_, double pos_y_, double size_x_, double size_y_,
                             std::int32_t cen_x_, std::int32_t cen_y_) {
    pos_x = pos_x_;
    pos_y = pos_y_;
    size_x = size_x_;
    size_y = size_y_;
    // Unlike set_centre, the position is not shifted here, since the one passed in already belongs
    // to the new centre.
    old_cen_x = cen_x;
    old_cen_y = cen_y;
    cen_x = cen_x_;
    cen_y = cen_y_;
}
