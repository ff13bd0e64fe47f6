#pragma once

#include <QString>

#include "app/dialogs/option_commands.h"

class QDialog;
class QWidget;
class t_close_coordinator;
class t_window_services;

// The main window's dialogs and boxes. Each runs through the window's services, and none waits
// once the program is asked to end: one open at the request closes, a later one does not open,
// and the text of an error then goes to standard error instead.
class t_window_dialogs {
public:
    t_window_dialogs(QWidget& parent, t_window_services& services,
                     const t_close_coordinator& closer);

    // Runs a dialog modally: its result, or QDialog::Rejected once the program is asked to end.
    int run(QDialog& dialog);
    t_modal_runner runner();
    // An error box with caption "Error".
    void error(const QString& text);
    // A plain box with the application name as its caption and one OK button.
    void message(const QString& text);
    // The close's box when the messages cannot be saved: true for Retry.
    bool retry(const QString& text);
    // The one-line input dialog.
    t_input_fn input();

private:
    // True when a box may wait for the user; otherwise the text goes to standard error.
    bool may_ask(const QString& text) const;

    QWidget& parent_;
    t_window_services& services_;
    const t_close_coordinator& closer_;
};
