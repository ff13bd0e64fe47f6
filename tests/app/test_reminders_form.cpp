/*
 * Opens TRemindersForm on chosen settings, works its controls as a user would and compares what
 * settings() then returns. The values enter through the constructor and come out through
 * settings(), which follows the controls after OK and still gives the opening values after Cancel
 * or Escape. Each test builds its own forms and none runs exec(), so clicks and keys take effect
 * at once and the result can be read on the next line.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "app/reminders/reminders_form.h"

namespace {

// Day times are counted in minutes after midnight, so 7 * 60 + 45 = 465 stands for 07:45.
t_reminder_settings settings(bool enabled, int lead, int day_minutes) {
    t_reminder_settings s;
    s.enabled = enabled;
    s.lead_minutes = lead;
    s.day_minutes = day_minutes;
    return s;
}

// Off is a box of its own above the two groups, since it stops the reminders of days too; the
// list offers only lead times.
TEST(RemindersForm, OffsAboveBothGroupsAndEachLeadTime) {
    TRemindersForm form(t_reminder_settings{});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Reminders"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    const QStringList expected = {
        QStringLiteral("At the start of the block"), QStringLiteral("5 minutes before"),
        QStringLiteral("10 minutes before"),         QStringLiteral("15 minutes before"),
        QStringLiteral("30 minutes before"),         QStringLiteral("60 minutes before")};
    QStringList entries;
    // The order counts as well as the texts, because a later test picks the last entry by its
    // index 5.
    for (int i = 0; i < form.LeadComboBox->count(); ++i) entries << form.LeadComboBox->itemText(i);
    EXPECT_EQ(entries, expected);
    // The box lies in neither group, above both.
    ASSERT_NE(form.RemindersCheckBox, nullptr);
    EXPECT_EQ(form.RemindersCheckBox->parentWidget(), &form);
    // Widgets get their final places when the form is shown, so the geometry is compared only
    // after this.
    form.show();
    EXPECT_LT(form.RemindersCheckBox->geometry().bottom(), form.LeadGroupBox->geometry().top());
    EXPECT_LT(form.LeadGroupBox->geometry().bottom(), form.DayGroupBox->geometry().top());
    // The defaults: on, ten minutes before, nine o'clock for days.
    EXPECT_TRUE(form.RemindersCheckBox->isChecked());
    EXPECT_EQ(form.LeadComboBox->currentText(), QStringLiteral("10 minutes before"));
    EXPECT_EQ(form.DayTimeEdit->time(), QTime(9, 0));
    EXPECT_TRUE(form.LeadGroupBox->isEnabled());
    EXPECT_TRUE(form.DayGroupBox->isEnabled());
}

TEST(RemindersForm, OpensOnTheGivenSettings) {
    struct t_case {
        t_reminder_settings given;
        QString entry;
        QTime day;
    };
    // The times run from 0 to 23 * 60 + 59 = 1439, the first and last minute of a day. With
    // reminders off the form must still show the stored lead time and time of day, only disabled.
    const t_case cases[] = {
        {settings(true, 0, 8 * 60), QStringLiteral("At the start of the block"), QTime(8, 0)},
        {settings(true, 60, 23 * 60 + 59), QStringLiteral("60 minutes before"), QTime(23, 59)},
        {settings(false, 30, 0), QStringLiteral("30 minutes before"), QTime(0, 0)},
        // A lead time no entry offers (a hand-edited file) shows as the default.
        {settings(true, 20, 9 * 60), QStringLiteral("10 minutes before"), QTime(9, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        TRemindersForm form(c.given);
        EXPECT_EQ(form.RemindersCheckBox->isChecked(), c.given.enabled);
        EXPECT_EQ(form.LeadComboBox->currentText(), c.entry);
        EXPECT_EQ(form.DayTimeEdit->time(), c.day);
        EXPECT_EQ(form.LeadGroupBox->isEnabled(), c.given.enabled);
        EXPECT_EQ(form.DayGroupBox->isEnabled(), c.given.enabled);
    }
}

TEST(RemindersForm, OkReturnsTheChosenSettings) {
    TRemindersForm form(settings(true, 10, 9 * 60));
    form.show();
    form.LeadComboBox->setCurrentIndex(form.LeadComboBox->findText("30 minutes before"));
    form.DayTimeEdit->setTime(QTime(7, 45));
    form.OKBitBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.settings(), settings(true, 30, 7 * 60 + 45));
}

TEST(RemindersForm, OffKeepsTheLeadTimeForLater) {
    TRemindersForm form(settings(true, 15, 9 * 60));
    form.show();
    QTest::mouseClick(form.RemindersCheckBox, Qt::LeftButton);
    EXPECT_FALSE(form.LeadGroupBox->isEnabled());
    EXPECT_FALSE(form.DayGroupBox->isEnabled());
    form.OKBitBtn->click();
    EXPECT_EQ(form.settings(), settings(false, 15, 9 * 60));

    // A second form opened on the first one's answer shows that the 15 minutes were kept although
    // their group was disabled when OK was pressed.
    TRemindersForm again(form.settings());
    EXPECT_FALSE(again.RemindersCheckBox->isChecked());
    EXPECT_EQ(again.LeadComboBox->currentText(), QStringLiteral("15 minutes before"));
    // setChecked emits toggled but not clicked, so the groups have to follow the state of the box
    // and not only the mouse.
    again.RemindersCheckBox->setChecked(true);
    EXPECT_TRUE(again.LeadGroupBox->isEnabled());
    EXPECT_TRUE(again.DayGroupBox->isEnabled());
    again.OKBitBtn->click();
    EXPECT_EQ(again.settings(), settings(true, 15, 9 * 60));
}

TEST(RemindersForm, CancelAndEscapeChangeNothing) {
    // Five minutes and noon differ from the defaults of ten minutes and nine o'clock, so a form
    // that fell back to those would be noticed.
    const t_reminder_settings given = settings(true, 5, 12 * 60);
    {
        TRemindersForm form(given);
        form.show();
        form.RemindersCheckBox->setChecked(false);
        form.DayTimeEdit->setTime(QTime(6, 0));
        form.BitBtn2->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(form.settings(), given);
    }
    {
        TRemindersForm form(given);
        form.show();
        form.LeadComboBox->setCurrentIndex(5);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        // A QDialog's result is Rejected from the start, so the hidden window is what shows that
        // Escape closed the form.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.settings(), given);
    }
    {
        // Enter presses OK.
        TRemindersForm form(given);
        form.show();
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.settings(), given);
    }
}

}  // namespace
