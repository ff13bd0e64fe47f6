/*
 * Lays out the message edit line and the date/time panel, and fills both from what a calendar
 * repaint found. The repaint's result also decides whether the edit line is visible and who gets
 * the keyboard focus.
 */
#include "app/window/button_panel.h"

#include <QResizeEvent>

#include "app/window/calendar_view.h"
#include "app/window/date_time_panel.h"
#include "app/window/message_edit.h"

t_button_panel::t_button_panel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ButtonPanel"));
    setFixedHeight(panel_height);
    message_edit_ = new t_message_edit(this);
    message_edit_->setObjectName(QStringLiteral("MessageEdit"));
    message_edit_->setGeometry(8, 4, 200, 21);
    message_edit_->setText(QStringLiteral("xxx"));
    date_time_panel_ = new t_date_time_panel(28, this);
}

void t_button_panel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    message_edit_->resize(width() - 6, message_edit_->height());
}

void t_button_panel::show_found(const t_view_found& found, bool focus_elsewhere) {
    const t_pass_result& result = found.pass;
    date_time_panel_->show_texts(result.panel);
    message_edit_->show_message(result.centre_key, result.panel.message, found.edit_line_wanted);
    // This is read before the line is hidden, because hiding a focused widget takes its focus
    // away.
    const bool had_focus = message_edit_->hasFocus();
    message_edit_->setVisible(found.edit_line_wanted);
    // A hidden line must not keep taking keys.
    if (found.edit_line_wanted && !focus_elsewhere)
        message_edit_->setFocus();
    else if (had_focus)
        window()->setFocus();
}
