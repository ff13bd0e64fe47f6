#include "app/window/button_panel.h"

#include <QResizeEvent>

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
