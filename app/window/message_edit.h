#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QLineEdit>

#include "messages/draft_file.h"
#include "messages/message_store.h"
#include "model/block_key.h"

// The message edit line. It shows the message of one block, the block an entry goes to, and
// leaves the keys that are menu shortcuts to the menus, so that Ctrl+X exits and Ctrl+C opens
// the crosshair colours also while it has the focus. With the standard editing keys on, Ctrl+X
// and Ctrl+C cut and copy while it holds a selection, and Ctrl+A selects while it holds text;
// elsewhere, and without a selection or text to act on, the keys stay the menus'.

class t_message_edit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Shows the message of key's block; offered tells whether the line is on offer for it. Text
    // the user has typed and not yet entered stays while the block is the same one, and a draft
    // kept from the last run comes back the first time its block is on offer.
    void show_message(const t_block_key& key, std::string_view message, bool offered = true);
    // The text typed and not entered, with its block; or a kept draft not yet shown again.
    // None when there is neither, or the text is empty.
    std::optional<t_draft> draft() const;
    // A draft from the last run, to be shown again once its block is on offer.
    void keep_draft(std::optional<t_draft> draft) { kept_draft_ = std::move(draft); }
    // Enters the line's text on its block: a text attaches to it, an empty line deletes its
    // messages. A refused entry is reported as report(text, true) and changes nothing; a log line
    // that could not be written as report(text, false), the entry standing. Gives what the entry
    // changed, nothing when it was refused.
    std::optional<t_message_change> enter(
        t_message_store& store,
        const std::function<void(const QString& text, bool entry_refused)>& report);
    // The block whose message the line was last given.
    const t_block_key& key() const { return key_; }
    void set_standard_editing_keys(bool on) { standard_editing_keys_ = on; }
    // Whether the line itself takes the key now, rather than the menu command it carries.
    bool takes_editing_key(const QKeySequence& key) const;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    t_block_key key_ = no_block_key;
    std::optional<t_draft> kept_draft_;
    bool standard_editing_keys_ = false;
};
