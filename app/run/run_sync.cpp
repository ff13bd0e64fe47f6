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
                       t_sync_settings settings, QObject* parent)
    : QObject(parent), store_(store), state_file_name_(std::move(state_file_name)),
      expiry_days_(expiry_days), settings_(std::move(settings)),
      soon_(new QTimer(this)), every_(new QTimer(this)) {
    soon_->setSingleShot(true);
    connect(soon_, &QTimer::timeout, this, &t_run_sync::sync_now);
    connect(every_, &QTimer::timeout, this, &t_run_sync::sync_now);
    engine_ = std::make_unique<t_sync_engine>(store_, state_file_name_, [this] { store_.save(); });
    // The store keeps its listeners for as long as it lives, which may be longer than this.
    store_.on_messages_change([self = QPointer<t_run_sync>(this)] {
        if (!self || !self->enabled()) return;
        // What the sync itself brings is no change to send back.
        if (self->engine_->applying()) return;
        if (self->engine_->busy()) self->again_ = true;
        else self->schedule(self->change_delay_ms_);
    });
    restart_timers();
    if (enabled()) read_read_only();
}

void t_run_sync::read_read_only() {
    read_only_.clear();
    try {
        const std::optional<t_sync_state> state = read_sync_state(state_file_name_);
        if (!state) return;
        for (const t_synced_event& e : state->events)
            if (e.read_only)
                for (const t_synced_message& m : e.messages) read_only_.emplace_back(m.key, m.text);
    } catch (const t_sync_state_error&) {
        // The next sync makes the state afresh; until then no message counts as read-only.
    }
}

std::vector<std::string> t_run_sync::read_only_texts(const t_block_key& key) const {
    std::vector<std::string> out;
    for (const auto& [k, text] : read_only_)
        if (k == key) out.push_back(text);
    return out;
}

t_run_sync::~t_run_sync() { engine_->cancel(); }

bool t_run_sync::busy() const { return engine_->busy(); }

void t_run_sync::restart_timers() {
    every_->stop();
    soon_->stop();
    if (!enabled()) {
        set_status({});
        return;
    }
    if (settings_.interval > 0) every_->start(settings_.interval * 60000);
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
    settings_ = settings;
    restart_timers();
}

void t_run_sync::schedule(int msecs) {
    if (!soon_->isActive() || soon_->remainingTime() > msecs) soon_->start(msecs);
}

void t_run_sync::set_status(const QString& text) {
    status_ = text;
    if (on_status) on_status(status_);
}

void t_run_sync::sync_now() {
    if (!enabled()) return;
    if (engine_->busy()) {
        again_ = true;
        return;
    }
    soon_->stop();
    again_ = false;
    set_status(tr("Syncing..."));
    const auto failed = [this](const std::string& reason) {
        set_status(tr("Sync failed: %1").arg(QString::fromStdString(reason)));
        if (on_failure) on_failure(reason);
    };
    const auto run = [this, failed](const std::string& password) {
        const QUrl server = QUrl::fromUserInput(QString::fromStdString(settings_.server));
        engine_->start({server, settings_.user, settings_.calendar}, password, expiry_days_,
                       [this, failed](const t_sync_result& r) {
                           if (r.ok) read_read_only();
                           if (r.ok)
                               set_status(tr("Synced %1").arg(
                                   QTime::currentTime().toString(QStringLiteral("HH:mm"))));
                           else
                               failed(r.error);
                           if (again_) schedule(change_delay_ms_);
                       });
    };
    if (!password_.empty()) return run(password_);
    find_password(settings_, [this, run, failed](const std::string& p, const std::string& e) {
        if (!e.empty()) return failed(e);
        run(p);
    });
}
