#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/go_to_date_form.h"
#include "model/block_key.h"

class QComboBox;

// Asks where the centre block's messages go: the day as Go to Date asks for it, the time of day
// for an hour's or a quarter-hour's block, and, where the block shows several messages, whether
// all of them go or which one. The block they go to has the level of the block they leave: a
// month's message goes to the month of the day chosen, a year's to its year.
class TMoveMessageForm : public TGoToDateForm {
    Q_OBJECT

public:
    // texts: the messages the block from shows, the newest first.
    TMoveMessageForm(const t_block_key& today, const t_block_key& from,
                     const std::vector<std::string>& texts, QWidget* parent = nullptr);

    // The block chosen; meaningful once the dialog was accepted.
    t_block_key target() const;
    // Which of texts moves alone, or none when all of them move.
    std::optional<std::size_t> chosen() const;

    QComboBox* TimeChoice = nullptr;     // for an hour or a quarter-hour
    QComboBox* MessageChoice = nullptr;  // where the block shows several messages

private:
    t_level level_;
};
