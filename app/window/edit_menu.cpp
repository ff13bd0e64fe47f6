/*
 * Keeps the Undo, Redo and move items in step with the undo stack and the centre block, and
 * carries out the moves. Both move commands start in movable(), pass through move(), which changes
 * the store and records the step, and end with the view going to the target block. The items' grey
 * state is only a display, so the commands check store and history again for themselves. set_items
 * has to run before follow, because show_steps uses the items unchecked.
 */
#include "app/window/edit_menu.h"

#include <QAction>
#include <QUndoStack>

#include "app/dialogs/move_message_form.h"
#include "app/run/close_coordinator.h"
#include "app/run/program_run.h"
#include "app/undo/message_history.h"
#include "app/window/calendar_view.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "messages/message_log.h"

t_edit_menu::t_edit_menu(t_program_run& run, QWidget& window, t_calendar_view& view,
                         t_window_dialogs& dialogs, t_window_services& services)
    : QObject(&window),
      run_(run),
      window_(window),
      view_(view),
      dialogs_(dialogs),
      services_(services) {}

void t_edit_menu::set_items(QAction* undo, QAction* redo, QAction* move) {
    undo_itm_ = undo;
    redo_itm_ = redo;
    move_itm_ = move;
    show_steps();
    move_itm_->setEnabled(false);
}

void t_edit_menu::follow(t_message_history& history) {
    connect(&history.stack(), &QUndoStack::indexChanged, this, [this] { show_steps(); });
    connect(&history.stack(), &QUndoStack::cleanChanged, this, [this] { show_steps(); });
    show_steps();
}

void t_edit_menu::show_steps() {
    // Without a history the stack is null, so both items go grey and carry no step name. With an
    // undoText of "move" the first item reads "&Undo move".
    const QUndoStack* stack = run_.history() ? &run_.history()->stack() : nullptr;
    const bool undo = stack && stack->canUndo();
    const bool redo = stack && stack->canRedo();
    undo_itm_->setEnabled(undo);
    undo_itm_->setText(undo ? tr("&Undo %1").arg(stack->undoText()) : tr("&Undo"));
    redo_itm_->setEnabled(redo);
    redo_itm_->setText(redo ? tr("&Redo %1").arg(stack->redoText()) : tr("&Redo"));
}

void t_edit_menu::show_centre(const t_view_found& found) {
    if (!move_itm_) return;
    move_itm_->setEnabled(found.edit_line_wanted && run_.store() &&
                          run_.store()->list().shown_count(found.pass.centre_key) > 0);
}

void t_edit_menu::UndoItmClick() {
    if (run_.history()) run_.history()->stack().undo();
}

void t_edit_menu::RedoItmClick() {
    if (run_.history()) run_.history()->stack().redo();
}

// Asks the view afresh instead of relying on the item's grey state, which dates from the last
// show_centre. The history is required as well because move() records through it without a check.
std::optional<t_block_key> t_edit_menu::movable() const {
    const std::optional<t_view_found> found = view_.found();
    if (!found || !found->edit_line_wanted || !run_.store() || !run_.history()) return std::nullopt;
    const t_block_key& key = found->pass.centre_key;
    if (run_.store()->list().shown_count(key) == 0) return std::nullopt;
    return key;
}

bool t_edit_menu::move(const t_block_key& from, const t_block_key& to,
                       std::optional<std::size_t> only) {
    t_message_change change;
    try {
        change = run_.store()->move(from, to, only);
    } catch (const t_entry_error& e) {
        dialogs_.message(QString::fromStdString(e.what()));
        return false;
    } catch (const t_log_error& e) {
        // The move stands; only its log lines are missing.
        change = e.change();
        dialogs_.error(QString::fromStdString(e.what()));
    }
    // A log failure also gets here, with the change taken from the exception, so a move that
    // stands can still be undone. An empty change adds no step.
    if (change.empty()) return false;
    run_.history()->record(change, t_message_history::t_step::move);
    if (on_logged) on_logged();
    return true;
}

void t_edit_menu::move_message(t_block_move step) {
    const std::optional<t_block_key> from = movable();
    if (!from) return;
    // Only to a block of the four years on show.
    const t_block_key to = block_along(step, *from);
    if (!centred_view(to, 1, 1) || !move(*from, to, std::nullopt)) return;
    // The view follows, the messages staying under the crosshair.
    view_.follow_block(to);
}

void t_edit_menu::MoveMessageItmClick() {
    const std::optional<t_block_key> from = movable();
    if (!from) return;
    const t_mess_list& list = run_.store()->list();
    std::vector<std::string> texts;
    std::vector<std::size_t> places;
    // texts and places run in parallel: entry i of the dialog is the message at list position
    // places[i]. With places {4, 9}, choosing entry 1 moves the message at position 9. The
    // subtraction relies on the items being elements of list itself.
    for (const t_list_itm* item : list.shown_items(*from)) {
        texts.push_back(item->mess);
        places.push_back(static_cast<std::size_t>(item - &list[0]));
    }
    const t_local_time now = services_.now();
    TMoveMessageForm form({now.yr, now.mth, now.day, -1, -1}, *from, texts, &window_);
    if (dialogs_.run(form) != QDialog::Accepted || run_.closer().is_closed() || !run_.store())
        return;
    const std::optional<std::size_t> chosen = form.chosen();
    const t_block_key to = form.target();
    // The list is the one the dialog was asked about: a dialog's loop may have seen changes.
    std::optional<std::size_t> only;
    if (chosen) {
        // The position counts only while it still holds the same text on the same block; otherwise
        // the command ends with nothing moved. When no single message was chosen, only stays empty
        // and move() takes all of them.
        if (*chosen >= places.size() || places[*chosen] >= list.size() ||
            list[places[*chosen]].mess != texts[*chosen] || list[places[*chosen]].key() != *from)
            return;
        only = places[*chosen];
    }
    if (move(*from, to, only)) view_.centre_on(to);
}
