#include "app/dialogs/go_to_date_form.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/week_start.h"

TGoToDateForm::TGoToDateForm(const QDate& initial, const QDate& first, const QDate& last,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("GoToDateForm"));
    setWindowTitle(tr("Go to Date"));
    // Both calls must come before the layout, which uses the DateCalendar and Buttons pointers
    // they set.
    createCalendar(initial, first, last);
    createButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DateCalendar);
    layout->addWidget(Buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    DateCalendar->setFocus();
}

void TGoToDateForm::add_row(QWidget* row) {
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(box->indexOf(Buttons), row);
}

namespace {

// With today in 2024 the span runs from 1 January 2024 to 31 December 2027, so a centre on 31
// December 2023 falls back to today. A centre day below 1 becomes a null QDate, which isValid()
// turns down as well.
QDate initial_day(const t_block_key& today, const t_block_key& centre) {
    const QDate first(today.yr, 1, 1);
    const QDate last(today.yr + 3, 12, 31);
    const QDate day = centre.day >= 1 ? QDate(centre.yr, centre.mth, centre.day) : QDate();
    return day.isValid() && day >= first && day <= last ? day
                                                        : QDate(today.yr, today.mth, today.day);
}

}  // namespace

TGoToDateForm::TGoToDateForm(const t_block_key& today, const t_block_key& centre, QWidget* parent)
    : TGoToDateForm(initial_day(today, centre), QDate(today.yr, 1, 1), QDate(today.yr + 3, 12, 31),
                    parent) {}

QDate TGoToDateForm::date() const { return DateCalendar->selectedDate(); }

void TGoToDateForm::createCalendar(const QDate& initial, const QDate& first, const QDate& last) {
    DateCalendar = new QCalendarWidget(this);
    DateCalendar->setObjectName(QStringLiteral("DateCalendar"));
    DateCalendar->setAccessibleName(tr("Date"));
    // The weeks start on the day the calendar's month grid starts them with (Qt counts from
    // Monday = 1 to Sunday = 7).
    const int week_from = week_start();
    DateCalendar->setFirstDayOfWeek(
        static_cast<Qt::DayOfWeek>(week_from == 1 ? Qt::Sunday : week_from - 1));
    DateCalendar->setGridVisible(true);
    DateCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Without week numbers the calendar sizes its columns by the names of all weekdays but the
    // first column's; where that one's name is the widest ("Mo." in German), every column
    // grows by what it lacks, so that no name is cut.
    const QFontMetrics metrics = DateCalendar->fontMetrics();
    const auto name_width = [&](int qt_day) {
        return metrics.horizontalAdvance(
            DateCalendar->locale().dayName(qt_day, QLocale::ShortFormat));
    };
    const int first_day = DateCalendar->firstDayOfWeek();
    int others = 0;
    for (int d = 1; d <= 7; ++d)
        if (d != first_day) others = std::max(others, name_width(d));
    if (const int lacking = name_width(first_day) - others; lacking > 0)
        DateCalendar->setMinimumWidth(DateCalendar->sizeHint().width() + 7 * lacking);
    DateCalendar->setDateRange(first, last);
    DateCalendar->setSelectedDate(std::clamp(initial, first, last));
    // The calendar keeps Enter to itself and reports it as an activation, like a double-click.
    connect(DateCalendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

void TGoToDateForm::createButtons() {
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
