#pragma once

#include <memory>
#include <string>
#include <utility>

#include <QMainWindow>

#include "app/settings/settings_file.h"
#include "messages/message_store.h"
#include "model/block_key.h"

class QAction;
class t_button_panel;
class QDialog;
class QMenu;
class t_calendar_panel;
class t_calendar_view;
class t_date_time_panel;
class t_edit_menu;
class t_event_entry;
class t_file_menu;
class t_help_menu;
class t_level_menu;
class t_sync_menu;
class t_find_bar;
class t_message_edit;
class t_message_history;
class t_options_menu;
class t_outer_placement;
class t_program_run;
class t_window_actions;
class t_window_dialogs;
class t_window_services;
struct t_view_found;

// The one main window. It composes: the calendar view (which owns the view and its input), the
// edit line, the date/time panel, the find bar, one table of actions for the menus and keys, and
// the connections between them and the program's run. Dialogs, boxes, starting a program and
// the clock come through the services it is given.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Both outlive the window.
    TMainForm(t_program_run& run, t_window_services& services);
    ~TMainForm() override;

    // Writes the settings. Runs once; the destructor runs it if nobody did.
    void FormDestroy();
    // Saves messages and settings without closing, for a desktop session that is ending.
    void save_for_session_end();
    // Shows the window in front of the others, also when it was minimised; another copy of the
    // program started on the same files asks for it.
    void bring_to_front();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void connect_run();
    // The edit line's tooltip for the block at the centre: every message it shows where it
    // shows several, and what of it the server's calendar keeps.
    QString edit_line_tip(const t_block_key& key) const;

    // The handlers.
    void FormShow();
    void FormResize();
    bool FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void MessageEditKeyDown(int key);
    void ExitItmClick();
    void FindItmClick();

    // The first request to end the program: the dialogs open now close, then the window does.
    void quit_request();
    // The calendar area's width and height as the window is laid out now.
    std::pair<int, int> calendar_area();
    // Places the view read at the show again once the frame is known.
    void place_first_view();
    void write_settings();
    // Keeps the text typed and not entered, with its block, for the next start.
    void write_draft();

    t_program_run& run_;
    t_window_services& services_;
    t_outer_placement* placement_ = nullptr;
    std::unique_ptr<t_window_dialogs> dialogs_;

    t_calendar_view* view_ = nullptr;
    // The calendar repaints with each change of the messages.
    t_store_listener view_follows_;
    t_store_listener accessibility_follows_;
    t_calendar_panel* calendar_panel_ = nullptr;
    t_button_panel* button_panel_ = nullptr;
    t_message_edit* message_edit_ = nullptr;
    t_date_time_panel* date_time_panel_ = nullptr;
    t_event_entry* event_entry_ = nullptr;
    t_find_bar* find_bar_ = nullptr;
    t_file_menu* file_menu_ = nullptr;
    t_window_actions* actions_ = nullptr;
    t_edit_menu* edit_menu_ = nullptr;
    t_help_menu* help_menu_ = nullptr;
    t_sync_menu* sync_menu_ = nullptr;
    std::unique_ptr<t_options_menu> options_;
    std::unique_ptr<t_level_menu> levels_;
    // The view the show handler put up, as the mover took it.
    t_stored_view first_view_;
    // Whether the first paint has asked the run for the reminders.
    bool reminders_asked_ = false;
};
