#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "messages/data_file.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

struct t_import_item;
struct t_save_state;
class t_joining_marks_reader;

// What one save puts in the files, as the messages were when it was taken
// (t_message_store::snapshot). Taking it copies no message; writing it may happen on another
// thread while the store goes on changing. The saves of one store are written one at a time,
// and one taken before the last one written is passed over, so that the files never go back to
// older messages.
struct t_save_snapshot {
    std::string file_name;
    std::shared_ptr<const std::vector<t_list_itm>> items;
    // The bytes of a stopped load written back after the messages; null for none.
    std::shared_ptr<const std::string> kept_tail;
    std::uint64_t version = 0;
    // The file beside an unreadable data file with nothing to put in it: written only where it
    // exists already.
    bool only_if_there = false;
    std::shared_ptr<t_save_state> state;
};

// One message with its place in the list.
struct t_placed_item {
    std::size_t index = 0;
    t_list_itm item;
};

// What one operation did to the messages.
struct t_message_change {
    // Taken out, each with the place it had before the change, in list order.
    std::vector<t_placed_item> removed;
    // Put in, each with the place it has after the change, in list order.
    std::vector<t_placed_item> added;
    // The whole list was read afresh (a load): a listener starts again from the list.
    bool reset = false;

    bool empty() const { return removed.empty() && added.empty() && !reset; }
    // The change that takes this one back: what it added goes, what it removed returns.
    t_message_change inverse() const;
};

// A log line could not be written. The change it tells of is made all the same, and is here.
class t_log_error : public t_file_error {
public:
    t_log_error(const t_file_error& e, t_message_change change)
        : t_file_error(e), change_(std::move(change)) {}
    const t_message_change& change() const { return change_; }

private:
    t_message_change change_;
};

// The program's messages and the files they live in: the list, the data file and its backup,
// the lines of a stopped load that are written back unread, the file beside a data file that
// could not be read, and the log. It is the one way in for every change of the messages,
// whoever makes it (the edit line, an import, the command line, undo, a sync): each operation
// keeps the file's rules, writes the log and tells every listener what changed.
class t_message_store {
public:
    t_message_store(std::string dat_file_name, std::string bak_file_name,
                    std::string log_file_name);

    // Reads the data file (copying it to the backup on the way, dropping the messages past the
    // expiry days) and returns the text to show the user, empty when there is nothing to say.
    // A data file that exists but cannot be read is never replaced: the messages of this run
    // then go to a file beside it, which the text names. The listeners are told.
    std::string load(int expiry_days, t_date_time now);
    // What the last load found besides the messages.
    const t_load_result& last_load() const { return last_load_; }
    // Why the data file could not be read at the last load; empty when it was read.
    const std::string& unreadable_reason() const { return unreadable_reason_; }

    // Enter in the edit line: stores text as the message of key, or deletes every message of
    // key when the text is empty, and writes the log line. Throws t_entry_error when the entry
    // is refused; nothing changes then. Throws t_log_error when the log cannot be written.
    t_message_change enter(const t_block_key& key, const std::string& text);

    // When the log is written by an operation that adds many messages at once.
    enum class t_log_order {
        at_once,          // as the change is made, like an entry
        after_the_save,   // once the data file holds them (nothing is logged if the save fails)
    };
    // Adds the messages of an import, in their order, as one change. They come from outside:
    // each joins what its block shows (joining_item), and the save keeps that beside the data
    // file (joining_marks.h). Throws t_entry_error, before anything changes, when they would
    // not fit (check_room); t_file_error when the save that after_the_save asks for fails,
    // t_log_error when the log cannot be written.
    t_message_change add(std::vector<t_import_item> items,
                         t_log_order order = t_log_order::at_once);
    // Throws t_entry_error when the data file with these messages added would be larger than
    // max_data_file_size, the most a load reads back: a file no start could read again.
    void check_room(const std::vector<t_import_item>& items) const;
    // The size of the file save() writes, in bytes.
    std::uint64_t saved_size() const;

    // Makes a change that was made before or elsewhere (a redo, a change from a server): takes
    // out the messages it removed, each found by its block and text at or nearest its place, and
    // puts in what it added at its places, each as it is marked: a sync marks what the server
    // adds with joining_item, so that events sharing a block all stay shown. Messages no longer
    // there are passed over. Returns what it did, and logs it in the log's own form: an entry
    // of each message put in, and for a block that lost any, its empty entry followed by an
    // entry of each message it still holds. Throws t_log_error as enter does.
    t_message_change apply(const t_message_change& change);
    // Takes back a change made before: apply(change.inverse()).
    t_message_change revert(const t_message_change& change) { return apply(change.inverse()); }

    // Writes the list and the kept lines to the file they belong in. The file beside an
    // unreadable data file is made only when there is something to put in it. Throws
    // t_file_error; the list stays as it was.
    void save() const { write(snapshot()); }
    // The same in two steps: what to write, taken at once, and the writing, which may happen
    // on any thread. A marks file that could not be read at the load is moved aside by the
    // first write, before anything takes its place.
    t_save_snapshot snapshot() const;
    static void write(const t_save_snapshot& snapshot);
    // Why the file beside the data file that tells which messages came from outside could not
    // be read at the last load, and where it is kept; empty when it was read.
    const std::string& marks_problem() const { return marks_problem_; }

    // When the program must end and the save failed: writes the list to a new file beside the
    // data file and returns its name. Throws t_file_error.
    std::string rescue() const;

    // Listens to every change of the list.
    void on_messages_change(std::function<void(const t_message_change&)> listener);
    void on_messages_change(std::function<void()> listener);

    const t_mess_list& list() const { return list_; }
    // The file save() writes.
    const std::string& save_file_name() const;
    const std::string& dat_file_name() const { return dat_file_name_; }
    const std::string& log_file_name() const { return log_file_name_; }

private:
    void changed(const t_message_change& change) const;
    // Marks the loaded messages that came from outside, as the file beside the data file says;
    // a file that cannot be read adds its reason to report.
    void load_joining_marks(t_joining_marks_reader& marks, std::string& report);
    // Appends the log lines of a change made again or taken back.
    void log(const t_message_change& change) const;
    // Appends a line for each message from place first to the end of the list. Throws
    // t_file_error.
    void log_added(std::size_t first) const;
    // A name beside the data file for this run's messages, stamped with the local time.
    std::string unsaved_file_name() const;

    std::string dat_file_name_;
    std::string bak_file_name_;
    std::string log_file_name_;
    t_mess_list list_;
    t_load_result last_load_;
    // Set when the data file could not be read at the load.
    std::string unreadable_reason_;
    std::string unsaved_file_name_;
    std::string marks_problem_;
    std::shared_ptr<t_save_state> save_state_;
    // last_load_'s kept_tail, shared with the snapshots; null when there is none.
    std::shared_ptr<const std::string> kept_tail_;
    std::vector<std::function<void(const t_message_change&)>> listeners_;
};
