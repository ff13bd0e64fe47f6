#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/canvas_pixels.h"

namespace platform {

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

std::optional<QRect> t_canvas::begin_text_box(int l, int t, int r, int b) {
    const QRect box = normalised_box(l, t, r, b);
    if (box.isEmpty()) return std::nullopt;
    begin_draw();
    if (brush_solid_)
        fill(box.left(), box.top(), box.left() + box.width(), box.top() + box.height(),
             brush_colour_);
    return box;
}

std::optional<QRect> t_canvas::surface_area() const {
    if (pixels_ != nullptr) return pixels_rect_;
    if (const QPaintDevice* d = painter_.device())
        return painter_.worldTransform().inverted().mapRect(QRect(0, 0, d->width(), d->height()));
    return std::nullopt;
}

void t_canvas::text_out(int x, int y, const std::string& text) {
    begin_draw();
    const t_font_entry& f = current_font();
    if (brush_solid_) fill(x, y, x + text_width(text), y + f.height, brush_colour_);
    if (text.empty()) return;
    draw_text_at(x, y + f.ascent, text);
}

void t_canvas::text_rect(int l, int t, int r, int b, int x, int y, std::string_view text) {
    const std::optional<QRect> shown_box = begin_text_box(l, t, r, b);
    if (!shown_box) return;
    const QRect& box = *shown_box;
    if (text.empty()) return;
    const t_font_entry& f = current_font();
    // What can show ends at the rectangle's right edge or the surface's, whichever is nearer.
    std::int64_t right = std::int64_t{box.left()} + box.width();
    if (const std::optional<QRect> surface = surface_area())
        right = std::min<std::int64_t>(right, std::int64_t{surface->left()} + surface->width());
    const std::string part(shown_part(text, right - x));
    draw_text_at(x, y + f.ascent, part, &box);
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
    const std::optional<QRect> shown_box = begin_text_box(l, t, r, b);
    if (!shown_box) return;
    const QRect& box = *shown_box;
    const int baseline = y + current_font().ascent;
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
    if (const std::optional<QRect> surface = surface_area())
        left = std::max<std::int64_t>(left, surface->left());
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

}  // namespace platform
