#pragma once

#include <QObject>

class QAction;
class t_message_history;
class t_program_run;

// The commands of the Edit menu: Undo and Redo of the user's own changes of the messages. The
// two items name the step they would take, and are grey where there is none.
class t_edit_menu : public QObject {
    Q_OBJECT
public:
    t_edit_menu(t_program_run& run, QObject* parent);

    // The two items, once the window has made them.
    void set_items(QAction* undo, QAction* redo);
    // Follows the run's history from its start on.
    void follow(t_message_history& history);

    void UndoItmClick();
    void RedoItmClick();

private:
    void show_steps();

    t_program_run& run_;
    QAction* undo_itm_ = nullptr;
    QAction* redo_itm_ = nullptr;
};
