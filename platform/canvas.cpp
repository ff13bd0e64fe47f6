#include "platform/canvas.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/canvas_pixels.h"

namespace platform {

QColor to_qcolor(t_colour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

t_colour from_qcolor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return static_cast<t_colour>(rgb.red()) | (static_cast<t_colour>(rgb.green()) << 8) |
           (static_cast<t_colour>(rgb.blue()) << 16);
}

int points_to_pixels(int points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

t_canvas::t_canvas(QPainter& painter) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    // A PDF, a printer or a recorded picture keeps shapes as shapes: copies of pixels would
    // show there as small pictures.
    QPaintEngine* engine = painter_.paintEngine();
    pixel_surface_ = engine != nullptr && engine->type() == QPaintEngine::Raster;
    // On a 32-bit image drawn without scaling, also the image behind a widget, solid fills,
    // opaque copies and texts write the pixels themselves. The painter may move the drawing
    // by whole pixels (a part of a larger picture painted on its own); its own clip, if it has
    // one, leaves it to QPainter.
    QPaintDevice* surface = engine != nullptr ? engine->paintDevice() : nullptr;
    if (surface == nullptr || surface->devType() != QInternal::Image) return;
    QImage* image = static_cast<QImage*>(surface);
    const QImage::Format f = image->format();
    // The device transformation holds the painter's own as well as the surface's offset.
    const QTransform device = painter_.deviceTransform();
    const QTransform& world = painter_.worldTransform();
    const auto whole_move = [](const QTransform& t) {
        return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
               t.dy() == std::floor(t.dy()) && std::abs(t.dx()) < 1e6 && std::abs(t.dy()) < 1e6;
    };
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
         f != QImage::Format_ARGB32_Premultiplied) ||
        !whole_move(device) || !whole_move(world) || painter_.opacity() != 1.0 ||
        painter_.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    QRect allowed = image->rect();
    const QRegion system_clip = engine->systemClip();
    if (!system_clip.isEmpty()) {
        if (system_clip.rectCount() != 1) return;
        allowed &= system_clip.boundingRect();
    }
    if (allowed.isEmpty()) return;
    world_dx_ = world.dx();
    world_dy_ = world.dy();
    const int origin_x = static_cast<int>(device.dx());
    const int origin_y = static_cast<int>(device.dy());
    pixels_ = image->bits() + std::ptrdiff_t{allowed.top()} * image->bytesPerLine() +
              std::ptrdiff_t{allowed.left()} * 4;
    bytes_per_line_ = image->bytesPerLine();
    pixels_rect_ = allowed.translated(-origin_x, -origin_y);
}

// A clip or another transformation set on the painter since leaves the drawing to QPainter.
void t_canvas::begin_draw() {
    if (pixels_ == nullptr) {
        direct_ = false;
        return;
    }
    const QTransform& world = painter_.worldTransform();
    direct_ = !painter_.hasClipping() && world.type() <= QTransform::TxTranslate &&
              world.dx() == world_dx_ && world.dy() == world_dy_;
}

void t_canvas::fill(int l, int t, int r, int b, t_colour colour) {
    if (!direct_) {
        if (r > l && b > t) painter_.fillRect(QRect(l, t, r - l, b - t), to_qcolor(colour));
        return;
    }
    fill_value(l, t, r, b, pixel_of(colour));
}

void t_canvas::fill_value(int l, int t, int r, int b, std::uint32_t value) {
    l = std::max(l, pixels_rect_.left());
    t = std::max(t, pixels_rect_.top());
    r = std::min(r, pixels_rect_.left() + pixels_rect_.width());
    b = std::min(b, pixels_rect_.top() + pixels_rect_.height());
    if (l >= r || t >= b) return;
    const int n = r - l;
    std::uint32_t* row = row_at(t) + l;
    const std::ptrdiff_t step = bytes_per_line_ / 4;
    if (n == 1) {
        for (int y = t; y < b; ++y, row += step) *row = value;
        return;
    }
    if (n < streamed) {
        for (int y = t; y < b; ++y, row += step) fill_short(row, n, value);
        return;
    }
    for (int y = t; y < b; ++y, row += step) fill_row(row, n, value);
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void t_canvas::set_pen_colour(t_colour c) { pen_colour_ = c; }

// A pen narrower than one pixel still draws one pixel wide.
void t_canvas::set_pen_width(int w) { pen_width_ = std::max(1, w); }

void t_canvas::set_brush_colour(t_colour c) { brush_colour_ = c; }

void t_canvas::set_brush_solid(bool solid) { brush_solid_ = solid; }

// Horizontal and vertical lines become one filled rectangle; slanted lines are walked pixel
// by pixel and painted as runs, so that a pen of any width covers a square at each pixel.
void t_canvas::stroke_segment(int x1, int y1, int x2, int y2, t_colour colour) {
    if (x1 == x2 && y1 == y2) return;
    const int w = pen_width_;
    const int off = (w - 1) / 2;
    auto run = [&](int ax, int ay, int bx, int by) {
        const int l = std::min(ax, bx), r = std::max(ax, bx);
        const int t = std::min(ay, by), b = std::max(ay, by);
        fill(l - off, t - off, r - off + w, b - off + w, colour);
    };
    if (y1 == y2) {
        run(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y1);
        return;
    }
    if (x1 == x2) {
        run(x1, y1, x1, y2 > y1 ? y2 - 1 : y2 + 1);
        return;
    }
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    int err = (x_major ? dx : dy) / 2;
    int x = x1, y = y1;
    int run_x = x, run_y = y;
    const int steps = x_major ? dx : dy;
    for (int i = 0; i < steps; ++i) {
        // The pixel (x, y) belongs to the current run; find the next one.
        int nx = x, ny = y;
        if (x_major) {
            nx += sx;
            err -= dy;
            if (err < 0) {
                ny += sy;
                err += dx;
            }
        } else {
            ny += sy;
            err -= dx;
            if (err < 0) {
                nx += sx;
                err += dy;
            }
        }
        const bool continues = i + 1 < steps && (x_major ? ny == y : nx == x);
        if (!continues) {
            run(run_x, run_y, x, y);
            run_x = nx;
            run_y = ny;
        }
        x = nx;
        y = ny;
    }
}

void t_canvas::line(int x1, int y1, int x2, int y2) {
    begin_draw();
    stroke_segment(x1, y1, x2, y2, pen_colour_);
}

// Each segment leaves its end point to the next one, so the last point is not drawn.
void t_canvas::polyline(const std::vector<t_point>& points) {
    begin_draw();
    for (std::size_t i = 1; i < points.size(); ++i)
        stroke_segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen_colour_);
}

// The inside follows the alternate (odd-even) rule; the outline closes the polygon and,
// since every vertex starts an edge, covers all vertices.
void t_canvas::polygon(const std::vector<t_point>& points) {
    if (points.empty()) return;
    begin_draw();
    if (brush_solid_ && points.size() >= 3) {
        QPolygon poly;
        poly.reserve(static_cast<int>(points.size()));
        for (const auto& p : points) poly << QPoint(p.x, p.y);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(to_qcolor(brush_colour_));
        painter_.drawPolygon(poly, Qt::OddEvenFill);
    }
    if (points.size() == 1) {
        fill(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1, pen_colour_);
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const t_point& a = points[i];
        const t_point& b = points[(i + 1) % points.size()];
        stroke_segment(a.x, a.y, b.x, b.y, pen_colour_);
    }
}

// The pen lies on the innermost pen-width pixels of the box; the brush fills the rest.
void t_canvas::rectangle(int l, int t, int r, int b) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    begin_draw();
    const int w = pen_width_;
    const int L = box.left(), T = box.top(), R = L + box.width(), B = T + box.height();
    if (box.width() <= 2 * w || box.height() <= 2 * w) {
        fill(L, T, R, B, pen_colour_);
        return;
    }
    if (brush_solid_) fill(L + w, T + w, R - w, B - w, brush_colour_);
    fill(L, T, R, T + w, pen_colour_);
    fill(L, B - w, R, B, pen_colour_);
    fill(L, T + w, L + w, B - w, pen_colour_);
    fill(R - w, T + w, R, B - w, pen_colour_);
}

void t_canvas::fill_outlined(const QPainterPath& outer, const QPainterPath& inner) {
    painter_.setPen(Qt::NoPen);
    if (inner.isEmpty()) {
        painter_.fillPath(outer, pen_qcolor());
        return;
    }
    if (brush_solid_) painter_.fillPath(inner, to_qcolor(brush_colour_));
    QPainterPath ring = outer;
    ring.addPath(inner);
    ring.setFillRule(Qt::OddEvenFill);
    painter_.fillPath(ring, pen_qcolor());
}

void t_canvas::ellipse(int l, int t, int r, int b) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    begin_draw();
    const int w = pen_width_;
    QPainterPath outer;
    outer.addEllipse(QRectF(box));
    QPainterPath inner;
    if (box.width() > 2 * w && box.height() > 2 * w)
        inner.addEllipse(QRectF(box.adjusted(w, w, -w, -w)));
    fill_outlined(outer, inner);
}

void t_canvas::set_pixel(int x, int y, t_colour c) {
    begin_draw();
    fill(x, y, x + 1, y + 1, c);
}

}  // namespace platform
