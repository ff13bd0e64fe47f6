/*
 * Keeps the Undo and Redo items in step with the run's undo stack by rereading its whole state
 * after each signal. set_items has to come before follow, because show_steps uses both items
 * without a check.
 */
#include "app/window/edit_menu.h"

#include <QAction>
#include <QUndoStack>

#include "app/run/program_run.h"
#include "app/undo/message_history.h"

t_edit_menu::t_edit_menu(t_program_run& run, QObject* parent) : QObject(parent), run_(run) {}

void t_edit_menu::set_items(QAction* undo, QAction* redo) {
    undo_itm_ = undo;
    redo_itm_ = redo;
    show_steps();
}

void t_edit_menu::follow(t_message_history& history) {
    connect(&history.stack(), &QUndoStack::indexChanged, this, [this] { show_steps(); });
    connect(&history.stack(), &QUndoStack::cleanChanged, this, [this] { show_steps(); });
    show_steps();
}

void t_edit_menu::show_steps() {
    // Without a history both flags are false, so the items turn grey with plain names and stack is
    // not dereferenced below.
    const QUndoStack* stack = run_.history() ? &run_.history()->stack() : nullptr;
    const bool undo = stack && stack->canUndo();
    const bool redo = stack && stack->canRedo();
    undo_itm_->setEnabled(undo);
    undo_itm_->setText(undo ? tr("&Undo %1").arg(stack->undoText()) : tr("&Undo"));
    redo_itm_->setEnabled(redo);
    redo_itm_->setText(redo ? tr("&Redo %1").arg(stack->redoText()) : tr("&Redo"));
}

void t_edit_menu::UndoItmClick() {
    // QUndoStack ignores an undo with nothing left to take back, so only the history itself is
    // checked.
    if (run_.history()) run_.history()->stack().undo();
}

void t_edit_menu::RedoItmClick() {
    if (run_.history()) run_.history()->stack().redo();
}
