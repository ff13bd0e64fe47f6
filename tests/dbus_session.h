#pragma once

#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace test_support {

// A session bus of the test's own (dbus-daemon with a configuration that activates no services),
// so that tests never reach the machine's bus. The daemon ends with the object.
class private_bus {
public:
    private_bus();
    ~private_bus();
    private_bus(const private_bus&) = delete;
    private_bus& operator=(const private_bus&) = delete;

    bool ok() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A new connection to this bus under the given name.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

// Starts a private bus before the first test of the program and makes it the session bus of
// the process, before anything asks Qt for the session bus; register it from each test file
// that needs it with testing::AddGlobalTestEnvironment (the bus is started once).
class private_session_bus_environment : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // The bus while the tests run.
    static private_bus& bus();

private:
    static private_bus* bus_;
};

// One Notify call as the service received it.
struct notify_call {
    QString app_name;
    uint replaces_id = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expire_timeout = 0;
};

// Stands in for the desktop's notification service: owns org.freedesktop.Notifications on its
// own connection, records every Notify call and can send ActionInvoked for an id. One that is
// told not to answer records the call and never replies, like a hung service.
class notification_service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit notification_service(const private_bus& bus, bool answers = true);
    ~notification_service() override;

    bool ok() const { return ok_; }
    const std::vector<notify_call>& calls() const { return calls_; }
    // The id the service gave the last notification.
    uint last_id() const { return next_id_ - 1; }
    void invoke_action(uint id, const QString& action);

public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection bus_;
    bool answers_;
    bool ok_ = false;
    std::vector<notify_call> calls_;
    uint next_id_ = 1;
};

}  // namespace test_support
