/*
 * Runs the File menu's commands by gathering what each needs from the run, the view and the
 * settings and handing it to the export, import, print or PDF code. Commands that need the store
 * return quietly without one, and printing and PDF also need the view's mover. The dialogs handed
 * on are wrapped so that a request to close the program stops them. The View Log item must be set
 * before show_log_state or log_written is called.
 */
#include "app/window/file_menu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include "app/print/print_commands.h"
#include "app/run/program_run.h"
#include "app/undo/message_history.h"
#include "app/window/calendar_view.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "platform/native_path.h"

// The window is the QObject parent and deletes this menu; the PDF exporter is in turn a child of
// the menu and goes with it.
t_file_menu::t_file_menu(QWidget& window, t_calendar_view& view, t_program_run& run,
                         t_window_services& services, t_window_dialogs& dialogs)
    : QObject(&window),
      window_(window),
      view_(view),
      run_(run),
      services_(services),
      dialogs_(dialogs),
      pdf_export_(new t_pdf_export(this)) {}

void t_file_menu::show_log_state() {
    view_itm_->setEnabled(QFileInfo::exists(platform::qt_file_path(run_.files().log_file_name)));
}

void t_file_menu::log_written() { view_itm_->setEnabled(true); }

void t_file_menu::ViewItmClick() {
    // The opener is watched to its end: xdg-open that finds no program for the file fails
    // only then, and that is as much a failed start as a missing xdg-open.
    const auto failed = [this] { dialogs_.error(tr("Unable to run NotePad")); };
    const bool started = services_.start_program(
        QStringLiteral("xdg-open"), {run_.files().log_file_name}, this, [this, failed](bool ok) {
            // The box must not open inside the notifier that brought the news.
            if (!ok) QTimer::singleShot(0, this, failed);
        });
    // A start that fails at once is told here directly, while a failure that comes later arrives
    // through the callback and is put off to the event loop.
    if (!started) failed();
}

void t_file_menu::ExportItmClick() {
    if (!run_.store()) return;
    export_ical_command(run_.store()->list(), ical_folder(), guarded_ical_dialogs(),
                        &run_.store()->events());
}

void t_file_menu::ImportItmClick() {
    if (!run_.store()) return;
    t_import_target target;
    target.store = run_.store();
    target.expiry_days = run_.settings().values().expiry_days;
    target.start_dir = ical_folder();
    // Changes handed over by the import are recorded as import steps, so they can be undone. A
    // result above zero then makes View Log available without a look at the disk.
    target.added = [this](const t_message_change& change) {
        if (run_.history()) run_.history()->record(change, t_message_history::t_step::import);
    };
    if (import_ical_command(target, guarded_ical_dialogs()) > 0) log_written();
}

t_ical_dialogs t_file_menu::guarded_ical_dialogs() {
    t_ical_dialogs d = stopped_on_request(services_.ical_dialogs(&window_), run_.closer());
    // Import and export open where a file was last chosen in either.
    const auto remember = [this](const QString& chosen) {
        // An empty name means no file was chosen and leaves the folder as it was. Choosing
        // /tmp/cal/work.ics stores /tmp/cal, which ical_folder() returns the next time.
        if (!chosen.isEmpty())
            run_.settings().values().ical_folder =
                QFileInfo(chosen).absolutePath().toLocal8Bit().toStdString();
        return chosen;
    };
    // f takes a copy of the dialog function before the member is replaced. Calling d.save_file
    // from inside the new function instead would make it call itself.
    d.save_file = [remember, f = d.save_file](const QString& suggested) {
        return remember(f(suggested));
    };
    d.open_file = [remember, f = d.open_file](const QString& start_dir) {
        return remember(f(start_dir));
    };
    return d;
}

std::string t_file_menu::ical_folder() const {
    const std::string& folder = run_.settings().values().ical_folder;
    return folder.empty() ? QDir::homePath().toLocal8Bit().toStdString() : folder;
}

// Callers must have checked the store and the mover, which are dereferenced here unchecked.
// Settings, messages and events are passed as pointers to the run's own objects, while the view's
// position and size are copied as numbers.
t_page_source t_file_menu::page_source() const {
    t_page_source source;
    source.settings = &run_.settings().values();
    source.messages = &run_.store()->list();
    source.events = &run_.store()->events();
    const t_block_mover& m = *view_.mover();
    source.view = {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
    source.area_width = view_.width();
    source.area_height = view_.height();
    return source;
}

void t_file_menu::PrintItmClick() {
    if (!run_.store() || !view_.mover()) return;
    // The page shows where the view is going, not a frame of the way there.
    view_.finish_glide();
    print_command(page_source(),
                  stopped_on_request(services_.print_dialogs(&window_), run_.closer()));
}

void t_file_menu::ExportPdfItmClick() {
    if (!run_.store() || !view_.mover()) return;
    view_.finish_glide();
    // The PDF dialog starts in the home folder, not in the one remembered for iCalendar files. The
    // trailing slash marks the path as a folder with no file name yet.
    pdf_export_->start(page_source(), QDir::homePath().toStdString() + "/",
                       stopped_on_request(services_.print_dialogs(&window_), run_.closer()));
}
