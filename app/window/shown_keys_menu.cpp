/*
 * Stores the keys as a dynamic property on the action; when the menu fills an item's style option,
 * they are appended to that option's text only.
 */
#include "app/window/shown_keys_menu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace {

const char* const shown_keys_property = "shown_keys";

}  // namespace

void t_shown_keys_menu::show_keys(QAction* action, const QKeySequence& keys) {
    action->setProperty(shown_keys_property, keys);
}

void t_shown_keys_menu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    // An action without the property yields an empty sequence, so ordinary items are drawn
    // unchanged.
    const QKeySequence keys = action->property(shown_keys_property).value<QKeySequence>();
    // The style draws what follows a tab as the item's keys.
    if (!keys.isEmpty() && !option->text.contains(QLatin1Char('\t')))
        option->text += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
}
