#include "app/window/sync_menu.h"

#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "app/dialogs/calendar_server_form.h"
#include "app/run/program_run.h"
#include "app/run/run_sync.h"
#include "app/sync/password_source.h"
#include "app/sync/sync_settings.h"
#include "app/window/window_dialogs.h"

t_sync_menu::t_sync_menu(QMainWindow& window, t_program_run& run, t_window_dialogs& dialogs)
    : QObject(&window), window_(window), run_(run), dialogs_(dialogs) {}

void t_sync_menu::set_item(QAction* sync_now_itm) {
    sync_now_itm_ = sync_now_itm;
    sync_now_itm_->setEnabled(false);
    // What the sync is doing and how the last one ended, at the right of the menu bar, where it
    // takes nothing from the calendar; shown only while a server is set up.
    sync_status_ = new QLabel(window_.menuBar());
    sync_status_->setObjectName(QStringLiteral("SyncStatus"));
    sync_status_->setContentsMargins(0, 0, 6, 0);
    window_.menuBar()->setCornerWidget(sync_status_, Qt::TopRightCorner);
    sync_status_->hide();
}

void t_sync_menu::show_enabled() {
    const bool enabled = run_.sync() && run_.sync()->enabled();
    sync_now_itm_->setEnabled(enabled);
    sync_status_->setVisible(enabled);
}

void t_sync_menu::follow() {
    t_run_sync* sync = run_.sync();
    if (!sync) return;
    sync->on_status = [this, sync](const QString& status) {
        sync_status_->setVisible(sync->enabled());
        // The whole reason is in the log; the bar shows its start.
        sync_status_->setText(status.size() > 60 ? status.left(57) + QStringLiteral("...") : status);
        sync_status_->setToolTip(status);
        // The menu bar sizes its corner when the corner is set: set again, it fits the new text.
        window_.menuBar()->setCornerWidget(sync_status_, Qt::TopRightCorner);
    };
    // The question for the password, when the syncs find none, runs like the window's dialogs.
    sync->ask_password = [self = QPointer<t_sync_menu>(this)](const QString& why) {
        if (!self) return std::optional<std::string>();
        return ask_server_password(&self->window_, self->dialogs_.runner(), why);
    };
    // A sync that would delete much at once waits for the user's word.
    sync->ask_removals = [self = QPointer<t_sync_menu>(this)](const QString& question) {
        if (!self) return false;
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question,
                        QMessageBox::Yes | QMessageBox::No, &self->window_);
        box.setObjectName(QStringLiteral("SyncRemovalsQuestion"));
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(tr("Delete and Sync"));
        box.button(QMessageBox::No)->setText(tr("Not Now"));
        return self->dialogs_.run(box) == QMessageBox::Yes;
    };
    show_enabled();
}

void t_sync_menu::SyncNowItmClick() {
    if (run_.sync()) run_.sync()->sync_now();
}

void t_sync_menu::CalendarServerItmClick() {
    t_run_sync* sync = run_.sync();
    if (!sync) return;
    t_calendar_server_form form(sync->settings(), &window_, sync->held_password());
    if (dialogs_.run(form) != QDialog::Accepted || run_.closer().is_closed() || !run_.sync())
        return;
    const t_sync_settings settings = form.settings();
    try {
        write_sync_settings(run_.files().ini_file_name, settings);
    } catch (const std::exception& e) {
        dialogs_.error(QString::fromStdString(e.what()));
        return;
    }
    const std::string password = form.password();
    if (!password.empty()) {
        sync->set_password(password);
        if (settings.password_command.empty())
            store_password(settings, password, [this](const std::string& error) {
                if (!error.empty())
                    dialogs_.message(tr("The password is used until the program ends: %1. It "
                                        "will be asked for again at the next start.")
                                         .arg(QString::fromStdString(error)));
            });
    }
    sync->reconfigure(settings);
    show_enabled();
}

QString t_sync_menu::read_only_tip(const t_block_key& key) const {
    QString tip;
    if (run_.sync())
        for (const std::string& t : run_.sync()->read_only_texts(key))
            tip += (tip.isEmpty() ? tr("Read-only, kept by the server's calendar: ")
                                  : QStringLiteral("; ")) +
                   QString::fromStdString(t);
    return tip;
}

void t_sync_menu::tell_kept(const t_block_key& key) {
    if (!run_.sync() || !run_.store() || run_.sync()->read_only_texts(key).empty()) return;
    if (run_.store()->list().shown_count(key) == 0) return;
    dialogs_.message(tr("The other messages of this block belong to the server's calendar (an "
                        "event that repeats or lasts longer than the block): change or delete "
                        "them there."));
}
