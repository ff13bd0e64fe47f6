#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "app/ical/ical_commands.h"
#include "app/print/print_commands.h"
#include "model/local_clock.h"

class QDialog;
class QObject;
class QWidget;

namespace platform {
class t_help_viewer;
}

// What the main window needs from outside itself: running its dialogs and boxes, starting a
// program, and the clock. The window is given one at construction. This one does the real
// thing; a test derives its own to play the user's part without a modal loop.
class t_window_services {
public:
    t_window_services();
    virtual ~t_window_services();

    // Runs a dialog or a box modally and returns its result (QDialog::Accepted or Rejected;
    // a QMessageBox gives the button chosen).
    virtual int run_dialog(QDialog& dialog);
    // The file choosers, questions and progress of the iCalendar commands.
    virtual t_ical_dialogs ical_dialogs(QWidget* parent);
    // The print preview (and from it the print dialog), the file chooser and the boxes of
    // printing and the PDF export.
    virtual t_print_dialogs print_dialogs(QWidget* parent);
    // Starts a program with an argument list without waiting for it; done hears how it ended
    // (see platform::t_detached_program). False when it cannot be started at all.
    virtual bool start_program(const QString& program, const std::vector<std::string>& arguments,
                               QObject* context, std::function<void(bool)> done);
    // Opens the help file at a keyword's topic, or at its index when keyword is empty; false
    // when the request is refused (see platform::t_help_viewer).
    virtual bool show_help(const QString& file, const QString& keyword);
    // Closes the help window, if one is open.
    virtual void close_help();
    // Ends the program at once with status 0, for a second request to end it.
    virtual void end_at_once();
    // The local clock as the window reads it.
    virtual t_local_time now();

private:
    // The one help window, made on first use.
    std::unique_ptr<platform::t_help_viewer> help_;
};
