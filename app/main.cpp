#include <QApplication>
#include <QSessionManager>

#include "app/main_form.h"
#include "platform/close_signals.h"
#include "platform/program_location.h"

int main(int argc, char** argv) {
    // First of all, so that a request to end the program in its first moments is kept.
    platform::install_close_signals();
    QApplication app(argc, argv);
    // The title of the program's plain message boxes.
    QApplication::setApplicationName(QStringLiteral("Vallamoor"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("vellamoor"));

    TMainForm form(platform::executable_dir());
    platform::connect_close_signals(&form, [&form] { form.quit_request(); });
    // A desktop session that ends saves what a close would save.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.save_for_session_end(); });
    // Asked to end before anything was loaded: there is nothing to save.
    if (platform::close_signal_arrived()) return 0;
    form.show();
    const int rc = app.exec();
    form.FormDestroy();
    return rc;
}
