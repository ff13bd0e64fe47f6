#include <csignal>

#include <QApplication>
#include <QSessionManager>

#include "app/main_form.h"
#include "platform/close_signals.h"
#include "platform/program_location.h"

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails like any other
    QApplication app(argc, argv);
    // The title of the program's plain message boxes.
    QApplication::setApplicationName(QStringLiteral("Vallamoor"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("vellamoor"));

    TMainForm form(platform::executable_dir());
    platform::install_close_signals(&form, [&form] { form.close(); });
    // A desktop session that ends saves what a close would save.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.save_for_session_end(); });
    form.show();
    const int rc = app.exec();
    form.FormDestroy();
    return rc;
}
