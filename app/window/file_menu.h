#pragma once

#include <string>

#include <QObject>

#include "app/ical/ical_commands.h"
#include "app/print/view_page.h"

class QAction;
class QWidget;
class t_calendar_view;
class t_pdf_export;
class t_program_run;
class t_window_dialogs;
class t_window_services;

// The commands of the File menu that reach past the window: the log in the system's editor,
// the iCalendar export and import, printing the calendar and its PDF. View Log is offered once
// the log exists.
class t_file_menu : public QObject {
    Q_OBJECT
public:
    t_file_menu(QWidget& window, t_calendar_view& view, t_program_run& run,
                t_window_services& services, t_window_dialogs& dialogs);

    // The View Log item, once the window has made it.
    void set_view_item(QAction* view_itm) { view_itm_ = view_itm; }
    // Offers View Log when the log exists; after an entry it always does.
    void show_log_state();
    void log_written();

    void ViewItmClick();
    void ExportItmClick();
    void ImportItmClick();
    void PrintItmClick();
    void ExportPdfItmClick();

private:
    // The iCalendar dialogs, stopped by a request to end the program; a file chosen in either
    // is where both open next.
    t_ical_dialogs guarded_ical_dialogs();
    // Where the iCalendar file dialogs open: the folder last used, else the home folder.
    std::string ical_folder() const;
    // The calendar as the window shows it now, for a printed page.
    t_page_source page_source() const;

    QWidget& window_;
    t_calendar_view& view_;
    t_program_run& run_;
    t_window_services& services_;
    t_window_dialogs& dialogs_;
    QAction* view_itm_ = nullptr;
    // Writes exported PDFs while the window goes on.
    t_pdf_export* pdf_export_;
};
