/*
 * Lays out the edit line, the date/time panel and the repeat controls, and fills the first two
 * from what a repaint found. The repeat controls are placed from the date/time panel's geometry,
 * so a change of either panel leads to place_repeat_controls().
 */
#include "app/window/button_panel.h"

#include <QResizeEvent>

#include "app/window/calendar_view.h"
#include "app/window/date_time_panel.h"
#include "app/window/message_edit.h"
#include "app/window/repeat_panel.h"

t_button_panel::t_button_panel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ButtonPanel"));
    setFixedHeight(panel_height);
    message_edit_ = new t_message_edit(this);
    message_edit_->setObjectName(QStringLiteral("MessageEdit"));
    message_edit_->setGeometry(8, 4, 200, 21);
    message_edit_->setText(QStringLiteral("xxx"));
    date_time_panel_ = new t_date_time_panel(28, this);
    repeat_panel_ = new t_repeat_panel(*this);
    // Installed last, because the filter leads to repeat_panel_, which must exist by then.
    date_time_panel_->installEventFilter(this);
}

void t_button_panel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    message_edit_->resize(width() - 6, message_edit_->height());
    // The space on the right depends on this panel's width too, which can change while the
    // date/time panel stays put.
    place_repeat_controls();
}

bool t_button_panel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == date_time_panel_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place_repeat_controls();
    return QFrame::eventFilter(watched, event);
}

void t_button_panel::place_repeat_controls() {
    // The row of the date/time panel, with the edit line's margin at either end and between.
    constexpr int margin = 3;
    const QRect panel = date_time_panel_->geometry();
    const int top = panel.y() + 2;
    const int height = message_edit_->height();
    // QRect::right() is the last pixel inside, hence the + 1. With a width of 600 and the
    // date/time panel at 200 to 399, the areas start at 3 and 403, each 194 wide. A narrow panel
    // gives width 0, never a negative one.
    repeat_panel_->place(QRect(margin, top, std::max(0, panel.x() - 2 * margin), height),
                         QRect(panel.right() + 1 + margin, top,
                               std::max(0, width() - panel.right() - 1 - 2 * margin), height));
}

void t_button_panel::show_found(const t_view_found& found, bool focus_elsewhere) {
    const t_pass_result& result = found.pass;
    date_time_panel_->show_texts(result.panel);
    message_edit_->show_message(result.centre_key, result.panel.message, found.edit_line_wanted);
    // Asked before the line is hidden, since hiding a focused widget takes its focus away. Focus
    // in the repeat controls counts too, and goes to the window when the line is no longer
    // offered.
    const bool had_focus = message_edit_->hasFocus() || repeat_panel_->has_focus();
    message_edit_->setVisible(found.edit_line_wanted);
    // The repeat controls are shown and filled by the window, which knows the events.
    // A hidden line must not keep taking keys.
    if (found.edit_line_wanted && !focus_elsewhere)
        message_edit_->setFocus();
    else if (had_focus && !found.edit_line_wanted)
        window()->setFocus();
}
