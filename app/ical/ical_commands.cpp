/*
 * Runs the export to and the import from iCalendar files, talking to the user only through the
 * functions in t_ical_dialogs. An export asks for a file, writes it through a safe writer and
 * reports the counts. An import has a child process work out a plan, puts the plan to the user as
 * a question built from its counts and notes, and only then changes the store: messages first,
 * then events and removals. The two commands show exceptions as messages, while export_ical_file()
 * lets them through to its caller.
 */
#include "app/ical/ical_commands.h"

#include <malloc.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "app/ical/ical_plan_job.h"
#include "messages/data_file.h"
#include "messages/ical_export.h"
#include "messages/message_log.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The texts of the iCalendar commands, in the user's language.
struct texts {
    // Gives code outside any QObject a static tr() whose context is t_ical_commands, the same one
    // the file dialogs below name by hand.
    Q_DECLARE_TR_FUNCTIONS(t_ical_commands)
};

// A progress display shows only once reading has taken this long.
constexpr int progress_delay_ms = 500;
// Progress comes as a fraction and is shown in whole steps: 0.25 becomes 250.
constexpr int progress_steps = 1000;
// The longest the window waits for the import's child before its events run again.
constexpr int report_interval_ms = 50;

QString ical_file_filter() { return texts::tr("iCalendar files (*.ics);;All files (*)"); }

}  // namespace

// Wraps each function so that a request to quit answers for the user. The wrappers refer to the
// closer, which must outlive the dialogs returned.
t_ical_dialogs stopped_on_request(t_ical_dialogs d, const t_close_coordinator& closer) {
    d.save_file = closer.stopped_choice(std::move(d.save_file));
    d.open_file = closer.stopped_choice(std::move(d.open_file));
    d.confirm = closer.stopped_question(std::move(d.confirm));
    // This function is optional and import_ical_command() tests for it, so an absent one must stay
    // absent: a wrapper around nothing would look like a real one.
    if (d.ask_events)
        d.ask_events = [&closer, ask = std::move(d.ask_events)](const QString& text) {
            if (closer.quit_requested()) return t_import_answer::no;
            // The request is tested again after the question, since it may come while the box is
            // open; whatever was pressed then counts as no.
            const t_import_answer answer = ask(text);
            return closer.quit_requested() ? t_import_answer::no : answer;
        };
    // Progress is a function that makes a report function, so the wrapper goes around each one
    // made. A report then answers false once the program is to end, which stops the import.
    d.progress = [&closer, f = std::move(d.progress)](const QString& file_name) {
        return closer.stopped_question(f(file_name));
    };
    d.message = closer.stopped_message(std::move(d.message));
    return d;
}

t_ical_dialogs standard_ical_dialogs(QWidget* parent) {
    t_ical_dialogs d;
    // A cancelled file dialog returns an empty string, which both commands take as the wish to
    // stop.
    d.save_file = [parent](const QString& suggested) {
        return QFileDialog::getSaveFileName(
            parent, QCoreApplication::translate("t_ical_commands", "Export to iCalendar"),
            suggested, ical_file_filter());
    };
    d.open_file = [parent](const QString& start_dir) {
        return QFileDialog::getOpenFileName(
            parent, QCoreApplication::translate("t_ical_commands", "Import from iCalendar"),
            start_dir, ical_file_filter());
    };
    d.confirm = [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    d.ask_events = [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                        QMessageBox::NoButton, parent);
        // The buttons are kept as pointers because the one for copies has a text of its own and no
        // standard code; the answer is found by comparing them with the button clicked. Anything
        // but the first two, closing the box included, is a no.
        QAbstractButton* add = box.addButton(QMessageBox::Yes);
        QAbstractButton* copies =
            box.addButton(texts::tr("Each Occurrence as a &Message"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.exec();
        if (box.clickedButton() == add) return t_import_answer::add;
        if (box.clickedButton() == copies) return t_import_answer::copies;
        return t_import_answer::no;
    };
    d.message = standard_message(parent);
    d.progress = [parent](const QString& file_name) -> t_progress_fn {
        // The report function owns the dialog through a shared pointer, because a std::function
        // can be copied and its copies must share one dialog. The dialog goes when the last copy
        // does.
        auto dialog = std::make_shared<QProgressDialog>(
            texts::tr("Reading %1").arg(file_name), texts::tr("Cancel"), 0, progress_steps, parent);
        dialog->setWindowTitle(QCoreApplication::applicationName());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(progress_delay_ms);
        // Reaching the last step does not hide the dialog; it stays until the report function is
        // dropped.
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
            // False tells the caller to stop: Cancel was pressed.
            return !dialog->wasCanceled();
        };
    };
    return d;
}

t_ical_export_count export_ical_file(const t_mess_list& list, const std::string& path,
                                     const t_event_list* events) {
    // The time is taken once, so that a counting run and the writing run after it use the same
    // stamp and come to the same size.
    const std::time_t dtstamp = std::time(nullptr);
    const auto write_to = [&](platform::t_safe_file_writer& file) {
        const t_ical_export_count count = write_ical(
            list, dtstamp, [&file](std::string_view piece) { file.write(piece); }, events);
        // The commit comes after the last piece, so an exception on the way leaves the file
        // uncommitted.
        file.commit();
        return count;
    };
    try {
        {
            // This writer lives in a block of its own: if the file has to be rewritten in place,
            // it is gone before a second writer opens the same path with the size.
            platform::t_safe_file_writer file(path);
            if (!file.in_place()) return write_to(file);
        }
        // A file rewritten in place has its space claimed before the first byte is written, so
        // that a full disk leaves the old contents whole; a first run counts the bytes.
        std::uint64_t size = 0;
        // Nothing is written here, only the lengths are added up. The events have to be passed as
        // in the real run, or the space claimed would be too small.
        write_ical(list, dtstamp, [&size](std::string_view piece) { size += piece.size(); },
                   events);
        platform::t_safe_file_writer file(path, size);
        return write_to(file);
    } catch (const platform::t_safe_write_error& e) {
        // The writer's error is turned into one whose text names the file and the cause, ready for
        // export_ical_command() to show as it is.
        throw std::runtime_error(
            platform::fill_in(texts::tr("Unable to write to %1: %2"), {path, e.what()}));
    }
}

namespace {

// One line for a count of events or messages, in the form for that count; none for 0.
struct t_group {
    std::size_t n;
    QString text;
};

// Joins the lines that have a count, with the separator between them and none at the end: counts
// of 2, 0 and 3 give two lines and one separator. With all counts at 0 the result is empty, which
// callers use to leave out a heading.
std::string lines_of(const std::vector<t_group>& groups, const char* separator) {
    std::string out;
    for (const t_group& g : groups) {
        if (g.n == 0) continue;
        if (!out.empty()) out += separator;
        out += g.text.toStdString();
    }
    return out;
}

// The text is made for every count, 0 included; it is lines_of() that drops the empty ones.
t_group group(std::size_t n, const QString& one, const QString& many) {
    return {n, platform::counted(static_cast<long long>(n), one, many)};
}

}  // namespace

// Makes one line for each reason that applies, in the fixed order below. A new t_skip_reason needs
// a line here, or its entries count in the total of import_question() without being explained.
std::string skipped_lines(const t_import_plan& plan, const char* separator) {
    const auto n = [&](t_skip_reason r) { return plan.skipped_for(r); };
    const std::size_t expired = n(t_skip_reason::expired),
                      present = n(t_skip_reason::already_present),
                      no_start = n(t_skip_reason::no_start), no_text = n(t_skip_reason::no_text),
                      outside = n(t_skip_reason::outside_years),
                      repeats = n(t_skip_reason::too_many_repeats),
                      refused = n(t_skip_reason::rule_refused),
                      costly = n(t_skip_reason::too_costly), nested = n(t_skip_reason::nested),
                      older = n(t_skip_reason::older),
                      nothing = n(t_skip_reason::nothing_to_cancel);
    // tr() fills in %n only, so the limit goes into %1 by a separate arg(), which replaces both
    // places where %1 stands in the singular text.
    const QString most = QString::number(max_repeats_per_event);
    return lines_of(
        {group(expired,
               texts::tr("1 older than the Expiry Days, which the next start would drop anyway"),
               texts::tr("%n older than the Expiry Days, which the next start would drop anyway",
                         nullptr, int(expired))),
         group(present, texts::tr("1 already here with the same text on the same block"),
               texts::tr("%n already here with the same text on the same block", nullptr,
                         int(present))),
         group(no_start, texts::tr("1 without a usable start"),
               texts::tr("%n without a usable start", nullptr, int(no_start))),
         group(no_text, texts::tr("1 without a summary or a description"),
               texts::tr("%n without a summary or a description", nullptr, int(no_text))),
         group(outside, texts::tr("1 repeating, but never in the years the calendar shows"),
               texts::tr("%n repeating, but never in the years the calendar shows", nullptr,
                         int(outside))),
         group(repeats,
               texts::tr("1 repeating event with more than %1 times; only its first %1 are added")
                   .arg(most),
               texts::tr(
                   "%n repeating events with more than %1 times each; only the first %1 of each "
                   "are added",
                   nullptr, int(repeats))
                   .arg(most)),
         group(
             refused,
             texts::tr(
                 "1 repeating by a rule the calendar cannot follow (every second or minute, or on "
                 "a day that never comes); only its own time is added"),
             texts::tr(
                 "%n repeating by rules the calendar cannot follow (every second or minute, or "
                 "on a day that never comes); only their own times are added",
                 nullptr, int(refused))),
         group(
             costly,
             texts::tr(
                 "1 repeating in a way that takes too long to work out; only the times found are "
                 "added"),
             texts::tr("%n repeating in ways that take too long to work out; only the times found "
                       "are added",
                       nullptr, int(costly))),
         group(nested, texts::tr("1 event inside another part of the file than the calendar"),
               texts::tr("%n events inside other parts of the file than the calendar", nullptr,
                         int(nested))),
         group(older, texts::tr("1 event held already in this version or a newer one"),
               texts::tr("%n events held already in these versions or newer ones", nullptr,
                         int(older))),
         group(nothing, texts::tr("1 cancellation of an event that is not here"),
               texts::tr("%n cancellations of events that are not here", nullptr,
                         int(nothing)))},
        separator);
}

// Tells what the import alters or leaves out in what it does add, unlike skipped_lines(). It is
// empty when the notes hold no such count.
std::string changed_lines(const t_import_plan& plan, const char* separator) {
    const t_import_notes& n = plan.notes;
    return lines_of(
        {group(
             n.resized,
             texts::tr("1 event shortened or lengthened to its block (a quarter-hour or an hour)"),
             texts::tr("%n events shortened or lengthened to their blocks (a quarter-hour or an "
                       "hour)",
                       nullptr, int(n.resized))),
         group(n.multi_day, texts::tr("1 event of several days, kept on its first day"),
               texts::tr("%n events of several days, kept on their first day", nullptr,
                         int(n.multi_day))),
         group(n.descriptions, texts::tr("1 description left out"),
               texts::tr("%n descriptions left out", nullptr, int(n.descriptions))),
         group(n.locations, texts::tr("1 location left out"),
               texts::tr("%n locations left out", nullptr, int(n.locations))),
         group(n.attendees, texts::tr("1 list of attendees left out"),
               texts::tr("%n lists of attendees left out", nullptr, int(n.attendees))),
         group(n.alarms, texts::tr("1 alarm left out (reminders come from Options > Reminders)"),
               texts::tr("%n alarms left out (reminders come from Options > Reminders)", nullptr,
                         int(n.alarms))),
         group(n.unknown_zones,
               texts::tr("1 event in a time zone the calendar does not know, read as local time"),
               texts::tr("%n events in time zones the calendar does not know, read as local time",
                         nullptr, int(n.unknown_zones))),
         group(n.shared_blocks, texts::tr("1 message shares its block with another"),
               texts::tr("%n messages share their block with another", nullptr,
                         int(n.shared_blocks)))},
        separator);
}

// Builds the question from its first line, then up to three blocks, each with a heading and set
// off by an empty line. A block without lines is left out, heading and all.
std::string import_question(const t_import_plan& plan, const std::string& file_name) {
    const t_import_notes& n = plan.notes;
    const std::size_t adding = plan.to_add.size();
    std::string text;
    // The file name goes in after the count has been filled in, so a name that contains "%n" is
    // not changed.
    if (n.events == 0) {
        text = platform::fill_in(
            platform::counted(static_cast<long long>(adding), texts::tr("Add 1 message from \"%1\"?"),
                              texts::tr("Add %n messages from \"%1\"?", nullptr, int(adding))),
            {file_name});
    } else {
        // Two counts in one sentence need a plural form each, so they are worded apart and then
        // put together: 3 messages and 1 event give "Add 3 messages and 1 event that repeats,
        // lasts or is an invitation from ...".
        const QString messages = platform::counted(
            static_cast<long long>(adding), texts::tr("1 message"),
            texts::tr("%n messages", nullptr, int(adding)));
        const QString events = platform::counted(
            static_cast<long long>(n.events), texts::tr("1 event that repeats, lasts or is an invitation"),
            texts::tr("%n events that repeat, last or are invitations", nullptr, int(n.events)));
        text = platform::fill_in(texts::tr("Add %1 and %2 from \"%3\"?"),
                                 {messages.toStdString(), events.toStdString(), file_name});
        text += "\n\n" +
                texts::tr("Each event is kept whole, as one event with its rule, its times and "
                          "everything else it carries.")
                    .toStdString();
    }
    // These two counts concern events already held, which the import replaces or takes away, so
    // the user sees them before agreeing.
    const std::string changes =
        lines_of({group(n.updated, texts::tr("1 event held is replaced by a newer version"),
                        texts::tr("%n events held are replaced by newer versions", nullptr,
                                  int(n.updated))),
                  group(n.cancelled, texts::tr("1 event or occurrence is cancelled and taken away"),
                        texts::tr("%n events or occurrences are cancelled and taken away", nullptr,
                                  int(n.cancelled)))},
                 "\n");
    if (!changes.empty()) text += "\n\n" + texts::tr("Invitations:").toStdString() + "\n" + changes;
    const std::string changed = changed_lines(plan, "\n");
    if (!changed.empty())
        text += "\n\n" + texts::tr("Changed to fit the calendar:").toStdString() + "\n" + changed;
    // The number in the heading is the total of entries in plan.skipped; the lines under it split
    // them by reason.
    const std::string skipped = skipped_lines(plan, "\n");
    if (!skipped.empty())
        text += "\n\n" + texts::tr("Skipped (%1):").arg(plan.skipped.size()).toStdString() + "\n" +
                skipped;
    return text;
}

// Returns true only once the file is written and the result shown. A cancelled dialog gives false
// without a message, a failure gives false after its text is shown.
bool export_ical_command(const t_mess_list& list, const std::string& start_dir,
                         const t_ical_dialogs& dialogs, const t_event_list* events) {
    const QString suggested =
        QDir(QString::fromLocal8Bit(start_dir.c_str())).filePath(q(default_ical_file_name));
    const QString chosen = dialogs.save_file(suggested);
    if (chosen.isEmpty()) return false;
    // The writer takes a path of bytes, so the name is turned into the system's local encoding,
    // the reverse of the conversion of start_dir above.
    const std::string path = chosen.toLocal8Bit().toStdString();
    try {
        const t_ical_export_count result = export_ical_file(list, path, events);
        std::string text = platform::fill_in(
            platform::counted(
                static_cast<long long>(result.exported), texts::tr("Exported 1 message to \"%1\"."),
                texts::tr("Exported %n messages to \"%1\".", nullptr, int(result.exported))),
            {path});
        // The lines for events and for messages left out appear only when their counts are above
        // 0.
        if (result.events > 0)
            text += "\n" + platform::counted(static_cast<long long>(result.events),
                                             texts::tr("1 event went with them, as it is kept."),
                                             texts::tr("%n events went with them, each as it is kept.",
                                                       nullptr, int(result.events)))
                               .toStdString();
        if (result.skipped != 0)
            text +=
                "\n" + platform::counted(static_cast<long long>(result.skipped),
                                         texts::tr("1 message was left out: an empty text, or a "
                                                   "block that is no date of the calendar."),
                                         texts::tr("%n messages were left out: an empty text, or "
                                                   "a block that is no date of the calendar.",
                                                   nullptr, int(result.skipped)))
                           .toStdString();
        dialogs.message(q(text));
        return true;
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
        return false;
    }
}

// Returns how many messages, events and removals the plan held, or 0 when the user stops, nothing
// is to be added or the plan fails.
std::size_t import_ical_command(const t_import_target& target, const t_ical_dialogs& dialogs) {
    const QString chosen = dialogs.open_file(QString::fromLocal8Bit(target.start_dir.c_str()));
    if (chosen.isEmpty()) return 0;
    const std::string path = chosen.toLocal8Bit().toStdString();
    // Whatever becomes of the plan, added, answered No or cancelled, the memory it took goes
    // back to the system once it is dropped, not only to the allocator.
    struct t_give_back {
        ~t_give_back() { ::malloc_trim(0); }
    } give_back;
    // Declared after give_back and so destroyed before it: the plan's memory is already free when
    // malloc_trim() runs. Swapping the two would trim too early.
    t_import_plan plan;
    try {
        // The plan is worked out by a child process while this one keeps the window going:
        // the report runs the window's events at every call, so that it paints, Cancel can be
        // pressed and a request to end the program is heard, and whatever the file asks for,
        // the child ends the moment the user no longer wants it.
        // The file's events are matched with every event held, also those a start has not
        // worked out yet.
        std::string events_report;
        // A report from reading the events is shown, but the import goes on.
        target.store->read_events(events_report);
        if (!events_report.empty()) dialogs.message(q(events_report));
        // Events a message cannot hold are kept whole unless the user asks for copies.
        const auto plan_of = [&](bool keep_whole) {
            t_ical_plan_job job(path, target.store->list(), target.expiry_days, local_now(),
                                &target.store->events(), keep_whole);
            const t_progress_fn report = dialogs.progress(chosen);
            // wait() returns after at most 50 ms while the child is busy, so the window's events
            // run about 20 times a second.
            while (!job.wait(report_interval_ms))
                if (!report(job.fraction())) return false;
            // One more report after the child is done lets a Cancel pressed at the last moment
            // still count.
            if (!report(job.fraction())) return false;
            plan = job.take_plan();
            note_shared_blocks(plan, target.store->list());
            // Room is checked before the question is asked, so that an exception from here is
            // shown in its place.
            if (!plan.to_add.empty()) target.store->check_room(plan.to_add);
            return true;
        };
        if (!plan_of(true)) return 0;
        // Removals count as work too: a file of nothing but cancellations still leads to the
        // question.
        if (plan.to_add.empty() && plan.events.empty() && plan.to_remove.empty()) {
            std::string text = platform::fill_in(texts::tr("Nothing to add from \"%1\"."), {path});
            const std::string skipped = skipped_lines(plan, "\n");
            if (!skipped.empty())
                text += "\n\n" + texts::tr("Skipped:").toStdString() + "\n" + skipped;
            dialogs.message(q(text));
            return 0;
        }
        const QString question = q(import_question(plan, path));
        t_import_answer answer = t_import_answer::no;
        // The choice of copies makes sense only when the plan keeps events whole. Without such
        // events, or without ask_events, a plain yes or no decides.
        if (plan.notes.events > 0 && dialogs.ask_events)
            answer = dialogs.ask_events(question);
        else
            answer = dialogs.confirm(question) ? t_import_answer::add : t_import_answer::no;
        if (answer == t_import_answer::no) return 0;
        if (answer == t_import_answer::copies) {
            // With copies the plan is worked out again and its counts differ, so the user is asked
            // once more, now with yes or no only.
            if (!plan_of(false) || !dialogs.confirm(q(import_question(plan, path)))) return 0;
        }
    } catch (const std::exception& e) {
        // No message of the plan has been added at this point, so 0 is the true count.
        dialogs.message(q(e.what()));
        return 0;
    }
    // Counted before the store takes the messages, since moving plan.to_add away leaves it without
    // a usable size.
    const std::size_t added = plan.to_add.size() + plan.events.size() + plan.to_remove.size();
    try {
        // Every message is in before the log is written, so that a log that fails cannot
        // leave half of the file imported. The events and the cancelled messages follow, and
        // the two are one step for Undo.
        t_message_change change;
        try {
            // With no messages to add, change starts out empty and is filled from the events
            // alone.
            if (!plan.to_add.empty()) change = target.store->add(std::move(plan.to_add));
            t_message_change more = target.store->import_events(plan.events, plan.to_remove);
            // The removals and events join the change made by the messages, so target.added is
            // called once with the whole import.
            change.removed.insert(change.removed.end(), more.removed.begin(), more.removed.end());
            change.events = std::move(more.events);
        } catch (const t_log_error& e) {
            if (target.added) target.added(e.change());
            throw;
        }
        if (target.added) target.added(change);
    } catch (const t_entry_error& e) {
        // An entry error means 0 is returned, while the handler below shows its text and goes on
        // to return the count.
        dialogs.message(q(e.what()));
        return 0;
    } catch (const std::exception& e) {
        dialogs.message(q(e.what()));
    }
    return added;
}
