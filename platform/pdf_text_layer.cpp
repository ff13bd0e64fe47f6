/*
 * Collects clusters of characters page by page and writes them into a finished PDF as invisible
 * text. add() fills the last page and next_page() opens another; applied_to() then reads the PDF
 * through t_pdf_objects, gives each distinct cluster a one-byte code in a Type 3 font, and appends
 * to a copy of the file the fonts, the text streams and new versions of the pages and resources
 * they touch. A running object number and a list of offsets tie these steps together and end up in
 * the closing cross-reference table. A PDF of unexpected structure raises t_pdf_layer_error.
 */
#include "platform/pdf_text_layer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include <QRectF>
#include <QRegularExpression>

namespace platform {

namespace {

// Codes 1 to 255 of each font of the layer stand for one cluster each.
constexpr int codes_per_font = 255;

// PDF has no exponent form for numbers, hence %f; four decimals keep the lower bound of 0.01 that
// applied_to() puts on sizes from rounding to zero.
std::string number(qreal v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    return buf;
}

// Four hex digits for each UTF-16 unit, high byte first, as a ToUnicode map wants them. A
// character beyond the Basic Multilingual Plane becomes its surrogate pair: U+1F600 gives
// D83DDE00.
std::string hex_utf16(const QString& s) {
    std::string out;
    char buf[8];
    for (QChar c : s) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c.unicode()));
        out += buf;
    }
    return out;
}

// The objects of a PDF that Qt wrote: its one cross-reference table, its trailer.
class t_pdf_objects {
public:
    // Works from the end of the file: startxref gives the table's offset, and the trailer is
    // looked for between the two. Whatever does not fit ends in fail(), so a constructed object
    // has a table whose length agrees with /Size.
    explicit t_pdf_objects(const QByteArray& pdf) : pdf_(pdf) {
        const qsizetype start = pdf_.lastIndexOf("startxref");
        if (start < 0) fail("it has no cross-reference table");
        xref_at_ = number_after(start + 9);
        if (xref_at_ <= 0 || xref_at_ >= pdf_.size() || !pdf_.mid(xref_at_, 4).startsWith("xref"))
            fail("its cross-reference table is not where it says");
        const qsizetype trailer = pdf_.indexOf("trailer", xref_at_);
        if (trailer < 0 || trailer > start) fail("it has no trailer");
        const QByteArray t = pdf_.mid(trailer, start - trailer);
        size_ = reference_in(t, "/Size", false);
        root_ = reference_in(t, "/Root", true);
        info_ = t.contains("/Info") ? reference_in(t, "/Info", true) : -1;
        // "xref\n0 N\n" and N entries of 20 bytes each.
        qsizetype at = pdf_.indexOf('\n', xref_at_) + 1;
        const qsizetype line_end = pdf_.indexOf('\n', at);
        const QList<QByteArray> range = pdf_.mid(at, line_end - at).trimmed().split(' ');
        // The table has to start at object 0, as "0 12" does for twelve entries. A file that
        // already took a layer is refused here, since its last table begins with the number of a
        // replaced or added object.
        if (range.size() != 2 || range[0] != "0") fail("its cross-reference table is not one section");
        const int count = range[1].toInt();
        at = line_end + 1;
        // The first ten digits of an entry are the object's byte offset, so offsets_[n] belongs to
        // object n. Entry 0 is no real object, and dictionary() refuses it.
        for (int i = 0; i < count; ++i, at += 20)
            offsets_.push_back(pdf_.mid(at, 10).toLongLong());
        if (count != size_) fail("its cross-reference table and trailer disagree");
    }

    int size() const { return size_; }
    int root() const { return root_; }
    int info() const { return info_; }
    qsizetype xref_at() const { return xref_at_; }

    // The text of object n between "n 0 obj" and "endobj", or before its stream.
    QByteArray dictionary(int n) const {
        if (n <= 0 || n >= static_cast<int>(offsets_.size())) fail("an object is missing");
        const qsizetype at = offsets_[static_cast<std::size_t>(n)];
        const QByteArray head = QByteArray::number(n) + " 0 obj";
        // Checking the header catches a wrong offset, and also the entry of a free object, before
        // foreign bytes are taken for a dictionary.
        if (pdf_.mid(at, head.size()) != head) fail("an object is not where the table says");
        const qsizetype end = pdf_.indexOf("endobj", at);
        // The next "stream" may belong to a later object, so it counts only when it comes before
        // this object's endobj.
        qsizetype stop = pdf_.indexOf("stream", at);
        if (stop < 0 || stop > end) stop = end;
        return pdf_.mid(at + head.size(), stop - at - head.size()).trimmed();
    }

    // The number that a key refers to, "/Key 12 0 R", or a plain number, "/Key 12".
    static int reference_in(const QByteArray& text, const char* key, bool reference) {
        // The first match in the text wins, and only references of generation 0 are accepted.
        const QRegularExpression re(QString::fromLatin1(key) +
                                    (reference ? QStringLiteral("\\s+(\\d+)\\s+0\\s+R")
                                               : QStringLiteral("\\s+(\\d+)")));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
        if (!m.hasMatch()) fail(std::string("it has no ") + key);
        return m.captured(1).toInt();
    }

    [[noreturn]] static void fail(const std::string& why) {
        throw t_pdf_layer_error("The PDF cannot take its text layer: " + why + ".");
    }

private:
    // Skips blanks and line ends, then reads digits; without any digit the result is 0, which the
    // constructor rejects as an offset.
    qsizetype number_after(qsizetype at) const {
        while (at < pdf_.size() && (pdf_[at] == ' ' || pdf_[at] == '\r' || pdf_[at] == '\n')) ++at;
        qsizetype end = at;
        while (end < pdf_.size() && pdf_[end] >= '0' && pdf_[end] <= '9') ++end;
        return pdf_.mid(at, end - at).toLongLong();
    }

    // A reference, not a copy: the array given to the constructor must outlive this object.
    const QByteArray& pdf_;
    qsizetype xref_at_ = 0;
    int size_ = 0, root_ = 0, info_ = -1;
    std::vector<qsizetype> offsets_;
};

// A mapping of one font's codes to their clusters, as a reader's ToUnicode CMap.
std::string to_unicode_cmap(const std::vector<QString>& clusters) {
    std::string s =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    char code[8];
    // A CMap allows at most 100 entries in one bfchar block, so 255 clusters are written as blocks
    // of 100, 100 and 55.
    for (std::size_t from = 0; from < clusters.size(); from += 100) {
        const std::size_t n = std::min<std::size_t>(100, clusters.size() - from);
        s += std::to_string(n) + " beginbfchar\n";
        for (std::size_t i = from; i < from + n; ++i) {
            // Codes start at 1, so the cluster at index 0 gets <01> and the one at index 254 gets
            // <FF>. A caller may pass no more than codes_per_font clusters.
            std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(i + 1));
            s += std::string("<") + code + "> <" + hex_utf16(clusters[i]) + ">\n";
        }
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return s;
}

}  // namespace

// pages_ starts with one page and only grows, so back() is valid even before next_page(). The
// edges may come in either order. Empty text is dropped without being counted, which leaves
// empty() true if nothing else arrives.
void t_pdf_text_layer::add(const QString& characters, qreal left, qreal right, qreal baseline,
                           qreal size) {
    if (characters.isEmpty()) return;
    pages_.back().push_back({characters, std::min(left, right), std::max(left, right), baseline, size});
    ++clusters_;
}

// Needed for pages without clusters too, because applied_to() matches pages to those of the PDF by
// position alone.
void t_pdf_text_layer::next_page() { pages_.emplace_back(); }

QByteArray t_pdf_text_layer::applied_to(const QByteArray& pdf, const QPageLayout& layout,
                                        int resolution) const {
    if (empty()) return pdf;
    const t_pdf_objects objects(pdf);

    // The pages in their order.
    const int pages_object = t_pdf_objects::reference_in(objects.dictionary(objects.root()), "/Pages", true);
    // Each entry of /Kids is taken as a page itself; nested page tree nodes are not descended
    // into.
    const QByteArray pages_dict = objects.dictionary(pages_object);
    const qsizetype kids_at = pages_dict.indexOf("/Kids");
    if (kids_at < 0) t_pdf_objects::fail("it lists no pages");
    const qsizetype kids_end = pages_dict.indexOf(']', kids_at);
    std::vector<int> pages;
    const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = ref.globalMatch(QString::fromLatin1(pages_dict.mid(kids_at, kids_end - kids_at)));
         it.hasNext();)
        pages.push_back(it.next().captured(1).toInt());
    if (pages.size() < pages_.size()) {
        // Pages the painting never reached hold nothing.
        for (std::size_t i = pages.size(); i < pages_.size(); ++i)
            if (!pages_[i].empty()) t_pdf_objects::fail("it has fewer pages than were drawn");
    }

    // One code for each distinct cluster, 255 to a font.
    std::map<QString, int> codes;
    // A cluster's index here is its code, counted across all fonts. Code 300 is found in font 300
    // / 255 = 1 under the byte 300 % 255 + 1 = 46, written <2E>.
    std::vector<QString> clusters;
    for (const auto& page : pages_)
        for (const t_cluster& c : page)
            if (codes.emplace(c.characters, static_cast<int>(clusters.size())).second)
                clusters.push_back(c.characters);
    // Rounded up: 255 clusters need one font, 256 need two.
    const int fonts = static_cast<int>((clusters.size() + codes_per_font - 1) / codes_per_font);

    // Only appending to the copy keeps the offsets in the old table valid.
    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    // /Size is one more than the highest number in use, so it is the first free one.
    int next = objects.size();
    std::vector<std::pair<int, qsizetype>> written;
    const auto begin_object = [&](int n) {
        // The offset must be noted before the header is appended, since the table has to point at
        // the "n 0 obj" line.
        written.emplace_back(n, out.size());
        out += QByteArray::number(n) + " 0 obj\n";
    };
    const auto stream_object = [&](int n, const std::string& data, const std::string& extra = {}) {
        begin_object(n);
        // /Length counts the data alone, without the line end put before endstream.
        out += "<<\n/Length " + QByteArray::number(static_cast<qsizetype>(data.size())) + "\n" +
               QByteArray::fromStdString(extra) + ">>\nstream\n";
        out += QByteArray::fromStdString(data);
        out += "\nendstream\nendobj\n";
    };

    // The glyph of every code: nothing drawn, a unit wide.
    const int glyph = next++;
    // The advance of 1000 times the font matrix's 0.001 makes one text unit, so the text matrix
    // alone sets a cluster's width.
    stream_object(glyph, "1000 0 d0");
    const int save = next++;
    // This "q" runs before a page's own content and the "Q" that opens the text stream after it,
    // so transformations the page leaves behind do not move the text. All changed pages share this
    // one object.
    stream_object(save, "q");
    std::string font_entries;
    for (int f = 0; f < fonts; ++f) {
        const int first = f * codes_per_font;
        const int n = std::min<int>(codes_per_font, static_cast<int>(clusters.size()) - first);
        const int cmap = next++;
        stream_object(cmap, to_unicode_cmap(std::vector<QString>(clusters.begin() + first,
                                                                 clusters.begin() + first + n)));
        const int font = next++;
        begin_object(font);
        std::string d = "<< /Type /Font /Subtype /Type3 /FontBBox [0 -200 1000 800]\n"
                        "/FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 1 /LastChar " +
                        std::to_string(n) + "\n/Encoding << /Type /Encoding /Differences [1";
        std::string procs = "/CharProcs <<";
        std::string widths = "/Widths [";
        // Code i is named /gi, and every name leads to the same empty glyph; the codes differ only
        // through the ToUnicode map.
        for (int i = 1; i <= n; ++i) {
            d += " /g" + std::to_string(i);
            procs += " /g" + std::to_string(i) + " " + std::to_string(glyph) + " 0 R";
            widths += " 1000";
        }
        d += "] >>\n" + procs + " >>\n" + widths + "]\n/Resources << >>\n/ToUnicode " +
             std::to_string(cmap) + " 0 R >>\n";
        out += QByteArray::fromStdString(d) + "endobj\n";
        font_entries += " /VelText" + std::to_string(f) + " " + std::to_string(font) + " 0 R";
    }

    // Device dots to the page's points, the origin at the bottom left.
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    const qreal page_height = layout.fullRect(QPageLayout::Point).height();
    // A point is 1/72 inch: at 1200 dots to the inch the scale is 0.06, and 1000 dots become 60
    // points.
    const qreal scale = 72.0 / resolution;
    // Pages may share one resources object. It is rewritten once only, or the fonts' object would
    // appear twice in the update's table.
    std::map<int, bool> resources_done;
    for (std::size_t i = 0; i < pages_.size() && i < pages.size(); ++i) {
        if (pages_[i].empty()) continue;
        std::string text = "Q\nBT\n3 Tr\n";
        // No font has this number, so the first cluster of each page selects its font.
        int font = -1;
        for (const t_cluster& c : pages_[i]) {
            const int code = codes[c.characters];
            if (code / codes_per_font != font) {
                font = code / codes_per_font;
                text += "/VelText" + std::to_string(font) + " 1 Tf\n";
            }
            // A cluster without width or height would make the text matrix singular, so both get a
            // small minimum.
            const qreal w = std::max<qreal>((c.right - c.left) * scale, 0.01);
            const qreal h = std::max<qreal>(c.size * scale, 0.01);
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code % codes_per_font + 1));
            // Tm sets an absolute position, so no cluster depends on the one before. The vertical
            // axis is turned over: on a page 842 points high with a top margin of 28, a baseline
            // 60 points down lies at 842 - 88 = 754.
            text += number(w) + " 0 0 " + number(h) + " " + number(paint.left() + c.left * scale) +
                    " " + number(page_height - (paint.top() + c.baseline * scale)) + " Tm\n<" +
                    hex + "> Tj\n";
        }
        text += "ET\n";
        const int content = next++;
        stream_object(content, text);

        const int page = pages[i];
        QByteArray dict = objects.dictionary(page);
        const QRegularExpression contents(QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
        const QRegularExpressionMatch m = contents.match(QString::fromLatin1(dict));
        if (!m.hasMatch()) t_pdf_objects::fail("a page's contents are not one stream");
        // Latin-1 maps each byte to one character, so the match's position is also the byte
        // position in dict. The old stream stays in the middle, between the saved state and the
        // invisible text.
        dict.replace(m.capturedStart(), m.capturedLength(),
                     "/Contents [" + QByteArray::number(save) + " 0 R " + m.captured(1).toLatin1() +
                         " 0 R " + QByteArray::number(content) + " 0 R]");
        // The page keeps its number, so references to it still hold; the newer table entry takes
        // precedence over the old one.
        begin_object(page);
        out += dict + "\nendobj\n";

        const int resources = t_pdf_objects::reference_in(dict, "/Resources", true);
        if (resources_done[resources]) continue;
        resources_done[resources] = true;
        QByteArray r = objects.dictionary(resources);
        // New entries go right behind the opening "<<", which leaves the fonts already listed in
        // place; a page without fonts gets a /Font dictionary of its own.
        const qsizetype font_at = r.indexOf("/Font");
        if (font_at >= 0) {
            const qsizetype open = r.indexOf("<<", font_at);
            if (open < 0) t_pdf_objects::fail("a page's fonts are not a dictionary");
            r.insert(open + 2, QByteArray::fromStdString(font_entries) + "\n");
        } else {
            const qsizetype open = r.indexOf("<<");
            if (open < 0) t_pdf_objects::fail("a page's resources are not a dictionary");
            r.insert(open + 2, "\n/Font <<" + QByteArray::fromStdString(font_entries) + " >>\n");
        }
        begin_object(resources);
        out += r + "\nendobj\n";
    }

    // The update's cross-reference table, one entry a subsection, and its trailer.
    std::sort(written.begin(), written.end());
    // Taken before the table is appended, as startxref must give the offset of the word "xref".
    const qsizetype xref = out.size();
    out += "xref\n";
    char entry[32];
    for (const auto& [n, at] : written) {
        // After the subsection line, an entry must be exactly 20 bytes; the blank before its line
        // end is part of that count.
        std::snprintf(entry, sizeof entry, "%d 1\n%010lld 00000 n \n", n, static_cast<long long>(at));
        out += entry;
    }
    // next is now one past the highest number handed out, which is what /Size must hold.
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " +
           QByteArray::number(objects.root()) + " 0 R\n";
    if (objects.info() >= 0) out += "/Info " + QByteArray::number(objects.info()) + " 0 R\n";
    // /Prev leads readers to the old table for every object that the update does not list.
    out += "/Prev " + QByteArray::number(objects.xref_at()) + "\n>>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace platform
