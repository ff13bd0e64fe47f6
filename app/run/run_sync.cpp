/*
 * Decides when a sync may start, finds the password for it and reports how it ended, while the
 * engine does the exchange itself. A change of the messages, the interval timer or the network
 * coming back leads through one short timer to sync_due(), which takes a known password or looks
 * one up, then run() starts the engine and ended() takes its result. Three states shape that path:
 * off_ stops syncs until the user acts, refused_ stops them whatever the user does, and again_
 * remembers a wish that came while a sync was under way. Answers that arrive late are matched
 * against attempt_, which reconfigure() raises.
 */
#include "app/run/run_sync.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include "app/sync/password_source.h"
#include "messages/message_log.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "sync/sync_engine.h"
#include "sync/sync_state.h"

t_run_sync::t_run_sync(t_message_store& store, std::string state_file_name, int expiry_days,
                       t_sync_settings settings, std::function<void()> save_messages,
                       QObject* parent)
    : QObject(parent), store_(store), state_file_name_(std::move(state_file_name)),
      expiry_days_(expiry_days), settings_(std::move(settings)),
      soon_(new QTimer(this)), every_(new QTimer(this)) {
    soon_->setSingleShot(true);
    connect(soon_, &QTimer::timeout, this, &t_run_sync::sync_due);
    connect(every_, &QTimer::timeout, this, &t_run_sync::sync_due);
    engine_ = std::make_unique<t_sync_engine>(store_, state_file_name_, std::move(save_messages));
    follows_ = store_.listen([this] {
        if (!enabled() || off_) return;
        // What the sync itself brings is no change to send back.
        if (engine_->applying()) return;
        // Only a note is taken here; ended() turns it into a new sync after the change delay.
        if (engine_->busy()) again_ = true;
        else schedule(change_delay_ms_);
    });
    // This only arms timers, which fire from the event loop, so the state below is loaded before
    // the first sync starts.
    restart_timers();
    // The state is read once, here; from then on the engine keeps it as each sync leaves it.
    if (enabled()) engine_->load();
    // With syncs on, Enter on an empty line leaves the messages of the server's read-only
    // events: the server's calendar keeps them.
    store_.keep_on_deletion([this](const t_block_key& key) {
        return enabled() && refused_.empty() ? engine_->read_only_texts(key)
                                             : std::vector<std::string>();
    });
}

std::vector<std::string> t_run_sync::read_only_texts(const t_block_key& key) const {
    return engine_->read_only_texts(key);
}

// The reason stays set through reconfigure() and sync_now(), so neither can start a sync
// afterwards. It is kept even when syncs are disabled, although nothing is shown or logged then.
void t_run_sync::refuse(const std::string& reason) {
    refused_ = reason;
    engine_->cancel();
    soon_->stop();
    every_->stop();
    if (!enabled()) return;
    set_status(tr("Sync off: %1").arg(QString::fromStdString(reason)));
    if (on_failure) on_failure("Sync off: " + reason);
}

void t_run_sync::keep_journal() {
    if (enabled() && refused_.empty()) engine_->keep_journal();
}

t_run_sync::~t_run_sync() {
    // The store outlives this object and the callback captures it, so the callback has to go
    // before the engine does.
    store_.keep_on_deletion(nullptr);
    engine_->cancel();
}

bool t_run_sync::busy() const { return engine_->busy() || finding_; }

void t_run_sync::restart_timers() {
    every_->stop();
    soon_->stop();
    if (!enabled() || !refused_.empty()) {
        set_status({});
        return;
    }
    // The interval is in minutes: 15 gives 900000 ms. At 0 there is no regular sync, and changes,
    // the network and Sync Now still start one.
    if (settings_.interval > 0) every_->start(settings_.interval * 60000);
    // The flag keeps this to one connection; otherwise every reconfigure() would add another and
    // the slot would run several times for one change.
    if (!watching_network_ && QNetworkInformation::loadDefaultBackend() &&
        QNetworkInformation::instance()) {
        watching_network_ = true;
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability r) {
                    if (r == QNetworkInformation::Reachability::Online && enabled()) schedule(0);
                });
    }
    schedule(start_delay_ms);
}

void t_run_sync::reconfigure(const t_sync_settings& settings) {
    engine_->cancel();
    // A password look-up or question begun under the old settings finds its number outdated and
    // drops its answer, so finding_ can be cleared at once.
    ++attempt_;
    finding_ = false;
    // A password is never sent to a server or a user it was not given for.
    if (!password_new_ && (settings.server != settings_.server || settings.user != settings_.user)) {
        password_.clear();
        keep_when_taken_ = false;
    }
    password_new_ = false;
    settings_ = settings;
    may_ask_ = true;
    off_ = false;
    accept_removals_ = false;
    restart_timers();
}

void t_run_sync::set_password(const std::string& password) {
    password_ = password;
    password_new_ = true;
    keep_when_taken_ = false;
}

// A pending sync is only ever moved forward: with 3000 ms left, a call with 0 restarts the timer
// at 0, while one with 5000 changes nothing. Continuous changes therefore cannot keep putting the
// sync off.
void t_run_sync::schedule(int msecs) {
    if (!soon_->isActive() || soon_->remainingTime() > msecs) soon_->start(msecs);
}

void t_run_sync::set_status(const QString& text) {
    status_ = text;
    if (on_status) on_status(status_);
}

void t_run_sync::sync_now() {
    if (!enabled() || !refused_.empty()) return;
    // The user asking for a sync lifts an earlier stop and allows one password question again,
    // which timed syncs do not.
    off_ = false;
    may_ask_ = true;
    sync_due();
}

void t_run_sync::sync_due() {
    if (!enabled() || off_ || !refused_.empty()) return;
    if (engine_->busy() || finding_) {
        again_ = true;
        return;
    }
    soon_->stop();
    again_ = false;
    set_status(tr("Syncing..."));
    if (!password_.empty()) return run(password_);
    finding_ = true;
    // The look-up may answer after this object is gone or reconfigured, hence the guarded pointer
    // and the attempt number.
    look_up_password(settings_, [self = QPointer<t_run_sync>(this),
                                 attempt = attempt_](const t_password_lookup& lookup) {
        if (self && attempt == self->attempt_) self->password_found(lookup);
    });
}

void t_run_sync::password_found(const t_password_lookup& lookup) {
    if (lookup.error.empty()) {
        finding_ = false;
        return run(lookup.password);
    }
    // A password command that fails is the script's to mend; asking would hide it.
    if (lookup.from_secret_service && may_ask_ && ask_password) {
        const QString who = tr("%1 at %2")
                                .arg(QString::fromStdString(settings_.user),
                                     QString::fromStdString(settings_.server));
        if (lookup.not_kept)
            return ask(tr("The desktop's secret service keeps no password for %1. Enter it; "
                          "once the server takes it, the secret service keeps it.")
                           .arg(who),
                       true);
        return ask(tr("The desktop's secret service does not answer, so the password for %1 "
                      "cannot be kept. Enter it; Vellamoor uses it until it ends and asks for "
                      "it again at the next start.")
                       .arg(who),
                   false);
    }
    finding_ = false;
    failed(lookup.error);
}

void t_run_sync::ask(const QString& why, bool keep_when_taken) {
    may_ask_ = false;
    // Keeps sync_due() from starting a second look-up while the question waits or is open.
    finding_ = true;
    // The question runs from the event loop, not inside the lookup that led to it.
    QTimer::singleShot(0, this, [this, why, keep_when_taken, attempt = attempt_] {
        if (attempt != attempt_) return;
        const QPointer<t_run_sync> self(this);
        std::optional<std::string> typed = ask_password ? ask_password(why) : std::nullopt;
        // The program may have ended, or the settings changed, while the question was open.
        if (!self || attempt != attempt_) return;
        finding_ = false;
        if (!typed || typed->empty()) {
            off_ = true;
            soon_->stop();
            set_status(tr("Sync off: no password given (File > Sync Now asks again)"));
            return;
        }
        password_ = std::move(*typed);
        keep_when_taken_ = keep_when_taken;
        run(password_);
    });
}

void t_run_sync::run(const std::string& password) {
    const bool accept = accept_removals_;
    // The user's consent covers a single run, so it is used up before the engine starts.
    accept_removals_ = false;
    engine_->start(sync_account(settings_), password, expiry_days_,
                   [this](const t_sync_result& r) { ended(r); }, accept);
}

void t_run_sync::ended(const t_sync_result& r) {
    if (r.ok) {
        if (!r.applied.empty() && on_applied) on_applied(r.applied, r.received);
        set_status(tr("Synced %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
        if (keep_when_taken_) {
            keep_when_taken_ = false;
            // Kept or not, the password serves this run; a service that fails now asks again
            // at the next start.
            store_password(settings_, password_, [](const std::string&) {});
        }
    } else if (r.removals_held) {
        set_status(tr("Sync held: %1").arg(QString::fromStdString(r.error)));
        if (on_failure) on_failure("Sync held: " + r.error);
        // Nothing more syncs by itself until the user says whether the removals may be made.
        off_ = true;
        soon_->stop();
        again_ = false;
        ask_about_removals(r);
        return;
    } else {
        failed(r.error);
        // password_ is empty when the refused password came from a look-up; that case ends as a
        // plain failure. The return skips the rescheduling below, but again_ stays set and is
        // honoured when the run with the new password ends.
        if (r.password_refused && !password_.empty() && ask_password) {
            // A password typed in this run that the server refuses is asked for again at once.
            password_.clear();
            const bool keep = keep_when_taken_;
            keep_when_taken_ = false;
            return ask(tr("The server refused the password for %1. Enter it again.")
                           .arg(tr("%1 at %2")
                                    .arg(QString::fromStdString(settings_.user),
                                         QString::fromStdString(settings_.server))),
                       keep);
        }
    }
    if (again_) schedule(change_delay_ms_);
}

void t_run_sync::ask_about_removals(const t_sync_result& r) {
    if (!ask_removals) return;
    const QString here =
        tr("delete %1 of the %2 synced messages here").arg(r.held_here).arg(r.held_here_of);
    const QString there =
        tr("delete %1 of the %2 events on the server").arg(r.held_there).arg(r.held_there_of);
    // With 40 of 50 held here and none there, the question names only "delete 40 of the 50 synced
    // messages here"; both parts appear when both counts are above zero.
    const QString what = !r.held_there ? here
                         : !r.held_here ? there
                                        : tr("%1 and %2", "both deletions").arg(here, there);
    const QString question =
        tr("Syncing with the calendar \"%1\" would %2 at once. That happens when one side was "
           "emptied or replaced, or when the other device deleted them.\n\nSync and make these "
           "deletions?")
            .arg(QString::fromStdString(r.calendar_name), what);
    QTimer::singleShot(0, this, [this, question, attempt = attempt_] {
        if (attempt != attempt_) return;
        const QPointer<t_run_sync> self(this);
        const bool yes = ask_removals && ask_removals(question);
        // A No leaves off_ set, so syncs stay stopped until Sync Now or new settings.
        if (!self || attempt != attempt_ || !yes) return;
        // sync_due() returns at once while off_ is set, so it is cleared first.
        off_ = false;
        accept_removals_ = true;
        sync_due();
    });
}

// The interval timer keeps running, so a failed sync is tried again at its next turn.
void t_run_sync::failed(const std::string& reason) {
    set_status(tr("Sync failed: %1").arg(QString::fromStdString(reason)));
    if (on_failure) on_failure("Sync failed: " + reason);
}
