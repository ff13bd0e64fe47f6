#include "app/window/message_edit.h"

#include <algorithm>
#include <string_view>

#include <QAction>
#include <QKeyEvent>

#include "messages/message_log.h"
#include "messages/message_store.h"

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

}  // namespace

void t_message_edit::show_message(const t_block_key& key, std::string_view message) {
    if (isModified() && key == key_) return;
    // The line lays its text out again at every setText; a long message shown already is
    // left as it is.
    const QString shown = first_chars(message, maxLength());
    if (isModified() || shown != text()) setText(shown);
    key_ = key;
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

bool t_message_edit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (is_menu_shortcut(this, QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}
