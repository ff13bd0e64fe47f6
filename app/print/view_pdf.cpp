#include "app/print/view_pdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "app/print/agenda_page.h"
#include "platform/pdf_text_layer.h"
#include "platform/safe_write.h"

namespace {

// A quarter of an inch: inside what printers can reach, and a whole number of page pixels.
constexpr double margin_points = 18;
// The PDF's own units to the inch: its coordinates are exact to a small fraction of a page
// pixel.
constexpr int pdf_resolution = 1200;

}  // namespace

QPageLayout default_pdf_page(const QLocale& locale) {
    const QPageSize paper(locale.measurementSystem() == QLocale::ImperialUSSystem
                              ? QPageSize::Letter
                              : QPageSize::A4);
    return QPageLayout(paper, QPageLayout::Landscape,
                       QMarginsF(margin_points, margin_points, margin_points, margin_points),
                       QPageLayout::Point);
}

std::string page_description(const QPageLayout& page) {
    return page.pageSize().key().toStdString() +
           (page.orientation() == QPageLayout::Landscape ? " landscape" : " portrait");
}

QPageLayout default_pdf_page(t_print_layout layout, const QLocale& locale) {
    QPageLayout page = default_pdf_page(locale);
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
        QPdfWriter writer(&buffer);
        writer.setResolution(pdf_resolution);
        writer.setCreator(QStringLiteral("Vellamoor"));
        writer.setTitle(QStringLiteral("Vellamoor"));
        if (!writer.setPageLayout(page))
            throw t_pdf_error("The page size cannot be used for a PDF.");
        QPainter painter;
        if (!painter.begin(&writer)) throw t_pdf_error("Unable to start a PDF.");
        // The painter starts at the top-left corner of the printable area.
        used = writer.pageLayout();
        const QRect printable = used.paintRectPixels(pdf_resolution);
        const QRectF area(QPointF(0, 0), printable.size());
        const t_page_painted p = paint_layout(painter, area, pdf_resolution, source, layout,
                                              black_and_white,
                                              [&writer] { return writer.newPage(); },
                                              QLocale::system(), &layer);
        if (!painter.end()) throw t_pdf_error("Unable to finish the PDF.");
        if (painted) *painted = p;
    }
    try {
        return layer.applied_to(bytes, used, pdf_resolution);
    } catch (const platform::t_pdf_layer_error& e) {
        throw t_pdf_error(e.what());
    }
}

t_page_painted write_layout_pdf(const std::string& path, const t_page_source& source,
                                t_print_layout layout, const QPageLayout& page,
                                bool black_and_white) {
    t_page_painted painted;
    const QByteArray bytes = layout_pdf(source, layout, page, black_and_white, &painted);
    try {
        platform::safe_write(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const platform::t_safe_write_error& e) {
        throw t_pdf_error("Unable to write to " + path + ": " + e.what());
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
        return "Exported the view to " + path + " (" + painted.heading + "; " +
               page_description(page) + ")";
    return "Exported the agenda to " + path + " (" + painted.heading + "; " +
           std::to_string(painted.pages) + (painted.pages == 1 ? " page; " : " pages; ") +
           page_description(page) + ")";
}
