#include "app/window/message_edit.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "messages/message_log.h"
#include "messages/message_store.h"
#include "platform/block_words.h"

namespace {

// The first max_chars characters of a UTF-8 text: an edit line holds no more, so a long
// message costs what the line can hold and not what the message holds.
QString first_chars(std::string_view s, int max_chars) {
    // A character takes at most four bytes; the cut is moved back to a character boundary.
    std::size_t bytes = static_cast<std::size_t>(std::max(0, max_chars)) * 4;
    if (bytes >= s.size())
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).left(max_chars);
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) --bytes;
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(bytes)).left(max_chars);
}

// Every key sequence the window's actions carry.
bool is_menu_shortcut(const QWidget* w, const QKeySequence& seq) {
    for (const QAction* a : w->window()->findChildren<QAction*>()) {
        for (const QKeySequence& s : a->shortcuts())
            if (s == seq) return true;
    }
    return false;
}

// A key that ordinary keyboards have: not the extra function keys F13 to F35 nor the keys
// named for a command (Undo, Copy, Back), which the key bindings also list.
bool is_ordinary_key(const QKeySequence& seq) {
    if (seq.isEmpty()) return false;
    const int key = seq[0].key();
    return !(key >= Qt::Key_F13 && key <= Qt::Key_F35) && key < Qt::Key_Back;
}

}  // namespace

void t_message_edit::show_message(const t_block_key& key, std::string_view message,
                                  bool offered) {
    if (isModified() && key == key_) return;
    // A screen reader says where an entry goes: the line is named after its block.
    if (key != key_ || accessibleName().isEmpty()) {
        const QString block = platform::block_words(key);
        setAccessibleName(block.isEmpty() ? tr("Message") : tr("Message for %1").arg(block));
    }
    key_ = key;
    if (offered && kept_draft_ && kept_draft_->key == key) {
        // Shown as typed text, not as the block's message: it stays until entered, and the
        // next close keeps it again.
        setText(QString::fromStdString(kept_draft_->text).left(maxLength()));
        setModified(true);
        kept_draft_.reset();
        return;
    }
    // The line lays its text out again at every setText; a long message shown already is
    // left as it is.
    const QString shown = first_chars(message, maxLength());
    if (isModified() || shown != text()) setText(shown);
}

std::optional<t_draft> t_message_edit::draft() const {
    if (isModified() && !text().isEmpty() && key_is_real(key_))
        return t_draft{key_, text().toStdString()};
    return kept_draft_;
}

std::optional<t_message_change> t_message_edit::enter(
    t_message_store& store,
    const std::function<void(const QString& text, bool entry_refused)>& report) {
    t_message_change change;
    try {
        change = store.enter(key_, text().toStdString());
    } catch (const t_entry_error& e) {
        report(QString::fromStdString(e.what()), true);
        return std::nullopt;
    } catch (const t_log_error& e) {
        // The entry stands; only its log line is missing.
        change = e.change();
        report(QString::fromStdString(e.what()), false);
    }
    // The next repaint shows the message as it is stored now.
    setModified(false);
    return change;
}

bool t_message_edit::takes_editing_key(const QKeySequence& key) const {
    if (!standard_editing_keys_) return false;
    const auto is = [&key](QKeySequence::StandardKey standard) {
        return QKeySequence::keyBindings(standard).contains(key);
    };
    if (is(QKeySequence::Cut)) return hasSelectedText() && !isReadOnly();
    if (is(QKeySequence::Copy)) return hasSelectedText();
    if (is(QKeySequence::SelectAll)) return !text().isEmpty();
    return false;
}

void t_message_edit::contextMenuEvent(QContextMenuEvent* event) {
    // The line's own menu names, beside each command, a key that does it here: the usual key
    // where the line takes it, or where the menus hold it (Ctrl+X exits, Ctrl+C sets the
    // crosshair colour, Ctrl+Z undoes an entry) another key the line knows for it (Shift+Del,
    // Ctrl+Ins), or none when there is no other. With the standard editing keys on, the line's
    // Cut, Copy and Select All name the usual keys, which do them here. The toolkit names its
    // commands by these captions only.
    static const struct {
        const char* caption;
        QKeySequence::StandardKey key;
    } commands[] = {
        {QT_TRANSLATE_NOOP("QLineEdit", "&Undo"), QKeySequence::Undo},
        {QT_TRANSLATE_NOOP("QLineEdit", "&Redo"), QKeySequence::Redo},
        {QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"), QKeySequence::Cut},
        {QT_TRANSLATE_NOOP("QLineEdit", "&Copy"), QKeySequence::Copy},
        {QT_TRANSLATE_NOOP("QLineEdit", "&Paste"), QKeySequence::Paste},
        {QT_TRANSLATE_NOOP("QLineEdit", "Select All"), QKeySequence::SelectAll},
    };
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->setObjectName(QStringLiteral("MessageEditMenu"));
    for (QAction* a : menu->actions()) {
        const QString caption = a->text().section(QLatin1Char('\t'), 0, 0);
        for (const auto& c : commands) {
            if (caption != QLineEdit::tr(c.caption)) continue;
            QString text = caption;
            const bool given_back =
                standard_editing_keys_ && (c.key == QKeySequence::Cut || c.key == QKeySequence::Copy ||
                                           c.key == QKeySequence::SelectAll);
            for (const QKeySequence& k : QKeySequence::keyBindings(c.key)) {
                if (is_ordinary_key(k) && (given_back || !is_menu_shortcut(this, k))) {
                    text += QLatin1Char('\t') + k.toString(QKeySequence::NativeText);
                    break;
                }
            }
            a->setText(text);
        }
    }
    menu->exec(event->globalPos());
}

bool t_message_edit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence seq(key->keyCombination());
        // While the user types, Ctrl+Left and Ctrl+Right move by words, as in every line.
        const bool word_move = key->matches(QKeySequence::MoveToPreviousWord) ||
                               key->matches(QKeySequence::MoveToNextWord);
        if (is_menu_shortcut(this, seq) && !takes_editing_key(seq) &&
            !(word_move && isModified())) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}
