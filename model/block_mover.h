#pragma once

#include <cstdint>

#include "model/block_key.h"

// The size of the top-level block that belongs to each level, indexed by t_level.
inline constexpr double level_size[5] = {175, 500, 4800, 26600, 95000};
// The smallest size of the zoom ladder.
inline constexpr double min_size = 50;

// The largest size, and distance from the origin, of a view that can be painted: beyond it
// the cell geometry overflows double precision.
inline constexpr double max_view_size = 1e300;

// Rounds to the nearest integer, halves to the even one; values beyond the range of 32 bits
// give its nearest end, and a value that is not a number gives 0.
std::int32_t round_half_even(double v);

// Where the top-level block lies in the calendar area and how large it is.
class t_block_mover {
public:
    t_block_mover(double pos_x, double pos_y, double size_x, double size_y, double cen_x,
                  double cen_y);

    void set_centre(std::int32_t x, std::int32_t y);
    void click(double x, double y);
    void init_zoom(bool zoom_in);
    void step_magnify();
    void jump_magnify(int level);

    double get_pos_x() const { return pos_x; }
    double get_pos_y() const { return pos_y; }
    double get_size_x() const { return size_x; }
    double get_size_y() const { return size_y; }
    double get_cen_x() const { return cen_x; }
    double get_cen_y() const { return cen_y; }
    bool zooming_in() const { return zoom_in; }

private:
    void scale_to(double new_size);

    double pos_x;
    double pos_y;
    double size_x;
    double size_y;
    std::int32_t old_cen_x = 0;
    std::int32_t old_cen_y = 0;
    std::int32_t cen_x;
    std::int32_t cen_y;
    bool zoom_in = false;

public:
    // Takes a whole view at once, as "go to" and a jump to a match make it: the position and
    // size of the top-level block and the centre of the calendar area the view was made for.
    // The zoom direction is kept.
    void set_view(double pos_x, double pos_y, double size_x, double size_y, std::int32_t cen_x,
                  std::int32_t cen_y);

    // Scales the view by factor about the point (x, y) of the calendar area, so that the content
    // under that point stays there; factors above 1 zoom in. The new width is kept within the
    // ladder's range, min_size to the quarter-hour size, and a size already outside that range
    // never moves further out; the height becomes the width, and the one ratio of the widths
    // places both axes. A factor that is not a positive finite number changes nothing.
    void zoom_about(double x, double y, double factor);
};

// True when a stored view can be shown: finite positions and positive finite sizes.
bool view_is_usable(double pos_x, double pos_y, double size_x, double size_y);

// True when a stored view can be shown and zoomed: usable as above, its sizes and positions
// within max_view_size, its centre finite, and the first zoom step in or out from it, about
// that centre, leaves such a view (from a tiny size it flings the position out of range).
bool view_is_usable(double pos_x, double pos_y, double size_x, double size_y, double cen_x,
                    double cen_y);
