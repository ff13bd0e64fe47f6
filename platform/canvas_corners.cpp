#include "platform/canvas.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/canvas_pixels.h"

namespace platform {

namespace {

// Enough for every pen and brush of a repaint's rounded shapes.
constexpr std::size_t max_corner_sets = 16;

}  // namespace

// Copies the opaque pixels of part of a corner set whose pixels are all either opaque or clear.
void t_canvas::blit_corner(int x, int y, const t_corner_set& c, int sx, int sy, int sw, int sh) {
    if (sw <= 0 || sh <= 0) return;
    if (!direct_) {
        painter_.drawImage(QPoint(x, y), c.image, QRect(sx, sy, sw, sh));
        return;
    }
    // The target rows and columns that lie on the surface.
    const int top = std::max(y, pixels_rect_.top());
    const int bottom = std::min(y + sh, pixels_rect_.top() + pixels_rect_.height());
    const int left = std::max(x, pixels_rect_.left());
    const int right = std::min(x + sw, pixels_rect_.left() + pixels_rect_.width());
    if (top >= bottom || left >= right) return;
    // A whole quadrant's width that lies on the surface: its runs need no cutting.
    if (sw == c.extent_x && (sx == 0 || sx == c.extent_x) && left == x && right == x + sw &&
        (sy < c.extent_y) == (sy + sh <= c.extent_y)) {
        const int q = (sx == 0 ? 0 : 1) + (sy < c.extent_y ? 0 : 2);
        const int r0 = sy % c.extent_y + (top - y);
        std::uint32_t* row = row_at(top) + x;
        const std::ptrdiff_t step = bytes_per_line_ / 4;
        for (int r = r0; r < r0 + (bottom - top); ++r, row += step) {
            const std::size_t at = static_cast<std::size_t>(q * c.extent_y + r);
            const int end = c.quadrant_row_start[at + 1];
            for (int i = c.quadrant_row_start[at]; i < end; ++i) {
                const t_corner_set::t_quadrant_run& run = c.quadrant_runs[static_cast<std::size_t>(i)];
                if (run.n == 1)
                    row[run.x] = run.value;
                else
                    fill_short(row + run.x, run.n, run.value);
            }
        }
        return;
    }
    // The outermost column of a quadrant.
    if (sw == 1 && (sx == 0 || sx == 2 * c.extent_x - 1) && left == x &&
        (sy < c.extent_y) == (sy + sh <= c.extent_y)) {
        const int q = (sx == 0 ? 0 : 1) + (sy < c.extent_y ? 0 : 2);
        const int r0 = sy % c.extent_y + (top - y);
        std::uint32_t* row = row_at(top) + x;
        const std::ptrdiff_t step = bytes_per_line_ / 4;
        const std::uint32_t* outer = c.outer.data() + q * c.extent_y;
        for (int r = r0; r < r0 + (bottom - top); ++r, row += step)
            if (outer[r] != 0) *row = outer[r];
        return;
    }
    // Columns of the corner picture that land on [left, right).
    const int from = sx + left - x, to = sx + right - x;
    for (int ty = top; ty < bottom; ++ty) {
        std::uint32_t* row = row_at(ty) + x - sx;
        for (const t_corner_set::t_run& run : c.rows[static_cast<std::size_t>(sy + ty - y)]) {
            const int a = std::max(run.x0, from), e = std::min(run.x1, to);
            for (int i = a; i < e; ++i) row[i] = run.value;
        }
    }
}

// Filled paths light the pixels whose centres lie inside, so a path along the box's edges
// covers exactly its columns l..r-1 and rows t..b-1.
void t_canvas::round_rect_by_path(const QRect& box, int ellipse_w, int ellipse_h) {
    const int w = pen_width_;
    const double rx = std::max(0, ellipse_w) / 2.0, ry = std::max(0, ellipse_h) / 2.0;
    QPainterPath outer;
    outer.addRoundedRect(QRectF(box), rx, ry);
    QPainterPath inner;
    if (box.width() > 2 * w && box.height() > 2 * w)
        inner.addRoundedRect(QRectF(box.adjusted(w, w, -w, -w)), std::max(0.0, rx - w),
                             std::max(0.0, ry - w));
    fill_outlined(outer, inner);
}

// The four corners of a rounded rectangle, as the path drawing paints them for one pen,
// brush and corner size: the quadrants of a small box drawn once. Outside the corners a
// rounded rectangle is straight, so the corners and a few rectangles give the same pixels as
// the path at a fraction of its cost. Pixels the path leaves alone are transparent.
const t_canvas::t_corner_set& t_canvas::corners(int ellipse_w, int ellipse_h) {
    // Shared by every canvas of the thread, so a repaint finds the corners of the last one.
    thread_local std::vector<t_corner_set> sets;
    for (const t_corner_set& c : sets) {
        if (c.pen_colour == pen_colour_ && c.pen_width == pen_width_ &&
            c.brush_solid == brush_solid_ && (!brush_solid_ || c.brush_colour == brush_colour_) &&
            c.ellipse_w == ellipse_w && c.ellipse_h == ellipse_h)
            return c;
    }
    if (sets.size() >= max_corner_sets) sets.erase(sets.begin());
    t_corner_set c;
    c.pen_colour = pen_colour_;
    c.pen_width = pen_width_;
    c.brush_solid = brush_solid_;
    c.brush_colour = brush_colour_;
    c.ellipse_w = ellipse_w;
    c.ellipse_h = ellipse_h;
    // One straight column and row beyond the arcs keeps every curved pixel in its quadrant.
    c.extent_x = corner_extent(ellipse_w);
    c.extent_y = corner_extent(ellipse_h);
    c.image = QImage(2 * c.extent_x, 2 * c.extent_y, QImage::Format_ARGB32_Premultiplied);
    c.image.fill(Qt::transparent);
    {
        QPainter p(&c.image);
        t_canvas drawer(p);
        drawer.set_pen_colour(pen_colour_);
        drawer.set_pen_width(pen_width_);
        drawer.set_brush_colour(brush_colour_);
        drawer.set_brush_solid(brush_solid_);
        drawer.round_rect_by_path(c.image.rect(), ellipse_w, ellipse_h);
    }
    // Without antialiasing every pixel is either painted or left clear; the painted ones are
    // kept as runs of one colour.
    c.rows.resize(static_cast<std::size_t>(c.image.height()));
    for (int y = 0; y < c.image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(c.image.constScanLine(y));
        for (int x = 0; x < c.image.width();) {
            const int a = qAlpha(row[x]);
            if (a != 0 && a != 255) c.opaque_or_clear = false;
            if (a != 255) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < c.image.width() && row[end] == row[x]) ++end;
            c.rows[static_cast<std::size_t>(y)].push_back({x, end, row[x]});
            x = end;
        }
    }
    for (int q = 0; q < 4; ++q) {
        const int qx = q % 2 * c.extent_x, qy = q / 2 * c.extent_y;
        for (int r = 0; r < c.extent_y; ++r) {
            c.quadrant_row_start.push_back(static_cast<int>(c.quadrant_runs.size()));
            for (const t_corner_set::t_run& run : c.rows[static_cast<std::size_t>(qy + r)]) {
                const int a = std::max(run.x0, qx), e = std::min(run.x1, qx + c.extent_x);
                if (a < e) c.quadrant_runs.push_back({a - qx, e - a, run.value});
            }
        }
    }
    c.quadrant_row_start.push_back(static_cast<int>(c.quadrant_runs.size()));
    for (int q = 0; q < 4; ++q) {
        const int ox = q % 2 == 0 ? 0 : 2 * c.extent_x - 1, qy = q / 2 * c.extent_y;
        for (int r = 0; r < c.extent_y; ++r) {
            const QRgb p = reinterpret_cast<const QRgb*>(c.image.constScanLine(qy + r))[ox];
            c.outer.push_back(qAlpha(p) == 255 ? p : 0);
        }
    }
    sets.push_back(std::move(c));
    return sets.back();
}

void t_canvas::fill_uncovered(const QRect& area, t_colour colour, const t_cover_grid* cover) {
    if (area.isEmpty()) return;
    const int left = area.left(), right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    if (cover == nullptr || cover->cells == 0) {
        fill(left, area.top(), right, bottom, colour);
        return;
    }
    // One band of rows [top, end) in which each painted cell hides the columns that inset
    // leaves of it.
    auto band = [&](int top, int end, int row, int inset) {
        top = std::max(top, area.top());
        end = std::min(end, bottom);
        if (top >= end) return;
        int x = left;
        for (int c = 0; c < cover->cols && row >= 0; ++c) {
            if ((cover->cells >> (row * cover->cols + c) & 1) == 0) continue;
            const int hole_l = cover->col_left[c] + inset;
            const int hole_r = cover->col_right[c] - inset;
            if (hole_l >= hole_r) continue;
            if (hole_l > x) fill(x, top, std::min(hole_l, right), end, colour);
            x = std::max(x, hole_r);
            if (x >= right) return;
        }
        if (x < right) fill(x, top, right, end, colour);
    };
    int y = area.top();
    for (int r = 0; r < cover->rows && y < bottom; ++r) {
        const int top = cover->row_top[r], end = cover->row_bottom[r];
        band(y, top, -1, 0);
        band(top, top + cover->corner_y, r, cover->corner_x);
        band(top + cover->corner_y, end - cover->corner_y, r, 0);
        band(end - cover->corner_y, end, r, cover->corner_x);
        y = std::max(y, end);
    }
    band(y, bottom, -1, 0);
}

void t_canvas::round_rect(int l, int t, int r, int b, int ellipse_w, int ellipse_h,
                          const t_cover_grid* cover, int hidden_top, int inner_hidden_from) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    begin_draw();
    const int w = pen_width_;
    const int ex = corner_extent(ellipse_w);
    const int ey = corner_extent(ellipse_h);
    if (!pixel_surface_ || box.width() < 2 * ex || box.height() < 2 * ey ||
        box.width() <= 2 * w || box.height() <= 2 * w) {
        round_rect_by_path(box, ellipse_w, ellipse_h);
        return;
    }
    const t_corner_set& c = corners(ellipse_w, ellipse_h);
    const int L = box.left(), T = box.top(), W = box.width(), H = box.height();
    const int R = L + W, B = T + H;
    // The rows another shape of this outline paints over next; its top corners are this one's.
    const bool top_hidden = hidden_top >= ey && c.opaque_or_clear;
    const int top = top_hidden ? T + std::min(hidden_top, H) : T;
    if (top >= B) return;
    // Below this row only the outermost columns are painted.
    const int inner_end =
        w == 1 && c.opaque_or_clear && inner_hidden_from >= T + ey ? std::min(inner_hidden_from, B) : B;
    // Where a part that starts at row y0 and ends before y1 starts once the hidden rows are
    // left out, and where it ends once the hidden inside is.
    const auto rows_from = [&](int y0, int y1) { return std::min(std::max(y0, top), y1); };
    const auto rows_to = [&](int y1) { return std::min(y1, inner_end); };
    if (brush_solid_) {
        const int mid_top = rows_from(T + w, B - w), side_top = rows_from(T + ey, B - ey);
        fill_uncovered(QRect(L + ex, mid_top, W - 2 * ex, rows_to(B - w) - mid_top), brush_colour_,
                       cover);
        fill_uncovered(QRect(L + w, side_top, ex - w, rows_to(B - ey) - side_top), brush_colour_,
                       cover);
        fill_uncovered(QRect(R - ex, side_top, ex - w, rows_to(B - ey) - side_top), brush_colour_,
                       cover);
    }
    const int side_top = rows_from(T + ey, B - ey);
    if (!top_hidden) fill(L + ex, T, R - ex, T + w, pen_colour_);
    fill(L + ex, B - w, R - ex, rows_to(B), pen_colour_);
    fill(L, side_top, L + w, B - ey, pen_colour_);
    fill(R - w, side_top, R, B - ey, pen_colour_);
    if (!c.opaque_or_clear) {
        painter_.drawImage(QPoint(L, T), c.image, QRect(0, 0, ex, ey));
        painter_.drawImage(QPoint(R - ex, T), c.image, QRect(ex, 0, ex, ey));
        painter_.drawImage(QPoint(L, B - ey), c.image, QRect(0, ey, ex, ey));
        painter_.drawImage(QPoint(R - ex, B - ey), c.image, QRect(ex, ey, ex, ey));
        return;
    }
    if (!top_hidden) {
        blit_corner(L, T, c, 0, 0, ex, ey);
        blit_corner(R - ex, T, c, ex, 0, ex, ey);
    }
    // Bottom corners: only their rows below the hidden ones, and below the hidden inside
    // only their outermost columns.
    const int first = std::max(B - ey, top);
    const int split = std::max(first, std::min(inner_end, B));
    if (split > first) {
        blit_corner(L, first, c, 0, ey + first - (B - ey), ex, split - first);
        blit_corner(R - ex, first, c, ex, ey + first - (B - ey), ex, split - first);
    }
    if (B > split) {
        blit_corner(L, split, c, 0, ey + split - (B - ey), 1, B - split);
        blit_corner(R - 1, split, c, 2 * ex - 1, ey + split - (B - ey), 1, B - split);
    }
}

}  // namespace platform
