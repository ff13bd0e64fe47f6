/*
 * Checks the way from a reminder falling due to what the user gets to see. The scheduler's signal
 * goes straight to the notifier, which calls a notification service on a private session bus or,
 * where none answers, opens a window of its own. The service's "show" action comes back as a block
 * key and is collected in shown. Time stands still unless a test sets the clock, while the bus
 * traffic is real, so results are waited for with the event loop running.
 */
#include <vector>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/reminders/reminder_scheduler.h"
#include "platform/desktop_notifier.h"
#include "platform/reminder_window.h"
#include "tests/dbus_session.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::private_session_bus_environment;

// Registered during static initialisation, since googletest wants its environments before the
// tests are run; it also takes ownership of the object.
auto* const bus_environment =
    testing::AddGlobalTestEnvironment(new private_session_bus_environment);

const t_block_key dentist_key{2027, 1, 4, 10, 15};

// The scheduler feeding the notifier, as the main window wires them.
class ReminderNotices : public testing::Test {
protected:
    ReminderNotices() {
        QObject::connect(&scheduler, &t_reminder_scheduler::reminders_due, &notifier,
                         &platform::t_desktop_notifier::notify);
        QObject::connect(&notifier, &platform::t_desktop_notifier::show_requested,
                         [this](const t_block_key& key) { shown.push_back(key); });
    }

    // Declared before scheduler, whose initialiser reads it: members are built in this order.
    test_support::fixed_clock clock{{2027, 1, 4, 9, 0, 0, 0}};
    t_reminder_scheduler scheduler{to_date_time(clock.now())};
    platform::t_desktop_notifier notifier{QStringLiteral("Vellamoor"),
                                QStringLiteral("/opt/vellamoor/vellamoor.png")};
    std::vector<t_block_key> shown;
};

TEST_F(ReminderNotices, AMessageForTenMinutesFromNowRaisesANotification) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    scheduler.set_messages({});

    clock.set({2027, 1, 4, 10, 5, 0, 0});
    // With the default lead of ten minutes the 10:15 block is due at exactly 10:05, so handing
    // over the message raises it without a check().
    scheduler.set_messages({{dentist_key, "Dentist"}});
    // The service sees the call before the notifier has its reply; waiting for pending() to reach
    // 0 too puts the action below after that reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 1 && notifier.pending() == 0; }, 10000));
    const auto& call = service.calls()[0];
    EXPECT_EQ(call.summary, platform::t_desktop_notifier::when_text(dentist_key));
    EXPECT_EQ(call.body, QStringLiteral("Dentist"));
    EXPECT_EQ(call.icon, QStringLiteral("/opt/vellamoor/vellamoor.png"));
    EXPECT_EQ(call.actions.value(0), QStringLiteral("show"));

    service.invoke_action(service.last_id(), QStringLiteral("show"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
    EXPECT_EQ(shown, std::vector<t_block_key>{dentist_key});
    EXPECT_EQ(service.calls().size(), 1u);
}

TEST_F(ReminderNotices, WithoutAServiceTheSchedulerCarriesOnAndTheWindowAppears) {
    scheduler.set_messages({{dentist_key, "Dentist"}, {{2027, 1, 4, 11, 0}, "Lunch"}});
    clock.set({2027, 1, 4, 10, 5, 0, 0});
    scheduler.check();
    // The check has returned while the call is still out, and the next reminder is set.
    EXPECT_EQ(notifier.pending(), 1);
    ASSERT_TRUE(scheduler.next_due().has_value());
    EXPECT_EQ(scheduler.next_due()->text, "Lunch");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return notifier.fallback_window() != nullptr && notifier.fallback_window()->isVisible();
    }, 10000));
    EXPECT_EQ(notifier.fallback_window()->count(), 1);
    // The window must not be modal, or it would block the rest of the program until closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
