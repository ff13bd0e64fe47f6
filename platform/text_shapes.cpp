/*
 * Draws a line of text either with drawText or, when a PDF text layer is given and the text needs
 * it, as filled glyph outlines whose characters are recorded in that layer. On the second path the
 * text is laid out as one line, split into clusters with their horizontal extents, painted as
 * shapes, and then handed to the layer cluster by cluster from left to right. The clusters refer
 * to positions in the layout's text, so they must be used with the layout they came from.
 */
#include "platform/text_shapes.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include "platform/pdf_text_layer.h"

namespace platform {

namespace {

// True for characters that join to a neighbour, as Arabic letters do, and for the listed scripts,
// whose signs can combine or reorder within a syllable. Joining types that are not listed fall
// through to the script test.
bool shapes_by_its_neighbours(char32_t c) {
    switch (QChar::joiningType(c)) {
    case QChar::Joining_Causing:
    case QChar::Joining_Dual:
    case QChar::Joining_Right:
    case QChar::Joining_Left: return true;
    default: break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
    case QChar::Script_Javanese:
    case QChar::Script_Balinese: return true;
    default: return false;
    }
}

}  // namespace

QTextLine lay_out_one_line(QTextLayout& layout, Qt::LayoutDirection direction) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    // Left means left whatever the direction, so that the line starts at 0.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // At this width, an alignment mirrored for right-to-left text would put the line near x = 1e7
    // instead of 0.
    if (line.isValid()) line.setLineWidth(1e7);
    layout.endLayout();
    return line;
}

// Steps through the line by cursor positions, so a base letter and its combining marks share one
// box. The box spans the glyphs' advances, not their ink: a letter at x 10 with advance 8 and a
// mark at x 14 with advance 0 give 10 to 18. Clusters without glyphs get no box.
std::vector<t_cluster_box> cluster_boxes(const QTextLayout& layout, const QTextLine& line) {
    std::vector<t_cluster_box> boxes;
    const int end = line.textStart() + line.textLength();
    for (int p = line.textStart(); p < end;) {
        const int q = std::min(end, layout.nextCursorPosition(p, QTextLayout::SkipCharacters));
        qreal left = 0, right = 0;
        bool any = false;
        for (const QGlyphRun& run : layout.glyphRuns(p, q - p)) {
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < positions.size() && g < advances.size(); ++g) {
                const qreal a = positions[g].x(), b = a + advances[g].x();
                left = any ? std::min(left, std::min(a, b)) : std::min(a, b);
                right = any ? std::max(right, std::max(a, b)) : std::max(a, b);
                any = true;
            }
        }
        if (any) boxes.push_back({p, q - p, left, right});
        // Moves on by at least one unit, so the loop ends even if the cursor position does not
        // advance.
        p = q > p ? q : p + 1;
    }
    return boxes;
}

bool pdf_text_needs_layer(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Any character outside the 16-bit range sends the text to the layer, so the test below
        // sees single UTF-16 units.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return true;
        if (shapes_by_its_neighbours(c)) return true;
    }
    return false;
}

void draw_clusters_as_shapes(QPainter& painter, const QTextLayout& layout,
                             const std::vector<t_cluster_box>& clusters, const QPointF& origin,
                             const QColor& colour, t_pdf_text_layer* layer) {
    if (clusters.empty()) return;
    QPainterPath outlines;
    // Overlapping outlines, such as a mark touching its letter, stay filled; the default odd-even
    // rule would leave holes where they cross.
    outlines.setFillRule(Qt::WindingFill);
    qreal baseline = 0;
    bool have_baseline = false;
    std::vector<std::pair<qreal, std::size_t>> by_x;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const t_cluster_box& c = clusters[i];
        for (const QGlyphRun& run : layout.glyphRuns(c.from, c.length)) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                outlines.addPath(font.pathForGlyph(glyphs[g]).translated(origin + positions[g]));
                // The first glyph's y, relative to the layout, serves as the baseline for the
                // whole line, so a raised or lowered mark elsewhere does not shift it.
                if (!have_baseline) {
                    baseline = positions[g].y();
                    have_baseline = true;
                }
            }
        }
        by_x.emplace_back(c.left, i);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillPath(outlines, colour);
    // The lines across the glyphs that the font's style asks for, as drawText draws them.
    const QFont font = layout.font();
    if (font.underline() || font.strikeOut()) {
        const QFontMetricsF m(font, painter.device());
        qreal left = clusters.front().left, right = clusters.front().right;
        for (const t_cluster_box& c : clusters) {
            left = std::min(left, c.left);
            right = std::max(right, c.right);
        }
        const qreal w = std::max<qreal>(m.lineWidth(), 1);
        if (font.underline())
            painter.fillRect(QRectF(origin.x() + left, origin.y() + baseline + m.underlinePos(),
                                    right - left, w),
                             colour);
        if (font.strikeOut())
            painter.fillRect(QRectF(origin.x() + left, origin.y() + baseline - m.strikeOutPos(),
                                    right - left, w),
                             colour);
    }
    painter.restore();
    if (layer == nullptr) return;
    // The characters in the order their glyphs stand from left to right, as a writer puts
    // glyphs; a reader puts the runs that read right to left back in their order.
    std::sort(by_x.begin(), by_x.end());
    const QTransform to_device = painter.combinedTransform();
    // The layer gets device units: a 12-pixel font under a vertical scale of 2 is recorded as 24.
    // QFontInfo supplies pixels even when the font was set in points.
    const qreal size = std::abs(to_device.m22()) * QFontInfo(font).pixelSize();
    const QString text = layout.text();
    for (const auto& [x, i] : by_x) {
        const t_cluster_box& c = clusters[i];
        const QPointF a = to_device.map(origin + QPointF(c.left, baseline));
        const QPointF b = to_device.map(origin + QPointF(c.right, baseline));
        layer->add(text.mid(c.from, c.length), a.x(), b.x(), a.y(), size);
    }
}

void draw_text_line(QPainter& painter, const QPointF& baseline_left, const QString& text,
                    const QFont& font, const QColor& colour, t_pdf_text_layer* layer) {
    if (layer == nullptr || !pdf_text_needs_layer(text)) {
        painter.save();
        painter.setPen(colour);
        painter.setFont(font);
        painter.drawText(baseline_left, text);
        painter.restore();
        return;
    }
    QTextLayout layout(text, font, painter.device());
    QTextLine line = lay_out_one_line(layout, painter.layoutDirection());
    if (!line.isValid()) return;
    // Glyph positions count from the top of the line, so the origin lies one ascent above the
    // baseline: with a baseline at y 100 and an ascent of 12, the origin is 88 and the glyphs land
    // back on 100.
    draw_clusters_as_shapes(painter, layout, cluster_boxes(layout, line),
                            baseline_left - QPointF(0, line.ascent()), colour, layer);
}

}  // namespace platform
