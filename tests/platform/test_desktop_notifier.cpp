/*
 * These tests drive a desktop notifier over a private session bus and check what it sends and what
 * it does with the answers. In most of them a test service on that bus records the notifications
 * and sends back action signals, which the notifier turns into requests to show a block. Sending
 * is asynchronous, so a test calls notify, runs the event loop until the recorded calls and the
 * pending count settle, and then checks. Where a service is missing or silent, or there is no bus,
 * the reminders must land in the program's own window instead.
 */
#include <memory>
#include <vector>

#include <QApplication>
#include <QDBusConnection>
#include <QDate>
#include <QElapsedTimer>
#include <QTest>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <gtest/gtest.h>

#include "platform/desktop_notifier.h"
#include "platform/reminder_window.h"
#include "tests/dbus_session.h"
#include "tests/x_session.h"

namespace {

using test_support::private_session_bus_environment;

// Registering at namespace scope runs before main, so the bus is set up before the first test
// starts. GoogleTest owns the environment and deletes it; nothing here may.
auto* const bus_environment =
    testing::AddGlobalTestEnvironment(new private_session_bus_environment);

const QString app_name = QStringLiteral("Vellamoor");
const QString icon = QStringLiteral("/opt/vellamoor/vellamoor.png");

t_reminder reminder(const t_block_key& key, const std::string& text) {
    return {key, text, 0, 0};
}

// The fields are year, month, day, hour and minute, with -1 for a part that is not set. With the C
// locale, monday_key reads as the date alone, and lunch_key, an hour without a minute, reads as
// 12:00.
const t_block_key dentist_key{2027, 1, 4, 10, 15};
const t_block_key monday_key{2027, 1, 4, -1, -1};
const t_block_key lunch_key{2027, 1, 4, 12, -1};

// A notifier on the test's session bus, recording the blocks it is asked to show.
class DesktopNotifier : public testing::Test {
protected:
    void SetUp() override {
        // No receiver object is given, so the connection lasts as long as the notifier, which is a
        // member of this same fixture. GoogleTest builds a new fixture per test, so no pending,
        // snoozed or shown state carries over.
        QObject::connect(&notifier, &platform::t_desktop_notifier::show_requested,
                         [this](const t_block_key& key) { shown.push_back(key); });
    }

    platform::t_desktop_notifier notifier{app_name, icon};
    std::vector<t_block_key> shown;
};

TEST_F(DesktopNotifier, SendsTheReminderAndTheShowActionNamesItsBlock) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());

    notifier.notify({reminder(dentist_key, "Dentist")}, false);
    // Both conditions matter: the recorded call proves the service was reached, and a pending
    // count of 0 proves its reply was handled. The reply carries the notification's id, which the
    // notifier needs to recognise the action signals sent below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 1 && notifier.pending() == 0; }, 10000));
    const auto& call = service.calls()[0];
    EXPECT_EQ(call.app_name, app_name);
    EXPECT_EQ(call.icon, icon);
    EXPECT_EQ(call.replaces_id, 0u);
    EXPECT_EQ(call.summary, platform::t_desktop_notifier::when_text(dentist_key));
    EXPECT_EQ(call.body, QStringLiteral("Dentist"));
    // The protocol puts actions in one flat list that alternates key and label; the key is what
    // comes back in the action signal.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("show"), QStringLiteral("Show"),
                                         QStringLiteral("snooze"), QStringLiteral("Snooze")}));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("vellamoor"));
    EXPECT_EQ(notifier.fallback_window(), nullptr);

    // An action of someone else's notification, or another action, shows nothing; ours does.
    service.invoke_action(service.last_id() + 100, QStringLiteral("show"));
    service.invoke_action(service.last_id(), QStringLiteral("default"));
    service.invoke_action(service.last_id(), QStringLiteral("show"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
    // The signals arrive in the order sent, so once the real Show is recorded the two before it
    // have been handled. Comparing the whole list therefore also proves that they added nothing.
    EXPECT_EQ(shown, std::vector<t_block_key>{dentist_key});
}

// A reminder waits for the user: the server is asked never to close it on its own, and the
// urgency hint marks it critical, which servers keep on screen; the hint goes as a byte, as the
// desktop notification protocol types it, or servers ignore it.
TEST_F(DesktopNotifier, TheNotificationStaysUntilTheUserDismissesIt) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    notifier.notify({reminder(dentist_key, "Dentist")}, false);
    // One current reminder and one gathered pair of missed ones, so that the loop covers both
    // forms of notification.
    notifier.notify({reminder(monday_key, "Monday"), reminder(lunch_key, "Lunch")}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 2 && notifier.pending() == 0; }, 10000));
    for (const auto& call : service.calls()) {
        SCOPED_TRACE(call.summary.toStdString());
        EXPECT_EQ(call.expire_timeout, 0);
        const QVariant urgency = call.hints.value(QStringLiteral("urgency"));
        // The type is checked on its own because toInt would also give 2 for a hint sent as a
        // plain int.
        EXPECT_EQ(urgency.metaType(), QMetaType::fromType<uchar>());
        EXPECT_EQ(urgency.toInt(), 2);
    }
}

// Snooze puts the notification off: the same reminders come again after the delay, once, with
// their Show going to the same block. The service's signals arrive in the order it sent them,
// so a Show of another notification sent last tells when the ones before it have been handled.
TEST_F(DesktopNotifier, SnoozeShowsTheSameRemindersAgainLater) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    EXPECT_EQ(platform::t_desktop_notifier::default_snooze_delay, 10 * 60 * 1000);
    notifier.set_snooze_delay(200);
    notifier.notify({reminder(monday_key, "Monday"), reminder(dentist_key, "Dentist")}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 1 && notifier.pending() == 0; }, 10000));
    // The id is saved now because the next notification changes last_id.
    const uint snoozed = service.last_id();
    notifier.notify({reminder(lunch_key, "Lunch")}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 2 && notifier.pending() == 0; }, 10000));
    const uint other = service.last_id();

    QElapsedTimer since_snooze;
    // The clock starts before Snooze is sent, so the measured time covers the whole delay and the
    // lower bound of 200 ms can be checked.
    since_snooze.start();
    service.invoke_action(snoozed, QStringLiteral("snooze"));
    // A server that keeps the notification after an action may send Snooze twice.
    service.invoke_action(snoozed, QStringLiteral("snooze"));
    service.invoke_action(other, QStringLiteral("show"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 10000));
    // The count is of notifications, not reminders or signals: this one holds two reminders and
    // got Snooze twice, yet counts as 1.
    EXPECT_EQ(notifier.snoozed(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 3; }, 5000));
    EXPECT_GE(since_snooze.elapsed(), 200);
    EXPECT_EQ(notifier.snoozed(), 0);
    const auto& again = service.calls()[2];
    EXPECT_EQ(again.summary, service.calls()[0].summary);
    EXPECT_EQ(again.body, service.calls()[0].body);
    EXPECT_EQ(again.actions, service.calls()[0].actions);
    EXPECT_EQ(again.expire_timeout, 0);

    // The snoozed notification is gone; the new one shows its first block.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.pending() == 0; }, 10000));
    // The list already holds lunch_key from the first Show. The old id must add nothing, the new
    // one adds monday_key and the other adds lunch_key. If the old id still worked, monday_key
    // would appear twice.
    service.invoke_action(snoozed, QStringLiteral("show"));
    service.invoke_action(service.last_id(), QStringLiteral("show"));
    service.invoke_action(other, QStringLiteral("show"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 3; }, 10000));
    EXPECT_EQ(shown, (std::vector<t_block_key>{lunch_key, monday_key, lunch_key}));
    EXPECT_EQ(service.calls().size(), 3u);
}

TEST_F(DesktopNotifier, MissedRemindersGoOutAsOneNotification) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());

    notifier.notify({reminder(monday_key, "Monday"), reminder(dentist_key, "Dentist"),
                     reminder(lunch_key, "Lunch")},
                    true);
    notifier.notify({reminder(dentist_key, "Dentist")}, true);
    // Waiting for the calls is enough to compare texts; the replies are awaited further down,
    // before an action is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 2; }, 10000));

    // Several missed reminders give a count as the summary and one body line per reminder, in the
    // order passed. The expected dates come from when_text, so the check does not depend on the
    // locale of the machine.
    EXPECT_EQ(service.calls()[0].summary, QStringLiteral("3 missed reminders"));
    const QString sep = QStringLiteral(" \u2013 ");
    const QStringList lines = service.calls()[0].body.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], platform::t_desktop_notifier::when_text(monday_key) + sep + QStringLiteral("Monday"));
    EXPECT_EQ(lines[1], platform::t_desktop_notifier::when_text(dentist_key) + sep + QStringLiteral("Dentist"));
    EXPECT_EQ(lines[2], platform::t_desktop_notifier::when_text(lunch_key) + sep + QStringLiteral("Lunch"));

    // A single missed reminder keeps the date in the summary, so the body is the text alone.
    EXPECT_EQ(service.calls()[1].summary,
              QStringLiteral("Missed: ") + platform::t_desktop_notifier::when_text(dentist_key));
    EXPECT_EQ(service.calls()[1].body, QStringLiteral("Dentist"));

    // Show on the gathered notification goes to its first block.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.pending() == 0; }, 10000));
    // The gathered notification was sent first of the two, so its id is one below the last. This
    // relies on the service numbering its notifications consecutively.
    service.invoke_action(service.last_id() - 1, QStringLiteral("show"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
    EXPECT_EQ(shown.front(), monday_key);
}

TEST_F(DesktopNotifier, TheBodyIsEscapedForServersThatReadMarkup) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    // Each special character must be escaped exactly once: the ampersands that escaping itself
    // brings in must not be escaped again.
    notifier.notify({reminder(dentist_key, "Tea & <cake>")}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 1; }, 10000));
    EXPECT_EQ(service.calls()[0].body, QStringLiteral("Tea &amp; &lt;cake&gt;"));
}

TEST(DesktopNotifierTexts, DateAndTimeInTheUsersConventions) {
    struct t_case {
        QLocale locale;
        t_block_key key;
        QString text;
    };
    const QLocale c_locale(QLocale::C);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The locale is passed explicitly, so the results do not depend on the user's settings. A key
    // without an hour gives no time, and 23:45 becomes 11:45 PM under the US locale.
    const t_case cases[] = {
        {c_locale, monday_key, QStringLiteral("Monday, 4 January 2027")},
        {c_locale, dentist_key, QStringLiteral("Monday, 4 January 2027 10:15")},
        {c_locale, lunch_key, QStringLiteral("Monday, 4 January 2027 12:00")},
        {us, monday_key, QStringLiteral("Monday, January 4, 2027")},
        {us, dentist_key, QStringLiteral("Monday, January 4, 2027 10:15 AM")},
        {us, {2027, 1, 4, 23, 45}, QStringLiteral("Monday, January 4, 2027 11:45 PM")},
        {german, dentist_key, QStringLiteral("Montag, 4. Januar 2027 10:15")},
    };
    for (const auto& c : cases) {
        // Newer locale data puts a narrow no-break space before AM and PM.
        const QString text =
            platform::t_desktop_notifier::when_text(c.key, c.locale).replace(QChar(0x202f), QLatin1Char(' '));
        EXPECT_EQ(text.toStdString(), c.text.toStdString());
    }
}

// Without a notification service the reminder appears in the program's own window, and the
// call returns at once: nothing waits for the bus, nothing is modal.
TEST_F(DesktopNotifier, WithoutAServiceTheFallbackWindowAppears) {
    notifier.notify({reminder(dentist_key, "Dentist")}, false);
    // Straight after the call the reminder is still pending and there is no window: the failure is
    // handled once the event loop runs.
    EXPECT_EQ(notifier.pending(), 1);
    EXPECT_EQ(notifier.fallback_window(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return notifier.fallback_window() != nullptr && notifier.fallback_window()->isVisible();
    }, 10000));
    platform::t_reminder_window* window = notifier.fallback_window();
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reminders"));
    EXPECT_EQ(window->count(), 1);

    // A second reminder joins the first in the same window.
    notifier.notify({reminder(monday_key, "Monday"), reminder(lunch_key, "Lunch")}, true);
    // One row from before and two new ones make 3, even though these two were sent as one gathered
    // notification.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->count() == 3; }, 10000));
    EXPECT_EQ(notifier.fallback_window(), window);

    QList<QPushButton*> buttons;
    // The buttons are picked by label and come in row order: dentist, Monday, lunch. Clicking
    // index 2 and then 0 must therefore give lunch_key and then dentist_key. A click must leave
    // the other rows in place, since their buttons are used afterwards.
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Show")) buttons << b;
    ASSERT_EQ(buttons.size(), 3);
    buttons[2]->click();
    buttons[0]->click();
    EXPECT_EQ(shown, (std::vector<t_block_key>{lunch_key, dentist_key}));

    // Esc closes it, from its Show buttons too, and what was listed goes.
    buttons[1]->setFocus();
    // The key goes to the button, not the window, so this also checks that a focused button does
    // not keep Esc to itself.
    QTest::keyClick(buttons[1], Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->count(), 0);
    notifier.notify({reminder(lunch_key, "Lunch")}, false);
    // Closing hides the window without deleting it, so the same pointer is used for the next
    // reminder. A count of 1 shows that the old rows did not come back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000));
    EXPECT_EQ(window->count(), 1);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->count(), 0);
}

TEST_F(DesktopNotifier, AServiceThatDoesNotAnswerCountsAsNone) {
    // Passing false makes the service record calls without replying to them.
    test_support::notification_service hung(private_session_bus_environment::bus(), false);
    ASSERT_TRUE(hung.ok());
    // The shortened timeout lets the notifier give up well within the 10 seconds the test waits.
    notifier.set_reply_timeout(300);
    notifier.notify({reminder(dentist_key, "Dentist")}, false);
    EXPECT_EQ(notifier.pending(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return notifier.fallback_window() != nullptr && notifier.fallback_window()->isVisible();
    }, 10000));
    // The call did reach the service, so it was the missing reply that brought up the window. The
    // timeout must also clear the pending count.
    EXPECT_EQ(hung.calls().size(), 1u);
    EXPECT_EQ(notifier.pending(), 0);
    EXPECT_EQ(notifier.fallback_window()->count(), 1);
}

TEST(DesktopNotifierNoBus, WithoutABusTheFallbackWindowAppearsAtOnce) {
    // Nothing listens at this address, so the connection object exists but is not connected. The
    // notifier takes it through its other constructor, which is why this test does not use the
    // fixture.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                      QStringLiteral("no-bus"));
    ASSERT_FALSE(none.isConnected());
    platform::t_desktop_notifier notifier(none, app_name, icon);
    notifier.notify({reminder(dentist_key, "Dentist")}, false);
    // No event loop runs between notify and this check: without a connection there is no reply to
    // wait for, so the window must open inside the call.
    ASSERT_NE(notifier.fallback_window(), nullptr);
    EXPECT_TRUE(notifier.fallback_window()->isVisible());
    EXPECT_EQ(notifier.fallback_window()->count(), 1);
    EXPECT_EQ(notifier.pending(), 0);
}

}  // namespace
