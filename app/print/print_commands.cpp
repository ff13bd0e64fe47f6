/*
 * Runs printing and PDF export from one page source and a set of replaceable dialog functions.
 * Printing hands the preview a paint callback that lays out pages on whatever printer it is given,
 * so the same path serves the preview and the real print. Export asks for a file and a layout,
 * then writes the PDF either in the calling thread or in a worker thread. The chosen layout
 * travels through a reference that the dialogs write and the painting or writing code reads
 * afterwards. The threaded export shares no data with the window: it works on a job holding its
 * own copies, and its outcome is shown back in the owner's thread.
 */
#include "app/print/print_commands.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QThread>
#include <QToolBar>

#include "app/print/agenda_page.h"
#include "app/print/preview_keys.h"
#include "app/print/view_pdf.h"
#include "platform/ui_text.h"
#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "platform/pdf_text_layer.h"
#include "platform/safe_write.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The texts of printing and the PDF export, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_print_commands)
};

}  // namespace

// Takes the dialogs by value, so the caller's set keeps its own unwrapped functions; each one is
// moved into the closer's wrapper and replaced by the result.
t_print_dialogs stopped_on_request(t_print_dialogs d, const t_close_coordinator& closer) {
    d.preview = closer.stopped_action(std::move(d.preview));
    d.save_file = closer.stopped_choice(std::move(d.save_file));
    d.message = closer.stopped_message(std::move(d.message));
    return d;
}

t_print_dialogs standard_print_dialogs(QWidget* parent) {
    t_print_dialogs d;
    d.preview = [parent](QPrinter& printer, t_print_layout& layout,
                         const std::function<void(QPrinter&)>& paint) {
        QPrintPreviewDialog dialog(&printer, parent);
        make_preview_keyboard_friendly(dialog);
        // The signal comes again whenever the pages have to be rendered. Capturing paint by
        // reference holds because exec() below returns before this call does.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&paint](QPrinter* p) { paint(*p); });
        // The layout is chosen in the tool bar, beside the page's own controls.
        QPrintPreviewWidget* pages = dialog.findChild<QPrintPreviewWidget*>();
        // Both widgets are looked up inside Qt's dialog; if either is absent the preview still
        // opens, just without the layout choice.
        if (QToolBar* bar = dialog.findChild<QToolBar*>(); bar != nullptr && pages != nullptr) {
            bar->addSeparator();
            auto* choice = new QComboBox(bar);
            choice->setObjectName(QStringLiteral("PrintLayout"));
            choice->addItem(QObject::tr("The View"));
            choice->addItem(QObject::tr("Agenda"));
            // Set before the signal is connected, so that showing the initial layout does not
            // count as a change by the user. The index follows the order of the addItem calls: 0
            // is the view, 1 the agenda.
            choice->setCurrentIndex(layout == t_print_layout::agenda ? 1 : 0);
            choice->setToolTip(QObject::tr("The calendar as the window shows it, or an agenda of "
                                           "the days of the centre block's period"));
            choice->setAccessibleName(QObject::tr("Layout"));
            bar->addWidget(choice);
            QObject::connect(choice, qOverload<int>(&QComboBox::currentIndexChanged),
                             [&layout, pages](int index) {
                                 // Written before the pages are turned and refreshed, because the
                                 // repaint reads this same variable through the paint callback.
                                 layout = index == 1 ? t_print_layout::agenda : t_print_layout::view;
                                 // An agenda reads best upright, the view across.
                                 if (layout == t_print_layout::agenda) pages->setPortraitOrientation();
                                 else pages->setLandscapeOrientation();
                                 pages->updatePreview();
                             });
        }
        dialog.exec();
    };
    d.save_file = [parent](const QString& suggested, t_print_layout& layout) {
        const QString view = QObject::tr("PDF of the view (*.pdf)");
        const QString agenda = QObject::tr("PDF agenda of the centre block's days (*.pdf)");
        // Goes in as the preselected file type and comes back as the one the user picked.
        QString chosen_type = layout == t_print_layout::agenda ? agenda : view;
        const QString file = QFileDialog::getSaveFileName(
            parent, QObject::tr("Export PDF"), suggested,
            view + QStringLiteral(";;") + agenda + QStringLiteral(";;") +
                QObject::tr("All files (*)"),
            &chosen_type);
        // The layout is recognised by comparing the filter's text, so the two captions must stay
        // different in each translation. "All files" matches neither and gives the view.
        layout = chosen_type == agenda ? t_print_layout::agenda : t_print_layout::view;
        return file;
    };
    d.message = standard_message(parent);
    return d;
}

bool print_layout(QPrinter& printer, const t_page_source& source, t_print_layout layout) {
    // Printed to a PDF file, the texts its writer cannot write as text are laid over it after,
    // as in an export.
    const bool to_pdf_file =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    platform::t_pdf_text_layer layer;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Without full-page mode the painter starts at the top-left corner of the printable area.
    const QRectF printable(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    paint_layout(
        painter, printable, printer.resolution(), source, layout,
        printer.colorMode() == QPrinter::GrayScale, [&printer] { return printer.newPage(); },
        QLocale::system(), to_pdf_file ? &layer : nullptr);
    // Ending the painter completes the output, so it has to come before the file is read back
    // below.
    if (!painter.end()) return false;
    if (!to_pdf_file || layer.empty()) return true;
    QFile file(printer.outputFileName());
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The whole file is read and closed first, since the result is written to the same path.
    const QByteArray written = file.readAll();
    file.close();
    try {
        const QByteArray with_layer =
            layer.applied_to(written, printer.pageLayout(), printer.resolution());
        platform::safe_write(QFile::encodeName(printer.outputFileName()).toStdString(),
                             std::string_view(with_layer.constData(),
                                              static_cast<std::size_t>(with_layer.size())));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool print_view(QPrinter& printer, const t_page_source& source) {
    return print_layout(printer, source, t_print_layout::view);
}

void print_command(const t_page_source& source, const t_print_dialogs& dialogs) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Vellamoor"));
    printer.setPageOrientation(QPageLayout::Landscape);
    t_print_layout layout = t_print_layout::view;
    // layout is captured by reference, so a switch made in the preview takes effect at the next
    // paint.
    dialogs.preview(printer, layout, [&source, &dialogs, &layout](QPrinter& p) {
        if (!print_layout(p, source, layout)) {
            const QString where = p.outputFileName().isEmpty()
                                      ? texts::tr("Unable to print to the printer \"%1\".")
                                      : texts::tr("Unable to print to \"%1\".");
            dialogs.message(
                where.arg(p.outputFileName().isEmpty() ? p.printerName() : p.outputFileName()));
        }
    });
}

// False covers both a cancelled choice, which shows nothing, and a failed write, whose message is
// shown.
bool export_pdf_command(const t_page_source& source, const std::string& start_dir,
                        const t_print_dialogs& dialogs) {
    const QString suggested =
        QDir(QString::fromLocal8Bit(start_dir.c_str())).filePath(q(default_pdf_file_name));
    t_print_layout layout = t_print_layout::view;
    const QString chosen = dialogs.save_file(suggested, layout);
    if (chosen.isEmpty()) return false;
    const std::string path = chosen.toLocal8Bit().toStdString();
    try {
        // Chosen only after the dialog has returned, as the page depends on the layout picked
        // there.
        const QPageLayout page = default_pdf_page(layout);
        const t_page_painted painted = write_layout_pdf(path, source, layout, page);
        dialogs.message(q(export_summary(painted, layout, page, "\"" + path + "\"") + "."));
        return true;
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
        return false;
    }
}

namespace {

// What a PDF written in a thread needs, its own copy: the window's messages and settings go on
// changing meanwhile.
struct t_export_job {
    // source points into this same object once start() has filled it, so a job must not be copied
    // or moved; it is shared by pointer instead.
    t_display_settings settings;
    t_mess_list messages;
    t_event_list events;
    t_page_source source;
    std::string path;
    t_print_layout layout = t_print_layout::view;
    QPageLayout page;
    // Set by the worker and read only after it has finished, so it needs no lock.
    std::string result;
};

}  // namespace

t_pdf_export::t_pdf_export(QObject* parent) : QObject(parent) {}

// The finished handler is queued to this object and cannot run while the destructor blocks, so its
// cleanup is done here: one cursor restored and one thread deleted per export.
t_pdf_export::~t_pdf_export() {
    for (QThread* t : running_) {
        t->wait();
        QGuiApplication::restoreOverrideCursor();
        delete t;
    }
}

bool t_pdf_export::start(const t_page_source& source, const std::string& start_dir,
                         const t_print_dialogs& dialogs) {
    const QString suggested =
        QDir(QString::fromLocal8Bit(start_dir.c_str())).filePath(q(default_pdf_file_name));
    auto job = std::make_shared<t_export_job>();
    const QString chosen = dialogs.save_file(suggested, job->layout);
    if (chosen.isEmpty()) return false;
    job->settings = *source.settings;
    job->messages = *source.messages;
    // Copies the pointers as well, so the redirection to the job's own settings and messages must
    // follow it.
    job->source = source;
    job->source.settings = &job->settings;
    job->source.messages = &job->messages;
    // The thread reads a copy of the events too, which the window may change meanwhile.
    if (source.events) {
        job->events = *source.events;
        job->source.events = &job->events;
    }
    job->path = chosen.toLocal8Bit().toStdString();
    job->page = default_pdf_page(job->layout);
    // The lambda's share in job keeps the data alive while the thread runs. Exceptions are turned
    // into the result text because one escaping a thread would end the program.
    QThread* thread = QThread::create([job] {
        try {
            const t_page_painted painted =
                write_layout_pdf(job->path, job->source, job->layout, job->page);
            job->result = export_summary(painted, job->layout, job->page, "\"" + job->path + "\"") + ".";
        } catch (const std::exception& e) {
            job->result = e.what();
        }
    });
    running_.push_back(thread);
    // Override cursors stack: two exports at once push two, and each must restore exactly one.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Connected before the thread starts, so that even a very short export is noticed. dialogs is
    // copied because the caller's may be gone by then.
    connect(thread, &QThread::finished, this, [this, thread, job, dialogs] {
        // finished is emitted shortly before the thread has really ended, and deleting a QThread
        // that still runs aborts the program.
        thread->wait();
        running_.erase(std::find(running_.begin(), running_.end(), thread));
        delete thread;
        QGuiApplication::restoreOverrideCursor();
        // Comes last, since a message box may run its own event loop; by then this thread no
        // longer counts in busy() and the cursor is restored.
        dialogs.message(q(job->result));
    });
    thread->start();
    return true;
}
