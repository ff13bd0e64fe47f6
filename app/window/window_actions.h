#pragma once

#include <functional>

#include <QObject>

#include "model/display_settings.h"

class QAction;
class QMainWindow;
class t_calendar_view;
class t_edit_menu;
class t_file_menu;
class t_help_menu;
class t_level_menu;
class t_options_menu;
class t_sync_menu;

// The window's table of actions: the menus of its menu bar with their items and keys, and the
// keys the window holds without an item, each row calling a command of the window or of one of
// its menus. Made once, with the window as parent.
class t_window_actions : public QObject {
    Q_OBJECT
public:
    // What the rows call.
    struct t_commands {
        t_file_menu& file;
        t_edit_menu& edit;
        t_level_menu& level;
        t_options_menu& options;
        t_sync_menu& sync;
        t_help_menu& help;
        t_calendar_view& view;
        std::function<void()> find;
        std::function<void()> exit;
        // The keys to the controls that say how an entry repeats, how long it lasts and where
        // its repetition ends.
        std::function<void()> repeat;
        std::function<void()> length;
        std::function<void()> repeat_end;
    };
    t_window_actions(QMainWindow& window, const t_commands& commands);

    // The items with a check mark, which show settings.
    QAction* hint_item() const { return hint_; }
    QAction* animate_item() const { return animate_; }
    QAction* mark_entry_item() const { return mark_entry_; }
    // The item of Options > Week Starts that stands for the choice.
    QAction* week_starts_item(t_week_starts choice) const {
        return week_starts_[static_cast<int>(choice)];
    }
    QAction* editing_keys_item() const { return editing_keys_; }
    QAction* under_way_item() const { return under_way_; }

private:
    QAction* hint_ = nullptr;
    QAction* animate_ = nullptr;
    QAction* mark_entry_ = nullptr;
    QAction* week_starts_[3] = {};
    QAction* editing_keys_ = nullptr;
    QAction* under_way_ = nullptr;
};
