#include "app/print/print_commands.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/print/preview_keys.h"
#include "app/print/view_pdf.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

t_print_dialogs stopped_on_request(t_print_dialogs d, const t_close_coordinator& closer) {
    d.preview = closer.stopped_action(std::move(d.preview));
    d.save_file = closer.stopped_choice(std::move(d.save_file));
    d.message = closer.stopped_message(std::move(d.message));
    return d;
}

t_print_dialogs standard_print_dialogs(QWidget* parent) {
    t_print_dialogs d;
    d.preview = [parent](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        QPrintPreviewDialog dialog(&printer, parent);
        make_preview_keyboard_friendly(dialog);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&paint](QPrinter* p) { paint(*p); });
        dialog.exec();
    };
    d.save_file = [parent](const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export PDF"), suggested,
                                            QStringLiteral("PDF files (*.pdf);;All files (*)"));
    };
    d.message = standard_message(parent);
    return d;
}

bool print_view(QPrinter& printer, const t_page_source& source) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Without full-page mode the painter starts at the top-left corner of the printable area.
    const QRectF printable(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    paint_view_page(painter, printable, printer.resolution(), source,
                    printer.colorMode() == QPrinter::GrayScale);
    return painter.end();
}

void print_command(const t_page_source& source, const t_print_dialogs& dialogs) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Vellamoor"));
    printer.setPageOrientation(QPageLayout::Landscape);
    dialogs.preview(printer, [&source, &dialogs](QPrinter& p) {
        if (!print_view(p, source)) {
            const QString where = p.outputFileName().isEmpty()
                                      ? QStringLiteral("the printer \"%1\"").arg(p.printerName())
                                      : QStringLiteral("\"%1\"").arg(p.outputFileName());
            dialogs.message(QStringLiteral("Unable to print to %1.").arg(where));
        }
    });
}

bool export_pdf_command(const t_page_source& source, const std::string& start_dir,
                        const t_print_dialogs& dialogs) {
    const QString suggested =
        QDir(QString::fromLocal8Bit(start_dir.c_str())).filePath(q(default_pdf_file_name));
    const QString chosen = dialogs.save_file(suggested);
    if (chosen.isEmpty()) return false;
    const std::string path = chosen.toLocal8Bit().toStdString();
    try {
        const QPageLayout page = default_pdf_page();
        const t_page_painted painted = write_view_pdf(path, source, page);
        dialogs.message(q("Exported the view to \"" + path + "\" (" + painted.heading + "; " +
                          page_description(page) + ")."));
        return true;
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
        return false;
    }
}
