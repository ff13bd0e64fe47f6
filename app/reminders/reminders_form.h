#pragma once

#include <QDialog>

#include "model/reminder_schedule.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

// The Reminders dialog: reminders on or off for every block, above the two groups it governs:
// how long before a quarter-hour or hour block its message reminds, and at what time of day a
// day block's message reminds. The settings it was given change only when OK is pressed;
// settings() then returns the new ones.
class TRemindersForm : public QDialog {
    Q_OBJECT

public:
    explicit TRemindersForm(const t_reminder_settings& settings, QWidget* parent = nullptr);

    t_reminder_settings settings() const { return settings_; }

    void RemindersCheckBoxClick();
    void OKBitBtnClick();

    QCheckBox* RemindersCheckBox = nullptr;
    QGroupBox* LeadGroupBox = nullptr;
    QComboBox* LeadComboBox = nullptr;
    QGroupBox* DayGroupBox = nullptr;
    QLabel* DayLabel = nullptr;
    QTimeEdit* DayTimeEdit = nullptr;
    QPushButton* OKBitBtn = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void createRemindersCheckBox();
    void createLeadGroupBox();
    void createDayGroupBox();
    void createButtons();

    t_reminder_settings settings_;
};
