#pragma once

#include <functional>
#include <string>

#include <QString>

#include "app/dialogs/option_commands.h"
#include "app/run/close_coordinator.h"
#include "app/print/view_page.h"

class QPrinter;
class QWidget;

// The dialogs of the print and PDF commands. Tests put in their own to play the user's part.
struct t_print_dialogs {
    // Shows the pages that paint paints on printer, and prints them when the user asks for it
    // (through the print dialog, where printer, paper, orientation and colour are chosen).
    std::function<void(QPrinter& printer, const std::function<void(QPrinter&)>& paint)> preview;
    // The file to export to, suggested_path offered first; empty when the user cancelled.
    std::function<QString(const QString& suggested_path)> save_file;
    // Results and errors, with one OK button.
    t_message_fn message;
};

// QPrintPreviewDialog (whose Print button opens QPrintDialog), QFileDialog and QMessageBox.
t_print_dialogs standard_print_dialogs(QWidget* parent);

// The dialogs, stopped by a request to end the program (t_close_coordinator): the preview and
// the print dialog close, a file chosen as the request came is not written to, and a result
// reaches standard error.
t_print_dialogs stopped_on_request(t_print_dialogs dialogs, const t_close_coordinator& closer);

// Paints the page on printer as one page: on its printable area, in its orientation, and in
// black and white when it prints in greys. False, with nothing printed, when the printer
// cannot be painted on (for a file, one that cannot be opened).
bool print_view(QPrinter& printer, const t_page_source& source);

// "File > Print...": the preview of the page, landscape at first, printed from there. A
// printer that cannot be painted on is reported.
void print_command(const t_page_source& source, const t_print_dialogs& dialogs);

// "File > Export PDF...": asks for the file, vellamoor.pdf in start_dir first, and writes the
// page there as a PDF (see write_view_pdf). Errors are shown in a box. True when a file was
// written.
bool export_pdf_command(const t_page_source& source, const std::string& start_dir,
                        const t_print_dialogs& dialogs);
