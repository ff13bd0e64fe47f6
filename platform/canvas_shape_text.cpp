/*
 * Lays a line of text out into clusters and keeps those that overlap the visible area. They are
 * then painted as shapes on the text layer, or as a shorter string if that string alone gives the
 * same cluster positions. Callers set the painter's pen, font and clip first, and draw the whole
 * text themselves when the answer is false.
 */
#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/text_shapes.h"

namespace platform {

// True means nothing is left to draw, even if no cluster showed. font_ must already point at the
// current entry.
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
    // The layout is placed by its top, the caller counts from the baseline.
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
    // The shown clusters must cover the text from index 0 without a gap: starts 0, 1 with lengths
    // 1, 2 give end 3, but a first start of 2 fails.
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
    // Equal counts and a non-empty shown make both front() calls valid. Lefts of 40 in the whole
    // and 0 in the part give a shift of 40, which every edge must share.
    const qreal shift = shown.front().left - part_boxes.front().left;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (std::abs(shown[i].left - part_boxes[i].left - shift) > 0.01 ||
            std::abs(shown[i].right - part_boxes[i].right - shift) > 0.01)
            return false;
    painter_.drawText(QPointF(x + shift, baseline), part);
    return true;
}

}  // namespace platform
