#include "model/view_glide.h"

#include <algorithm>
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

bool usable(const t_view& v) {
    return std::isfinite(v.pos_x) && std::isfinite(v.pos_y) && v.size_x > 0 && v.size_y > 0 &&
           std::isfinite(v.size_x) && std::isfinite(v.size_y);
}

// ln cosh x and ln sinh x (x > 0), finite far beyond where cosh and sinh overflow.
double ln_cosh(double x) {
    const double a = std::fabs(x);
    return a + std::log1p(std::exp(-2 * a)) - std::log(2.0);
}
double ln_sinh(double x) { return x + std::log(-std::expm1(-2 * x)) - std::log(2.0); }

// A pan shorter than this share of the screen counts as none: the path is then a pure zoom.
constexpr double least_pan = 1e-12;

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

double flight_ease(double t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    if (t < 0.5) return 4 * t * t * t;
    const double rest = 2 - 2 * t;
    return 1 - rest * rest * rest / 2;
}

t_view_glide::t_flight t_view_glide::path_between(const t_view& from, const t_view& to,
                                                   const t_flight_area& area) {
    t_flight p;
    p.area = area;
    p.aspect0 = from.size_x / from.size_y;
    p.aspect1 = to.size_x / to.size_y;
    p.aspect_mid = std::sqrt(p.aspect0) * std::sqrt(p.aspect1);
    const double root_mid = std::sqrt(p.aspect_mid);
    const auto world = [&](const t_view& v, double& x, double& y, double& w) {
        x = (area.centre_x - v.pos_x) / v.size_x * root_mid;
        y = (area.centre_y - v.pos_y) / v.size_y / root_mid;
        w = area.span / (std::sqrt(v.size_x) * std::sqrt(v.size_y));
    };
    double x1 = 0, y1 = 0;
    world(from, p.u0_x, p.u0_y, p.w0);
    world(to, x1, y1, p.w1);
    const double dx = x1 - p.u0_x, dy = y1 - p.u0_y;
    p.d = std::hypot(dx, dy);
    const double rho = flight_rho, rho2 = rho * rho;
    p.zoom_only = !(p.d > least_pan * std::max(p.w0, p.w1));
    if (!p.zoom_only) {
        p.dir_x = dx / p.d;
        p.dir_y = dy / p.d;
        const double zoom = (p.w1 - p.w0) * (p.w1 + p.w0);
        const double pan = rho2 * rho2 * p.d * p.d;
        const double b0 = (zoom + pan) / (2 * p.w0 * rho2 * p.d);
        const double b1 = (zoom - pan) / (2 * p.w1 * rho2 * p.d);
        p.r0 = -std::asinh(b0);
        p.length = (-std::asinh(b1) - p.r0) / rho;
        // So short a pan that its terms overflow is a pure zoom too.
        if (!std::isfinite(p.length)) p.zoom_only = true;
    }
    if (p.zoom_only) {
        p.dir_x = p.d > 0 ? dx / p.d : 0;
        p.dir_y = p.d > 0 ? dy / p.d : 0;
        p.length = std::fabs(std::log(p.w1 / p.w0)) / rho;
    }
    return p;
}

double flight_length(const t_view& from, const t_view& to, const t_flight_area& area) {
    if (!usable(from) || !usable(to) || !(area.span > 0)) return HUGE_VAL;
    if (from == to) return 0;
    const double length = t_view_glide::path_between(from, to, area).length;
    return std::isfinite(length) ? length : HUGE_VAL;
}

t_view_glide::t_view_glide(const t_view& from, const t_view& to) : start(from), target(to) {}

t_view_glide t_view_glide::flight(const t_view& from, const t_view& to,
                                  const t_flight_area& area) {
    t_view_glide g(from, to);
    const double length = flight_length(from, to, area);
    if (!(length > 0) || !std::isfinite(length)) return g;
    g.flight_ = path_between(from, to, area);
    g.flies_ = true;
    g.duration_ms_ =
        std::clamp(g.flight_.length * flight_ms_per_screen, flight_least_ms, flight_most_ms);
    return g;
}

t_view_glide t_view_glide::with_ends(const t_view& from, const t_view& to) const {
    return flies_ ? flight(from, to, flight_.area) : t_view_glide(from, to);
}

t_view t_view_glide::view_at(double fraction) const {
    if (!(fraction > 0)) return start;
    if (fraction >= 1) return target;
    if (flies_) return flight_at(flight_.length * flight_ease(fraction));
    const double e = glide_ease(fraction);
    t_view v{};
    axis_at(start.pos_x, start.size_x, target.pos_x, target.size_x, e, v.pos_x, v.size_x);
    axis_at(start.pos_y, start.size_y, target.pos_y, target.size_y, e, v.pos_y, v.size_y);
    return v;
}

t_view t_view_glide::flight_at(double s) const {
    const t_flight& f = flight_;
    const double rho = flight_rho;
    double w = 0, along = 0;
    if (f.zoom_only) {
        const double share = s / f.length;
        w = f.w0 * std::exp(std::log(f.w1 / f.w0) * share);
        along = f.d * share;
    } else {
        // u(s) = w0 / rho^2 (cosh r0 tanh(rho s + r0) - sinh r0), written as
        // w0 / rho^2 sinh(rho s) / cosh(rho s + r0), which keeps its digits where both tanh
        // terms lie near 1; w(s) = w0 cosh r0 / cosh(rho s + r0).
        const double rs = rho * s;
        w = f.w0 * std::exp(ln_cosh(f.r0) - ln_cosh(rs + f.r0));
        along = rs > 0 ? f.w0 / (rho * rho) * std::exp(ln_sinh(rs) - ln_cosh(rs + f.r0)) : 0;
    }
    const double share = s / f.length;
    const double aspect = f.aspect0 * std::pow(f.aspect1 / f.aspect0, share);
    const double size = f.area.span / w;
    const double root_mid = std::sqrt(f.aspect_mid), root = std::sqrt(aspect);
    t_view v{};
    v.size_x = size * root;
    v.size_y = size / root;
    v.pos_x = f.area.centre_x - (f.u0_x + f.dir_x * along) / root_mid * v.size_x;
    v.pos_y = f.area.centre_y - (f.u0_y + f.dir_y * along) * root_mid * v.size_y;
    return v;
}
