#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSessionManager>

#include "app/ical/ical_plan_job.h"
#include "app/run/program_run.h"
#include "app/settings/program_files.h"
#include "app/startup/command_line.h"
#include "app/window/main_form.h"
#include "app/startup/second_copy.h"
#include "app/startup/translations.h"
#include "app/window/window_services.h"
#include "platform/close_signals.h"
#include "platform/program_lock.h"

namespace {

// A command without a window, in the user's language: the arguments are read again once the
// translation is in place, so that what is wrong with them is said in that language too.
int run_translated(const std::vector<std::string>& args) {
    const t_program_files files = running_program_files();
    const t_translations translations(QLocale::system(), files.shipped_dir);
    return run_command_line(parse_command_line(args), files, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // The import's child, started by the window: nothing else of the program runs there.
    if (const int status = run_ical_plan_child(argc, argv); status >= 0) return status;
    // A command such as --export runs without a window, so it needs no display either.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const t_command_line command = parse_command_line(args);
    if (command.action != t_command_line::t_action::window) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails like any other
        if (command.action == t_command_line::t_action::export_pdf) {
            // Drawing the page needs fonts, which come with a GUI application; it shows
            // nothing, so it needs no display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            return run_translated(args);
        }
        QCoreApplication app(argc, argv);
        return run_translated(args);
    }

    // First of all, so that a request to end the program in its first moments is kept.
    platform::install_close_signals();
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails like any other
    QApplication app(argc, argv);
    // The program's name: the title of its plain message boxes, its name to assistive tools
    // and the class of its windows (WM_CLASS).
    QApplication::setApplicationName(QStringLiteral("Vellamoor"));
    QApplication::setApplicationDisplayName(QString());

    const t_program_files files = running_program_files();
    const t_translations translations(QLocale::system(), files.shipped_dir);
    // The desktop entry a system install ships has the program's reverse-DNS name; a portable
    // copy's own entry is the one scripts/run writes.
    QApplication::setDesktopFileName(files.layout == t_program_files::t_layout::system
                                         ? QString::fromLatin1(desktop_id)
                                         : QStringLiteral("vellamoor"));
    if (const std::string problem = make_user_dir(files); !problem.empty()) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              QString::fromStdString(problem));
        return 1;
    }
    // One copy runs on one user's files, wherever the program itself lives.
    platform::t_program_lock lock(files.user_dir);
    try {
        if (!lock.try_lock()) return leave_to_running_copy(files.user_dir, lock);
    } catch (const platform::t_lock_refused& e) {
        return refuse_to_start(e.what());
    }
    // The window's start, not a command that may fail, tells of files it made private: a
    // failed command leaves every file as it was.
    make_account_files_private(files);

    t_program_run run(files);
    t_window_services services;
    TMainForm form(run, services);
    lock.listen_for_raise(&form, [&form] { form.bring_to_front(); });
    platform::connect_close_signals(&form, [&run] { run.closer().request(); });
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
