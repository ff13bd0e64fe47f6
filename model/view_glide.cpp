#include "model/view_glide.h"

#include <cmath>

namespace {

// One axis of a frame: the size after the share e of the way and the position that keeps the
// fixed point in place. With r the ratio of the sizes, the point that both views leave in place
// is (p0 r - p1) / (r - 1) and the frame's position is p0 + (p1 - p0) (r^e - 1) / (r - 1); the
// second form stays exact as r nears 1 and becomes the straight slide p0 + (p1 - p0) e at r = 1.
void axis_at(double p0, double s0, double p1, double s1, double e, double& p, double& s) {
    if (s0 > 0 && s1 > 0 && std::isfinite(s0) && std::isfinite(s1) && s0 != s1) {
        const double log_ratio = std::log(s1 / s0);
        const double grown = std::expm1(e * log_ratio);
        s = s0 + s0 * grown;
        p = p0 + (p1 - p0) * (grown / std::expm1(log_ratio));
    } else {
        s = s0 + (s1 - s0) * e;
        p = p0 + (p1 - p0) * e;
    }
}

}  // namespace

bool operator==(const t_view& a, const t_view& b) {
    return a.pos_x == b.pos_x && a.pos_y == b.pos_y && a.size_x == b.size_x &&
           a.size_y == b.size_y;
}

bool operator!=(const t_view& a, const t_view& b) { return !(a == b); }

double glide_ease(double t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const double rest = 1 - t;
    return 1 - rest * rest * rest;
}

t_view_glide::t_view_glide(const t_view& from, const t_view& to) : start(from), target(to) {}

t_view t_view_glide::view_at(double fraction) const {
    if (!(fraction > 0)) return start;
    if (fraction >= 1) return target;
    const double e = glide_ease(fraction);
    t_view v{};
    axis_at(start.pos_x, start.size_x, target.pos_x, target.size_x, e, v.pos_x, v.size_x);
    axis_at(start.pos_y, start.size_y, target.pos_y, target.size_y, e, v.pos_y, v.size_y);
    return v;
}
