#include "app/ical/ical_commands.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include "app/ical/ical_plan_job.h"
#include "messages/data_file.h"
#include "messages/ical_export.h"
#include "messages/message_log.h"
#include "platform/safe_write.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string quoted(const std::string& file_name) { return "\"" + file_name + "\""; }

std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A progress display shows only once reading has taken this long.
constexpr int progress_delay_ms = 500;
constexpr int progress_steps = 1000;
// The longest the window waits for the import's child before its events run again.
constexpr int report_interval_ms = 50;

QString ical_file_filter() { return QStringLiteral("iCalendar files (*.ics);;All files (*)"); }

}  // namespace

t_ical_dialogs stopped_on_request(t_ical_dialogs d, const t_close_coordinator& closer) {
    d.save_file = closer.stopped_choice(std::move(d.save_file));
    d.open_file = closer.stopped_choice(std::move(d.open_file));
    d.confirm = closer.stopped_question(std::move(d.confirm));
    d.progress = [&closer, f = std::move(d.progress)](const QString& file_name) {
        return closer.stopped_question(f(file_name));
    };
    d.message = closer.stopped_message(std::move(d.message));
    return d;
}

t_ical_dialogs standard_ical_dialogs(QWidget* parent) {
    t_ical_dialogs d;
    d.save_file = [parent](const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export to iCalendar"),
                                            suggested, ical_file_filter());
    };
    d.open_file = [parent](const QString& start_dir) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Import from iCalendar"),
                                            start_dir, ical_file_filter());
    };
    d.confirm = [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    d.message = standard_message(parent);
    d.progress = [parent](const QString& file_name) -> t_progress_fn {
        auto dialog = std::make_shared<QProgressDialog>(
            QStringLiteral("Reading %1").arg(file_name), QStringLiteral("Cancel"), 0,
            progress_steps, parent);
        dialog->setWindowTitle(QCoreApplication::applicationName());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(progress_delay_ms);
        dialog->setAutoClose(false);
        dialog->setValue(0);
        return [dialog](double fraction) {
            dialog->setValue(static_cast<int>(fraction * progress_steps));
            // The window's events run at every report, also when the fraction stays: it paints,
            // Cancel can be pressed, a request to end the program is heard. Until the progress
            // shows and keeps the window's own input off, that input waits.
            QCoreApplication::processEvents(dialog->isVisible()
                                                ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
            return !dialog->wasCanceled();
        };
    };
    return d;
}

t_ical_export_count export_ical_file(const t_mess_list& list, const std::string& path) {
    const std::time_t dtstamp = std::time(nullptr);
    const auto write_to = [&](platform::t_safe_file_writer& file) {
        const t_ical_export_count count =
            write_ical(list, dtstamp, [&file](std::string_view piece) { file.write(piece); });
        file.commit();
        return count;
    };
    try {
        {
            platform::t_safe_file_writer file(path);
            if (!file.in_place()) return write_to(file);
        }
        // A file rewritten in place has its space claimed before the first byte is written, so
        // that a full disk leaves the old contents whole; a first run counts the bytes.
        std::uint64_t size = 0;
        write_ical(list, dtstamp, [&size](std::string_view piece) { size += piece.size(); });
        platform::t_safe_file_writer file(path, size);
        return write_to(file);
    } catch (const platform::t_safe_write_error& e) {
        throw std::runtime_error("Unable to write to " + path + ": " + e.what());
    }
}

namespace {

// A count with the words that go with it, one or many.
struct t_group {
    std::size_t n;
    const char* one;
    const char* many;
};

std::string lines_of(const std::vector<t_group>& groups, const char* separator) {
    std::string out;
    for (const t_group& g : groups) {
        if (g.n == 0) continue;
        if (!out.empty()) out += separator;
        out += count_of(g.n, g.one, g.many);
    }
    return out;
}

}  // namespace

std::string skipped_lines(const t_import_plan& plan, const char* separator) {
    const std::string repeats_one = "repeating event with more than " +
                                    std::to_string(max_repeats_per_event) +
                                    " times; only its first " +
                                    std::to_string(max_repeats_per_event) + " are added";
    const std::string repeats_many = "repeating events with more than " +
                                     std::to_string(max_repeats_per_event) +
                                     " times each; only the first " +
                                     std::to_string(max_repeats_per_event) + " of each are added";
    const auto n = [&](t_skip_reason r) { return plan.skipped_for(r); };
    return lines_of(
        {{n(t_skip_reason::expired),
          "older than the Expiry Days, which the next start would drop anyway",
          "older than the Expiry Days, which the next start would drop anyway"},
         {n(t_skip_reason::already_present), "already here with the same text on the same block",
          "already here with the same text on the same block"},
         {n(t_skip_reason::no_start), "without a usable start", "without a usable start"},
         {n(t_skip_reason::no_text), "without a summary or a description",
          "without a summary or a description"},
         {n(t_skip_reason::outside_years), "repeating, but never in the years the calendar shows",
          "repeating, but never in the years the calendar shows"},
         {n(t_skip_reason::too_many_repeats), repeats_one.c_str(), repeats_many.c_str()},
         {n(t_skip_reason::rule_refused),
          "repeating by a rule the calendar cannot follow (every second or minute, or on a day "
          "that never comes); only its own time is added",
          "repeating by rules the calendar cannot follow (every second or minute, or on a day "
          "that never comes); only their own times are added"},
         {n(t_skip_reason::too_costly),
          "repeating in a way that takes too long to work out; only the times found are added",
          "repeating in ways that take too long to work out; only the times found are added"},
         {n(t_skip_reason::nested), "event inside another part of the file than the calendar",
          "events inside other parts of the file than the calendar"}},
        separator);
}

std::string changed_lines(const t_import_plan& plan, const char* separator) {
    const t_import_notes& n = plan.notes;
    return lines_of(
        {{n.resized, "event shortened or lengthened to its block (a quarter-hour or an hour)",
          "events shortened or lengthened to their blocks (a quarter-hour or an hour)"},
         {n.multi_day, "event of several days, kept on its first day",
          "events of several days, kept on their first day"},
         {n.descriptions, "description left out", "descriptions left out"},
         {n.locations, "location left out", "locations left out"},
         {n.attendees, "list of attendees left out", "lists of attendees left out"},
         {n.unknown_zones, "event in a time zone the calendar does not know, read as local time",
          "events in time zones the calendar does not know, read as local time"},
         {n.shared_blocks, "message shares its block with another",
          "messages share their block with another"}},
        separator);
}

std::string import_question(const t_import_plan& plan, const std::string& file_name) {
    std::string text = "Add " + count_of(plan.to_add.size(), "message", "messages") + " from " +
                       quoted(file_name) + "?";
    const std::string changed = changed_lines(plan, "\n");
    if (!changed.empty()) text += "\n\nChanged to fit the calendar:\n" + changed;
    const std::string skipped = skipped_lines(plan, "\n");
    if (!skipped.empty())
        text += "\n\nSkipped (" + std::to_string(plan.skipped.size()) + "):\n" + skipped;
    return text;
}

bool export_ical_command(const t_mess_list& list, const std::string& start_dir,
                         const t_ical_dialogs& dialogs) {
    const QString suggested =
        QDir(QString::fromLocal8Bit(start_dir.c_str())).filePath(q(default_ical_file_name));
    const QString chosen = dialogs.save_file(suggested);
    if (chosen.isEmpty()) return false;
    const std::string path = chosen.toLocal8Bit().toStdString();
    try {
        const t_ical_export_count result = export_ical_file(list, path);
        std::string text = "Exported " + count_of(result.exported, "message", "messages") +
                           " to " + quoted(path) + ".";
        if (result.skipped != 0)
            text += "\n" + count_of(result.skipped, "message was", "messages were") +
                    " left out: an empty text, or a block that is no date of the calendar.";
        dialogs.message(q(text));
        return true;
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
        return false;
    }
}

std::size_t import_ical_command(const t_import_target& target, const t_ical_dialogs& dialogs) {
    const QString chosen = dialogs.open_file(QString::fromLocal8Bit(target.start_dir.c_str()));
    if (chosen.isEmpty()) return 0;
    const std::string path = chosen.toLocal8Bit().toStdString();
    // Whatever becomes of the plan, added, answered No or cancelled, the memory it took goes
    // back to the system once it is dropped, not only to the allocator.
    struct t_give_back {
        ~t_give_back() { ::malloc_trim(0); }
    } give_back;
    t_import_plan plan;
    try {
        // The plan is worked out by a child process while this one keeps the window going:
        // the report runs the window's events at every call, so that it paints, Cancel can be
        // pressed and a request to end the program is heard, and whatever the file asks for,
        // the child ends the moment the user no longer wants it.
        t_ical_plan_job job(path, target.store->list(), target.expiry_days, local_now());
        const t_progress_fn report = dialogs.progress(chosen);
        while (!job.wait(report_interval_ms))
            if (!report(job.fraction())) return 0;
        if (!report(job.fraction())) return 0;
        plan = job.take_plan();
        note_shared_blocks(plan, target.store->list());
        if (!plan.to_add.empty()) target.store->check_room(plan.to_add);
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
        return 0;
    }
    if (plan.to_add.empty()) {
        std::string text = "Nothing to add from " + quoted(path) + ".";
        const std::string skipped = skipped_lines(plan, "\n");
        if (!skipped.empty()) text += "\n\nSkipped:\n" + skipped;
        dialogs.message(q(text));
        return 0;
    }
    if (!dialogs.confirm(q(import_question(plan, path)))) return 0;
    const std::size_t added = plan.to_add.size();
    try {
        // Every message is in before the log is written, so that a log that fails cannot
        // leave half of the file imported.
        t_message_change change;
        try {
            change = target.store->add(std::move(plan.to_add));
        } catch (const t_log_error& e) {
            if (target.added) target.added(e.change());
            throw;
        }
        if (target.added) target.added(change);
    } catch (const t_entry_error& e) {
        dialogs.message(q(e.what()));
        return 0;
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
    }
    return added;
}
