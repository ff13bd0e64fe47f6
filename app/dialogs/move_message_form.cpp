/*
 * Adds to the date dialog a row that asks which message moves and to what time of day, then turns
 * the answers back into a block key. The level of the source block, taken once at construction,
 * decides which controls are built. target() and chosen() read a control that was never built as a
 * choice that does not arise, so a null pointer is normal here.
 */
#include "app/dialogs/move_message_form.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace {

// The day a block begins, as the calendar shows it.
t_block_key first_day(const t_block_key& k) {
    // Unused parts of a key are -1; raising them to 1 gives a real date, so {2025, -1, -1} opens
    // on 1 January 2025. With a day below 1 the base form would open on today.
    return {k.yr, std::max(k.mth, 1), std::max(k.day, 1), -1, -1};
}

// A message's text in a list: on one line and short.
QString list_text(const std::string& text) {
    constexpr int longest = 60;
    QString s = QString::fromStdString(text);
    return s.size() > longest ? s.left(longest - 1).trimmed() + QChar(0x2026) : s;
}

}  // namespace

TMoveMessageForm::TMoveMessageForm(const t_block_key& today, const t_block_key& from,
                                   const std::vector<std::string>& texts, QWidget* parent)
    : TGoToDateForm(today, first_day(from), parent), level_(key_level(from)) {
    setObjectName(QStringLiteral("MoveMessageForm"));
    setWindowTitle(tr("Move Message To"));
    auto* row = new QWidget(this);
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    if (texts.size() > 1) {
        MessageChoice = new QComboBox(row);
        MessageChoice->setObjectName(QStringLiteral("MessageChoice"));
        // The entry for all messages takes index 0, so texts[i] sits at index i + 1; chosen()
        // relies on that shift.
        MessageChoice->addItem(tr("All %n messages", nullptr, static_cast<int>(texts.size())));
        for (const std::string& t : texts) MessageChoice->addItem(list_text(t));
        form->addRow(tr("&Messages:"), MessageChoice);
    } else if (texts.size() == 1) {
        form->addRow(tr("Message:"), new QLabel(list_text(texts.front()), row));
    }
    if (level_ >= level_hr) {
        TimeChoice = new QComboBox(row);
        TimeChoice->setObjectName(QStringLiteral("TimeChoice"));
        for (int hr = 0; hr < 24; ++hr) {
            if (level_ == level_hr) {
                TimeChoice->addItem(QString::fromStdString(hour_title(hr)), hr * 60);
                continue;
            }
            for (int q = 0; q < 60; q += 15)
                TimeChoice->addItem(QString::fromStdString(qtr_hr_title(hr, q)), hr * 60 + q);
        }
        const int minutes = from.hr * 60 + std::max(from.qtr_hr, 0);
        // findData returns -1 when no entry matches, which max turns into the first entry.
        TimeChoice->setCurrentIndex(std::max(0, TimeChoice->findData(minutes)));
        form->addRow(tr("&Time:"), TimeChoice);
    } else if (level_ == level_mth) {
        form->addRow(new QLabel(tr("The message goes to the month of the day chosen."), row));
    } else if (level_ == level_yr) {
        form->addRow(new QLabel(tr("The message goes to the year of the day chosen."), row));
    }
    add_row(row);
}

t_block_key TMoveMessageForm::target() const {
    const QDate d = date();
    t_block_key k{d.year(), d.month(), d.day(), -1, -1};
    // Parts finer than the level return to -1: 17 March 2025 for a month block yields {2025, 3,
    // -1, -1, -1}.
    if (level_ < level_day) k.day = -1;
    if (level_ < level_mth) k.mth = -1;
    if (TimeChoice) {
        // The item data counts minutes from midnight: 870 gives hr 14 and, for a quarter-hour
        // block, qtr_hr 30.
        const int minutes = TimeChoice->currentData().toInt();
        k.hr = minutes / 60;
        if (level_ == level_qtr_hr) k.qtr_hr = minutes % 60;
    }
    return k;
}

std::optional<std::size_t> TMoveMessageForm::chosen() const {
    if (!MessageChoice || MessageChoice->currentIndex() <= 0) return std::nullopt;
    return static_cast<std::size_t>(MessageChoice->currentIndex() - 1);
}
