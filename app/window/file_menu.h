#pragma once

#include <QObject>

#include "app/ical/ical_commands.h"

class QAction;
class QWidget;
class t_program_run;
class t_window_dialogs;
class t_window_services;

// The commands of the File menu that reach past the window: the log in the system's editor,
// and the iCalendar export and import. View Log is offered once the log exists.
class t_file_menu : public QObject {
    Q_OBJECT
public:
    t_file_menu(QWidget& window, t_program_run& run, t_window_services& services,
                t_window_dialogs& dialogs);

    // The View Log item, once the window has made it.
    void set_view_item(QAction* view_itm) { view_itm_ = view_itm; }
    // Offers View Log when the log exists; after an entry it always does.
    void show_log_state();
    void log_written();

    void ViewItmClick();
    void ExportItmClick();
    void ImportItmClick();

private:
    // The iCalendar dialogs, stopped by a request to end the program.
    t_ical_dialogs guarded_ical_dialogs();

    QWidget& window_;
    t_program_run& run_;
    t_window_services& services_;
    t_window_dialogs& dialogs_;
    QAction* view_itm_ = nullptr;
};
