#pragma once

#include <QLineEdit>

#include "model/block_key.h"

// The message edit line. It shows the message of one block, the block an entry goes to, and
// leaves the keys that are menu shortcuts to the menus, so that Ctrl+X exits and Ctrl+C opens
// the crosshair colours also while it has the focus.
class t_message_edit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Shows the message of key's block. Text the user has typed and not yet entered stays while
    // the block is the same one.
    void show_message(const t_block_key& key, const std::string& message);
    // The block whose message the line was last given.
    const t_block_key& key() const { return key_; }

protected:
    bool event(QEvent* event) override;

private:
    t_block_key key_ = no_block_key;
};
