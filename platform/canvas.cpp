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
constexpr int streamed = 64;

inline void fill_short(std::uint32_t* p, int n, std::uint32_t value) {
#if defined(__SSE2__)
    // Four pixels a store; the last store may overlap the one before it.
    if (n >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        int i = 0;
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) p[i] = value;
}

void fill_row(std::uint32_t* p, int n, std::uint32_t value) {
#if defined(__SSE2__)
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
    fill_short(p, n, value);
}

// The same for copies of pixels, which are mostly shown and not read again.
void copy_row(std::uint32_t* p, const std::uint32_t* from, int n) {
#if defined(__SSE2__)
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

// The 32-bit pixel of an opaque colour, as QColor::rgba() gives it.
inline std::uint32_t pixel_of(t_colour c) {
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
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

// A text is drawn as QPainter::drawText draws one line, which underlines each run of glyphs in
// its own font's underline position: a line that falls back to another font keeps its underline
// inside the line.
t_canvas::t_text_entry* t_canvas::shaped(const std::string& text) {
    current_font();
    if (text.size() > max_kept_text) return nullptr;
    auto found = font_->texts.find(text);
    if (found != font_->texts.end()) return &found->second;
    if (font_->texts.size() >= max_kept_texts) font_->texts.clear();
    t_text_entry entry;
    entry.text = QString::fromStdString(text);
    entry.advance = font_->metrics.horizontalAdvance(entry.text);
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
    painter_.drawText(x, baseline, e != nullptr ? e->text : QString::fromStdString(text));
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
    if (brush_solid_) fill(x, y, x + text_width(text), y + f.height, brush_colour_);
    if (text.empty()) return;
    draw_text_at(x, y + f.ascent, text);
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
    draw_text_at(x, y + f.ascent, part, &box);
}

namespace {

// The code point at byte i of UTF-8 text, i moved past it; a byte that starts no valid
// sequence counts as one character of its own.
char32_t next_code(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (n <= 0 || i + static_cast<std::size_t>(n) >= s.size()) {
        ++i;
        return n == 0 ? b : 0xFFFD;
    }
    char32_t c = b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        const auto f = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((f & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (f & 0x3F);
    }
    i += static_cast<std::size_t>(n) + 1;
    return c;
}

// The characters that open or close an embedding, an override or an isolate: a text holding
// one is never cut.
bool explicit_direction(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QChar::Direction direction_of(char32_t c) { return QChar::direction(c); }

// Just after the first left-to-right character that ends at or after byte `from`, or npos when
// there is none, or an explicit direction character comes first.
std::size_t cut_after_left_to_right(std::string_view s, std::size_t from) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) return std::string_view::npos;
        if (i >= from && direction_of(c) == QChar::DirL) return i;
    }
    return std::string_view::npos;
}

// Where the first right-to-left character at or after byte `from` starts, or npos.
std::size_t cut_before_right_to_left(std::string_view s, std::size_t from) {
    while (from < s.size() && (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80) ++from;
    for (std::size_t i = from; i < s.size();) {
        const std::size_t at = i;
        const QChar::Direction d = direction_of(next_code(s, i));
        if (d == QChar::DirR || d == QChar::DirAL) return at;
    }
    return std::string_view::npos;
}

// Whether the text holds a character of the given direction, or an explicit direction
// character.
bool holds(std::string_view s, QChar::Direction d, bool& explicit_found) {
    bool found = false;
    explicit_found = false;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) {
            explicit_found = true;
            return found;
        }
        const QChar::Direction cd = direction_of(c);
        if (cd == d || (d == QChar::DirR && cd == QChar::DirAL)) found = true;
    }
    return found;
}

// The direction of the first character that has one of its own, as a paragraph laid out in
// the automatic direction takes it: 1 left to right, -1 right to left, 0 none before the end
// or an explicit direction character.
int first_strong(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code(s, i);
        if (explicit_direction(c)) return 0;
        const QChar::Direction d = direction_of(c);
        if (d == QChar::DirL) return 1;
        if (d == QChar::DirR || d == QChar::DirAL) return -1;
    }
    return 0;
}

}  // namespace

std::string_view t_canvas::shown_part(std::string_view text, std::int64_t visible) {
    // Short texts are laid out whole.
    constexpr std::size_t whole_up_to = 4096;
    if (text.size() <= whole_up_to) return text;
    // The paragraph's own direction: the painter's, or in the automatic direction that of the
    // first character that has one.
    int base = painter_.layoutDirection() == Qt::LeftToRight   ? 1
               : painter_.layoutDirection() == Qt::RightToLeft ? -1
                                                               : first_strong(text);
    if (base == 0) return text;
    const t_font_entry& f = current_font();
    // The glyphs at a cut may change (a ligature, a joining form, a mark), so the part reaches
    // some characters' widths past what shows.
    const std::int64_t need = std::max<std::int64_t>(0, visible) + 4 * std::int64_t{f.pixel_size};
    const auto width = [&](std::string_view part) {
        return std::int64_t{f.metrics.horizontalAdvance(
            QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())))};
    };
    const std::size_t first_guess =
        static_cast<std::size_t>(std::min<std::int64_t>(need / 4 + 16, 1 << 20));
    bool explicit_found = false;
    if (base > 0) {
        // Left to right: the start shows first. A cut just after a left-to-right character
        // leaves every character before it at the level and in the place it has in the whole.
        for (std::size_t guess = first_guess;;) {
            const std::size_t cut = cut_after_left_to_right(text, guess);
            if (cut == std::string_view::npos) break;
            if (cut >= text.size()) return text;
            const std::string_view part = text.substr(0, cut);
            if (width(part) >= need) return part;
            guess = std::max(guess * 2, cut + 1);
        }
        // With no left-to-right character at all, the runs are reversed and the end shows first.
        if (holds(text, QChar::DirL, explicit_found) || explicit_found) return text;
    } else if (holds(text, QChar::DirR, explicit_found), explicit_found) {
        return text;
    }
    // The end shows first: a cut just before a right-to-left character keeps the levels of
    // the characters after it, and their order from the left.
    for (std::size_t guess = first_guess; guess < text.size(); guess *= 2) {
        const std::size_t start = cut_before_right_to_left(text, text.size() - guess);
        if (start == std::string_view::npos || start == 0) return text;
        const std::string_view part = text.substr(start);
        if (width(part) >= need) return part;
    }
    return text;
}

int t_canvas::text_width(const std::string& text) {
    if (const t_text_entry* e = shaped(text)) return e->advance;
    return current_font().metrics.horizontalAdvance(QString::fromStdString(text));
}

int t_canvas::largest_sound_size(const std::string& name, t_font_style style, int limit) {
    QPaintDevice* device = painter_.device();
    const int dpi = device != nullptr ? device->logicalDpiY() : 0;
    const auto sound = [&](int points) {
        QFont f;
        f.setFamily(QString::fromStdString(name));
        f.setPixelSize(std::max(1, points_to_pixels(points)));
        f.setBold((style & fs_bold) != 0);
        f.setItalic((style & fs_italic) != 0);
        f.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics m = device != nullptr ? QFontMetrics(f, device) : QFontMetrics(f);
        return m.ascent() > 0 && m.descent() >= 0 && m.height() >= m.ascent();
    };
    // Found once per font, style and resolution: the sizes are sound up to a limit and fail
    // beyond it, up to the largest size searched (far beyond, the failed values wrap round).
    struct t_known {
        std::string name;
        t_font_style style;
        int dpi;
        int largest;
    };
    thread_local std::vector<t_known> known;
    constexpr int search_up_to = 20000;
    int largest = -1;
    for (const t_known& k : known)
        if (k.name == name && k.style == style && k.dpi == dpi) largest = k.largest;
    if (largest < 0) {
        int lo = 1, hi = search_up_to;
        if (sound(hi)) {
            lo = hi;
        } else {
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                (sound(mid) ? lo : hi) = mid;
            }
        }
        largest = lo;
        if (known.size() >= 64) known.clear();
        known.push_back({name, style, dpi, largest});
    }
    return std::min(limit, largest);
}

// The height of a line of the current font, whatever characters the text holds.
int t_canvas::text_height(const std::string&) { return current_font().height; }

void t_canvas::draw_image(int x, int y, const QImage& image) {
    if (image.isNull()) return;
    painter_.drawImage(QPoint(x, y), image);
}

t_stretch_picture::t_stretch_picture(const QImage& picture, int left, int right, int top,
                                     int bottom)
    : width_(picture.width()), height_(picture.height()), left_(left), right_(right), top_(top),
      bottom_(bottom) {
    if (picture.isNull() || left < 0 || right < 0 || top < 0 || bottom < 0 ||
        left + right > width_ || top + bottom > height_)
        return;
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto at = [&](int x, int y) { return reinterpret_cast<const QRgb*>(p.constScanLine(y))[x]; };
    const bool mid_cols = left + right < width_, mid_rows = top + bottom < height_;
    // Every middle column must equal the first of them, and every middle row the first of them.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int a = qAlpha(at(x, y));
            if (a != 0 && a != 255) return;
            if (mid_cols && x > left && x < width_ - right && at(x, y) != at(left, y)) return;
            if (mid_rows && y > top && y < height_ - bottom && at(x, y) != at(x, top)) return;
        }
    }
    std::vector<int> ys;
    for (int y = 0; y < height_; ++y)
        if (!(mid_rows && y > top && y < height_ - bottom)) ys.push_back(y);
    std::vector<int> xs;
    for (int x = 0; x < width_; ++x)
        if (!(mid_cols && x > left && x < width_ - right)) xs.push_back(x);
    for (const int y : ys) {
        t_row row;
        const int n = static_cast<int>(xs.size());
        for (int i = 0; i < n;) {
            const QRgb v = at(xs[static_cast<std::size_t>(i)], y);
            if (qAlpha(v) == 0) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < n && at(xs[static_cast<std::size_t>(end)], y) == v) ++end;
            row.runs.push_back({i, end, v});
            i = end;
        }
        rows_.push_back(std::move(row));
    }
    valid_ = true;
}

void t_canvas::stamp(const t_stretch_picture& picture, int x, int y, int w, int h) {
    if (!picture.valid_) return;
    const bool mid_cols = picture.left_ + picture.right_ < picture.width_;
    const bool mid_rows = picture.stretches_down();
    if (mid_cols ? w < picture.width_ : w != picture.width_) return;
    if (mid_rows ? h < picture.height_ : h != picture.height_) return;
    begin_draw();
    // Narrowed column c (row r) covers [first(c), last(c) + 1) of the stamped picture: the
    // fixed columns one each, the middle one all the columns between them.
    const auto first = [](int c, int fixed_before, bool stretched, int size, int fixed_after) {
        if (!stretched || c <= fixed_before) return c;
        return size - fixed_after + (c - fixed_before - 1);
    };
    const auto last = [](int c, int fixed_before, bool stretched, int size, int fixed_after) {
        if (!stretched || c < fixed_before) return c;
        if (c == fixed_before) return size - fixed_after - 1;
        return size - fixed_after + (c - fixed_before - 1);
    };
    const int left = picture.left_, right = picture.right_;
    const int top = picture.top_, bottom = picture.bottom_;
    for (std::size_t i = 0; i < picture.rows_.size(); ++i) {
        const int r = static_cast<int>(i);
        const int y0 = y + first(r, top, mid_rows, h, bottom);
        const int y1 = y + last(r, top, mid_rows, h, bottom) + 1;
        for (const t_stretch_picture::t_run& run : picture.rows_[i].runs) {
            const int x0 = x + first(run.x0, left, mid_cols, w, right);
            const int x1 = x + last(run.x1 - 1, left, mid_cols, w, right) + 1;
            if (direct_) {
                fill_value(x0, y0, x1, y1, run.value);
            } else if (x1 > x0 && y1 > y0) {
                painter_.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), QColor::fromRgba(run.value));
            }
        }
    }
}

const t_stretch_picture& t_canvas::kept_picture(std::uint64_t key,
                                                t_stretch_picture (*make)(std::uint64_t key)) {
    thread_local std::unordered_map<std::uint64_t, std::unique_ptr<t_stretch_picture>> kept;
    auto found = kept.find(key);
    if (found != kept.end()) return *found->second;
    // A handful of pictures per look; a thread that somehow asks for many starts over.
    if (kept.size() >= 256) kept.clear();
    return *kept.emplace(key, std::make_unique<t_stretch_picture>(make(key))).first->second;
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
    begin_draw();
    // Opaque 32-bit pixels, as every surface the canvas writes itself holds them.
    const QImage& tile = expanded_tile(image, QImage::Format_RGB32);
    const int tw = tile.width(), th = tile.height();
    if (direct_) {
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
