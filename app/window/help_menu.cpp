/*
 * Opens the help file through the window services, at a topic or at the index, and runs the About
 * form.
 */
#include "app/window/help_menu.h"

#include <QWidget>

#include "app/dialogs/about_form.h"
#include "app/settings/program_files.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "platform/native_path.h"

t_help_menu::t_help_menu(QWidget& window, const t_program_files& files,
                         t_window_services& services, t_window_dialogs& dialogs)
    : QObject(&window), window_(window), files_(files), services_(services), dialogs_(dialogs) {}

void t_help_menu::TutorialItmClick() { show_help(QStringLiteral("Tutorial")); }

// The empty keyword selects the index instead of a topic.
void t_help_menu::IndexItmClick() { show_help({}); }

void t_help_menu::show_help(const QString& keyword) {
    // A false result from the service is the only sign of failure, and the user is then told in a
    // message box.
    if (!services_.show_help(platform::qt_file_path(files_.help_file_name), keyword))
        dialogs_.message(tr("Unable to open Help file)"));
}

void t_help_menu::AboutItmClick() {
    // The form lives on the stack, so it is destroyed as soon as this handler returns.
    TAboutForm about(files_.shipped_dir, &window_);
    dialogs_.run(about);
}
