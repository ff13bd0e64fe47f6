#include "app/ical/ical_commands.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include "messages/data_file.h"
#include "messages/ical_export.h"
#include "messages/message_log.h"
#include "platform/input_file.h"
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

QString ical_file_filter() { return QStringLiteral("iCalendar files (*.ics);;All files (*)"); }

}  // namespace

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
            // A modal progress dialog lets the events through as its value changes, so that
            // Cancel can be pressed.
            dialog->setValue(static_cast<int>(fraction * progress_steps));
            return !dialog->wasCanceled();
        };
    };
    return d;
}

std::string read_ical_file(const std::string& path) {
    const auto fail = [&](const std::string& reason) {
        return t_ical_error(quoted(path) + " cannot be read: " + reason + ".");
    };
    platform::t_input_file file(path);
    if (file.result() != platform::t_input_file::outcome::opened) throw fail(file.reason());
    std::string text;
    text.reserve(static_cast<std::size_t>(file.size()));
    char buffer[65536];
    for (;;) {
        const long n = file.read(buffer, sizeof buffer);
        if (n < 0) throw fail(std::strerror(errno));
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

void write_ical_file(const std::string& path, const std::string& text) {
    try {
        platform::safe_write(path, text);
    } catch (const platform::t_safe_write_error& e) {
        throw std::runtime_error("Unable to write to " + path + ": " + e.what());
    }
}

std::string skipped_lines(const t_import_plan& plan, const char* separator) {
    const std::string repeats = "occurrences beyond the " +
                                std::to_string(max_repeats_per_event) +
                                " kept for one repeating event";
    const struct {
        t_skip_reason reason;
        std::string why;
    } groups[] = {
        {t_skip_reason::expired,
         "older than the Expiry Days, which the next start would drop anyway"},
        {t_skip_reason::already_present, "already here with the same text on the same block"},
        {t_skip_reason::no_start, "without a usable start"},
        {t_skip_reason::no_text, "without a summary or a description"},
        {t_skip_reason::outside_years, "repeating, but never in the years the calendar shows"},
        {t_skip_reason::too_many_repeats, repeats},
    };
    std::string out;
    for (const auto& g : groups) {
        const std::size_t n = plan.skipped_for(g.reason);
        if (n == 0) continue;
        if (!out.empty()) out += separator;
        out += std::to_string(n) + " " + g.why;
    }
    return out;
}

std::string import_question(const t_import_plan& plan, const std::string& file_name) {
    std::string text = "Add " + count_of(plan.to_add.size(), "message", "messages") + " from " +
                       quoted(file_name) + "?";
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
        const t_ical_export result = export_ical(list, std::time(nullptr));
        write_ical_file(path, result.text);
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
    const t_local_time now = local_now();
    t_import_plan plan;
    try {
        const std::string text = read_ical_file(path);
        const t_progress_fn progress = dialogs.progress(chosen);
        plan = plan_ical_import(text, path, target.store->list(), target.expiry_days, now,
                                progress);
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
        return 0;
    }
    if (plan.cancelled) return 0;
    if (plan.to_add.empty()) {
        std::string text = "Nothing to add from " + quoted(path) + ".";
        const std::string skipped = skipped_lines(plan, "\n");
        if (!skipped.empty()) text += "\n\nSkipped:\n" + skipped;
        dialogs.message(q(text));
        return 0;
    }
    if (!dialogs.confirm(q(import_question(plan, path)))) return 0;
    try {
        // Every message is in before the log is written, so that a log that fails cannot
        // leave half of the file imported.
        t_message_change change;
        try {
            change = target.store->add(plan.to_add);
        } catch (const t_log_error& e) {
            if (target.added) target.added(e.change());
            throw;
        }
        if (target.added) target.added(change);
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
    }
    return plan.to_add.size();
}
