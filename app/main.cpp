#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include "app/main_form.h"
#include "platform/close_signals.h"
#include "platform/native_path.h"
#include "platform/program_location.h"
#include "platform/program_lock.h"

namespace {

// A second copy on the same files would overwrite what the first one saves, so it only points
// the user to the running one.
int leave_to_running_copy(const std::string& program_dir, const platform::program_lock& lock) {
    const bool raised = lock.ask_owner_to_raise();
    const QString text =
        QStringLiteral("Vellamoor is already running on the files in \"%1\".\n\n%2 This copy "
                       "ends without opening or changing any of them.")
            .arg(platform::display_path(program_dir),
                 raised ? QStringLiteral("Its window has been brought to the front.")
                        : QStringLiteral("Switch to its window to go on."));
    QMessageBox::information(nullptr, QApplication::applicationName(), text);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The title of the program's plain message boxes.
    QApplication::setApplicationName(QStringLiteral("Vallamoor"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("vellamoor"));

    // The lock is taken before any of the program's files is read.
    const std::string program_dir = platform::executable_dir();
    platform::program_lock lock(program_dir);
    if (!lock.try_lock()) return leave_to_running_copy(program_dir, lock);

    TMainForm form(program_dir);
    lock.listen_for_raise(&form, [&form] { form.bring_to_front(); });
    platform::install_close_signals(&form, [&form] { form.close(); });
    // A desktop session that ends saves what a close would save.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.save_for_session_end(); });
    form.show();
    const int rc = app.exec();
    form.FormDestroy();
    return rc;
}
