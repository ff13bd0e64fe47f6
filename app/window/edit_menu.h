#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <QObject>

#include "display/centred_view.h"
#include "model/block_key.h"

class QAction;
class QWidget;
class t_calendar_view;
class t_message_history;
class t_program_run;
class t_window_dialogs;
class t_window_services;
struct t_view_found;

// The commands of the Edit menu: Undo and Redo of the user's own changes of the messages, which
// name the step they would take and are grey where there is none, and the moves of the centre
// block's messages to another block.
class t_edit_menu : public QObject {
    Q_OBJECT
public:
    t_edit_menu(t_program_run& run, QWidget& window, t_calendar_view& view,
                t_window_dialogs& dialogs, t_window_services& services);

    // The items, once the window has made them.
    void set_items(QAction* undo, QAction* redo, QAction* move);
    // Follows the run's history from its start on.
    void follow(t_message_history& history);
    // The view's centre changed: Move Message To is grey unless the edit line offers a message.
    void show_centre(const t_view_found& found);

    void UndoItmClick();
    void RedoItmClick();
    // Asks where the centre block's messages go, moves them there and follows them.
    void MoveMessageItmClick();
    // Moves the centre block's messages one block along its level (previous, next, a row back
    // or on) and follows them there.
    void move_message(t_block_move step);

    // Called when a move wrote the log.
    std::function<void()> on_logged;

private:
    void show_steps();
    // The block whose messages a move takes: the centre of the view as the move under way lands,
    // while the edit line is offered for it and it shows a message.
    std::optional<t_block_key> movable() const;
    // Moves the messages of from (all, or the one at place only) to to and records the step;
    // false when nothing moved, a refusal told.
    bool move(const t_block_key& from, const t_block_key& to, std::optional<std::size_t> only);

    t_program_run& run_;
    QWidget& window_;
    t_calendar_view& view_;
    t_window_dialogs& dialogs_;
    t_window_services& services_;
    QAction* undo_itm_ = nullptr;
    QAction* redo_itm_ = nullptr;
    QAction* move_itm_ = nullptr;
};
