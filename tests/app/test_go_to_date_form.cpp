/*
 * Exercises the go-to-date dialog the way a user does, with keys and clicks sent to it while its
 * modal loop runs. Each form is built from a start day and the two bounds of the calendar. Where a
 * test ends the dialog, run_with_keys queues the input, enters exec() and returns the result code,
 * after which date() gives the chosen day.
 */
#include "app/dialogs/go_to_date_form.h"

#include <functional>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate first(2024, 1, 1);
const QDate last(2027, 12, 31);

// The calendar's day table, which has the keyboard focus while the dialog is open.
QTableView* day_table(TGoToDateForm& form) {
    return form.DateCalendar->findChild<QTableView*>();
}

// Runs the dialog as the program does, with keys typed into it once it is open; a dialog that
// the keys do not end is cancelled after five seconds, so the test fails instead of hanging.
int run_with_keys(TGoToDateForm& form, const std::function<void()>& keys) {
    // exec() blocks, so the input has to be queued before it; a zero timer fires once the dialog's
    // event loop is running.
    QTimer::singleShot(0, &form, keys);
    // The code -1 is neither Accepted nor Rejected, so a timeout cannot pass for a real answer.
    // With the form as context object, a timer still pending when the form is destroyed is dropped
    // and never touches it.
    QTimer::singleShot(5000, &form, [&form] { form.done(-1); });
    return form.exec();
}

TEST(GoToDateForm, OpensOnTheGivenDayWithinTheCalendarsYears) {
    TGoToDateForm form(QDate(2025, 3, 14), first, last);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Go to Date"));
    EXPECT_EQ(form.date(), QDate(2025, 3, 14));
    EXPECT_EQ(form.DateCalendar->minimumDate(), first);
    EXPECT_EQ(form.DateCalendar->maximumDate(), last);
    // Weeks start on Sunday, as in the calendar's month grid.
    EXPECT_EQ(form.DateCalendar->firstDayOfWeek(), Qt::Sunday);
    ASSERT_NE(day_table(form), nullptr);

    // Days outside the bounds are pulled to the nearer one: 2019 gives 1 January 2024 and 2031
    // gives 31 December 2027. An invalid date opens on the first day.
    EXPECT_EQ(TGoToDateForm(QDate(2019, 5, 5), first, last).date(), first);
    EXPECT_EQ(TGoToDateForm(QDate(2031, 5, 5), first, last).date(), last);
    EXPECT_EQ(TGoToDateForm(QDate(), first, last).date(), first);
}

TEST(GoToDateForm, EnterInTheCalendarConfirmsTheChosenDay) {
    struct row {
        Qt::Key key;
        QDate expected;
    };
    // Arrow keys move through the days from 14 March 2025, then Enter confirms.
    const row rows[] = {
        {Qt::Key_Right, QDate(2025, 3, 15)},
        {Qt::Key_Left, QDate(2025, 3, 13)},
        {Qt::Key_Down, QDate(2025, 3, 21)},
        {Qt::Key_Up, QDate(2025, 3, 7)},
    };
    // Left and right move by one day, up and down by a week, so Down leads from the 14th to the
    // 21st. Each run needs a new form, because the move is counted from the start day.
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected.toString(Qt::ISODate).toStdString());
        // Key_Return is the main key and Key_Enter the one on the keypad; both must confirm.
        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            TGoToDateForm form(QDate(2025, 3, 14), first, last);
            const int result = run_with_keys(form, [&] {
                QTest::keyClick(day_table(form), r.key);
                QTest::keyClick(day_table(form), enter);
            });
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(form.date(), r.expected);
        }
    }
}

TEST(GoToDateForm, EnterOnTheDialogAndOkConfirm) {
    TGoToDateForm form(QDate(2026, 7, 1), first, last);
    // Here the key goes to the dialog itself, not to the day table, and the start day must come
    // back unchanged.
    EXPECT_EQ(run_with_keys(form, [&] { QTest::keyClick(&form, Qt::Key_Return); }),
              QDialog::Accepted);
    EXPECT_EQ(form.date(), QDate(2026, 7, 1));

    TGoToDateForm clicked(QDate(2026, 7, 1), first, last);
    EXPECT_EQ(run_with_keys(clicked,
                            [&] {
                                // The day is selected without any key, so this covers the path
                                // from the calendar's selection through the OK button to date().
                                clicked.DateCalendar->setSelectedDate(QDate(2027, 2, 3));
                                QTest::mouseClick(clicked.Buttons->button(QDialogButtonBox::Ok),
                                                  Qt::LeftButton);
                            }),
              QDialog::Accepted);
    EXPECT_EQ(clicked.date(), QDate(2027, 2, 3));
}

TEST(GoToDateForm, EscAndCancelLeaveIt) {
    TGoToDateForm esc(QDate(2025, 3, 14), first, last);
    EXPECT_EQ(run_with_keys(esc,
                            [&] {
                                // The day is moved first, so Escape is tried after a change. It is
                                // sent to the table and has to end the dialog from there.
                                QTest::keyClick(day_table(esc), Qt::Key_Right);
                                QTest::keyClick(day_table(esc), Qt::Key_Escape);
                            }),
              QDialog::Rejected);

    TGoToDateForm cancel(QDate(2025, 3, 14), first, last);
    EXPECT_EQ(run_with_keys(cancel,
                            [&] {
                                QTest::mouseClick(
                                    cancel.Buttons->button(QDialogButtonBox::Cancel),
                                    Qt::LeftButton);
                            }),
              QDialog::Rejected);
}

}  // namespace
