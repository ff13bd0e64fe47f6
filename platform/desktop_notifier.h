#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

#include "model/reminder_schedule.h"
#include "platform/reminder_window.h"

class QDBusConnection;
class QDBusPendingCallWatcher;

namespace platform {

// Shows reminders through the desktop's notification service (org.freedesktop.Notifications on
// the session bus), each with a "Show" and a "Snooze" action. A notification waits for the user:
// it never expires on its own (expire_timeout 0) and is marked critical, the urgency that the
// desktop notification protocol asks servers not to let expire. Snooze shows the same reminders
// again snooze_delay later. Where no service answers (no bus, no owner of the name, an error or
// no reply), the reminder goes to a plain window of the program instead. The call is
// asynchronous, so a slow or absent service never holds up the program.
class t_desktop_notifier : public QObject {
    Q_OBJECT

public:
    static inline const char* const service = "org.freedesktop.Notifications";
    static inline const char* const path = "/org/freedesktop/Notifications";
    static inline const char* const interface_name = "org.freedesktop.Notifications";
    static inline const char* const show_action = "show";
    static inline const char* const snooze_action = "snooze";
    // How long Snooze puts a reminder off.
    static constexpr int default_snooze_delay = 10 * 60 * 1000;
    // The value of the "urgency" hint: 2, critical.
    static constexpr unsigned char critical_urgency = 2;
    // How long a Notify call may take before the service counts as not answering.
    static constexpr int default_reply_timeout = 5000;

    // Uses the session bus.
    t_desktop_notifier(QString app_name, QString icon, QObject* parent = nullptr);
    t_desktop_notifier(const QDBusConnection& bus, QString app_name, QString icon,
                       QObject* parent = nullptr);
    ~t_desktop_notifier() override;

    void set_reply_timeout(int msecs) { reply_timeout_ = msecs; }
    void set_snooze_delay(int msecs) { snooze_delay_ = msecs; }

    // One notification: a single reminder, or all reminders missed at one check.
    void notify(const std::vector<t_reminder>& reminders, bool missed);

    // The window that shows reminders when no service answers; null until it is first needed.
    t_reminder_window* fallback_window() const { return window_; }
    // Notifications sent and not yet answered by the service.
    int pending() const { return pending_; }
    // Notifications put off by Snooze and not yet shown again.
    int snoozed() const { return snoozed_; }

    // The texts of a notification.
    static QString summary_text(const std::vector<t_reminder>& reminders, bool missed);
    static QString body_text(const std::vector<t_reminder>& reminders, bool missed);
    // A block's date, and its time below day level, in the user's conventions.
    static QString when_text(const t_block_key& key, const QLocale& locale = QLocale::system());

signals:
    // The user asked to see this block.
    void show_requested(const t_block_key& key);

private slots:
    void on_action_invoked(uint id, const QString& action);
    void on_notification_closed(uint id, uint reason);

private:
    void notify_reply(QDBusPendingCallWatcher* watcher, std::vector<t_reminder> reminders,
                      bool missed);
    void show_in_window(const std::vector<t_reminder>& reminders, bool missed);

    std::unique_ptr<QDBusConnection> bus_;
    QString app_name_;
    QString icon_;
    // What each notification on screen shows, by the id the service gave it.
    struct t_shown {
        std::vector<t_reminder> reminders;
        bool missed = false;
    };
    std::map<uint, t_shown> shown_;
    QPointer<t_reminder_window> window_;
    int pending_ = 0;
    int reply_timeout_ = default_reply_timeout;
    int snooze_delay_ = default_snooze_delay;
    int snoozed_ = 0;
};

}  // namespace platform
