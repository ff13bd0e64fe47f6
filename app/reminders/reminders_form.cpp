/*
 * A dialog that edits its own copy of the reminder settings. The constructor builds the widgets,
 * fills them from settings_ and only then connects the signals. The check box enables or disables
 * the two groups below it. OK reads the widgets back into settings_ and accepts, while Cancel
 * rejects and leaves settings_ as it was given.
 */
#include "app/reminders/reminders_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/ok_cancel_box.h"

namespace {

QString lead_text(int minutes) {
    if (minutes == 0) return TRemindersForm::tr("At the start of the block");
    return TRemindersForm::tr("%1 minutes before").arg(minutes);
}

}  // namespace

TRemindersForm::TRemindersForm(const t_reminder_settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings) {
    setObjectName(QStringLiteral("RemindersForm"));
    setWindowTitle(tr("Reminders"));

    createRemindersCheckBox();
    createLeadGroupBox();
    createDayGroupBox();
    createButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RemindersCheckBox);
    layout->addWidget(LeadGroupBox);
    layout->addWidget(DayGroupBox);
    layout->addStretch();
    layout->addWidget(Buttons);
    // Holds the dialog at its size hint, so it cannot be resized on platforms where the
    // Windows-only flag above does nothing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The dialog opens on the settings it was given, the lead time kept while reminders are off;
    // a lead time that is not one of the choices (a hand-edited file) shows as the default one.
    const int lead = is_reminder_lead(settings_.lead_minutes) ? settings_.lead_minutes
                                                              : t_reminder_settings{}.lead_minutes;
    RemindersCheckBox->setChecked(settings_.enabled);
    // The item is found by its minutes, not its text. findData gives -1 for minutes no item
    // carries, which would leave the box without a choice.
    LeadComboBox->setCurrentIndex(LeadComboBox->findData(lead));
    // day_minutes counts from midnight: 540 becomes 32400 seconds and shows as 09:00. QTime wraps
    // at 24 hours, so 1440 would show as 00:00.
    DayTimeEdit->setTime(QTime(0, 0).addSecs(settings_.day_minutes * 60));
    // Called by hand, since the signal is not connected yet and toggled is not sent when the state
    // stays the same; a box that starts unchecked would otherwise leave the groups enabled.
    RemindersCheckBoxClick();

    connect(RemindersCheckBox, &QCheckBox::toggled, this, [this] { RemindersCheckBoxClick(); });
    connect(OKBitBtn, &QPushButton::clicked, this, [this] { OKBitBtnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TRemindersForm::createRemindersCheckBox() {
    RemindersCheckBox = new QCheckBox(tr("&Remind of messages while Vellamoor runs"), this);
    RemindersCheckBox->setObjectName(QStringLiteral("RemindersCheckBox"));
}

void TRemindersForm::createLeadGroupBox() {
    LeadGroupBox = new QGroupBox(tr("Quarter-hours and hours"), this);
    LeadGroupBox->setObjectName(QStringLiteral("LeadGroupBox"));
    LeadComboBox = new QComboBox(LeadGroupBox);
    LeadComboBox->setObjectName(QStringLiteral("LeadComboBox"));
    // Each item carries its minutes as data, which OKBitBtnClick reads back, so neither the
    // translated text nor the order of the items matters there.
    for (int minutes : reminder_lead_choices) LeadComboBox->addItem(lead_text(minutes), minutes);
    auto* label = new QLabel(tr("Remind &when:"), LeadGroupBox);
    label->setBuddy(LeadComboBox);
    auto* lead_layout = new QHBoxLayout(LeadGroupBox);
    lead_layout->addWidget(label);
    lead_layout->addWidget(LeadComboBox, 1);
}

void TRemindersForm::createDayGroupBox() {
    DayGroupBox = new QGroupBox(tr("Days"), this);
    DayGroupBox->setObjectName(QStringLiteral("DayGroupBox"));
    DayLabel = new QLabel(tr("Remind at &time of day:"), DayGroupBox);
    DayLabel->setObjectName(QStringLiteral("DayLabel"));
    DayTimeEdit = new QTimeEdit(DayGroupBox);
    DayTimeEdit->setObjectName(QStringLiteral("DayTimeEdit"));
    // Hours and minutes are the sections offered, which is as fine as day_minutes can hold.
    DayTimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    DayLabel->setBuddy(DayTimeEdit);
    auto* day_layout = new QHBoxLayout(DayGroupBox);
    day_layout->addWidget(DayLabel);
    day_layout->addWidget(DayTimeEdit, 1);
}

void TRemindersForm::createButtons() {
    // OK takes the settings before the dialog ends.
    auto* buttons = new platform::t_ok_cancel_box(this);
    Buttons = buttons;
    OKBitBtn = buttons->ok();
    BitBtn2 = buttons->cancel();
}

void TRemindersForm::RemindersCheckBoxClick() {
    // With reminders off neither the lead time nor the time of day has anything to say.
    const bool on = RemindersCheckBox->isChecked();
    LeadGroupBox->setEnabled(on);
    DayGroupBox->setEnabled(on);
}

void TRemindersForm::OKBitBtnClick() {
    settings_.enabled = RemindersCheckBox->isChecked();
    // Switching off keeps the lead time, so switching on again offers it.
    settings_.lead_minutes = LeadComboBox->currentData().toInt();
    const QTime day = DayTimeEdit->time();
    // The reverse of the constructor's conversion: 14:30 becomes 14 * 60 + 30 = 870.
    settings_.day_minutes = day.hour() * 60 + day.minute();
    // Comes last, because accept() ends the dialog and tells its listeners, who may then expect
    // the new settings.
    accept();
}
