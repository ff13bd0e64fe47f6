#pragma once

#include <QKeySequence>
#include <QMenu>

// A menu that shows beside an item keys the item only names: an item whose key belongs to
// another item (the messages font's Ctrl+M, which is the Month level's) shows that key where
// menus show their keys, without carrying it, so that the key stays the other item's and the
// item's caption, which assistive tools read as its name, stays the caption alone.
class t_shown_keys_menu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

    // The keys shown beside action, which must be an item of a t_shown_keys_menu.
    static void show_keys(QAction* action, const QKeySequence& keys);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
