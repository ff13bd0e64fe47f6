/*
 * Runs the main window's reminders from entry to notification, with a clock the tests set by hand
 * and a private session bus. A test enters messages through the edit line, moves the clock, and
 * looks at the scheduler's next reminder or at the calls a test notification service received.
 * Closing and reopening the window over the same directory plays a restart, so what one run saved
 * is what the next one reads. The service has to exist before a reminder falls due, because
 * without one the notifier turns to its own window.
 */
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "app/reminders/reminder_scheduler.h"
#include "app/reminders/reminders_form.h"
#include "model/local_clock.h"
#include "platform/desktop_notifier.h"
#include "platform/reminder_window.h"
#include "tests/dbus_session.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::fixed_clock;
using test_support::private_session_bus_environment;
using test_support::temp_dir;

// Registered while globals are initialised, so the bus is set up before the first test runs.
// Google Test owns the object and deletes it, so nothing here may.
auto* const bus_environment =
    testing::AddGlobalTestEnvironment(new private_session_bus_environment);

// Ten minutes from the fixture's clock.
const t_block_key dentist_key{2026, 12, 21, 10, 15};

// The main window with its reminders, on the private session bus, at 10:05 on the day before
// the last day the fixture's messages use.
class MainFormReminders : public testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }

    // Also called by tests to play a restart; dir and clock live on in the fixture. A failed
    // assertion in here returns from this function alone, and a test that called it directly
    // carries on.
    void open() {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->settings().bitmapped_background = false;
        // The view jumps, so that a repaint straight after a move shows where it went.
        form->settings().animate_moves = false;
        ASSERT_NE(form->reminder_scheduler(), nullptr);
        ASSERT_NE(form->notifier(), nullptr);
    }
    void close() {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    void paint() { form->CalendarPaintBox()->grab(); }

    // Enters text on key the way the user does: the block at the centre, the text in the edit
    // line and Enter.
    void enter(const t_block_key& key, const QString& text) {
        // The steps depend on each other: the view moves, the window becomes active so that it can
        // take keys, and the paint brings the centre up to date before it is compared. An empty
        // text deletes the message on the block.
        form->view()->centre_on(key);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        paint();
        ASSERT_EQ(form->centre_key(), key);
        ASSERT_TRUE(form->MessageEdit()->isVisible());
        form->MessageEdit()->setText(text);
        QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
        paint();
    }

    // Set to 10:05, which is 10:15 less the lead of ten minutes, so a message entered on
    // dentist_key is due straight away. Tests that need it still ahead set 09:00 first.
    fixed_clock clock{{2026, 12, 21, 10, 5, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(MainFormReminders, AMessageForTenMinutesFromNowNotifiesAndShowPutsItsBlockAtTheCentre) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    ASSERT_EQ(form->reminder_scheduler()->settings().lead_minutes, 10);

    enter(dentist_key, QStringLiteral("Dentist"));
    // Waits for the call to arrive and also for the notifier to have nothing pending, since the
    // exchange over the bus is asynchronous.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return service.calls().size() == 1 && form->notifier()->pending() == 0; }, 5000));
    const auto& call = service.calls()[0];
    EXPECT_EQ(call.app_name, QStringLiteral("Vellamoor"));
    EXPECT_EQ(call.summary, platform::t_desktop_notifier::when_text(dentist_key));
    EXPECT_EQ(call.body, QStringLiteral("Dentist"));
    EXPECT_EQ(call.icon, QString::fromStdString(dir.file("vellamoor.png")));
    EXPECT_EQ(call.actions.value(0), QStringLiteral("show"));

    // The view goes elsewhere; Show brings the block back to the centre.
    form->level(0);
    paint();
    // Makes sure the view really left the block; otherwise the wait below would succeed without
    // Show doing anything.
    ASSERT_NE(form->centre_key(), dentist_key);
    service.invoke_action(service.last_id(), QStringLiteral("show"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            paint();
            return form->centre_key() == dentist_key;
        },
        5000));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->MessageEdit()->text(), QStringLiteral("Dentist"));
    // Nothing is shown twice.
    EXPECT_EQ(service.calls().size(), 1u);
}

TEST_F(MainFormReminders, EntryAndDeletionReschedule) {
    // At 09:00 the reminder for 10:05 is still ahead, so it stays with the scheduler and its timer
    // instead of being shown at once.
    clock.set({2026, 12, 21, 9, 0, 0, 0});
    enter(dentist_key, QStringLiteral("Dentist"));
    ASSERT_TRUE(form->reminder_scheduler()->next_due().has_value());
    EXPECT_EQ(form->reminder_scheduler()->next_due()->text, "Dentist");
    EXPECT_TRUE(form->reminder_scheduler()->timer_active());

    enter(dentist_key, QString());
    EXPECT_FALSE(form->reminder_scheduler()->next_due().has_value());
    EXPECT_FALSE(form->reminder_scheduler()->timer_active());
}

TEST_F(MainFormReminders, ARestartInsideTheLeadTimeRepeatsNothing) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    // The last run kept 09:00, well before the reminder, so that only the moment this run
    // keeps at its close can hold the reminder back at the next start.
    clock.set({2026, 12, 21, 9, 0, 0, 0});
    // The window closes before the file is written, because closing stores a moment of its own
    // that would otherwise replace this one.
    close();
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    test_support::write_file(
        dir.file("vellamor.ini"),
        "[Options]\nReminded Until=" +
            locale.toString(to_date_time(clock.now()), 'f', 8).toStdString() + "\n");
    open();
    // Shows that the number written above was read back; group separators were left out of it so
    // that it parses as a plain number.
    ASSERT_EQ(form->reminder_scheduler()->reminded_until(), to_date_time(clock.now()));
    enter(dentist_key, QStringLiteral("Dentist"));
    clock.set({2026, 12, 21, 10, 5, 0, 0});
    // Setting the clock does not wait out the time in between, so the scheduler is told to look
    // again.
    form->reminder_scheduler()->check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 1; }, 5000));

    // The close at 10:06 keeps a moment past the 10:05 reminder. The next start at 10:08 is still
    // before the block at 10:15, so the message alone would qualify for a reminder again.
    clock.set({2026, 12, 21, 10, 6, 0, 0});
    close();
    clock.set({2026, 12, 21, 10, 8, 0, 0});
    open();
    // The message must have survived the restart, or the silence checked below would prove
    // nothing.
    ASSERT_TRUE(form->messages() != nullptr);
    EXPECT_EQ(form->messages()->size(), 1u);
    EXPECT_EQ(form->notifier()->pending(), 0);
    EXPECT_EQ(service.calls().size(), 1u);
}

TEST_F(MainFormReminders, WhatFellDueWhileClosedIsShownOnceAtTheNextStartAsMissed) {
    test_support::notification_service service(private_session_bus_environment::bus());
    ASSERT_TRUE(service.ok());
    clock.set({2026, 12, 21, 9, 0, 0, 0});
    // With a lead of ten minutes the two reminders fall due at 10:05 and 10:50. Both are ahead at
    // 09:00 and past at 11:30, when the window opens again.
    enter(dentist_key, QStringLiteral("Dentist"));
    enter({2026, 12, 21, 11, 0}, QStringLiteral("Lunch"));
    close();
    EXPECT_TRUE(service.calls().empty());

    clock.set({2026, 12, 21, 11, 30, 0, 0});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls().size() == 1; }, 5000));
    // Both missed reminders are expected in one notification, in order of time. The two times in
    // each entry stay 0, as the expected texts have to come out the same without them.
    const std::vector<t_reminder> missed{{dentist_key, "Dentist", 0, 0},
                                         {{2026, 12, 21, 11, 0}, "Lunch", 0, 0}};
    EXPECT_EQ(service.calls()[0].summary, platform::t_desktop_notifier::summary_text(missed, true));
    // The body goes out HTML-escaped, so the expected text is escaped as well.
    EXPECT_EQ(service.calls()[0].body,
              platform::t_desktop_notifier::body_text(missed, true).toHtmlEscaped());

    // The next start has nothing left to show.
    close();
    open();
    EXPECT_EQ(form->notifier()->pending(), 0);
    EXPECT_EQ(service.calls().size(), 1u);
}

// No notification service is created here, so the notifier has to fall back on its own window.
// That pointer can be null until then, hence the test before isVisible. No modal widget may be
// active, as one would block the main window.
TEST_F(MainFormReminders, WithoutAServiceTheReminderWindowAppearsAndNothingBlocks) {
    enter(dentist_key, QStringLiteral("Dentist"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const platform::t_reminder_window* w = form->notifier()->fallback_window();
            return w && w->isVisible();
        },
        8000));
    EXPECT_EQ(form->notifier()->fallback_window()->count(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainFormReminders, TheRemindersItemOpensTheDialogAndOkReschedules) {
    clock.set({2026, 12, 21, 9, 0, 0, 0});
    enter(dentist_key, QStringLiteral("Dentist"));
    ASSERT_TRUE(form->reminder_scheduler()->next_due().has_value());
    // Kept as the fixed base for the cases below: the lead changes, the start of the block does
    // not.
    const t_msecs block_start = form->reminder_scheduler()->next_due()->block_start;
    EXPECT_EQ(form->reminder_scheduler()->next_due()->at, block_start - 10 * msecs_per_minute);

    QAction* item = nullptr;
    for (QAction* a : form->OptionsMenu()->actions())
        if (a->objectName() == QStringLiteral("RemindersItm")) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Reminders..."));

    // The cases share one window and run in order, each starting from the settings the one before
    // left. Cancel therefore expects the initial lead of 10, and switching off still keeps the 60
    // minutes.
    const struct {
        const char* name;
        int lead_index;  // in the dialog's list: 0, 5, 10, 15, 30, 60 minutes
        bool ok;
        bool enabled;
        int lead;
    } cases[] = {
        {"cancel leaves everything", 0, false, true, 10},
        {"at the start", 0, true, true, 0},
        {"an hour before", 5, true, true, 60},
        {"off", 5, true, false, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // Plays the user inside the dialog and returns its result. It is set anew for each case
        // because it refers to that round's c and runs.
        form->services().dialog = [&](QDialog& dialog) {
            ++runs;
            auto* reminders = dynamic_cast<TRemindersForm*>(&dialog);
            EXPECT_NE(reminders, nullptr);
            if (!reminders) return int(QDialog::Rejected);
            reminders->LeadComboBox->setCurrentIndex(c.lead_index);
            reminders->RemindersCheckBox->setChecked(c.enabled);
            // Cancels after the controls were changed, so the case shows that the changes are
            // dropped.
            if (!c.ok) return int(QDialog::Rejected);
            reminders->OKBitBtnClick();
            return reminders->result();
        };
        item->trigger();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(form->settings().reminders_on, c.enabled);
        EXPECT_EQ(form->settings().reminder_lead, c.lead);
        const t_reminder_settings s = form->reminder_scheduler()->settings();
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.lead_minutes, c.lead);
        const auto next = form->reminder_scheduler()->next_due();
        // Switched off, the scheduler has no next reminder even though the message is still there.
        ASSERT_EQ(next.has_value(), c.enabled);
        if (next) {
            // A lead of 60 gives 09:15, still after the clock's 09:00, so the reminder lies ahead
            // for each lead used here.
            EXPECT_EQ(next->at, block_start - c.lead * msecs_per_minute);
        }
    }
}

}  // namespace
