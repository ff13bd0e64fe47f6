#include "platform/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QVariantMap>

#include "platform/block_words.h"
#include "platform/reminder_window.h"

namespace platform {

namespace {

// The name of the menu entry the program was installed with, as the program told the toolkit;
// "vellamoor", the entry scripts/run writes, when it told nothing.
QString desktop_entry() {
    const QString name = QGuiApplication::desktopFileName();
    return name.isEmpty() ? QStringLiteral("vellamoor") : name;
}

// Between a block's date and its text where several reminders are listed together.
const QString separator = QStringLiteral(" \u2013 ");

}  // namespace

t_desktop_notifier::t_desktop_notifier(QString app_name, QString icon, QObject* parent)
    : t_desktop_notifier(QDBusConnection::sessionBus(), std::move(app_name), std::move(icon),
                         parent) {}

t_desktop_notifier::t_desktop_notifier(const QDBusConnection& bus, QString app_name, QString icon,
                                       QObject* parent)
    : QObject(parent),
      bus_(std::make_unique<QDBusConnection>(bus)), app_name_(std::move(app_name)), icon_(std::move(icon)) {
    if (bus_->isConnected()) {
        bus_->connect(QString(), path, interface_name, QStringLiteral("ActionInvoked"), this,
                     SLOT(on_action_invoked(uint, QString)));
        bus_->connect(QString(), path, interface_name, QStringLiteral("NotificationClosed"), this,
                     SLOT(on_notification_closed(uint, uint)));
    }
}

t_desktop_notifier::~t_desktop_notifier() { delete window_.data(); }

QString t_desktop_notifier::when_text(const t_block_key& key, const QLocale& locale) {
    const QDate date(key.yr, key.mth, key.day);
    QString text = locale.toString(date, QLocale::LongFormat);
    if (key.hr != -1) {
        // Blocks begin on whole minutes.
        text += QLatin1Char(' ') + locale.toString(QTime(key.hr, key.qtr_hr == -1 ? 0 : key.qtr_hr),
                                                   minute_time_format(locale));
    }
    return text;
}

QString t_desktop_notifier::summary_text(const std::vector<t_reminder>& reminders, bool missed) {
    if (!missed) return when_text(reminders.front().key);
    if (reminders.size() == 1) return tr("Missed: %1").arg(when_text(reminders.front().key));
    return tr("%n missed reminders", nullptr, static_cast<int>(reminders.size()));
}

QString t_desktop_notifier::body_text(const std::vector<t_reminder>& reminders, bool missed) {
    if (!missed || reminders.size() == 1) return QString::fromStdString(reminders.front().text);
    QStringList lines;
    for (const auto& r : reminders)
        lines << when_text(r.key) + separator + QString::fromStdString(r.text);
    return lines.join(QLatin1Char('\n'));
}

void t_desktop_notifier::notify(const std::vector<t_reminder>& reminders, bool missed) {
    if (reminders.empty()) return;
    if (!bus_->isConnected()) {
        show_in_window(reminders, missed);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface_name,
                                                       QStringLiteral("Notify"));
    // Servers that understand markup in the body would read a message's "<" or "&" as markup;
    // those that do not are asked by the protocol to show the escaped text plainly.
    call << app_name_ << uint(0) << icon_ << summary_text(reminders, missed)
         << body_text(reminders, missed).toHtmlEscaped()
         << QStringList{QString::fromLatin1(show_action), tr("Show"),
                        QString::fromLatin1(snooze_action), tr("Snooze")}
         << QVariantMap{{QStringLiteral("category"), QStringLiteral("x-vellamoor.reminder")},
                        // The program's menu entry, so desktops group them under it.
                        {QStringLiteral("desktop-entry"), desktop_entry()},
                        // A byte, as the notification protocol types the hint.
                        {QStringLiteral("urgency"), QVariant::fromValue(critical_urgency)}}
         // Never closed by the server on its own: a reminder waits until the user has seen it.
         << int(0);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, reply_timeout_), this);
    ++pending_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, reminders, missed](QDBusPendingCallWatcher* w) {
                notify_reply(w, reminders, missed);
            });
}

void t_desktop_notifier::notify_reply(QDBusPendingCallWatcher* watcher,
                                      std::vector<t_reminder> reminders, bool missed) {
    --pending_;
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        show_in_window(reminders, missed);
        return;
    }
    shown_[reply.value()] = {std::move(reminders), missed};
}

void t_desktop_notifier::show_in_window(const std::vector<t_reminder>& reminders, bool missed) {
    if (!window_) {
        window_ = new t_reminder_window;
        connect(window_, &t_reminder_window::show_requested, this,
                &t_desktop_notifier::show_requested);
    }
    std::vector<t_reminder_row> rows;
    for (const auto& r : reminders) {
        QString text = QString::fromStdString(r.text);
        if (missed && reminders.size() > 1) text = when_text(r.key) + separator + text;
        rows.push_back({text, r.key});
    }
    window_->add(summary_text(reminders, missed), rows);
}

void t_desktop_notifier::on_action_invoked(uint id, const QString& action) {
    const auto it = shown_.find(id);
    if (it == shown_.end()) return;
    if (action == QLatin1String(show_action)) {
        emit show_requested(it->second.reminders.front().key);
    } else if (action == QLatin1String(snooze_action)) {
        // Once only: the server closes the notification now, and a second Snooze from a server
        // that keeps it does not double it.
        const t_shown put_off = it->second;
        shown_.erase(it);
        ++snoozed_;
        QTimer::singleShot(snooze_delay_, this, [this, put_off] {
            --snoozed_;
            notify(put_off.reminders, put_off.missed);
        });
    }
}

void t_desktop_notifier::on_notification_closed(uint id, uint) { shown_.erase(id); }

}  // namespace platform
