/*
 * Plain arithmetic with no state kept between calls, turning a press, a pan or a wheel turn into a
 * yes or no, a click point or a scale.
 */
#include "model/view_rules.h"

#include <cmath>
#include <cstdlib>

#include "model/block_mover.h"

bool in_zoom_circle(int x, int y, int width, int height) {
    const long dx = std::labs(static_cast<long>(x) - width / 2);
    const long dy = std::labs(static_cast<long>(y) - height / 2);
    // Squared distances up to 110 pass, as 10.49 rounds to 10; 111 gives 10.54 and fails.
    const int d = round_half_even(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    return d <= zoom_circle_radius;
}

t_view_point pan_click(t_pan direction, int width, int height) {
    const double hw = width * 0.5;
    const double hh = height * 0.5;
    const double sw = width * 0.2;
    const double sh = height * 0.2;
    switch (direction) {
        case t_pan::left: return {hw - sw, hh};
        case t_pan::up: return {hw, hh - sh};
        case t_pan::right: return {hw + sw, hh};
        case t_pan::down: return {hw, hh + sh};
    }
    return {hw, hh};
}

// A half notch of 60 gives 1.25^0.5, about 1.118; -120 gives 0.8, undoing one notch in.
double wheel_zoom_factor(int angle_delta) {
    return std::pow(wheel_step_factor, static_cast<double>(angle_delta) / wheel_notch);
}

t_view_point wheel_pan_click(int angle_delta, int width, int height) {
    const double notches = static_cast<double>(angle_delta) / wheel_notch;
    return {width * 0.5 - width * 0.2 * notches, height * 0.5};
}
