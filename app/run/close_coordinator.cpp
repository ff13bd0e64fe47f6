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
        request();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void t_close_coordinator::close_open_dialogs() {
    for (int i = 0; i < 100 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
    }
}

t_ical_dialogs t_close_coordinator::stopped_on_request(t_ical_dialogs d) const {
    const auto asked = [this] { return quit_requested(); };
    d.save_file = [asked, f = d.save_file](const QString& suggested) {
        if (asked()) return QString();
        const QString chosen = f(suggested);
        return asked() ? QString() : chosen;
    };
    d.open_file = [asked, f = d.open_file](const QString& start_dir) {
        if (asked()) return QString();
        const QString chosen = f(start_dir);
        return asked() ? QString() : chosen;
    };
    d.confirm = [asked, f = d.confirm](const QString& text) {
        return !asked() && f(text) && !asked();
    };
    d.progress = [asked, f = d.progress](const QString& file_name) {
        return [asked, report = f(file_name)](double fraction) {
            return !asked() && report(fraction) && !asked();
        };
    };
    // A result that comes after the request still reaches the user, on standard error.
    d.message = [asked, f = d.message](const QString& text) {
        if (asked())
            std::fprintf(stderr, "vellamoor: %s\n", text.toLocal8Bit().constData());
        else
            f(text);
    };
    return d;
}

t_print_dialogs t_close_coordinator::stopped_on_request(t_print_dialogs d) const {
    const auto asked = [this] { return quit_requested(); };
    d.preview = [asked, f = d.preview](QPrinter& printer, t_print_layout& layout,
                                       const std::function<void(QPrinter&)>& paint) {
        if (!asked()) f(printer, layout, paint);
    };
    d.save_file = [asked, f = d.save_file](const QString& suggested, t_print_layout& layout) {
        if (asked()) return QString();
        const QString chosen = f(suggested, layout);
        return asked() ? QString() : chosen;
    };
    d.message = [asked, f = d.message](const QString& text) {
        if (asked())
            std::fprintf(stderr, "vellamoor: %s\n", text.toLocal8Bit().constData());
        else
            f(text);
    };
    return d;
}
