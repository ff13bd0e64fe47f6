#pragma once

#include <functional>
#include <memory>

#include "model/display_settings.h"

class QWidget;
class t_calendar_view;
class t_colour_chooser;
class t_font_dialog;
class t_settings_store;
class t_window_dialogs;

// The commands of the Options menu. Each runs its dialog on the display settings through the
// window's dialogs and, when the settings changed, says so once; every view listening repaints.
class t_options_menu {
public:
    // stop_asking holds once the program is asked to end: a dialog that asks again stops then.
    t_options_menu(QWidget& window, t_settings_store& settings, t_window_dialogs& dialogs,
                   t_calendar_view& view, std::function<bool()> stop_asking);
    ~t_options_menu();

    void HintItmClick();
    void TitlesFontItmClick();
    void MessagesFontItmClick();
    void BlocksItmClick();
    void CrossHairItmClick();
    void BackgroundItmClick();
    void GraphicsLevelItmClick();
    void ExpiryDaysClick();
    void RemindersItmClick();
    void AnimateItmClick();
    void MarkEntryItmClick();
    void WeekStartsItmClick(t_week_starts choice);
    void EditingKeysItmClick();
    void UnderWayItmClick();

private:
    void done(bool changed);

    QWidget& window_;
    t_settings_store& settings_;
    t_window_dialogs& dialogs_;
    t_calendar_view& view_;
    std::function<bool()> stop_asking_;
    std::unique_ptr<t_colour_chooser> colour_chooser_;
    t_font_dialog* font_dialog_ = nullptr;
};
