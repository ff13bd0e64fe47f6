#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "app/sync/sync_settings.h"
#include "messages/message_store.h"
#include "model/block_key.h"

class QTimer;
class t_message_store;
class t_sync_engine;
struct t_password_lookup;
struct t_sync_result;

// The window's syncs with the calendar server of section "Sync": at start, a few seconds after
// each change of the messages, every "Interval" minutes, when the network comes back and when
// asked (File > Sync Now). Each runs from the event loop and never blocks it. Without a server
// nothing here runs and no network connection is made.
//
// Where neither the password command nor the desktop's secret service gives a password, the
// first sync of the run asks the user for it (and File > Sync Now asks again); the answer is kept
// in memory until the program ends, and goes to the secret service only once the server took it
// and the service answers. Cancel turns the syncs off until the user asks for one.
class t_run_sync : public QObject {
    Q_OBJECT
public:
    // A change of the messages is sent this long after it was made, together with the changes
    // made meanwhile.
    static constexpr int default_change_delay_ms = 4000;
    // The first sync waits this long after the start, so that the window is up first.
    static constexpr int start_delay_ms = 1500;

    // save_messages is the run's save of the data file (its retry and its box); it throws when
    // the file cannot be written.
    t_run_sync(t_message_store& store, std::string state_file_name, int expiry_days,
               t_sync_settings settings, std::function<void()> save_messages,
               QObject* parent = nullptr);
    ~t_run_sync() override;

    bool enabled() const { return settings_.enabled(); }
    const t_sync_settings& settings() const { return settings_; }
    // New settings (from the Calendar Server dialog); a sync under way is ended, and the next
    // starts soon.
    void reconfigure(const t_sync_settings& settings);
    // A password given in this run, for when the secret service keeps none; never written.
    void set_password(const std::string& password);
    // The password this run holds for its server and user (typed at the question or in the
    // Calendar Server dialog); empty when it holds none.
    const std::string& held_password() const { return password_; }

    // Asks the user for the password: why says why it is asked. Nothing for Cancel. The window
    // sets it; without it a sync that finds no password fails with the reason.
    std::function<std::optional<std::string>(const QString& why)> ask_password;
    // Asks the user whether a sync may make the removals it held back (question names the
    // calendar and how many); true to go ahead. Without it a held sync stays held.
    std::function<bool(const QString& question)> ask_removals;
    // Told of what a sync changed in the messages, once they are saved: one step for Undo.
    std::function<void(const t_message_change& change, std::size_t received)> on_applied;

    // The messages are not the data file's (it could not be read at the start): no sync runs,
    // and the status and the log say why.
    void refuse(const std::string& reason);
    // The sync's journal goes to the state file, for the next start. For the end of the run.
    void keep_journal();

    // Syncs now as the user asks, unless a sync is under way (then another follows it); syncs
    // that a password's Cancel turned off start again.
    void sync_now();
    bool busy() const;
    void set_change_delay(int msecs) { change_delay_ms_ = msecs; }

    // The texts on a block that stand for read-only events of the server (repeating ones, ones
    // longer than their block...), as the last sync left them; the program never changes or
    // deletes those on the server.
    std::vector<std::string> read_only_texts(const t_block_key& key) const;

    // What the sync is doing, or how the last one ended: "Syncing...", "Synced 10:42",
    // "Sync failed: the server refused the password", "Sync off: no password given". Empty
    // without a server.
    const QString& status() const { return status_; }
    std::function<void(const QString& status)> on_status;
    // The full line for the log when a sync failed, was held back or is off: "Sync failed: "
    // (or "Sync held: ", "Sync off: ") and the whole reason, in the log's own words.
    std::function<void(const std::string& line)> on_failure;

private:
    // A sync that a timer, a change or the network asks for.
    void sync_due();
    void password_found(const t_password_lookup& lookup);
    // Asks for the password from the event loop, then syncs with it.
    void ask(const QString& why, bool keep_when_taken);
    void run(const std::string& password);
    // A held sync asks the user, from the event loop, whether to make its removals.
    void ask_about_removals(const t_sync_result& result);
    void ended(const t_sync_result& result);
    void failed(const std::string& reason);
    void set_status(const QString& text);
    void schedule(int msecs);
    void restart_timers();

    t_message_store& store_;
    std::string state_file_name_;
    int expiry_days_;
    t_sync_settings settings_;
    // The password given in this run: typed at the prompt or in the Calendar Server dialog.
    std::string password_;
    // Set by set_password, so that the reconfigure that follows keeps it for the new account.
    bool password_new_ = false;
    // The typed password goes to the secret service once the server took it.
    bool keep_when_taken_ = false;
    // The next sync that finds no password may ask for one.
    bool may_ask_ = true;
    // The user cancelled the password or declined the removals: only File > Sync Now syncs
    // again.
    bool off_ = false;
    // Why no sync may run in this run at all; empty when they may.
    std::string refused_;
    // The user confirmed the removals: the next sync makes them.
    bool accept_removals_ = false;
    // The password is being looked up or asked for.
    bool finding_ = false;
    // Bumped by reconfigure, so that a lookup or a question for the old settings is dropped.
    unsigned attempt_ = 0;
    std::unique_ptr<t_sync_engine> engine_;
    // A change of the messages brings a sync a few seconds later.
    t_store_listener follows_;
    QTimer* soon_ = nullptr;
    QTimer* every_ = nullptr;
    int change_delay_ms_ = default_change_delay_ms;
    bool again_ = false;
    bool watching_network_ = false;
    QString status_;
};
