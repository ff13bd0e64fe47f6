#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QString>

#include "app/dialogs/option_commands.h"
#include "app/run/close_coordinator.h"
#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/block_key.h"
#include "model/local_clock.h"

class QWidget;

// The file name an export offers first.
inline const char* const default_ical_file_name = "vellamoor.ics";

// The answers to an import that keeps events whole.
enum class t_import_answer {
    no,      // nothing is added
    add,     // the messages and the events as planned
    copies,  // each occurrence of the events a message cannot hold as a message, as before
};

// Takes the fraction of a file read so far; false once the user asked to stop.
using t_progress_fn = std::function<bool(double fraction)>;

// The dialogs of the iCalendar commands. Tests put in their own to play the user's part.
struct t_ical_dialogs {
    // The file to export to, suggested_path offered first; empty when the user cancelled.
    std::function<QString(const QString& suggested_path)> save_file;
    // The file to import, the dialog opening in start_dir; empty when the user cancelled.
    std::function<QString(const QString& start_dir)> open_file;
    // A question answered Yes (true) or No.
    std::function<bool(const QString& text)> confirm;
    // The question of an import that keeps events whole, with a third answer: copy each
    // occurrence onto its block as a message instead. Unset: confirm, whose Yes keeps them whole.
    std::function<t_import_answer(const QString& text)> ask_events;
    // Results and errors, with one OK button.
    t_message_fn message;
    // Starts showing the progress of reading file_name; the function returned reports it and
    // is dropped when the reading ends. The reading goes on elsewhere; the report comes at
    // least every tenth of a second, also when the fraction has not changed, and must let
    // the window's events run (painting, Cancel, a request to end the program).
    std::function<t_progress_fn(const QString& file_name)> progress;
};

// QFileDialog, QMessageBox and a QProgressDialog that can be cancelled and shows only for a
// file that takes a while.
t_ical_dialogs standard_ical_dialogs(QWidget* parent);

// The dialogs, stopped by a request to end the program (t_close_coordinator): no file is
// chosen, the reading is cancelled and the question is answered No, so that nothing touches the
// messages once the window has closed.
t_ical_dialogs stopped_on_request(t_ical_dialogs dialogs, const t_close_coordinator& closer);

// Writes the messages the calendar shows to path as iCalendar, and the events when given, each
// as it is kept, an event at a time through the safe writer, so that path holds either its old
// contents or the whole new calendar and the export never holds more than one event. Throws
// std::runtime_error naming the file.
t_ical_export_count export_ical_file(const t_mess_list& list, const std::string& path,
                                     const t_event_list* events = nullptr);

// Why messages were skipped, one group per reason with its count, each line as
// "2 older than the Expiry Days, which the next start would drop anyway"; empty when none was.
std::string skipped_lines(const t_import_plan& plan, const char* separator);

// What the messages cannot keep of their events, one group per kind with its count, each line
// as "1 event of several days, kept on its first day"; empty when they keep everything.
std::string changed_lines(const t_import_plan& plan, const char* separator);

// The question asked before an import: "Add N messages from ...?", the events kept whole and
// those updated and cancelled, what is changed to fit the calendar, and what is skipped and why.
std::string import_question(const t_import_plan& plan, const std::string& file_name);

// "File > Export to iCalendar...": asks for the file, vellamoor.ics in start_dir first, and
// writes every message there. Errors are shown in a box. True when a file was written.
bool export_ical_command(const t_mess_list& list, const std::string& start_dir,
                         const t_ical_dialogs& dialogs, const t_event_list* events = nullptr);

// Where an import puts its messages: the store adds and logs them as one change.
struct t_import_target {
    t_message_store* store = nullptr;
    int expiry_days = 0;
    // The folder the file dialog opens in.
    std::string start_dir;
    // Told what the import added, as one change (for Undo); may be empty.
    std::function<void(const t_message_change&)> added;
};

// "File > Import from iCalendar...": asks for the file, reads and plans it in a child process
// with a progress display, asks once whether to add what it found, and adds it. Events that a
// message cannot hold are kept whole, and the file's updates and cancellations change the
// events held; the question can copy their occurrences as messages instead, which plans the file
// again. A bad file, a plan that would take the data file over its ceiling, a cancel at any step
// or a No adds nothing. Returns how many messages and events were added or changed.
std::size_t import_ical_command(const t_import_target& target, const t_ical_dialogs& dialogs);
