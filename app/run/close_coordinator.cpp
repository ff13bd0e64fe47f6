#include "app/run/close_coordinator.h"

#include <cstdio>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

t_close_coordinator::t_close_coordinator() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

t_close_coordinator::~t_close_coordinator() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void t_close_coordinator::request() {
    // Counted before the callback runs, so quit_requested() is already true for dialogs that
    // on_request causes to return.
    ++requests_;
    if (requests_ == 1) {
        if (on_request) on_request();
    } else if (on_end_now) {
        on_end_now();
    }
}

bool t_close_coordinator::eventFilter(QObject* watched, QEvent* event) {
    // The end of the desktop session reaches the program as a Quit event; one that does not come
    // from the window's own close (which quits only once the run is closed) is a request to end.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit &&
        phase_ < t_phase::closing) {
        // Returning true keeps the event from the application, which would otherwise quit before
        // the messages are saved. From the closing phase on, Quit passes through.
        request();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void t_close_coordinator::close_open_dialogs() {
    // The popup is looked up afresh on each pass, since closing a submenu can leave its parent
    // active. The limit of 100 ends the loop if a popup refuses to close.
    for (int i = 0; i < 100 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
    }
}

std::function<void(const QString&)> t_close_coordinator::stopped_message(
    std::function<void(const QString&)> show) const {
    return [this, show = std::move(show)](const QString& text) {
        if (quit_requested())
            std::fprintf(stderr, "vellamoor: %s\n", text.toLocal8Bit().constData());
        else
            show(text);
    };
}
