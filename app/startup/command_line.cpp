#include "app/startup/command_line.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>
#include <utility>

#include "app/ical/ical_commands.h"
#include "app/print/view_pdf.h"
#include "app/settings/program_files.h"
#include "app/settings/settings_file.h"
#include "app/settings/week_starts.h"
#include "app/startup/usage_text.h"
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
#include "platform/ui_text.h"
#include "sync/sync_engine.h"
#include "program_version_number.h"

namespace {

// The texts of the command line, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_command_line)
};

// What --help prints, in the user's language.
std::string translated_usage_text() {
    return usage_text([](const char* text) { return texts::tr(text).toStdString(); });
}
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
        throw t_command_error(
            report + " " +
            texts::tr("Open the calendar to see that line; nothing was done.").toStdString());
    return store.marks_problem();
}

// A command's line of result followed by a note, if there is one.
std::string with_note(std::string line, const std::string& note) {
    return note.empty() ? line : line + "\n" + note;
}

// The messages as the window would start with them, for a command that changes none of the
// program's files: the copy a start would make of the data file goes to scratch, a folder of its
// own that is removed at the end.
std::unique_ptr<t_message_store> read_messages(const t_program_files& files, int expiry_days,
                                               QTemporaryDir& scratch, std::string& note) {
    if (!scratch.isValid())
        throw t_command_error(texts::tr("Unable to make a temporary folder: %1")
                                  .arg(scratch.errorString())
                                  .toStdString());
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
    const t_ical_export_count result = export_ical_file(store->list(), ics_file, &store->events());
    std::string line = platform::fill_in(
        platform::counted(static_cast<long long>(result.exported),
                          texts::tr("Exported 1 message to %1"),
                          texts::tr("Exported %n messages to %1", nullptr, int(result.exported))),
        {ics_file});
    if (result.events > 0)
        line += platform::counted(static_cast<long long>(result.events),
                                  texts::tr(", with 1 event"),
                                  texts::tr(", with %n events", nullptr, int(result.events)))
                    .toStdString();
    if (result.skipped != 0)
        line += "; " + platform::counted(static_cast<long long>(result.skipped),
                                         texts::tr("1 message left out (an empty text, or a block "
                                                   "that is no date of the calendar)"),
                                         texts::tr("%n messages left out (an empty text, or a "
                                                   "block that is no date of the calendar)",
                                                   nullptr, int(result.skipped)))
                           .toStdString();
    // Without the marks each block shows only its last message: what it would show besides is
    // left out, and the export has not done its job.
    if (!note.empty()) {
        std::size_t hidden = 0;
        for (std::size_t i = 0; i < store->list().size(); ++i)
            hidden += store->list().is_shown(i) ? 0 : 1;
        line += "; " +
                platform::counted(static_cast<long long>(hidden),
                                  texts::tr("1 message hidden behind a later one on the same block "
                                            "left out, since which messages came from outside is "
                                            "not known"),
                                  texts::tr("%n messages hidden behind a later one on the same "
                                            "block left out, since which messages came from "
                                            "outside is not known",
                                            nullptr, int(hidden)))
                    .toStdString();
    }
    if (result.skipped != 0 || !note.empty()) throw t_command_error(with_note(line, note));
    return line;
}

// The page the window would print of its view, or the agenda of its centre block's period: the
// stored view, in a calendar area of the size whose centre the settings file keeps, with the
// titles in the user's names and clock style and the weeks starting where the window starts
// them.
std::string run_pdf(const t_program_files& files, const std::string& pdf_file,
                    t_print_layout layout) {
    read_time_format(platform::itime_setting());
    platform::install_regional_names();
    t_display_settings settings;
    const t_stored_view view = stored_settings(files, settings);
    apply_week_starts(settings.week_starts);
    QTemporaryDir scratch;
    std::string note;
    const auto store = read_messages(files, settings.expiry_days, scratch, note);
    t_page_source source;
    source.settings = &settings;
    source.messages = &store->list();
    source.events = &store->events();
    source.view = {view.pos_x, view.pos_y, view.size_x, view.size_y};
    source.area_width = static_cast<int>(std::clamp(view.centre_x * 2, 1.0, 100000.0));
    source.area_height = static_cast<int>(std::clamp(view.centre_y * 2, 1.0, 100000.0));
    const QPageLayout page = default_pdf_page(layout);
    const t_page_painted painted = write_layout_pdf(pdf_file, source, layout, page);
    return with_note(export_summary(painted, layout, page, pdf_file), note);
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
    receiver.event = [&plan](t_event_edit&& e) { plan.events.push_back(std::move(e)); };
    receiver.remove = [&plan](t_import_item&& item) { plan.to_remove.push_back(std::move(item)); };
    bool cancelled = false;
    // As the window imports: what a message cannot hold is kept whole, and the file's updates
    // and cancellations change the events held.
    t_import_events events;
    events.held = [&store](const std::string& uid) { return store.events().find(uid); };
    events.keep_whole = true;
    plan.notes =
        import.plan(store.list(), expiry_days, local_now(), receiver, cancelled, {}, events);
    note_shared_blocks(plan, store.list());
    const std::size_t added = plan.to_add.size();
    std::string line = platform::fill_in(
        platform::counted(static_cast<long long>(added), texts::tr("Added 1 message from %1"),
                          texts::tr("Added %n messages from %1", nullptr, int(added))),
        {ics_file});
    const std::string changed = changed_lines(plan, ", ");
    if (!changed.empty())
        line += platform::fill_in(texts::tr("; changed to fit the calendar: %1"), {changed});
    const std::string skipped = skipped_lines(plan, ", ");
    if (!skipped.empty()) line += platform::fill_in(texts::tr("; skipped %1"), {skipped});
    if (!plan.events.empty())
        line += platform::counted(static_cast<long long>(plan.events.size()),
                                  texts::tr("; 1 event kept whole, replaced or cancelled"),
                                  texts::tr("; %n events kept whole, replaced or cancelled",
                                            nullptr, int(plan.events.size())))
                    .toStdString();
    if (plan.to_add.empty() && plan.events.empty() && plan.to_remove.empty())
        return with_note(line, note);
    // The messages are on disk before the log says they were entered.
    if (!plan.to_add.empty())
        store.add(std::move(plan.to_add), t_message_store::t_log_order::after_the_save);
    if (!plan.events.empty() || !plan.to_remove.empty()) {
        store.import_events(plan.events, plan.to_remove);
        store.save();
    }
    return with_note(line, note);
}

std::string run_sync(const t_program_files& files, bool accept_removals) {
    const t_sync_settings settings = read_sync_settings(files.ini_file_name);
    if (!settings.enabled())
        throw t_command_error(platform::fill_in(
            texts::tr("no calendar server is set up (\"Server\" in section \"Sync\" of %1)"),
            {files.ini_file_name}));
    const t_sync_account account = sync_account(settings);
    if (!account.server.isValid() || account.server.host().isEmpty())
        throw t_command_error(
            platform::fill_in(texts::tr("\"%1\" is not a server address"), {settings.server}));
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
        throw t_command_error(texts::tr("Unable to make a temporary folder: %1")
                                  .arg(scratch.errorString())
                                  .toStdString());
    t_message_store store(
        files.dat_file_name,
        QFile::encodeName(scratch.filePath(QStringLiteral("vellamor.bak"))).toStdString(),
        files.log_file_name);
    const std::string note = load_data(store, expiry_days);
    t_sync_engine engine(store, files.sync_state_file_name, [&store] { store.save(); });
    t_sync_result result;
    engine.start(account, password, expiry_days,
                 [&](const t_sync_result& r) {
                     result = r;
                     loop.quit();
                 },
                 accept_removals);
    if (engine.busy()) loop.exec();
    password.assign(password.size(), '\0');
    if (result.removals_held)
        throw t_command_error(platform::fill_in(
            texts::tr("Sync held: %1 (vellamoor --sync --accept-removals makes them)"),
            {result.error}));
    if (!result.ok)
        throw t_command_error(
            with_note(platform::fill_in(texts::tr("Sync failed: %1"), {result.error}), note));
    return with_note(
        result.first_sync.empty() ? result.summary() : result.summary() + "\n" + result.first_sync,
        note);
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
        if (args.size() < 2 || args[1].empty())
            return invalid(platform::fill_in(texts::tr("%1 needs a file name"), {option}));
        std::size_t used = 2;
        if (option == "--pdf" && args.size() > 2 && args[2] == "--layout") {
            if (args.size() < 4)
                return invalid(texts::tr("--layout needs view or agenda").toStdString());
            if (args[3] != "view" && args[3] != "agenda")
                return invalid(platform::fill_in(
                    texts::tr("--layout takes view or agenda, not '%1'"), {args[3]}));
            c.layout = args[3] == "agenda" ? t_print_layout::agenda : t_print_layout::view;
            used = 4;
        }
        if (args.size() > used)
            return invalid(platform::fill_in(texts::tr("unexpected argument '%1'"), {args[used]}));
        c.action = option == "--export"   ? t_command_line::t_action::export_ics
                   : option == "--import" ? t_command_line::t_action::import_ics
                                          : t_command_line::t_action::export_pdf;
        c.file = args[1];
        return c;
    }
    if (option == "--sync") {
        const bool accept = args.size() > 1 && args[1] == "--accept-removals";
        const std::size_t next = accept ? 2 : 1;
        if (args.size() > next)
            return invalid(platform::fill_in(texts::tr("unexpected argument '%1'"), {args[next]}));
        c.action = t_command_line::t_action::sync;
        c.accept_removals = accept;
        return c;
    }
    if (option == "--help" || option == "-h" || option == "--version") {
        if (args.size() > 1)
            return invalid(platform::fill_in(texts::tr("unexpected argument '%1'"), {args[1]}));
        c.action = option == "--version" ? t_command_line::t_action::version
                                         : t_command_line::t_action::help;
        return c;
    }
    if (option.rfind("--", 0) == 0)
        return invalid(platform::fill_in(texts::tr("unknown option '%1'"), {option}));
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
        out << translated_usage_text();
        return 0;
    case t_action::version:
        out << "Vellamoor " VELLAMOOR_VERSION "\n";
        return 0;
    case t_action::invalid:
        err << "vellamoor: "
            << platform::fill_in(texts::tr("%1 (see vellamoor --help)"), {command.error}) << "\n";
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
            err << "vellamoor: "
                << platform::fill_in(texts::tr("Vellamoor is running on the files in %1; close "
                                               "it first, nothing was done."),
                                     {files.user_dir})
                << "\n";
            return 1;
        }
        out << (command.action == t_action::export_ics   ? run_export(files, command.file)
                : command.action == t_action::import_ics ? run_import(files, command.file)
                : command.action == t_action::sync       ? run_sync(files, command.accept_removals)
                                                         : run_pdf(files, command.file, command.layout))
            << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "vellamoor: " << e.what() << "\n";
        return 1;
    }
}
