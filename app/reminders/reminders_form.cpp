#include "app/reminders/reminders_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The entry of LeadComboBox that switches reminders off; the others carry their minutes.
constexpr int off_entry = 0;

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

    createLeadGroupBox();
    createDayGroupBox();
    createButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LeadGroupBox);
    layout->addWidget(DayGroupBox);
    layout->addStretch();
    layout->addWidget(Buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The dialog opens on the settings it was given; a lead time that is not one of the choices
    // (a hand-edited file) shows as the default one.
    int entry = off_entry;
    if (settings_.enabled) {
        const int lead = is_reminder_lead(settings_.lead_minutes) ? settings_.lead_minutes
                                                                  : t_reminder_settings{}.lead_minutes;
        entry = LeadComboBox->findData(lead);
    }
    LeadComboBox->setCurrentIndex(entry);
    DayTimeEdit->setTime(QTime(0, 0).addSecs(settings_.day_minutes * 60));
    LeadComboBoxChange();

    connect(LeadComboBox, &QComboBox::currentIndexChanged, this, [this] { LeadComboBoxChange(); });
    connect(OKBitBtn, &QPushButton::clicked, this, [this] { OKBitBtnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TRemindersForm::createLeadGroupBox() {
    LeadGroupBox = new QGroupBox(tr("Quarter-hours and hours"), this);
    LeadGroupBox->setObjectName(QStringLiteral("LeadGroupBox"));
    LeadComboBox = new QComboBox(LeadGroupBox);
    LeadComboBox->setObjectName(QStringLiteral("LeadComboBox"));
    LeadComboBox->addItem(tr("Off (no reminders)"), -1);
    for (int minutes : reminder_lead_choices) LeadComboBox->addItem(lead_text(minutes), minutes);
    auto* label = new QLabel(tr("&Remind:"), LeadGroupBox);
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
    DayTimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    DayLabel->setBuddy(DayTimeEdit);
    auto* day_layout = new QHBoxLayout(DayGroupBox);
    day_layout->addWidget(DayLabel);
    day_layout->addWidget(DayTimeEdit, 1);
}

void TRemindersForm::createButtons() {
    OKBitBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               tr("&OK"), this);
    OKBitBtn->setObjectName(QStringLiteral("OKBitBtn"));
    OKBitBtn->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              tr("&Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    // The box lays the two out in the desktop's order; their clicks stay connected to the
    // handlers, so that OK takes the settings before the dialog ends.
    Buttons = new QDialogButtonBox(this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->addButton(OKBitBtn, QDialogButtonBox::AcceptRole);
    Buttons->addButton(BitBtn2, QDialogButtonBox::RejectRole);
}

void TRemindersForm::LeadComboBoxChange() {
    // With reminders off the time of day has nothing to say.
    DayGroupBox->setEnabled(LeadComboBox->currentIndex() != off_entry);
}

void TRemindersForm::OKBitBtnClick() {
    const int lead = LeadComboBox->currentData().toInt();
    settings_.enabled = lead >= 0;
    // Switching off keeps the lead time, so switching on again offers it.
    if (settings_.enabled) settings_.lead_minutes = lead;
    const QTime day = DayTimeEdit->time();
    settings_.day_minutes = day.hour() * 60 + day.minute();
    accept();
}
