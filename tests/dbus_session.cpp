#include "tests/dbus_session.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>

namespace test_support {

namespace {

// Also serves as the interface name of the signals sent below.
const char* const service_name = "org.freedesktop.Notifications";
const char* const object_path = "/org/freedesktop/Notifications";

// Qt keeps connections by name for the whole process and hands out the existing one when a name is
// reused. The count keeps them apart: "notification-service1", then "notification-service2".
int connection_count = 0;

}  // namespace

private_bus::private_bus() {
    if (!dir_.isValid()) return;
    // No service directories: a name nobody owns stays unowned instead of starting a daemon.
    const QString config = dir_.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    // With unix:dir the daemon picks the socket's file name itself, so the address is known only
    // once it prints it.
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(dir_.path())
                   .toUtf8());
    // Closing flushes the text, which must be on disk before the daemon reads it.
    file.close();
    // Not forking keeps the daemon a direct child, so that the destructor's terminate() and kill()
    // reach it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    // The address may arrive in pieces, so this waits for a whole line. Each wait has 5 seconds;
    // when one fails, address_ is left unassigned.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(5000)) return;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

private_bus::~private_bus() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}

QDBusConnection private_bus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(address_,
                                         name + QString::number(++connection_count));
}

private_bus* private_session_bus_environment::bus_ = nullptr;

void private_session_bus_environment::SetUp() {
    // Every test file of a program that needs the bus registers this environment; the first
    // starts the bus, the others find it there.
    if (bus_ != nullptr) return;
    bus_ = new private_bus;
    ASSERT_TRUE(bus_->ok()) << "dbus-daemon did not start";
    // Has to happen before the first use of QDBusConnection::sessionBus(), which keeps the
    // connection it made. Child processes started later inherit the address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
}

void private_session_bus_environment::TearDown() {
    // Each registered environment gets its TearDown; after the first, the pointer is null and the
    // delete does nothing.
    delete bus_;
    bus_ = nullptr;
}

// Valid only between SetUp and TearDown, as the pointer is not checked.
private_bus& private_session_bus_environment::bus() { return *bus_; }

notification_service::notification_service(const private_bus& bus, bool answers)
    : bus_(bus.connect(QStringLiteral("notification-service"))), answers_(answers) {
    // The object is registered before the name, so a client that sees the name appear finds the
    // object there. A name already owned by another connection leaves ok_ false.
    ok_ = bus_.isConnected() && bus_.registerObject(object_path, this, QDBusConnection::ExportAllSlots) &&
          bus_.registerService(service_name);
}

notification_service::~notification_service() {
    if (bus_.isConnected()) {
        bus_.unregisterService(service_name);
        bus_.unregisterObject(object_path);
    }
    // Drops Qt's own reference under that name; the connection closes once the last
    // QDBusConnection object for it is gone too.
    QDBusConnection::disconnectFromBus(bus_.name());
}

// The parameter types make up the D-Bus signature, here susssasa{sv}i; changing one would keep
// clients' calls from matching.
uint notification_service::Notify(const QString& app_name, uint replaces_id,
                                  const QString& app_icon, const QString& summary,
                                  const QString& body, const QStringList& actions,
                                  const QVariantMap& hints, int expire_timeout) {
    calls_.push_back({app_name, replaces_id, app_icon, summary, body, actions, hints,
                      expire_timeout});
    if (!answers_) {
        // Stops Qt from sending the return value as a reply, so the caller waits until its own
        // timeout. The call has been recorded by then.
        setDelayedReply(true);
        return 0;
    }
    return next_id_++;
}

QStringList notification_service::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
}

void notification_service::CloseNotification(uint id) {
    QDBusMessage closed = QDBusMessage::createSignal(object_path, service_name,
                                                     QStringLiteral("NotificationClosed"));
    // The reason is written as uint because the signal carries two unsigned values; a plain 3
    // would be sent as a signed int.
    closed << id << uint(3);
    bus_.send(closed);
}

// Plays the user's click on a button: id is one that Notify returned, action one of the keys
// passed in its actions.
void notification_service::invoke_action(uint id, const QString& action) {
    QDBusMessage invoked =
        QDBusMessage::createSignal(object_path, service_name, QStringLiteral("ActionInvoked"));
    invoked << id << action;
    bus_.send(invoked);
}

}  // namespace test_support
