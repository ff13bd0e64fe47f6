#include "platform/canvas.h"

#include <QPaintEngine>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/canvas_pixels.h"
#include "platform/text_shapes.h"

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

// The text is drawn once onto a clear image with room around it; without antialiasing each
// pixel is painted or left alone, whatever the colour, so the painted pixels can be replayed
// in any colour at any whole-pixel position.
bool t_canvas::make_runs(t_text_entry& e) {
    constexpr int max_pixel_size = 128;
    constexpr int max_width = 4096;
    const int margin = font_->pixel_size + 4;
    const int w = e.advance + 2 * margin;
    const int h = font_->metrics.height() + 2 * margin;
    if (font_->pixel_size > max_pixel_size || w > max_width) return false;
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(Qt::black);
        p.setFont(font_->font);
        p.setLayoutDirection(painter_.layoutDirection());
        p.drawText(margin, margin + font_->metrics.ascent(), e.text);
    }
    const int origin_y = margin + font_->metrics.ascent();
    // The box of the painted pixels; pixels at the border may have been cut off, and such a
    // text is drawn by QPainter.
    int top = h, bottom = 0, left = w, right = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(row[x]);
            if (a == 0) continue;
            if (a != 255 || y == 0 || y == h - 1 || x == 0 || x == w - 1) return false;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    }
    if (top >= bottom) return true;
    e.runs_top = top - origin_y;
    e.runs_bottom = bottom - origin_y;
    e.runs_left = left - margin;
    e.runs_right = right - margin;
    e.mask_stride = (right - left + 3) / 4 * 4;
    e.mask.assign(static_cast<std::size_t>(e.mask_stride) * static_cast<std::size_t>(bottom - top), 0);
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        std::uint32_t* out = e.mask.data() + std::ptrdiff_t{y - top} * e.mask_stride;
        for (int x = left; x < right; ++x)
            if (qAlpha(row[x]) != 0) out[x - left] = 0xFFFFFFFFu;
    }
    return true;
}

void t_canvas::draw_text_at(int x, int baseline, const std::string& text, const QRect* clip) {
    t_text_entry* e = shaped(text);
    if (e != nullptr && direct_) {
        if (e->runs_state == 0) e->runs_state = make_runs(*e) ? 1 : -1;
        if (e->runs_state == 1) {
            QRect area = pixels_rect_;
            if (clip != nullptr) area &= *clip;
            const int top = std::max(area.top(), baseline + e->runs_top);
            const int bottom = std::min(area.top() + area.height(), baseline + e->runs_bottom);
            if (top >= bottom) return;
            const int left = area.left(), right = area.left() + area.width();
            const std::uint32_t value = pixel_of(font_colour_);
            // The columns of the text's mask that show; its pixels outside the text are clear
            // and keep what lies under them.
            const int box_left = x + e->runs_left;
            const int c0 = std::max(left, box_left);
            const int c1 = std::min(right, box_left + e->mask_stride);
            if (c0 >= c1) return;
            const int n = c1 - c0;
            const std::ptrdiff_t step = bytes_per_line_ / 4;
            std::uint32_t* row = row_at(top) + c0;
            const std::uint32_t* mask = e->mask.data() +
                                        std::ptrdiff_t{top - (baseline + e->runs_top)} * e->mask_stride +
                                        (c0 - box_left);
            for (int y = top; y < bottom; ++y, row += step, mask += e->mask_stride) {
                int i = 0;
#if defined(__SSE2__)
                const __m128i v = _mm_set1_epi32(static_cast<int>(value));
                for (; i + 4 <= n; i += 4) {
                    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
                    __m128i* p = reinterpret_cast<__m128i*>(row + i);
                    const __m128i d = _mm_loadu_si128(p);
                    _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(m, d), _mm_and_si128(m, v)));
                }
#endif
                for (; i < n; ++i)
                    if (mask[i] != 0) row[i] = value;
            }
            return;
        }
    }
    // QPainter draws the rest, clipped by the painter.
    const bool clipped = clip != nullptr;
    const bool had_clip = painter_.hasClipping();
    if (clipped) {
        if (had_clip) {
            painter_.save();
            painter_.setClipRect(*clip, Qt::IntersectClip);
        } else {
            painter_.setClipRect(*clip, Qt::ReplaceClip);
        }
    }
    painter_.setPen(to_qcolor(font_colour_));
    painter_.setFont(font_->font);
    const QString s = e != nullptr ? e->text : QString::fromStdString(text);
    if (!draw_shown_part(x, baseline, s, clip, false)) painter_.drawText(x, baseline, s);
    if (clipped) {
        // Without a clip of its own the painter needs no saved state: the clip is undone.
        if (had_clip) {
            painter_.restore();
        } else {
            painter_.setClipping(false);
        }
    }
}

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

void t_canvas::text_out(int x, int y, const std::string& text) {
    begin_draw();
    const t_font_entry& f = current_font();
    if (brush_solid_) fill(x, y, x + text_width(text), y + f.metrics.height(), brush_colour_);
    if (text.empty()) return;
    draw_text_at(x, y + f.metrics.ascent(), text);
}

void t_canvas::text_rect(int l, int t, int r, int b, int x, int y, std::string_view text) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    begin_draw();
    if (brush_solid_)
        fill(box.left(), box.top(), box.left() + box.width(), box.top() + box.height(),
             brush_colour_);
    if (text.empty()) return;
    const t_font_entry& f = current_font();
    // What can show ends at the rectangle's right edge or the surface's, whichever is nearer.
    std::int64_t right = std::int64_t{box.left()} + box.width();
    if (pixels_ != nullptr) {
        right = std::min<std::int64_t>(right, std::int64_t{pixels_rect_.left()} + pixels_rect_.width());
    } else if (const QPaintDevice* d = painter_.device()) {
        const QRect device = painter_.worldTransform().inverted().mapRect(QRect(0, 0, d->width(), d->height()));
        right = std::min<std::int64_t>(right, std::int64_t{device.left()} + device.width());
    }
    const std::string part(shown_part(text, right - x));
    draw_text_at(x, y + f.metrics.ascent(), part, &box);
}

void t_canvas::message_rect(int l, int t, int r, int b, int x, int right_x, int y,
                            std::string_view mark, std::string_view text) {
    if (!reads_right_to_left(text)) {
        if (mark.empty()) {
            text_rect(l, t, r, b, x, y, text);
        } else {
            // One line, so that the mark and the text are laid out as they always were.
            const std::string marked = std::string(mark) + " " + std::string(text);
            text_rect(l, t, r, b, x, y, marked);
        }
        return;
    }
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    begin_draw();
    if (brush_solid_)
        fill(box.left(), box.top(), box.left() + box.width(), box.top() + box.height(),
             brush_colour_);
    const int baseline = y + current_font().metrics.ascent();
    // The mark reads as it is written, as a left-to-right word at the right end, and the text
    // ends a blank to its left.
    int end = right_x;
    if (!mark.empty()) {
        const std::string m(mark);
        draw_text_at(end - text_width(m), baseline, m, &box);
        end -= text_width(m + " ");
    }
    // What can show begins at the rectangle's left edge or the surface's, whichever is nearer.
    std::int64_t left = box.left();
    if (pixels_ != nullptr) {
        left = std::max<std::int64_t>(left, pixels_rect_.left());
    } else if (const QPaintDevice* d = painter_.device()) {
        const QRect device = painter_.worldTransform().inverted().mapRect(QRect(0, 0, d->width(), d->height()));
        left = std::max<std::int64_t>(left, device.left());
    }
    const std::string part(shown_start(text, end - left));
    draw_right_to_left(end, baseline, part, box);
}

void t_canvas::draw_right_to_left(int end, int baseline, const std::string& text, const QRect& clip) {
    // Placed by its exact width, which need not be whole pixels: the glyphs then lie where those
    // of the whole text lie, counted from its end, whatever part of it is laid out.
    const QString s = QString::fromStdString(text);
    const qreal width = QFontMetricsF(current_font().metrics).horizontalAdvance(s);
    painter_.save();
    painter_.setClipRect(clip, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter_.setPen(to_qcolor(font_colour_));
    painter_.setFont(font_->font);
    painter_.setLayoutDirection(Qt::RightToLeft);
    if (!draw_shown_part(end - width, baseline, s, &clip, true))
        painter_.drawText(QPointF(end - width, baseline), s);
    painter_.restore();
}

bool t_canvas::draw_shown_part(qreal x, int baseline, const QString& text, const QRect* clip,
                               bool right_to_left) {
    if (pixel_surface_ || text.isEmpty()) return false;
    const bool as_shapes = text_layer_ != nullptr && pdf_text_needs_layer(text);
    const bool clipped = clip != nullptr || painter_.hasClipping();
    QRectF visible;
    if (clipped) {
        visible = clip != nullptr ? QRectF(*clip) : painter_.clipBoundingRect();
        if (clip != nullptr && painter_.hasClipping()) visible &= painter_.clipBoundingRect();
    }
    const QFont& font = font_->font;
    // A text that lies wholly inside is drawn as it is, without laying it out again.
    if (!as_shapes) {
        if (!clipped) return false;
        const qreal w = QFontMetricsF(font_->metrics).horizontalAdvance(text);
        if (x >= visible.left() && x + w <= visible.right()) return false;
    }
    QTextLayout layout(text, font, painter_.device());
    const QTextLine line =
        lay_out_one_line(layout, right_to_left ? Qt::RightToLeft : painter_.layoutDirection());
    if (!line.isValid()) return false;
    const std::vector<t_cluster_box> boxes = cluster_boxes(layout, line);
    std::vector<t_cluster_box> shown;
    for (const t_cluster_box& b : boxes)
        if (!clipped || (x + b.right > visible.left() && x + b.left < visible.right()))
            shown.push_back(b);
    const QPointF origin(x, baseline - line.ascent());
    if (as_shapes) {
        draw_clusters_as_shapes(painter_, layout, shown, origin, to_qcolor(font_colour_), text_layer_);
        return true;
    }
    if (shown.size() == boxes.size()) return false;
    if (shown.empty()) return true;
    // Qt writes the text: only its beginning that shows, where that part alone lies as it lies
    // in the whole; otherwise the whole text, clipped.
    int end = 0;
    for (const t_cluster_box& b : shown) {
        if (b.from != end) return false;
        end = b.from + b.length;
    }
    const QString part = text.left(end);
    QTextLayout part_layout(part, font, painter_.device());
    const QTextLine part_line =
        lay_out_one_line(part_layout, right_to_left ? Qt::RightToLeft : painter_.layoutDirection());
    const std::vector<t_cluster_box> part_boxes = cluster_boxes(part_layout, part_line);
    if (part_boxes.size() != shown.size()) return false;
    const qreal shift = shown.front().left - part_boxes.front().left;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (std::abs(shown[i].left - part_boxes[i].left - shift) > 0.01 ||
            std::abs(shown[i].right - part_boxes[i].right - shift) > 0.01)
            return false;
    painter_.drawText(QPointF(x + shift, baseline), part);
    return true;
}

}  // namespace platform
