#include "app/run/program_run.h"

#include <QDateTime>
#include <QMetaObject>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "app/dialogs/option_commands.h"
#include "app/reminders/reminder_scheduler.h"
#include "app/run/run_sync.h"
#include "app/sync/sync_settings.h"
#include "app/undo/message_history.h"
#include "messages/data_file.h"
#include "messages/message_log.h"
#include "model/local_clock.h"
#include "platform/desktop_notifier.h"
#include "platform/native_path.h"
#include "platform/regional.h"
#include "platform/ui_text.h"

namespace {

// The folders a rescue tries by default once the data file's own folder cannot take the
// messages: the user's data folder, then the runtime folder.
std::vector<std::string> default_second_places() {
    std::vector<std::string> folders;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        folders.push_back(QDir::cleanPath(data + QStringLiteral("/vellamoor")).toStdString());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) folders.push_back(QDir::cleanPath(runtime).toStdString());
    return folders;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// One autosave: written on its own thread, taken in on the run's.
struct t_program_run::t_save_job {
    std::string error;  // what the write threw; empty when it worked
    bool failed = false;
    bool taken_in = false;
};

t_program_run::t_program_run(const std::string& program_dir)
    : t_program_run(make_program_files(program_dir)) {}

t_program_run::t_program_run(const t_program_files& files) : files_(files) {
    // The user's 12/24-hour preference and the regional names, read once for the run.
    read_time_format(platform::itime_setting());
    platform::install_regional_names();
    settings_.values().background_bitmap_file = files_.default_bitmap_file;
    autosave_timer_ = new QTimer(this);
    autosave_timer_->setSingleShot(true);
    autosave_timer_->setInterval(autosave_delay_ms_);
    connect(autosave_timer_, &QTimer::timeout, this, [this] { autosave(); });
}

t_program_run::~t_program_run() {
    if (save_thread_.joinable()) save_thread_.join();
}

std::string t_program_run::start(t_date_time now) {
    store_ = std::make_unique<t_message_store>(files_.dat_file_name, files_.bak_file_name,
                                               files_.log_file_name);
    const std::string report = store_->load(settings_.values().expiry_days, now, true);
    history_ = std::make_unique<t_message_history>(*store_);
    // Every change from now on reaches the data file soon after it was made.
    autosave_follows_ = store_->listen([this] {
        if (!autosave_timer_->isActive()) autosave_timer_->start(autosave_delay_ms_);
    });
    start_reminders(now);
    // The sync saves what it brings through the same path as the autosave.
    sync_ = std::make_unique<t_run_sync>(*store_, files_.sync_state_file_name,
                                         settings_.values().expiry_days,
                                         read_sync_settings(files_.ini_file_name),
                                         [this] { save_now(); });
    // The full reason of a failed sync goes to the log; the window shows it shortened.
    sync_->on_failure = [this](const std::string& line) {
        if (!store_) return;
        try {
            append_log_lines(store_->log_file_name(),
                             "  " + log_date_time_text(local_now()) + "  " + line + "\r\n");
        } catch (const std::exception&) {
            // The window still shows the failure.
        }
    };
    // What a sync brought is one step of the history, which Undo takes back.
    sync_->on_applied = [this](const t_message_change& change, std::size_t received) {
        if (history_) history_->record_sync(change, received);
    };
    // Messages that could not be read are no messages to sync: every event would look deleted.
    if (!store_->unreadable_reason().empty())
        sync_->refuse(platform::fill_in(tr("%1 could not be read at the start, so nothing is "
                                           "synced until Vellamoor starts with it readable"),
                                        {files_.dat_file_name}));
    return report;
}

void t_program_run::set_autosave_delay(int msecs) {
    autosave_delay_ms_ = msecs;
    autosave_timer_->setInterval(msecs);
}

void t_program_run::set_autosave_retry(int msecs) { autosave_retry_ms_ = msecs; }

void t_program_run::autosave() {
    if (!store_ || closer_.is_closed()) return;
    if (save_job_) {
        autosave_again_ = true;
        return;
    }
    if (save_thread_.joinable()) save_thread_.join();
    auto job = std::make_shared<t_save_job>();
    save_job_ = job;
    // The events are few and written here; the messages, which may be many, on the thread. A
    // write of either that fails makes the autosave one that failed, told and tried again.
    try {
        store_->save_events();
    } catch (const std::exception& e) {
        job->failed = true;
        job->error = e.what();
    }
    // The snapshot shares the messages and copies none; the thread needs nothing else of the
    // run until it hands the outcome back to the run's own thread.
    save_thread_ = std::thread([this, job, snapshot = store_->snapshot()] {
        try {
            t_message_store::write(snapshot);
        } catch (const std::exception& e) {
            job->error = job->failed ? job->error + "\n" + e.what() : e.what();
            job->failed = true;
        }
        QMetaObject::invokeMethod(
            this, [this, job] { finish_autosave(job, false); }, Qt::QueuedConnection);
    });
}

void t_program_run::finish_autosave(std::shared_ptr<t_save_job> job, bool quiet) {
    if (job->taken_in) return;
    job->taken_in = true;
    if (save_thread_.joinable()) save_thread_.join();
    save_job_.reset();
    if (!job->failed) {
        ++autosave_count_;
        autosave_failures_ = 0;
        if (autosave_again_ && !autosave_timer_->isActive()) autosave_timer_->start(0);
        autosave_again_ = false;
        return;
    }
    autosave_again_ = false;
    if (quiet || closer_.is_closed()) return;
    saving_failed(job->error);
}

void t_program_run::saving_failed(const std::string& error) {
    // The write is tried again on its own, so that the messages reach the file once the cause
    // is gone, without another entry.
    autosave_timer_->start(autosave_retry_ms_);
    // One report for a run of failures, not one per try.
    if (++autosave_failures_ == 1 && on_autosave_failed)
        on_autosave_failed(QString::fromStdString(error) +
                           tr("\n\nThe messages are still in memory. Saving is tried again "
                              "every few seconds, after the next change and when Vellamoor "
                              "closes."));
}

void t_program_run::wait_for_autosave() {
    if (save_job_) finish_autosave(save_job_, true);
}

void t_program_run::save_now() {
    wait_for_autosave();
    if (!store_) return;
    autosave_timer_->stop();
    try {
        store_->save();
        autosave_failures_ = 0;
    } catch (const std::exception& e) {
        saving_failed(e.what());
        throw;
    }
}

bool t_program_run::save_messages(const std::function<bool(const QString& text)>& retry) {
    autosave_timer_->stop();
    // The close writes the messages again whatever the autosave under way does, and tells of
    // its own failure only.
    wait_for_autosave();
    if (!store_) return true;
    for (;;) {
        try {
            store_->save();
            autosave_failures_ = 0;
            return true;
        } catch (const t_file_error& e) {
            if (retry(QString::fromStdString(e.what()))) continue;
            // The messages are still only in memory: the autosave goes on trying.
            ++autosave_failures_;
            autosave_timer_->start(autosave_retry_ms_);
            return false;
        }
    }
}

void t_program_run::rescue_messages() {
    if (!store_) return;
    const std::string& dat = files_.dat_file_name;
    std::string first_error;
    try {
        const std::string path = store_->rescue();
        std::fprintf(stderr, "vellamoor: %s\n",
                     platform::fill_in(tr("the messages could not be saved to %1; they are in %2"),
                                       {dat, path})
                         .c_str());
        return;
    } catch (const t_file_error& e) {
        first_error = e.what();
    }
    const std::string name =
        base_name(dat) + ".unsaved-" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    // Each folder is made if it is missing.
    for (const std::string& folder : second_places_ ? *second_places_ : default_second_places()) {
        if (!QDir().mkpath(platform::qt_file_path(folder))) continue;
        const std::string path = folder + "/" + name;
        try {
            ::save_messages(path, store_->list(), store_->last_load().kept_tail);
            std::fprintf(stderr, "vellamoor: %s\n",
                         platform::fill_in(tr("the messages could not be saved to %1 or beside it "
                                              "(%2); they are in %3"),
                                           {dat, first_error, path})
                             .c_str());
            return;
        } catch (const t_file_error&) {
        }
    }
    // Nowhere to write: the lines of the data file go to standard error, where a session log
    // or a terminal keeps them.
    std::fprintf(stderr, "vellamoor: %s\n",
                 platform::fill_in(tr("the messages could not be saved anywhere (%1); these are "
                                      "the lines of %2:"),
                                   {first_error, dat})
                     .c_str());
    for (const t_list_itm& item : store_->list())
        std::fprintf(stderr, "%s\n", data_line(item.key(), item.mess).c_str());
    std::fwrite(store_->last_load().kept_tail.data(), 1, store_->last_load().kept_tail.size(),
                stderr);
    std::fflush(stderr);
}

bool t_program_run::close(const std::function<bool(const QString& text)>& retry) {
    using t_phase = t_close_coordinator::t_phase;
    if (closer_.phase() >= t_phase::closing) return closer_.is_closed();
    closer_.set_phase(t_phase::closing);
    if (!save_messages([&](const QString& text) { return retry(text) && closer_.may_ask(); })) {
        // Without a request to end, the user may still fix the cause and close again.
        if (closer_.may_ask()) {
            closer_.set_phase(t_phase::open);
            return false;
        }
        rescue_messages();
    }
    closer_.set_phase(t_phase::closed);
    end();
    return true;
}

void t_program_run::end_now() {
    t_close_coordinator::close_open_dialogs();
    if (closer_.phase() == t_close_coordinator::t_phase::closing)
        rescue_messages();  // the close under way never returns
    else
        close([](const QString&) { return false; });
}

void t_program_run::end() {
    autosave_timer_->stop();
    wait_for_autosave();
    autosave_timer_->stop();
    if (scheduler_) settings_.values().reminded_until = scheduler_->reminded_until();
    // The changes no sync sent yet stay known as the user's own at the next start.
    if (sync_) sync_->keep_journal();
    sync_.reset();
    autosave_follows_.reset();
    reminders_follow_.reset();
    scheduler_.reset();
    notifier_.reset();
    history_.reset();
    store_.reset();
}

void t_program_run::write_settings(const t_window_placement& placement,
                                   const t_stored_view& view) {
    if (scheduler_) settings_.values().reminded_until = scheduler_->reminded_until();
    save_settings(files_.ini_file_name, placement, settings_.values(), view);
}

void t_program_run::start_reminders(t_date_time now) {
    // A kept moment that is none, or lies ahead of the clock, is no guide: reminders start from
    // now, so a first start shows nothing old and a wrong value never silences reminders.
    const double kept = settings_.values().reminded_until;
    const t_date_time until = std::isfinite(kept) && kept > 0 && kept <= now ? kept : now;
    notifier_ = std::make_unique<platform::t_desktop_notifier>(
        QStringLiteral("Vellamoor"), platform::qt_file_path(files_.icon_file_name));
    connect(notifier_.get(), &platform::t_desktop_notifier::show_requested, this,
            [this](const t_block_key& key) {
                if (!closer_.is_closed() && on_reminder_show) on_reminder_show(key);
            });
    scheduler_ =
        std::make_unique<t_reminder_scheduler>(until, reminder_settings_of(settings_.values()));
    connect(scheduler_.get(), &t_reminder_scheduler::reminders_due, notifier_.get(),
            &platform::t_desktop_notifier::notify);
    // Each change reaches the reminders as it is: only the blocks it touched are worked out
    // again. One that comes before the first list is part of it.
    reminders_follow_ = store_->listen([this](const t_message_change& change) {
        if (!scheduler_ || !store_) return;
        if (!reminders_listed_)
            list_reminders();
        else
            scheduler_->apply(change, store_->list());
    });
    settings_.on_settings_change([this] {
        const t_reminder_settings wanted = reminder_settings_of(settings_.values());
        if (scheduler_ && wanted != scheduler_->settings()) scheduler_->set_settings(wanted);
    });
    QTimer::singleShot(reminders_without_paint_ms, this, [this] { list_reminders(); });
}

void t_program_run::read_events() {
    // A slice short enough that the window stays answering between two.
    constexpr double slice_seconds = 0.02;
    if (!store_ || store_->events_read()) return;
    std::string report;
    if (!store_->read_events(report, slice_seconds)) {
        QTimer::singleShot(0, this, [this] { read_events(); });
        return;
    }
    if (!report.empty() && on_events_report) on_events_report(QString::fromStdString(report));
}

void t_program_run::list_reminders() {
    read_events();
    if (reminders_listed_ || !scheduler_ || !store_) return;
    reminders_listed_ = true;
    scheduler_->set_events(&store_->events());
    scheduler_->set_message_list(store_->list());
}
