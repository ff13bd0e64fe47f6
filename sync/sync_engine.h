#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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
    // What the log was told besides the messages' lines.
    std::vector<std::string> notes;
    // The sync state file was written anew (it is left as it was when nothing changed).
    bool state_written = false;

    // "Synced with CALENDAR: 3 received, 2 sent, 0 conflicts".
    std::string summary() const;
};

// The name of the calendar a sync makes when there is none.
inline const char* const default_calendar_name = "Vellamoor";

// One sync of the message store with a calendar on a CalDAV server, run from the event loop
// without blocking it. Every change of the messages goes through the store's apply; the data
// file is saved through save_messages and the sync state is written beside it only once the
// server has every write, so that a sync that fails or is ended at any moment leaves both files
// as they were and the next sync finds on the server what this one did.
//
// A sync that finds nothing changed reads no more of the state than its header: the server's
// report lists no change since the token, and the messages' fingerprint is the one the last sync
// left. The engine keeps that fingerprint while the messages stay as they are, so that one engine
// kept for many syncs (as the window keeps it) works it out again only after a change.
class t_sync_engine : public QObject {
public:
    t_sync_engine(t_message_store& store, std::string state_file_name,
                  std::function<void()> save_messages, QObject* parent = nullptr);
    ~t_sync_engine() override;

    // Starts a sync; done runs once, from the event loop, when it has ended.
    void start(const t_sync_account& account, const std::string& password, int expiry_days,
               std::function<void(const t_sync_result&)> done);
    bool busy() const { return busy_; }
    // True while the sync puts the server's changes into the messages.
    bool applying() const { return watch_->applying; }
    // Ends a sync under way at once; done is not called, and no file changes.
    void cancel();

    // Told each time the server took a write, with how many it took so far (the window shows
    // progress with it).
    void on_write(std::function<void(std::size_t done, std::size_t total)> listener) {
        write_listener_ = std::move(listener);
    }
private:
    // What the engine knows of the messages between syncs. The store keeps its listeners for as
    // long as it lives, so the listener holds this and not the engine.
    struct t_list_watch {
        bool applying = false;
        // The fingerprint of the messages, valid while changed is false.
        bool changed = true;
        std::string fingerprint;
        // Changes made by others than this engine.
        unsigned long others = 0;
    };

    void open_calendar();
    void list_changes();
    void listed(const t_calendar_listing& listing);
    // True when the listing and the messages say that nothing changed since the last sync.
    bool nothing_changed(const t_calendar_listing& listing);
    // Reads the whole state once the header did not settle the sync; false when the sync must
    // list the calendar again.
    bool read_whole_state();
    // Reads the whole state file into state; false when there is none or it is damaged (the
    // result's notes then say so).
    bool read_state(t_sync_state& state);
    const std::string& fingerprint();
    void fetched(std::vector<t_fetched_event> events, std::vector<std::string> removed);
    // Fetches the server's copies that changes start from.
    void fetch_bases();
    void next_write();
    void finish();
    void fail(const std::string& reason);
    void end(t_sync_result result);

    t_message_store& store_;
    std::string state_file_name_;
    std::function<void()> save_messages_;
    std::function<void(std::size_t, std::size_t)> write_listener_;

    bool busy_ = false;
    std::shared_ptr<t_list_watch> watch_;
    std::unique_ptr<t_caldav_client> client_;
    t_sync_account account_;
    int expiry_days_ = 0;
    std::function<void(const t_sync_result&)> done_;
    // The state as the last sync left it: only its header until the whole is needed.
    t_sync_state state_;
    bool whole_state_ = false;
    bool state_changed_ = false;
    // What others had changed in the messages when this sync merged them.
    unsigned long others_at_merge_ = 0;
    QUrl calendar_;
    std::string sync_token_;
    t_sync_plan plan_;
    std::size_t next_write_ = 0;
    std::size_t writes_in_flight_ = 0;
    std::size_t writes_done_ = 0;
    std::size_t write_conflicts_ = 0;
    t_sync_result result_;
    unsigned generation_ = 0;
};
