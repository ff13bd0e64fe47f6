#include "platform/canvas.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Long runs bypass the cache: a filled area is mostly painted over or shown, not read, and
// writing around the cache saves reading every line in first.
void fill_row(std::uint32_t* p, int n, std::uint32_t value) {
#if defined(__SSE2__)
    constexpr int streamed = 64;
    if (n >= streamed) {
        // Whole cache lines only: a line written partly around the cache costs more than
        // one written through it.
        while ((reinterpret_cast<std::uintptr_t>(p) & 63) != 0) {
            *p++ = value;
            --n;
        }
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        for (; n >= 16; n -= 16, p += 16) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + 4), v);
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + 8), v);
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + 12), v);
        }
    }
#endif
    std::fill_n(p, n, value);
}

// The same for copies of pixels, which are mostly shown and not read again.
void copy_row(std::uint32_t* p, const std::uint32_t* from, int n) {
#if defined(__SSE2__)
    constexpr int streamed = 64;
    if (n >= streamed) {
        while ((reinterpret_cast<std::uintptr_t>(p) & 63) != 0) {
            *p++ = *from++;
            --n;
        }
        for (; n >= 16; n -= 16, p += 16, from += 16) {
            for (int i = 0; i < 16; i += 4)
                _mm_stream_si128(reinterpret_cast<__m128i*>(p + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        }
    }
#endif
    std::copy_n(from, n, p);
}

}  // namespace

namespace {

// Enough for every title size of a repaint; the cache starts over when it fills up.
constexpr std::size_t max_cached_fonts = 64;
// Enough for every pen and brush of a repaint's rounded shapes.
constexpr std::size_t max_corner_sets = 16;

// A box given by two opposite corners in any order, put right side up, so that the same box is
// drawn whichever corner comes first.
QRect normalised_box(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

}  // namespace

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
    // opaque copies and texts write the pixels themselves: the same pixels as QPainter's,
    // without its cost per call. The painter's own clip, if it has one, leaves it to QPainter.
    QPaintDevice* surface = engine != nullptr ? engine->paintDevice() : nullptr;
    if (surface == nullptr || surface->devType() != QInternal::Image) return;
    QImage* image = static_cast<QImage*>(surface);
    const QImage::Format f = image->format();
    const QTransform t = painter_.deviceTransform();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
         f != QImage::Format_ARGB32_Premultiplied) ||
        t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()) || painter_.opacity() != 1.0 ||
        painter_.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    QRect allowed = image->rect();
    const QRegion system_clip = engine->systemClip();
    if (!system_clip.isEmpty()) {
        if (system_clip.rectCount() != 1) return;
        allowed &= system_clip.boundingRect();
    }
    origin_x_ = static_cast<int>(t.dx());
    origin_y_ = static_cast<int>(t.dy());
    pixels_ = image->bits();
    bytes_per_line_ = image->bytesPerLine();
    pixels_rect_ = allowed.translated(-origin_x_, -origin_y_);
}

std::uint32_t* t_canvas::row_at(int y) {
    return reinterpret_cast<std::uint32_t*>(pixels_ + std::ptrdiff_t{y + origin_y_} * bytes_per_line_) +
           origin_x_;
}

// A clip or a transformation set on the painter later leaves the drawing to QPainter.
bool t_canvas::writes_pixels() const {
    return pixels_ != nullptr && !painter_.hasClipping() &&
           painter_.worldTransform().type() == QTransform::TxNone;
}

void t_canvas::fill(const QRect& r, const QColor& colour) {
    if (!writes_pixels() || colour.alpha() != 255) {
        painter_.fillRect(r, colour);
        return;
    }
    const QRect area = r & pixels_rect_;
    if (area.isEmpty()) return;
    const std::uint32_t value = colour.rgba() | 0xFF000000u;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = row_at(y);
        fill_row(row + area.left(), area.width(), value);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Copies the opaque pixels of part of an image whose pixels are all either opaque or clear.
void t_canvas::blit_opaque(int x, int y, const QImage& image, const QRect& source) {
    if (!writes_pixels()) {
        painter_.drawImage(QPoint(x, y), image, source);
        return;
    }
    const QRect target = QRect(x, y, source.width(), source.height()) & pixels_rect_;
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(image.constScanLine(source.top() + ty - y));
        auto* row = row_at(ty);
        for (int tx = target.left(); tx <= target.right(); ++tx) {
            const std::uint32_t p = from[source.left() + tx - x];
            if ((p >> 24) == 0xFF) row[tx] = p;
        }
    }
}

void t_canvas::set_pen_colour(t_colour c) { pen_colour_ = c; }

// A pen narrower than one pixel still draws one pixel wide.
void t_canvas::set_pen_width(int w) { pen_width_ = std::max(1, w); }

void t_canvas::set_brush_colour(t_colour c) { brush_colour_ = c; }

void t_canvas::set_brush_solid(bool solid) { brush_solid_ = solid; }

void t_canvas::set_font_name(const std::string& name) {
    if (name == font_name_) return;
    font_name_ = name;
    font_dirty_ = true;
}

void t_canvas::set_font_size(int points) {
    if (points == font_size_) return;
    font_size_ = points;
    font_dirty_ = true;
}

void t_canvas::set_font_colour(t_colour c) { font_colour_ = c; }

void t_canvas::set_font_style(t_font_style style) {
    if (style == font_style_) return;
    font_style_ = style;
    font_dirty_ = true;
}

namespace {

// Texts longer than this are shaped afresh at every use instead of being kept.
constexpr std::size_t max_kept_text = 256;
// Enough for the titles and messages of several repaints in one font.
constexpr std::size_t max_kept_texts = 2048;

}  // namespace

// The fonts of every canvas of this thread; a generation count tells a canvas when the
// entry it points at has been dropped.
struct t_canvas_font_cache {
    std::vector<std::unique_ptr<t_canvas::t_font_entry>> fonts;
    unsigned generation = 1;
};

namespace {

t_canvas_font_cache& font_cache() {
    thread_local t_canvas_font_cache cache;
    return cache;
}

}  // namespace

const t_canvas::t_font_entry& t_canvas::current_font() {
    t_canvas_font_cache& cache = font_cache();
    if (!font_dirty_ && font_ != nullptr && font_generation_ == cache.generation) return *font_;
    // Qt refuses pixel sizes below 1; a size of 0 points or less draws at the smallest size.
    const int pixel_size = std::max(1, points_to_pixels(font_size_));
    QPaintDevice* device = painter_.device();
    const int dpi = device != nullptr ? device->logicalDpiY() : 0;
    font_generation_ = cache.generation;
    font_dirty_ = false;
    for (const auto& entry : cache.fonts) {
        if (entry->pixel_size == pixel_size && entry->style == font_style_ && entry->dpi == dpi &&
            entry->name == font_name_) {
            font_ = entry.get();
            return *font_;
        }
    }
    if (cache.fonts.size() >= max_cached_fonts) {
        cache.fonts.clear();
        ++cache.generation;
        font_generation_ = cache.generation;
    }
    QFont f;
    f.setFamily(QString::fromStdString(font_name_));
    f.setPixelSize(pixel_size);
    f.setBold((font_style_ & fs_bold) != 0);
    f.setItalic((font_style_ & fs_italic) != 0);
    f.setUnderline((font_style_ & fs_underline) != 0);
    f.setStrikeOut((font_style_ & fs_strike_out) != 0);
    // Glyphs in the exact font colour, as the rest of the drawing has no antialiasing.
    f.setStyleStrategy(QFont::NoAntialias);
    QFontMetrics metrics = device != nullptr ? QFontMetrics(f, device) : QFontMetrics(f);
    cache.fonts.push_back(std::unique_ptr<t_font_entry>(
        new t_font_entry{font_name_, pixel_size, font_style_, dpi, f, metrics, {}}));
    font_ = cache.fonts.back().get();
    return *font_;
}

// The line is laid out as QPainter::drawText lays out a single line, and placed so that the
// position handed to draw() is its baseline.
t_canvas::t_text_entry* t_canvas::shaped(const std::string& text) {
    current_font();
    if (text.size() > max_kept_text) return nullptr;
    auto found = font_->texts.find(text);
    if (found != font_->texts.end()) return &found->second;
    if (font_->texts.size() >= max_kept_texts) font_->texts.clear();
    t_text_entry entry;
    const QString s = QString::fromStdString(text);
    entry.advance = font_->metrics.horizontalAdvance(s);
    entry.layout = std::make_unique<QTextLayout>(s, font_->font, painter_.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter_.layoutDirection());
    entry.layout->setTextOption(option);
    entry.layout->setCacheEnabled(true);
    entry.layout->beginLayout();
    QTextLine line = entry.layout->createLine();
    if (line.isValid()) {
        line.setNumColumns(s.size());
        line.setPosition(QPointF(0, -line.ascent()));
    }
    entry.layout->endLayout();
    return &font_->texts.emplace(text, std::move(entry)).first->second;
}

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
        e.layout->draw(&p, QPointF(margin, margin + font_->metrics.ascent()));
    }
    const int origin_y = margin + font_->metrics.ascent();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w;) {
            const int a = qAlpha(row[x]);
            if (a != 0 && a != 255) return false;
            if (a == 0) {
                ++x;
                continue;
            }
            // Pixels at the border may have been cut off: such a text is drawn by QPainter.
            if (y == 0 || y == h - 1 || x == 0) return false;
            int end = x;
            while (end < w && qAlpha(row[end]) == 255) ++end;
            if (end == w) return false;
            e.runs.push_back({x - margin, y - origin_y, end - x});
            x = end;
        }
    }
    return true;
}

void t_canvas::draw_text_at(int x, int baseline, const std::string& text, const QRect* clip) {
    t_text_entry* e = shaped(text);
    const QColor colour = to_qcolor(font_colour_);
    if (e != nullptr && writes_pixels()) {
        if (e->runs_state == 0) e->runs_state = make_runs(*e) ? 1 : -1;
        if (e->runs_state == 1) {
            const QRect area = clip != nullptr ? *clip & pixels_rect_ : pixels_rect_;
            const std::uint32_t value = colour.rgba() | 0xFF000000u;
            for (const t_text_entry::t_run& r : e->runs) {
                const int y = baseline + r.y;
                if (y < area.top() || y > area.bottom()) continue;
                const int l = std::max(x + r.x, area.left());
                const int rr = std::min(x + r.x + r.n, area.left() + area.width());
                if (l >= rr) continue;
                auto* row = row_at(y);
                std::fill(row + l, row + rr, value);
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
    painter_.setPen(colour);
    if (e != nullptr) {
        e->layout->draw(&painter_, QPointF(x, baseline));
    } else {
        painter_.setFont(font_->font);
        painter_.drawText(x, baseline, QString::fromStdString(text));
    }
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
void t_canvas::stroke_segment(int x1, int y1, int x2, int y2, const QColor& colour) {
    if (x1 == x2 && y1 == y2) return;
    const int w = pen_width_;
    const int off = (w - 1) / 2;
    auto run = [&](int ax, int ay, int bx, int by) {
        const int l = std::min(ax, bx), r = std::max(ax, bx);
        const int t = std::min(ay, by), b = std::max(ay, by);
        fill(QRect(l - off, t - off, r - l + w, b - t + w), colour);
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
    stroke_segment(x1, y1, x2, y2, pen_qcolor());
}

// Each segment leaves its end point to the next one, so the last point is not drawn.
void t_canvas::polyline(const std::vector<t_point>& points) {
    const QColor colour = pen_qcolor();
    for (std::size_t i = 1; i < points.size(); ++i)
        stroke_segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
}

// The inside follows the alternate (odd-even) rule; the outline closes the polygon and,
// since every vertex starts an edge, covers all vertices.
void t_canvas::polygon(const std::vector<t_point>& points) {
    if (points.empty()) return;
    if (brush_solid_ && points.size() >= 3) {
        QPolygon poly;
        poly.reserve(static_cast<int>(points.size()));
        for (const auto& p : points) poly << QPoint(p.x, p.y);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(to_qcolor(brush_colour_));
        painter_.drawPolygon(poly, Qt::OddEvenFill);
    }
    const QColor colour = pen_qcolor();
    if (points.size() == 1) {
        fill(QRect(points[0].x, points[0].y, 1, 1), colour);
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const t_point& a = points[i];
        const t_point& b = points[(i + 1) % points.size()];
        stroke_segment(a.x, a.y, b.x, b.y, colour);
    }
}

// The pen lies on the innermost pen-width pixels of the box; the brush fills the rest.
void t_canvas::rectangle(int l, int t, int r, int b) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    const int w = pen_width_;
    const QColor pen = pen_qcolor();
    if (box.width() <= 2 * w || box.height() <= 2 * w) {
        fill(box, pen);
        return;
    }
    const QRect inside = box.adjusted(w, w, -w, -w);
    if (brush_solid_) fill(inside, to_qcolor(brush_colour_));
    fill(QRect(box.left(), box.top(), box.width(), w), pen);
    fill(QRect(box.left(), inside.bottom() + 1, box.width(), w), pen);
    fill(QRect(box.left(), inside.top(), w, inside.height()), pen);
    fill(QRect(inside.right() + 1, inside.top(), w, inside.height()), pen);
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
    // Without antialiasing every pixel is either painted or left clear.
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x) {
            const int a = qAlpha(c.image.pixel(x, y));
            if (a != 0 && a != 255) c.opaque_or_clear = false;
        }
    sets.push_back(std::move(c));
    return sets.back();
}

void t_canvas::fill_uncovered(const QRect& area, const QColor& colour, const t_cover_grid* cover) {
    if (area.isEmpty()) return;
    if (cover == nullptr || cover->cells == 0) {
        fill(area, colour);
        return;
    }
    const int left = area.left(), right = area.left() + area.width();
    const int bottom = area.top() + area.height();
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
            if (hole_l > x) fill(QRect(x, top, std::min(hole_l, right) - x, end - top), colour);
            x = std::max(x, hole_r);
            if (x >= right) return;
        }
        if (x < right) fill(QRect(x, top, right - x, end - top), colour);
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
        const QColor brush = to_qcolor(brush_colour_);
        const int mid_top = rows_from(T + w, B - w), side_top = rows_from(T + ey, B - ey);
        fill_uncovered(QRect(L + ex, mid_top, W - 2 * ex, rows_to(B - w) - mid_top), brush, cover);
        fill_uncovered(QRect(L + w, side_top, ex - w, rows_to(B - ey) - side_top), brush, cover);
        fill_uncovered(QRect(R - ex, side_top, ex - w, rows_to(B - ey) - side_top), brush, cover);
    }
    const QColor pen = pen_qcolor();
    const int side_top = rows_from(T + ey, B - ey);
    if (!top_hidden) fill(QRect(L + ex, T, W - 2 * ex, w), pen);
    fill(QRect(L + ex, B - w, W - 2 * ex, rows_to(B) - (B - w)), pen);
    fill(QRect(L, side_top, w, B - ey - side_top), pen);
    fill(QRect(R - w, side_top, w, B - ey - side_top), pen);
    if (!c.opaque_or_clear) {
        painter_.drawImage(QPoint(L, T), c.image, QRect(0, 0, ex, ey));
        painter_.drawImage(QPoint(R - ex, T), c.image, QRect(ex, 0, ex, ey));
        painter_.drawImage(QPoint(L, B - ey), c.image, QRect(0, ey, ex, ey));
        painter_.drawImage(QPoint(R - ex, B - ey), c.image, QRect(ex, ey, ex, ey));
        return;
    }
    if (!top_hidden) {
        blit_opaque(L, T, c.image, QRect(0, 0, ex, ey));
        blit_opaque(R - ex, T, c.image, QRect(ex, 0, ex, ey));
    }
    // Bottom corners: only their rows below the hidden ones, and below the hidden inside
    // only their outermost columns.
    const int first = std::max(B - ey, top);
    const int split = std::max(first, std::min(inner_end, B));
    if (split > first) {
        blit_opaque(L, first, c.image, QRect(0, ey + first - (B - ey), ex, split - first));
        blit_opaque(R - ex, first, c.image, QRect(ex, ey + first - (B - ey), ex, split - first));
    }
    if (B > split) {
        blit_opaque(L, split, c.image, QRect(0, ey + split - (B - ey), 1, B - split));
        blit_opaque(R - 1, split, c.image, QRect(2 * ex - 1, ey + split - (B - ey), 1, B - split));
    }
}

void t_canvas::ellipse(int l, int t, int r, int b) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    const int w = pen_width_;
    QPainterPath outer;
    outer.addEllipse(QRectF(box));
    QPainterPath inner;
    if (box.width() > 2 * w && box.height() > 2 * w)
        inner.addEllipse(QRectF(box.adjusted(w, w, -w, -w)));
    fill_outlined(outer, inner);
}

void t_canvas::set_pixel(int x, int y, t_colour c) {
    fill(QRect(x, y, 1, 1), to_qcolor(c));
}

void t_canvas::text_out(int x, int y, const std::string& text) {
    const t_font_entry& f = current_font();
    if (brush_solid_) {
        fill(QRect(x, y, text_width(text), f.metrics.height()),
                          to_qcolor(brush_colour_));
    }
    if (text.empty()) return;
    draw_text_at(x, y + f.metrics.ascent(), text);
}

void t_canvas::text_rect(int l, int t, int r, int b, int x, int y, const std::string& text) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return;
    if (brush_solid_) fill(box, to_qcolor(brush_colour_));
    if (text.empty()) return;
    const t_font_entry& f = current_font();
    draw_text_at(x, y + f.metrics.ascent(), text, &box);
}

int t_canvas::text_width(const std::string& text) {
    if (const t_text_entry* e = shaped(text)) return e->advance;
    return current_font().metrics.horizontalAdvance(QString::fromStdString(text));
}

// The height of a line of the current font, whatever characters the text holds.
int t_canvas::text_height(const std::string&) { return current_font().metrics.height(); }

void t_canvas::draw_image(int x, int y, const QImage& image) {
    if (image.isNull()) return;
    painter_.drawImage(QPoint(x, y), image);
}

namespace {

// A small picture is repeated into a tile at least this wide and high, so that the copies
// are long runs instead of a few pixels at a time.
constexpr int min_tile_width = 4096;
constexpr int min_tile_height = 16;
constexpr std::int64_t max_tile_bytes = std::int64_t{1} << 20;

struct t_tile_cache {
    qint64 key = 0;
    QImage tile;
};

// The picture repeated into a larger tile that starts with it at (0, 0), so that tiling
// either gives the same pixels.
const QImage& expanded_tile(const QImage& image, QImage::Format format) {
    thread_local t_tile_cache cache;
    if (cache.key == image.cacheKey() && !cache.tile.isNull() && cache.tile.format() == format)
        return cache.tile;
    const int ny = (min_tile_height + image.height() - 1) / image.height();
    int nx = (min_tile_width + image.width() - 1) / image.width();
    // A tile that no longer fits the cache costs more than the copies it saves.
    const auto bytes = [&](int n) {
        return std::int64_t{image.width()} * n * image.height() * ny * 4;
    };
    while (nx > 1 && bytes(nx) > max_tile_bytes) --nx;
    QImage tile = image.convertToFormat(format);
    if (nx > 1 || ny > 1) {
        tile = QImage(image.width() * nx, image.height() * ny, format);
        QPainter p(&tile);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) p.drawImage(i * image.width(), j * image.height(), image);
    }
    cache.key = image.cacheKey();
    cache.tile = tile;
    return cache.tile;
}

}  // namespace

// The enlarged tile is copied at its own size, a few dozen copies for any picture; on an image
// the canvas writes itself its rows are copied straight in.
void t_canvas::tile_image(int w, int h, const QImage& image) {
    if (image.isNull() || w <= 0 || h <= 0) return;
    // Opaque 32-bit pixels, as every surface the canvas writes itself holds them.
    const QImage& tile = expanded_tile(image, QImage::Format_RGB32);
    const int tw = tile.width(), th = tile.height();
    if (writes_pixels()) {
        const QRect area = QRect(0, 0, w, h) & pixels_rect_;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(tile.constScanLine(y % th));
            auto* row = row_at(y);
            for (int x = area.left(); x <= area.right(); x += tw - x % tw) {
                const int n = std::min(tw - x % tw, area.right() + 1 - x);
                copy_row(row + x, from + x % tw, n);
            }
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        return;
    }
    for (int x = 0; x < w; x += tw)
        for (int y = 0; y < h; y += th) painter_.drawImage(QPoint(x, y), tile);
}

}  // namespace platform
