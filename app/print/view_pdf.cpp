/*
 * Paints a calendar view or an agenda into a PDF in memory and, on request, puts the result in a
 * file. layout_pdf does the painting; view_pdf and the two write functions go through it. It works
 * in two stages: the pages are written first, then the text layer gathered while painting is laid
 * over the finished bytes. Failures found on the way come out as t_pdf_error.
 */
#include "app/print/view_pdf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "app/print/agenda_page.h"
#include "platform/pdf_text_layer.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

// A quarter of an inch: inside what printers can reach, and a whole number of page pixels.
constexpr double margin_points = 18;
// The PDF's own units to the inch: its coordinates are exact to a small fraction of a page
// pixel.
constexpr int pdf_resolution = 1200;

// The texts of the PDF, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_view_pdf)
};

}  // namespace

QPageLayout default_pdf_page(const platform::t_paper& sheet) {
    // A size within a millimetre of a standard one takes that one's name ("A4", "Letter").
    const QPageSize paper(QSizeF(sheet.width_mm, sheet.height_mm), QPageSize::Millimeter,
                          QString(), QPageSize::FuzzyMatch);
    // The unit given last applies to the margins: 18 points at 72 to the inch are 24 page pixels
    // at 96, and 300 units at the PDF's 1200.
    return QPageLayout(paper, QPageLayout::Landscape,
                       QMarginsF(margin_points, margin_points, margin_points, margin_points),
                       QPageLayout::Point);
}

std::string page_description(const QPageLayout& page) {
    // key() is the same in every language, where name() is translated; the words around it go
    // through tr().
    const QString paper = page.pageSize().key();
    return (page.orientation() == QPageLayout::Landscape ? texts::tr("%1 landscape").arg(paper)
                                                         : texts::tr("%1 portrait").arg(paper))
        .toStdString();
}

QPageLayout default_pdf_page(t_print_layout layout, const platform::t_paper& paper) {
    QPageLayout page = default_pdf_page(paper);
    if (layout == t_print_layout::agenda) page.setOrientation(QPageLayout::Portrait);
    return page;
}

QByteArray view_pdf(const t_page_source& source, const QPageLayout& page, bool black_and_white,
                    t_page_painted* painted) {
    return layout_pdf(source, t_print_layout::view, page, black_and_white, painted);
}

QByteArray layout_pdf(const t_page_source& source, t_print_layout layout, const QPageLayout& page,
                      bool black_and_white, t_page_painted* painted) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The characters of the texts the writer cannot write as text, laid over its pages after.
    platform::t_pdf_text_layer layer;
    QPageLayout used = page;
    {
        // The block ends the writer before bytes is read below. The painter is declared after the
        // writer, so it is destroyed first, also when a throw leaves the block; buffer outlives
        // both.
        QPdfWriter writer(&buffer);
        writer.setResolution(pdf_resolution);
        writer.setCreator(QStringLiteral("Vellamoor"));
        writer.setTitle(QStringLiteral("Vellamoor"));
        if (!writer.setPageLayout(page))
            throw t_pdf_error(texts::tr("The page size cannot be used for a PDF.").toStdString());
        QPainter painter;
        if (!painter.begin(&writer))
            throw t_pdf_error(texts::tr("Unable to start a PDF.").toStdString());
        // The painter starts at the top-left corner of the printable area.
        used = writer.pageLayout();
        // This rectangle is measured from the corner of the sheet, starting at (300, 300) with the
        // default margins. The painter's origin already lies inside the margins, so its size alone
        // is kept.
        const QRect printable = used.paintRectPixels(pdf_resolution);
        const QRectF area(QPointF(0, 0), printable.size());
        const t_page_painted p = paint_layout(painter, area, pdf_resolution, source, layout,
                                              black_and_white,
                                              [&writer] { return writer.newPage(); },
                                              QLocale::system(), &layer);
        // Ended by hand because the destructor would drop the result. painted is filled after it,
        // so a failure up to here leaves the caller's value alone.
        if (!painter.end()) throw t_pdf_error(texts::tr("Unable to finish the PDF.").toStdString());
        if (painted) *painted = p;
    }
    try {
        // The layer gets the layout the writer took and the resolution the pages were painted at,
        // so that both stages measure alike.
        return layer.applied_to(bytes, used, pdf_resolution);
    } catch (const platform::t_pdf_layer_error& e) {
        throw t_pdf_error(e.what());
    }
}

t_page_painted write_layout_pdf(const std::string& path, const t_page_source& source,
                                t_print_layout layout, const QPageLayout& page,
                                bool black_and_white) {
    t_page_painted painted;
    // The whole PDF is made before path is touched, so an error in making it leaves the file as it
    // was.
    const QByteArray bytes = layout_pdf(source, layout, page, black_and_white, &painted);
    try {
        platform::safe_write(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const platform::t_safe_write_error& e) {
        throw t_pdf_error(
            platform::fill_in(texts::tr("Unable to write to %1: %2"), {path, e.what()}));
    }
    return painted;
}

t_page_painted write_view_pdf(const std::string& path, const t_page_source& source,
                              const QPageLayout& page, bool black_and_white) {
    return write_layout_pdf(path, source, t_print_layout::view, page, black_and_white);
}

std::string export_summary(const t_page_painted& painted, t_print_layout layout,
                           const QPageLayout& page, const std::string& path) {
    if (layout == t_print_layout::view)
        return platform::fill_in(texts::tr("Exported the view to %1 (%2; %3)"),
                                 {path, painted.heading, page_description(page)});
    // One page has its own text, because without a translation %n would give "1 pages". tr() puts
    // in the number, as in "3 pages", and leaves %1 to %3 to fill_in.
    return platform::fill_in(painted.pages == 1
                                 ? texts::tr("Exported the agenda to %1 (%2; 1 page; %3)")
                                 : texts::tr("Exported the agenda to %1 (%2; %n pages; %3)",
                                             nullptr, painted.pages),
                             {path, painted.heading, page_description(page)});
}
