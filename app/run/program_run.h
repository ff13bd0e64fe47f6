#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>

#include "app/run/close_coordinator.h"
#include "app/settings/program_files.h"
#include "app/settings/settings_file.h"
#include "app/settings/settings_store.h"
#include "messages/message_store.h"
#include "model/block_key.h"

class QTimer;
class t_message_history;
class t_run_sync;
class t_reminder_scheduler;

namespace platform {
class t_desktop_notifier;
}

// What lives for the program's run without being a widget: the files, the settings, the
// message store from the load to the close, the autosave, the reminders and the close
// coordinator, the history of the user's changes for Undo, the syncs with a calendar server. The
// window shows and drives them; it owns none of them.
class t_program_run : public QObject {
    Q_OBJECT
public:
    // An entry reaches the data file this long after it was made at the latest; the entries
    // made meanwhile go with it in the same write.
    static constexpr int default_autosave_delay_ms = 1000;
    // After a failed write the data file is tried again this often, so that an entry made on a
    // full disk reaches the file once there is room again.
    static constexpr int default_autosave_retry_ms = 5000;

    // The program's files are those of a portable copy in program_dir (with its trailing '/').
    explicit t_program_run(const std::string& program_dir);
    explicit t_program_run(const t_program_files& files);
    ~t_program_run() override;

    const t_program_files& files() const { return files_; }
    t_settings_store& settings() { return settings_; }
    t_close_coordinator& closer() { return closer_; }

    // Reads the messages (after the settings, which give the expiry days) and starts the
    // autosave and the reminders. Returns what the load has to tell the user, empty when
    // nothing.
    std::string start(t_date_time now);
    // The messages from start() until end(); none before and after.
    t_message_store* store() const { return store_.get(); }
    // The user's own changes of the messages, for Undo and Redo; lives as long as the store.
    t_message_history* history() const { return history_.get(); }

    // The autosave: each change of the messages starts the timer, which takes a snapshot of
    // them and writes it on a thread of its own, so that the window goes on answering however
    // many messages there are. A change made while a write is under way is written by the next
    // one, as soon as that is done.
    void set_autosave_delay(int msecs);
    void set_autosave_retry(int msecs);
    const QTimer& autosave_timer() const { return *autosave_timer_; }
    // How many autosaves have been written.
    long autosave_count() const { return autosave_count_; }
    // An autosave is being written.
    bool autosave_writing() const { return save_job_ != nullptr; }
    // How many writes in a row have failed since the last one that succeeded.
    int autosave_failures() const { return autosave_failures_; }
    // Told once for a run of failed writes, with the text for the user.
    std::function<void(const QString& text)> on_autosave_failed;

    // The syncs with a calendar server, from start() until end(); they run only when the
    // settings name a server.
    t_run_sync* sync() const { return sync_.get(); }

    t_reminder_scheduler* reminder_scheduler() const { return scheduler_.get(); }
    // Gives the reminders the messages: the first time, they show what fell due while the
    // program was closed. The window asks for it once its calendar is painted, so that many
    // messages do not hold up the first sight of it; without a paint (a window that starts
    // minimised) it comes reminders_without_paint_ms after start() all the same.
    void list_reminders();
    // Works out the events of the load, a slice at a time between the window's events, so that
    // many repeating events do not hold up the first sight of the calendar; list_reminders
    // starts it. on_events_report gets what the user must be told of them.
    void read_events();
    std::function<void(const QString& text)> on_events_report;
    bool reminders_listed() const { return reminders_listed_; }
    static constexpr int reminders_without_paint_ms = 2000;
    platform::t_desktop_notifier* notifier() const { return notifier_.get(); }
    // A reminder's Show: the block is to be brought to the centre.
    std::function<void(const t_block_key& key)> on_reminder_show;

    // Saves the messages for the close, once the autosave under way is written. When a write
    // fails, retry(text) says whether to try again; false ends the attempt and the result is
    // false.
    bool save_messages(const std::function<bool(const QString& text)>& retry);
    // Writes the messages now, once the autosave under way is written: the one way to save
    // them outside the autosave and the close (the sync saves what it brings so). A failure is
    // told once and tried again every few seconds as the autosave's are, and thrown
    // (t_file_error).
    void save_now();
    // The messages could not be saved and nobody can be asked: they go to a file beside the
    // data file, else to the user's data or runtime folder, else to standard error, and standard
    // error says where.
    void rescue_messages();
    // The folders a rescue tries after the data file's own: the user's data folder
    // (vellamoor/ in it) and the runtime folder unless set.
    void set_second_places(std::vector<std::string> folders) { second_places_ = std::move(folders); }
    // The close of the messages: saves them, asking retry(text) whether to try again after a
    // failed write. When the write fails for good they stay while the user may still be asked
    // (the result is false: the close is refused), and are rescued once the program is asked to
    // end. Then the autosave and the reminders stop and the messages are released. True once
    // closed, also when it was closed before.
    bool close(const std::function<bool(const QString& text)>& retry);

    // A second request to end the program: whatever is still under way is left, every dialog
    // closes, and the messages are saved or rescued without asking.
    void end_now();

    // Writes the settings file with the window's placement and view. Throws
    // t_settings_write_error.
    void write_settings(const t_window_placement& placement, const t_stored_view& view);

private:
    struct t_save_job;
    void autosave();
    // Takes in what the autosave's thread did, once, waiting for it while it is still writing;
    // quiet: a failure is neither told nor tried again, as a save that follows does both.
    void finish_autosave(std::shared_ptr<t_save_job> job, bool quiet);
    void wait_for_autosave();
    // A write of the messages failed: it is tried again every few seconds, and the first of a
    // run of failures is told.
    void saving_failed(const std::string& error);
    // Stops the autosave and the reminders and releases the messages.
    void end();
    void start_reminders(t_date_time now);

    t_program_files files_;
    t_settings_store settings_;
    t_close_coordinator closer_;
    std::unique_ptr<t_message_store> store_;
    // The autosave and the reminders follow each change of the messages.
    t_store_listener autosave_follows_;
    t_store_listener reminders_follow_;
    std::unique_ptr<t_message_history> history_;
    QTimer* autosave_timer_ = nullptr;
    int autosave_delay_ms_ = default_autosave_delay_ms;
    int autosave_retry_ms_ = default_autosave_retry_ms;
    long autosave_count_ = 0;
    int autosave_failures_ = 0;
    // The autosave being written, and the thread that writes it; a change made meanwhile
    // asks for another one.
    std::shared_ptr<t_save_job> save_job_;
    std::thread save_thread_;
    bool autosave_again_ = false;
    // Unset: the defaults, looked up when a rescue needs them.
    std::optional<std::vector<std::string>> second_places_;
    std::unique_ptr<t_reminder_scheduler> scheduler_;
    bool reminders_listed_ = false;
    std::unique_ptr<t_run_sync> sync_;
    std::unique_ptr<platform::t_desktop_notifier> notifier_;
};
