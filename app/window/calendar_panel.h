#pragma once

#include <QFrame>

#include "model/display_settings.h"

class t_calendar_view;

// The raised panel that holds the calendar view, which fills it inside its 1 px bevel.
class t_calendar_panel : public QFrame {
    Q_OBJECT
public:
    t_calendar_panel(t_display_settings& settings, QWidget* parent);

    t_calendar_view* view() const { return view_; }

private:
    t_calendar_view* view_ = nullptr;
};
