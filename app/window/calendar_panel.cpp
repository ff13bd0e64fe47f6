/*
 * Builds a raised frame whose layout gives the calendar view all the space inside the bevel.
 */
#include "app/window/calendar_panel.h"

#include <QVBoxLayout>

#include "app/window/calendar_view.h"

t_calendar_panel::t_calendar_panel(t_display_settings& settings, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("CalendarPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new t_calendar_view(settings, this);
    view_->setObjectName(QStringLiteral("CalendarPaintBox"));
    // Ignored makes the layout disregard the view's size hint, so the view takes whatever room
    // there is.
    view_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(view_);
}
