#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QUrl>

#include "sync/caldav_client.h"
#include "sync/sync_merge.h"
#include "sync/sync_state.h"

class t_message_store;

// Which calendar to keep the messages in.
struct t_sync_account {
    QUrl server;
    std::string user;
    // The calendar's name or address; empty for the calendar named "Vellamoor", made when the
    // server has none.
    std::string calendar;
    // See t_caldav_account and t_caldav_limits.
    bool allow_plain_http = false;
    t_caldav_limits limits;
};

// How a sync ended.
struct t_sync_result {
    bool ok = false;
    std::string calendar_name;
    std::size_t received = 0;
    std::size_t sent = 0;
    std::size_t conflicts = 0;
    // The reason of a failure, one line that names the server.
    std::string error;
    // The failure was the server refusing the password.
    bool password_refused = false;
    // The sync would have removed many messages here or events there at once, and did nothing:
    // how many, and how many that side holds. It runs when the user accepts the removals.
    bool removals_held = false;
    std::size_t held_here = 0, held_here_of = 0, held_there = 0, held_there_of = 0;
    // What the log was told besides the messages' lines.
    std::vector<std::string> notes;
    // The sync state file was written anew (it is left as it was when nothing changed).
    bool state_written = false;
    // What the sync changed in the messages, as the store made it: one step for Undo.
    t_message_change applied;
    // A first sync where both sides held messages: what it made of them; empty otherwise.
    std::string first_sync;

    // "Synced with CALENDAR: 3 received, 2 sent, 0 conflicts".
    std::string summary() const;
};

// The name of the calendar a sync makes when there is none.
inline const char* const default_calendar_name = "Vellamoor";

// One sync of the message store with a calendar on a CalDAV server, run from the event loop
// without blocking it. Every change of the messages goes through the store's apply.
//
// The engine keeps the sync's journal: every change the store makes while the engine lives is
// recorded, block by block, as it happens, so that a sync compares only the blocks that changed
// and knows which deletions the user made. Changes made while no engine listened (a data file
// edited by hand, another command) are found by comparing every block with the state, whenever
// the messages' fingerprint is not the one the state was written with.
//
// A sync keeps what it did at any moment it stops: what it brings is put into the messages and
// the data file saved (through save_messages, which throws when the file cannot be written; the
// change is then taken back, and the sync fails) before the state is written, and the state
// names the events it is about to make before any is sent. While the server takes the writes
// the state is written again every little while, and once more at the end.
//
// A sync that finds nothing changed reads no more of the state than its header: the server's
// report lists no change since the token, the journal is empty and the messages' fingerprint is
// the one the last sync left.
class t_sync_engine : public QObject {
public:
    t_sync_engine(t_message_store& store, std::string state_file_name,
                  std::function<void()> save_messages, QObject* parent = nullptr);
    ~t_sync_engine() override;

    // Starts a sync; done runs once, when it has ended. accept_removals: the user confirmed the
    // removals a held sync would make.
    void start(const t_sync_account& account, const std::string& password, int expiry_days,
               std::function<void(const t_sync_result&)> done, bool accept_removals = false);
    bool busy() const { return busy_; }
    // True while the sync puts the server's changes into the messages.
    bool applying() const { return watch_.applying; }
    // Ends a sync under way at once; done is not called. What the server took is written to
    // the state.
    void cancel();

    // Reads the whole state file, so that the messages of read-only events are known before the
    // first sync (the window's tooltip and Enter on an empty line need them).
    void load();
    // The texts on a block that stand for read-only events of the server, as the last sync (or
    // load) left them.
    std::vector<std::string> read_only_texts(const t_block_key& key) const;
    // Writes the journal to the state file when it holds changes the file does not: the next
    // start then knows them as the program's own. For the end of the program.
    void keep_journal();

    // Told each time the server took a write, with how many it took so far (the window shows
    // progress with it).
    void on_write(std::function<void(std::size_t done, std::size_t total)> listener) {
        write_listener_ = std::move(listener);
    }
    // The state is written again during the writes once this long has passed since the last time.
    void set_state_interval(int msecs) { state_interval_ms_ = msecs; }

private:
    // What the engine knows of the messages between syncs.
    struct t_list_watch {
        bool applying = false;
        // The fingerprint of the messages, valid while changed is false.
        bool changed = true;
        std::string fingerprint;
        // Recording changes: once the state is known.
        bool recording = false;
        // A load read the messages afresh: every block is compared at the next sync.
        bool reset = false;
        // The blocks changed since the last sync, each with the moment of its last change.
        struct t_entry {
            t_journal_entry::t_origin origin;
            unsigned long stamp;
        };
        std::unordered_map<t_block_key, t_entry, t_block_key_hash> journal;
        // The messages moved since the last sync, in the order they were moved.
        std::vector<t_journal_move> moves;
        // Counts the changes of the store's events; the sync compares them all.
        unsigned long events_changed = 0;
        unsigned long clock = 0;
    };

    void read_header();
    std::string server_name() const;
    // Reads the whole state file into state; false when there is none or it is damaged (the
    // result's notes then say so).
    bool read_state(t_sync_state& state);
    // Reads the whole state once the header did not settle the sync; false when the sync must
    // list the calendar again.
    bool read_whole_state();
    void take_state(t_sync_state state);
    void open_calendar();
    void list_changes();
    void listed(const t_calendar_listing& listing);
    // True when the listing and the messages say that nothing changed since the last sync.
    bool nothing_changed(const t_calendar_listing& listing);
    // True when every change of the messages since the state was written is in the journal.
    bool journal_is_whole();
    const std::string& fingerprint();
    void fetched(std::vector<t_fetched_event> events, std::vector<std::string> removed);
    // Why the plan's events would make the events file too large to load; empty when they fit.
    std::string events_beyond_ceiling() const;
    // Puts the plan's change into the messages and saves them; false when the sync failed.
    bool apply_here();
    std::vector<t_journal_entry> journal_entries() const;
    // Writes state_ with the journal and the fingerprint; false when the sync failed.
    bool write_state();
    // Fetches the server's copies that changes start from.
    void fetch_bases();
    void next_write();
    void finish();
    void fail(const std::string& reason);
    void end(t_sync_result result);
    void index_read_only();

    t_message_store& store_;
    std::string state_file_name_;
    std::function<void()> save_messages_;
    std::function<void(std::size_t, std::size_t)> write_listener_;

    bool busy_ = false;
    t_list_watch watch_;
    // Records every change of the messages in the journal.
    t_store_listener journal_follows_;
    std::unique_ptr<t_caldav_client> client_;
    t_sync_account account_;
    int expiry_days_ = 0;
    bool accept_removals_ = false;
    std::function<void(const t_sync_result&)> done_;
    // The state as the last sync left it: only its header until the whole is needed. Kept in
    // memory between syncs once read whole, and written from here.
    t_sync_state state_;
    bool whole_state_ = false;
    // state_ is the file's, for the account of the last sync.
    bool state_kept_ = false;
    // The journal was written to the state file as it is now.
    bool journal_kept_ = true;
    // The state holds no events of this account: every block is compared.
    bool fresh_state_ = false;
    // The last sync failed: the next lists the whole calendar, in case the server forgot what
    // its token stood for.
    bool last_failed_ = false;
    // Every change of the messages since state_'s fingerprint was taken is in the journal.
    bool journal_whole_ = false;
    // The sync changed something the state file must hold.
    bool needs_write_ = false;
    QUrl calendar_;
    std::string sync_token_;
    bool listing_full_ = false;
    t_sync_plan plan_;
    t_event_places places_{t_sync_state{}};
    // The journal's blocks this sync merged, each with the moment of its last change then.
    std::unordered_map<t_block_key, unsigned long, t_block_key_hash> merged_;
    // How many of the moves this sync merged: the first ones of watch_.moves.
    std::size_t merged_moves_ = 0;
    // watch_.events_changed as the last sync that ended, and this one, found it.
    unsigned long events_merged_ = 0;
    unsigned long events_merging_ = 0;
    std::size_t next_write_ = 0;
    std::size_t writes_in_flight_ = 0;
    std::size_t writes_done_ = 0;
    std::size_t write_conflicts_ = 0;
    // The server took writes that the state file does not hold yet.
    bool unwritten_ = false;
    std::int64_t state_written_at_ms_ = 0;
    int state_interval_ms_ = 500;
    t_sync_result result_;
    unsigned generation_ = 0;
    std::vector<std::pair<t_block_key, std::string>> read_only_;
};
