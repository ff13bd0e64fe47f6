#pragma once

#include <vector>

#include <QColor>
#include <Qt>
#include <QPointF>
#include <QString>

class QFont;
class QPainter;
class QTextLayout;
class QTextLine;

namespace platform {

class t_pdf_text_layer;

// One grapheme cluster of a laid-out line: its characters, from and length in the layout's
// text, and the x extent of its glyphs in the line's coordinates.
struct t_cluster_box {
    int from;
    int length;
    qreal left;
    qreal right;
};

// Lays the layout's text out as one line starting at x 0 in the paragraph direction given.
QTextLine lay_out_one_line(QTextLayout& layout, Qt::LayoutDirection direction);

// The clusters of a line in logical order, each with the extent its own glyphs take.
std::vector<t_cluster_box> cluster_boxes(const QTextLayout& layout, const QTextLine& line);

// Whether Qt's PDF writer would write the text so that a reader cannot find it as written: a
// character beyond the Basic Multilingual Plane (an emoji), or one of a script whose letters
// take other shapes beside their neighbours (Arabic, Syriac, the Indic scripts and the like),
// whose glyphs the writer names by presentation forms or not at all.
bool pdf_text_needs_layer(const QString& text);

// Draws the glyphs of the given clusters of the line as filled outlines in colour, the line's
// origin at origin, with the font's underline and strike-out across them; the characters of
// each cluster go to layer with the box of their glyphs, left to right, when a layer is given.
void draw_clusters_as_shapes(QPainter& painter, const QTextLayout& layout,
                             const std::vector<t_cluster_box>& clusters, const QPointF& origin,
                             const QColor& colour, t_pdf_text_layer* layer);

// Draws one line of text with its left end at (x, baseline): as text, or, where the layer is
// given and the text needs it, as outlines with the characters in the layer.
void draw_text_line(QPainter& painter, const QPointF& baseline_left, const QString& text,
                    const QFont& font, const QColor& colour, t_pdf_text_layer* layer);

}  // namespace platform
