#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtGlobal>

#include "messages/data_file.h"
#include "messages/event_edits.h"
#include "messages/event_list.h"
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

// A message that went from one block to another: the change that moved it takes it out at from
// and puts it in at to, and both stand for this one message (so that a sync can update its
// event's times instead of deleting the event and making another).
struct t_message_move {
    t_block_key from;
    t_block_key to;
    std::string text;
};

// What one operation did to the messages.
struct t_message_change {
    // Taken out, each with the place it had before the change, in list order.
    std::vector<t_placed_item> removed;
    // Put in, each with the place it has after the change, in list order.
    std::vector<t_placed_item> added;
    // The whole list was read afresh (a load): a listener starts again from the list and the
    // events.
    bool reset = false;
    // The events put in, taken out or changed, in the order they were made.
    std::vector<t_event_edit> events;
    // The messages among the removed and the added that moved from one block to another.
    std::vector<t_message_move> moved;

    bool empty() const { return removed.empty() && added.empty() && events.empty() && !reset; }
    // Messages or events changed.
    bool changes_anything() const {
        return !removed.empty() || !added.empty() || !events.empty();
    }
    // The change that takes this one back: what it added goes, what it removed returns.
    t_message_change inverse() const;
};

// Why a move is refused onto a block whose time has come; the store translates it.
inline const char* const block_begun_text = QT_TRANSLATE_NOOP(
    "t_message_store",
    "That block has begun already; a message moves only to a block still to come. Nothing was "
    "moved.");

// Why a move is refused for a message that another calendar keeps; the store translates it.
inline const char* const kept_elsewhere_text = QT_TRANSLATE_NOOP(
    "t_message_store",
    "That message belongs to the server's calendar (an event that repeats or lasts longer than "
    "the block): move or change it there. Nothing was moved.");

// A log line could not be written. The change it tells of is made all the same, and is here.
class t_log_error : public t_file_error {
public:
    t_log_error(const t_file_error& e, t_message_change change)
        : t_file_error(e), change_(std::move(change)) {}
    const t_message_change& change() const { return change_; }

private:
    t_message_change change_;
};

// A listener's place among the message store's listeners: it is told of every change while the
// handle lives, and taken out when the handle goes, before or after the store. It moves and does
// not copy.
class t_store_listener {
public:
    t_store_listener() = default;
    t_store_listener(t_store_listener&& other) noexcept;
    t_store_listener& operator=(t_store_listener&& other) noexcept;
    t_store_listener(const t_store_listener&) = delete;
    t_store_listener& operator=(const t_store_listener&) = delete;
    ~t_store_listener() { reset(); }
    // Takes the listener out now.
    void reset();

private:
    friend class t_message_store;
    struct t_registry;
    t_store_listener(const std::shared_ptr<t_registry>& registry, unsigned long id)
        : registry_(registry), id_(id) {}

    std::weak_ptr<t_registry> registry_;
    unsigned long id_ = 0;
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
    // events_later: the events file is read at the load, but its events are worked out (their
    // occurrences in the years shown) only by read_events, so that many of them do not hold up
    // the first sight of the calendar; until then events() is empty.
    std::string load(int expiry_days, t_date_time now, bool events_later = false);
    // Works out the events of a load made with events_later, for about seconds (all of them
    // without it); once the last is done they are put in the list, the listeners are told, and
    // the result is true. report gets what the user must be told of them. Every operation that
    // needs the events does this first.
    bool read_events(std::string& report, double seconds = -1);
    bool events_read() const { return unread_events_.empty() && unread_readings_.empty(); }
    // What the last load found besides the messages.
    const t_load_result& last_load() const { return last_load_; }
    // Why the data file could not be read at the last load; empty when it was read.
    const std::string& unreadable_reason() const { return unreadable_reason_; }

    // Enter in the edit line: stores text as the message of key, or deletes the messages of key
    // when the text is empty, and writes the log line. Throws t_entry_error when the entry is
    // refused; nothing changes then. Throws t_log_error when the log cannot be written.
    //
    // An empty entry deletes every message of the block but those that another calendar keeps
    // (kept_on_deletion names their texts, one for each such message); the log then says what
    // the block still holds.
    t_message_change enter(const t_block_key& key, const std::string& text);
    // The texts of a block's messages that stand for events another calendar keeps (a sync's
    // read-only events), which an empty entry leaves; unset, an empty entry deletes them all.
    void keep_on_deletion(std::function<std::vector<std::string>(const t_block_key& key)> kept) {
        kept_on_deletion_ = std::move(kept);
    }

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
    // The same for a change made elsewhere (a sync): what it adds, less what it takes out.
    void check_room(const t_message_change& change) const;
    // The size of the file save() writes, in bytes.
    std::uint64_t saved_size() const;

    // Makes a change that was made before or elsewhere (a redo, a change from a server): takes
    // out the messages it removed, each found by its block and text at or nearest its place, and
    // puts in what it added at its places, each as it is marked: a sync marks what the server
    // adds with joining_item, so that events sharing a block all stay shown. Messages no longer
    // there are passed over. Returns what it did, and logs it in the log's own form: an entry
    // of each message put in, and for a block that lost any, its empty entry followed by an
    // entry of each message it still holds. Throws t_log_error as enter does, and t_entry_error,
    // before anything changes, when the change would not fit (check_room).
    t_message_change apply(const t_message_change& change);
    // Takes back a change made before: apply(change.inverse()).
    t_message_change revert(const t_message_change& change) { return apply(change.inverse()); }

    // Moves messages from the block from to the block to, as one change (one step to undo, one
    // entry in the log of what left from and what came to to): every message from shows, or
    // only the one at place only when that is one of them. Where to shows messages already,
    // they stay and the moved ones join them; elsewhere the moved ones keep what they were. When
    // the message that replaced the earlier texts of from moves, those texts, which nothing
    // shows, go too, as when the block is emptied; undoing brings them back. Nothing happens
    // when from is to or shows no such message. Throws t_entry_error, before anything changes,
    // when to cannot take them: no real date (as check_entry refuses it), or a block that has
    // begun (block_begun_text), which the edit line would not offer either, or when a message
    // to move is one that another calendar keeps (keep_on_deletion; kept_elsewhere_text).
    // Throws t_log_error as enter does.
    t_message_change move(const t_block_key& from, const t_block_key& to,
                          std::optional<std::size_t> only = std::nullopt);

    // The events beside the messages (event_list.h), kept in their own file beside the data
    // file, which only a user who has events has.
    const t_event_list& events() const { return events_; }
    const std::string& events_file_name() const { return events_file_name_; }
    // Where this run's events go because the events file could not be read at the load; empty
    // when it was read.
    const std::string& events_unsaved_name() const { return events_unsaved_name_; }

    // Enter in the edit line with a shape a message cannot hold (it repeats, or lasts more than
    // its block): as a typed text does, it replaces every message of key's block, and a new
    // event starts there, all in one change. Throws t_entry_error when the entry is refused;
    // nothing changes then. Throws t_log_error when the log cannot be written.
    t_message_change enter_event(const t_block_key& key, const std::string& text,
                                 const t_event_shape& shape);
    // Typing over an occurrence shown on key's block: it, the following ones or all of them
    // show text and repeat and last as shape says (event_edits.h). An empty text deletes as
    // part says. Throws t_entry_error when the event may not be changed so; nothing changes
    // then. Throws t_log_error as enter does.
    t_message_change change_occurrence(const t_occurrence_ref& occurrence, t_series_part part,
                                       const std::string& text, const t_event_shape& shape,
                                       const t_block_key& key);
    t_message_change delete_occurrence(const t_occurrence_ref& occurrence, t_series_part part,
                                       const t_block_key& key);
    // What an import does beyond adding messages: the events it keeps whole, the held events
    // its updates and cancellations change, and the messages its cancellations take away (each
    // the last shown on its block with its text, blanks at either end not counted); as one
    // change, logged as apply() logs. Throws t_log_error as enter does.
    t_message_change import_events(const std::vector<t_event_edit>& events,
                                   const std::vector<t_import_item>& removed);

    // Writes the list and the kept lines to the file they belong in. The file beside an
    // unreadable data file is made only when there is something to put in it. Throws
    // t_file_error; the list stays as it was.
    void save() const;
    // Writes the events file when the events changed since it was last written; save does it
    // after the messages. The autosave calls it on the program's thread while the messages are
    // written on another. Throws t_file_error; the events stay to be written.
    void save_events() const;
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

    // Tells listener of every change of the list (none of a change that changed nothing) while
    // the handle lives.
    [[nodiscard]] t_store_listener listen(std::function<void(const t_message_change&)> listener);
    [[nodiscard]] t_store_listener listen(std::function<void()> listener);

    const t_mess_list& list() const { return list_; }
    // The file save() writes.
    const std::string& save_file_name() const;
    const std::string& dat_file_name() const { return dat_file_name_; }
    const std::string& log_file_name() const { return log_file_name_; }

private:
    void changed(const t_message_change& change) const;
    // Throws t_entry_error when a data file of size bytes would be too large to load.
    void refuse_above_ceiling(std::uint64_t size, std::size_t added) const;
    // Marks the loaded messages that came from outside, as the file beside the data file says;
    // a file that cannot be read adds its reason to report.
    void load_joining_marks(t_joining_marks_reader& marks, std::string& report);
    // Appends the log lines of a change made again or taken back.
    void log(const t_message_change& change) const;
    // Reads the events file for a load; adds what the user must be told to report. Without
    // later, the events are worked out at once (read_events).
    void load_events(int expiry_days, t_date_time now, std::string& report, bool later);
    // Puts the events worked out in the list, dropping those past the expiry days; announce: the
    // listeners are told of them (after a load, which told them of itself).
    void take_read_events(std::string& report, bool announce);
    // Makes the event edits given where the events are still as each edit found them, and
    // gives those it made.
    std::vector<t_event_edit> apply_events(const std::vector<t_event_edit>& edits);
    // Makes a change of events computed from the events as they are, with its log line (what
    // says what was done, key the block it was done on), and tells the listeners.
    t_message_change make_event_change(t_message_change change, const t_block_key& key,
                                       const std::string& what);
    // The log lines of event edits made again, taken back or brought in from outside.
    std::string event_log_lines(const std::vector<t_event_edit>& edits,
                                const std::string& when) const;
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
    t_event_list events_;
    std::string events_file_name_;
    // Set when the events file could not be read: this run's events go to a file beside it.
    std::string events_unsaved_name_;
    // The events changed since they were last written.
    mutable bool events_changed_ = false;
    // The log lines of the events the load dropped as expired, written once the events file no
    // longer holds them, so that reading the files changes none of them.
    mutable std::string expired_log_;
    // The events of a load not worked out yet, those worked out so far, and what they are
    // worked out for.
    std::vector<t_event> unread_events_;
    std::vector<t_event_info> unread_readings_;
    int events_expiry_days_ = 0;
    t_date_time events_now_ = 0;
    // The events are worked out after the load (load's events_later).
    bool events_later_ = false;
    double events_seconds_left_ = 0;
    // Works out what a load left, all at once.
    void read_all_events();
    std::shared_ptr<t_store_listener::t_registry> listeners_;
    // Anyone listens to the changes.
    bool heard() const;
    std::function<std::vector<std::string>(const t_block_key& key)> kept_on_deletion_;
};
