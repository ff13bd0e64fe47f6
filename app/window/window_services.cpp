/*
 * Passes the window's requests straight on to Qt, the standard dialog sets, the local clock and
 * the platform helpers; the only state kept between calls is the help viewer, which show_help
 * makes and close_help reuses.
 */
#include "app/window/window_services.h"

#include <cstdio>

#include <QDialog>
#include <QWidget>
#include <unistd.h>

#include "platform/detached_program.h"
#include "platform/help_viewer.h"

// Defined here, where t_help_viewer is a complete type, because unique_ptr cannot delete the
// header's forward-declared class.
t_window_services::t_window_services() = default;
t_window_services::~t_window_services() = default;

int t_window_services::run_dialog(QDialog& dialog) { return dialog.exec(); }

t_ical_dialogs t_window_services::ical_dialogs(QWidget* parent) {
    return standard_ical_dialogs(parent);
}

t_print_dialogs t_window_services::print_dialogs(QWidget* parent) {
    return standard_print_dialogs(parent);
}

bool t_window_services::start_program(const QString& program,
                                      const std::vector<std::string>& arguments, QObject* context,
                                      std::function<void(bool)> done) {
    return platform::t_detached_program::start(program, arguments, context, std::move(done));
}

t_local_time t_window_services::now() { return local_now(); }

void t_window_services::end_at_once() {
    // _exit runs no destructors or exit handlers and does not flush stdio, so buffered output
    // would be lost without this.
    std::fflush(nullptr);
    ::_exit(0);
}

bool t_window_services::show_help(const QString& file, const QString& keyword) {
    if (!help_) help_ = std::make_unique<platform::t_help_viewer>();
    return keyword.isEmpty() ? help_->show_index(file) : help_->show_keyword(file, keyword);
}

void t_window_services::close_help() {
    // Null until the first show_help; closing leaves the viewer in place for the next request.
    if (help_)
        if (QWidget* window = help_->window()) window->close();
}
