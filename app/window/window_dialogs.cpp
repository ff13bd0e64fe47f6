/*
 * Puts dialogs and boxes through run(), which asks the close coordinator both before and after the
 * window's services show the dialog. Once the program is asked to end, the result becomes
 * Rejected, and the text of a box that could not open goes to standard error. The functions
 * returned by runner() and input() call back into run() on this object, so they must not outlive
 * it.
 */
#include "app/window/window_dialogs.h"

#include <cstdio>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "app/run/close_coordinator.h"
#include "app/window/window_services.h"

t_window_dialogs::t_window_dialogs(QWidget& parent, t_window_services& services,
                                   const t_close_coordinator& closer)
    : parent_(parent), services_(services), closer_(closer) {}

int t_window_dialogs::run(QDialog& dialog) {
    if (!closer_.may_ask()) return QDialog::Rejected;
    const int result = services_.run_dialog(dialog);
    // A dialog that a request to end the program closed was not answered.
    return closer_.may_ask() ? result : QDialog::Rejected;
}

t_modal_runner t_window_dialogs::runner() {
    return [this](QDialog& dialog) { return run(dialog); };
}

bool t_window_dialogs::may_ask(const QString& text) const {
    if (closer_.may_ask()) return true;
    std::fprintf(stderr, "vellamoor: %s\n", text.toLocal8Bit().constData());
    return false;
}

void t_window_dialogs::error(const QString& text) {
    // run() would refuse too, but silently; testing first sends the text to standard error.
    if (!may_ask(text)) return;
    QMessageBox box(QMessageBox::Critical, QApplication::translate("TMainForm", "Error"), text,
                    QMessageBox::Ok, &parent_);
    run(box);
}

void t_window_dialogs::message(const QString& text) {
    if (!may_ask(text)) return;
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    &parent_);
    run(box);
}

bool t_window_dialogs::retry(const QString& text) {
    if (!may_ask(text)) return false;
    QMessageBox box(QMessageBox::Critical, QApplication::translate("TMainForm", "Error"),
                    text + QApplication::translate("TMainForm",
                                                   "\n\nThe messages are still in memory."),
                    QMessageBox::Retry | QMessageBox::Cancel, &parent_);
    box.setDefaultButton(QMessageBox::Retry);
    // Rejected, which run() gives once the end is asked for, differs from Retry, so a caller that
    // repeats on true stops then.
    return run(box) == QMessageBox::Retry;
}

t_input_fn t_window_dialogs::input() {
    return [this](const QString& caption, const QString& prompt, QString& text) {
        QInputDialog dialog(&parent_);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(text);
        // text is both the initial value and the answer: unless the dialog is accepted, it stays
        // as it was.
        if (run(dialog) != QDialog::Accepted) return false;
        text = dialog.textValue();
        return true;
    };
}
