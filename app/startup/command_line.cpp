#include "app/startup/command_line.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>
#include <utility>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include "app/ical/ical_commands.h"
#include "app/print/view_pdf.h"
#include "app/settings/program_files.h"
#include "app/settings/settings_file.h"
#include "app/startup/program_version.h"
#include "app/sync/password_source.h"
#include "app/sync/sync_settings.h"
#include "messages/data_file.h"
#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"
#include "messages/message_log.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "platform/program_lock.h"
#include "platform/regional.h"
#include "sync/sync_engine.h"

namespace {

const char* const usage_text =
    "Usage: vellamoor [--export FILE.ics | --import FILE.ics | --pdf FILE.pdf | --sync | --help |"
    " --version]\n"
    "  (no option)         open the calendar window\n"
    "  --export FILE.ics   write every message to FILE.ics as iCalendar events\n"
    "  --import FILE.ics   add the events of FILE.ics as messages, as far as they are new\n"
    "  --pdf FILE.pdf      write the calendar as the window last showed it to FILE.pdf\n"
    "  --sync              sync the messages once with the calendar server of section \"Sync\"\n"
    "  --help              show this text\n"
    "  --version           show the program's version\n"
    "The commands work on the program's files (beside it, or for a system install in\n"
    "$XDG_DATA_HOME/vellamoor/), and not while its window is open on them.\n";

// A failure that ends a command; its text is what the user is shown.
class t_command_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings and the view of the program's settings file, as the window would read them.
t_stored_view stored_settings(const t_program_files& files, t_display_settings& settings) {
    t_settings_host host;
    host.set_window_state = [](int) {};
    host.set_placement = [](int, int, int, int) {};
    host.screen_size = [] { return std::pair<int, int>(1024, 768); };
    host.calendar_area_size = [] { return std::pair<int, int>(500, 500); };
    return load_settings(files.ini_file_name, files.shipped_dir, host, settings);
}

int stored_expiry_days(const t_program_files& files) {
    t_display_settings settings;
    stored_settings(files, settings);
    return settings.expiry_days;
}

// Loads the messages as the window would start with them into store. A data file with a line
// that cannot be read is refused: writing it back is left to the window, which shows that line
// to the user. What follows an end-of-file mark is kept and written back as the window does.
// Returns what the command must tell besides its own result: that the file of which messages
// came from outside could not be read, and where it is kept.
std::string load_data(t_message_store& store, int expiry_days) {
    const std::string report = store.load(expiry_days, now_date_time());
    if (!store.unreadable_reason().empty()) throw t_command_error(store.unreadable_reason());
    if (store.last_load().stopped)
        throw t_command_error(report + " Open the calendar to see that line; nothing was done.");
    return store.marks_problem();
}

// A command's line of result followed by a note, if there is one.
std::string with_note(std::string line, const std::string& note) {
    return note.empty() ? line : line + "\n" + note;
}

std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The messages as the window would start with them, for a command that changes none of the
// program's files: the copy a start would make of the data file goes to scratch, a folder of its
// own that is removed at the end.
std::unique_ptr<t_message_store> read_messages(const t_program_files& files, int expiry_days,
                                               QTemporaryDir& scratch, std::string& note) {
    if (!scratch.isValid())
        throw t_command_error("Unable to make a temporary folder: " +
                              scratch.errorString().toStdString());
    auto store = std::make_unique<t_message_store>(
        files.dat_file_name,
        QFile::encodeName(scratch.filePath(QStringLiteral("vellamor.bak"))).toStdString(),
        files.log_file_name);
    note = load_data(*store, expiry_days);
    return store;
}

std::string run_export(const t_program_files& files, const std::string& ics_file) {
    QTemporaryDir scratch;
    std::string note;
    const auto store = read_messages(files, stored_expiry_days(files), scratch, note);
    const t_ical_export_count result = export_ical_file(store->list(), ics_file);
    std::string line = "Exported " + count_of(result.exported, "message", "messages") + " to " +
                       ics_file;
    if (result.skipped != 0)
        line += "; " + count_of(result.skipped, "message", "messages") +
                " left out (an empty text, or a block that is no date of the calendar)";
    // Without the marks each block shows only its last message: what it would show besides is
    // left out, and the export has not done its job.
    if (!note.empty()) {
        std::size_t hidden = 0;
        for (std::size_t i = 0; i < store->list().size(); ++i)
            hidden += store->list().is_shown(i) ? 0 : 1;
        line += "; " + count_of(hidden, "message", "messages") +
                " hidden behind a later one on the same block left out, since which messages "
                "came from outside is not known";
    }
    if (result.skipped != 0 || !note.empty()) throw t_command_error(with_note(line, note));
    return line;
}

// The page the window would print of its view: the stored view, in a calendar area of the size
// whose centre the settings file keeps, with the titles in the user's names and clock style.
std::string run_pdf(const t_program_files& files, const std::string& pdf_file) {
    read_time_format(platform::itime_setting());
    platform::install_regional_names();
    t_display_settings settings;
    const t_stored_view view = stored_settings(files, settings);
    QTemporaryDir scratch;
    std::string note;
    const auto store = read_messages(files, settings.expiry_days, scratch, note);
    t_page_source source;
    source.settings = &settings;
    source.messages = &store->list();
    source.view = {view.pos_x, view.pos_y, view.size_x, view.size_y};
    source.area_width = static_cast<int>(std::clamp(view.centre_x * 2, 1.0, 100000.0));
    source.area_height = static_cast<int>(std::clamp(view.centre_y * 2, 1.0, 100000.0));
    const QPageLayout page = default_pdf_page();
    const t_page_painted painted = write_view_pdf(pdf_file, source, page);
    return with_note("Exported the view to " + pdf_file + " (" + painted.heading + "; " +
                         page_description(page) + ")",
                     note);
}

std::string run_import(const t_program_files& files, const std::string& ics_file) {
    const int expiry_days = stored_expiry_days(files);
    // The whole file is read once before the program's own files are touched, so that a file
    // that cannot be imported changes nothing.
    t_ical_import import(ics_file);
    import.scan();
    t_message_store store(files.dat_file_name, files.bak_file_name, files.log_file_name);
    const std::string note = load_data(store, expiry_days);
    t_import_plan plan;
    t_plan_receiver receiver;
    receiver.add = [&plan](t_import_item&& item) { plan.to_add.push_back(std::move(item)); };
    receiver.skip = [&plan](t_skipped_event&& s) { plan.skipped.push_back(std::move(s)); };
    bool cancelled = false;
    plan.notes = import.plan(store.list(), expiry_days, local_now(), receiver, cancelled);
    note_shared_blocks(plan, store.list());
    std::string line = "Added " + count_of(plan.to_add.size(), "message", "messages") + " from " +
                       ics_file;
    const std::string changed = changed_lines(plan, ", ");
    if (!changed.empty()) line += "; changed to fit the calendar: " + changed;
    const std::string skipped = skipped_lines(plan, ", ");
    if (!skipped.empty()) line += "; skipped " + skipped;
    if (plan.to_add.empty()) return with_note(line, note);
    // The messages are on disk before the log says they were entered.
    store.add(std::move(plan.to_add), t_message_store::t_log_order::after_the_save);
    return with_note(line, note);
}

std::string run_sync(const t_program_files& files) {
    const t_sync_settings settings = read_sync_settings(files.ini_file_name);
    if (!settings.enabled())
        throw t_command_error("no calendar server is set up (\"Server\" in section \"Sync\" of " +
                              files.ini_file_name + ")");
    const QUrl server = QUrl::fromUserInput(QString::fromStdString(settings.server));
    if (!server.isValid() || server.host().isEmpty())
        throw t_command_error("\"" + settings.server + "\" is not a server address");
    const int expiry_days = stored_expiry_days(files);

    QEventLoop loop;
    std::string password, error;
    find_password(settings, [&](const std::string& p, const std::string& e) {
        password = p;
        error = e;
        loop.quit();
    });
    loop.exec();
    if (!error.empty()) throw t_command_error(error);

    // Like an export, a sync leaves the backup to the window's start: a failed sync then leaves
    // every file as it was.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw t_command_error("Unable to make a temporary folder: " +
                              scratch.errorString().toStdString());
    t_message_store store(
        files.dat_file_name,
        QFile::encodeName(scratch.filePath(QStringLiteral("vellamor.bak"))).toStdString(),
        files.log_file_name);
    const std::string note = load_data(store, expiry_days);
    t_sync_engine engine(store, files.sync_state_file_name, [&store] { store.save(); });
    t_sync_result result;
    engine.start({server, settings.user, settings.calendar}, password, expiry_days,
                 [&](const t_sync_result& r) {
                     result = r;
                     loop.quit();
                 });
    if (engine.busy()) loop.exec();
    password.assign(password.size(), '\0');
    if (!result.ok) throw t_command_error(with_note("Sync failed: " + result.error, note));
    return with_note(result.summary(), note);
}

}  // namespace

t_command_line parse_command_line(const std::vector<std::string>& args) {
    t_command_line c;
    if (args.empty()) return c;
    const std::string& option = args[0];
    const auto invalid = [&c](std::string error) {
        c.action = t_command_line::t_action::invalid;
        c.error = std::move(error);
        return c;
    };
    if (option == "--export" || option == "--import" || option == "--pdf") {
        if (args.size() < 2 || args[1].empty()) return invalid(option + " needs a file name");
        if (args.size() > 2) return invalid("unexpected argument '" + args[2] + "'");
        c.action = option == "--export"   ? t_command_line::t_action::export_ics
                   : option == "--import" ? t_command_line::t_action::import_ics
                                          : t_command_line::t_action::export_pdf;
        c.file = args[1];
        return c;
    }
    if (option == "--sync") {
        if (args.size() > 1) return invalid("unexpected argument '" + args[1] + "'");
        c.action = t_command_line::t_action::sync;
        return c;
    }
    if (option == "--help" || option == "-h" || option == "--version") {
        if (args.size() > 1) return invalid("unexpected argument '" + args[1] + "'");
        c.action = option == "--version" ? t_command_line::t_action::version
                                         : t_command_line::t_action::help;
        return c;
    }
    if (option.rfind("--", 0) == 0) return invalid("unknown option '" + option + "'");
    // Anything else is Qt's, such as -platform offscreen or -display.
    return c;
}

int run_command_line(const t_command_line& command, const std::string& program_dir,
                     std::ostream& out, std::ostream& err) {
    return run_command_line(command, make_program_files(program_dir), out, err);
}

int run_command_line(const t_command_line& command, const t_program_files& files,
                     std::ostream& out, std::ostream& err) {
    using t_action = t_command_line::t_action;
    switch (command.action) {
    case t_action::window:
        return 0;
    case t_action::help:
        out << usage_text;
        return 0;
    case t_action::version:
        out << "Vellamoor " << program_version << "\n";
        return 0;
    case t_action::invalid:
        err << "vellamoor: " << command.error << " (see vellamoor --help)\n";
        return 2;
    case t_action::export_ics:
    case t_action::import_ics:
    case t_action::export_pdf:
    case t_action::sync:
        break;
    }
    if (const std::string problem = make_user_dir(files); !problem.empty()) {
        err << "vellamoor: " << problem << "\n";
        return 1;
    }
    platform::t_program_lock lock(files.user_dir);
    try {
        if (!lock.try_lock()) {
            err << "vellamoor: Vellamoor is running on the files in " << files.user_dir
                << "; close it first, nothing was done.\n";
            return 1;
        }
        out << (command.action == t_action::export_ics   ? run_export(files, command.file)
                : command.action == t_action::import_ics ? run_import(files, command.file)
                : command.action == t_action::sync       ? run_sync(files)
                                                         : run_pdf(files, command.file))
            << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "vellamoor: " << e.what() << "\n";
        return 1;
    }
}
