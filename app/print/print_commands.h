#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "app/dialogs/option_commands.h"
#include "app/run/close_coordinator.h"
#include "app/print/view_page.h"

class QPrinter;
class QThread;
class QWidget;

// The dialogs of the print and PDF commands. Tests put in their own to play the user's part.
struct t_print_dialogs {
    // Shows the pages that paint paints on printer in the layout, and prints them when the user
    // asks for it (through the print dialog, where printer, paper, orientation and colour are
    // chosen). The user may switch the layout there; paint then paints the one chosen.
    std::function<void(QPrinter& printer, t_print_layout& layout,
                       const std::function<void(QPrinter&)>& paint)>
        preview;
    // The file to export to, suggested_path offered first, and the layout, the one given
    // offered first; empty when the user cancelled.
    std::function<QString(const QString& suggested_path, t_print_layout& layout)> save_file;
    // Results and errors, with one OK button.
    t_message_fn message;
};

// QPrintPreviewDialog with a choice of the layout in its tool bar (whose Print button opens
// QPrintDialog), QFileDialog with a file type for each layout, and QMessageBox.
t_print_dialogs standard_print_dialogs(QWidget* parent);

// The dialogs, stopped by a request to end the program (t_close_coordinator): the preview and
// the print dialog close, a file chosen as the request came is not written to, and a result
// reaches standard error.
t_print_dialogs stopped_on_request(t_print_dialogs dialogs, const t_close_coordinator& closer);

// Paints the layout on printer: the view as one page on its printable area, in its orientation,
// and in black and white when it prints in greys; or the agenda's pages. False, with nothing
// printed, when the printer cannot be painted on (for a file, one that cannot be opened).
bool print_layout(QPrinter& printer, const t_page_source& source, t_print_layout layout);
// The same for the view.
bool print_view(QPrinter& printer, const t_page_source& source);

// "File > Print...": the preview of the view's page, landscape at first, printed from there;
// the agenda, upright at first, when the user switches to it. A printer that cannot be painted
// on is reported.
void print_command(const t_page_source& source, const t_print_dialogs& dialogs);

// "File > Export PDF...": asks for the file, vellamoor.pdf in start_dir first, and the layout,
// the view first, and writes it there as a PDF (see write_layout_pdf). Errors are shown in a
// box. True when a file was written.
bool export_pdf_command(const t_page_source& source, const std::string& start_dir,
                        const t_print_dialogs& dialogs);

// "File > Export PDF..." as the window runs it: the file and the layout are asked for at once,
// and the PDF is written in a thread of its own from a copy of what the window shows, so that
// the window goes on taking keys and clicks meanwhile, under the busy cursor; the result or the
// error is shown once the file is written.
class t_pdf_export : public QObject {
    Q_OBJECT
public:
    explicit t_pdf_export(QObject* parent = nullptr);
    // Waits for the PDFs still being written.
    ~t_pdf_export() override;

    // Asks for the file, vellamoor.pdf in start_dir first, and starts writing it; false when
    // the user cancelled.
    bool start(const t_page_source& source, const std::string& start_dir,
               const t_print_dialogs& dialogs);
    // Whether a PDF is being written.
    bool busy() const { return !running_.empty(); }

private:
    std::vector<QThread*> running_;
};
