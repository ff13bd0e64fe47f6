#include "app/window/window_placement.h"

#include <algorithm>

namespace {

// The overlap of [a, a + a_len) and [b, b + b_len), computed wide so that no stored value
// overflows.
long long overlap(long long a, long long a_len, long long b, long long b_len) {
    return std::max(0LL, std::min(a + a_len, b + b_len) - std::max(a, b));
}

// Moves [pos, pos + len) inside [lo, lo + room) as far as it fits, keeping its start visible.
long long fit_span(long long pos, long long len, long long lo, long long room) {
    return std::max(lo, std::min(pos, lo + room - len));
}

}  // namespace

QRect fit_window_placement(int x, int y, int width, int height, const std::vector<QRect>& areas,
                           const QSize& minimum) {
    long long w = std::max<long long>(width, minimum.width());
    long long h = std::max<long long>(height, minimum.height());
    if (areas.empty()) return QRect(x, y, static_cast<int>(w), static_cast<int>(h));

    const QRect* area = &areas.front();
    long long best = 0;
    for (const QRect& a : areas) {
        const long long shared =
            overlap(x, w, a.x(), a.width()) * overlap(y, h, a.y(), a.height());
        if (shared > best) {
            best = shared;
            area = &a;
        }
    }
    // The minimum size holds even on a screen smaller than it.
    w = std::max<long long>(std::min<long long>(w, area->width()), minimum.width());
    h = std::max<long long>(std::min<long long>(h, area->height()), minimum.height());
    const long long left = fit_span(x, w, area->x(), area->width());
    const long long top = fit_span(y, h, area->y(), area->height());
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w),
                 static_cast<int>(h));
}
