#pragma once

#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QPageLayout>
#include <QString>

namespace platform {

// Characters laid over the pages of a PDF as invisible text, where they are shown, so that a
// reader finds, selects and copies them as written. It is for what Qt's PDF writer cannot
// write as text itself: it names each glyph by the first character that the font maps to it,
// so Arabic comes out in presentation forms and a character beyond the Basic Multilingual
// Plane (an emoji) not at all. Such a text is drawn as glyph outlines, and its characters come
// here.
//
// The layer is added to the finished PDF as an incremental update: the file as written stays
// byte for byte at its start, and new objects after it give each page a second content stream
// of invisible text (rendering mode 3) in fonts that hold no glyphs, only a mapping of their
// codes to the characters.
class t_pdf_text_layer {
public:
    // One cluster of the current page: the characters one glyph, or a few together, stand for,
    // and the box the glyphs take, in the painter's device units (a PDF writer's dots, from the
    // top-left corner of the page's printable area): from left to right, on the baseline, size
    // high.
    void add(const QString& characters, qreal left, qreal right, qreal baseline, qreal size);
    // What follows goes on the next page.
    void next_page();
    bool empty() const { return clusters_ == 0; }

    // The PDF with the layer added, for pages laid out as layout at resolution dots to the
    // inch. Throws t_pdf_layer_error when the PDF is not one that Qt's PDF writer wrote.
    QByteArray applied_to(const QByteArray& pdf, const QPageLayout& layout, int resolution) const;

private:
    struct t_cluster {
        QString characters;
        qreal left, right, baseline, size;
    };
    std::vector<std::vector<t_cluster>> pages_ = std::vector<std::vector<t_cluster>>(1);
    std::size_t clusters_ = 0;
};

class t_pdf_layer_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
