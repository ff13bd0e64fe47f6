#pragma once

class QWidget;
class t_calendar_view;
class t_close_coordinator;
class t_message_edit;
class t_window_dialogs;
class t_window_services;

// The commands of the Level menu: a level's size, today and a chosen day at the centre.
class t_level_menu {
public:
    t_level_menu(QWidget& window, t_calendar_view& view, const t_message_edit& edit,
                 t_window_services& services, t_window_dialogs& dialogs,
                 const t_close_coordinator& closer);

    void LevelItmClick(int tag);
    void TodayItmClick();
    void GoToDateItmClick();

private:
    QWidget& window_;
    t_calendar_view& view_;
    const t_message_edit& edit_;
    t_window_services& services_;
    t_window_dialogs& dialogs_;
    const t_close_coordinator& closer_;
};
