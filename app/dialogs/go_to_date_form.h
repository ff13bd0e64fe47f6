#pragma once

#include <QDate>
#include <QDialog>

#include "model/block_key.h"

class QCalendarWidget;
class QDialogButtonBox;

// Asks for the day to show at the centre: a month calendar limited to the days the calendar
// holds, with weeks from the day the month grid starts them with (week_start). Enter (in the calendar too) or a
// double-click confirms the chosen day, Esc or Cancel leaves it.
class TGoToDateForm : public QDialog {
    Q_OBJECT

public:
    // Opens on initial, moved into first .. last when it lies outside.
    TGoToDateForm(const QDate& initial, const QDate& first, const QDate& last,
                  QWidget* parent = nullptr);

    // The days of the years the calendar shows, from today's year on; it opens on the centre
    // block's day, or on today when the centre is no day of those years.
    TGoToDateForm(const t_block_key& today, const t_block_key& centre, QWidget* parent = nullptr);

    // The chosen day; meaningful once the dialog was accepted.
    QDate date() const;

    QCalendarWidget* DateCalendar = nullptr;
    QDialogButtonBox* Buttons = nullptr;

protected:
    // Puts a row of the dialog's own between the calendar and the buttons.
    void add_row(QWidget* row);

private:
    void createCalendar(const QDate& initial, const QDate& first, const QDate& last);
    void createButtons();
};
