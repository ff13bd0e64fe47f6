#include "app/startup/second_copy.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/close_signals.h"
#include "platform/native_path.h"
#include "platform/program_lock.h"

QString second_copy_text(const std::string& files_dir, bool raised) {
    return QApplication::translate("second_copy",
                                   "Vellamoor is already running on the files in \"%1\".\n\n%2 "
                                   "This copy ends without opening or changing any of them.")
        .arg(platform::display_path(files_dir),
             // A copy that does not answer may have no window at all: a command such as
             // --import holds the files without one.
             raised ? QApplication::translate("second_copy",
                                              "Its window has been brought to the front.")
                    : QApplication::translate("second_copy",
                                              "No window of it answered: it may be a command "
                                              "such as --import, which ends by itself, or a "
                                              "window that is busy."));
}

int leave_to_running_copy(const std::string& files_dir, const platform::t_program_lock& lock) {
    // A second copy on the same files would overwrite what the first one saves, so it only
    // points the user to the running one.
    const bool raised = lock.ask_owner_to_raise();
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
                    second_copy_text(files_dir, raised), QMessageBox::Ok);
    // A request to end the program ends the box too, as it ends every box.
    platform::connect_close_signals(&box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
    return 0;
}

int refuse_to_start(const std::string& reason) {
    QMessageBox box(QMessageBox::Critical, QApplication::translate("second_copy", "Error"),
                    QString::fromStdString(reason),
                    QMessageBox::Ok);
    // A request to end the program ends the box as its Ok would.
    platform::connect_close_signals(&box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
    return 1;
}
