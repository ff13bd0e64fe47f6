#include "app/startup/second_copy.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/native_path.h"
#include "platform/program_lock.h"

QString second_copy_text(const std::string& program_dir, bool raised) {
    return QStringLiteral("Vellamoor is already running on the files in \"%1\".\n\n%2 This copy "
                          "ends without opening or changing any of them.")
        .arg(platform::display_path(program_dir),
             // A copy that does not answer may have no window at all: a command such as
             // --import holds the files without one.
             raised ? QStringLiteral("Its window has been brought to the front.")
                    : QStringLiteral("No window of it answered: it may be a command such as "
                                     "--import, which ends by itself, or a window that is busy."));
}

int leave_to_running_copy(const std::string& program_dir, const platform::t_program_lock& lock) {
    // A second copy on the same files would overwrite what the first one saves, so it only
    // points the user to the running one.
    const bool raised = lock.ask_owner_to_raise();
    QMessageBox::information(nullptr, QApplication::applicationName(),
                             second_copy_text(program_dir, raised));
    return 0;
}
