#pragma once

#include "model/block_key.h"

// The rules that turn input on the calendar area into moves of the view.

// The radius of the circle at the centre of the calendar area where a press zooms.
inline constexpr int zoom_circle_radius = 10;

// True when a press at (x, y) in an area width x height lies in the zoom circle: its distance
// from the centre (width div 2, height div 2), rounded half to even, is at most the radius.
bool in_zoom_circle(int x, int y, int width, int height);

// A point of the calendar area.
struct t_view_point {
    double x = 0;
    double y = 0;
};

// The directions a Shift+arrow key pans the view.
enum class t_pan { left, up, right, down };

// Where a pan clicks: a fifth of the area's width or height from the centre, towards the
// given side, so that the view moves by that much.
t_view_point pan_click(t_pan direction, int width, int height);

// One notch of a mouse wheel, in the units of its angle.
inline constexpr int wheel_notch = 120;
// How much one notch of the wheel scales the view.
inline constexpr double wheel_step_factor = 1.25;

// The scale of a turn of the wheel by angle_delta: wheel_step_factor a notch, a finer turn the
// matching power of it; positive turns (away from the user) zoom in.
double wheel_zoom_factor(int angle_delta);

// Where a sideways turn of the wheel by angle_delta clicks: a fifth of the area's width a notch
// from the centre, a positive turn (to the left) showing what lies to the left, as Shift+Left
// does; a turn of one notch gives exactly the point of that pan.
t_view_point wheel_pan_click(int angle_delta, int width, int height);
