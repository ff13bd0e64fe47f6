/*
 * Turns a choice in the menu into a change of the display settings shared by the whole window. The
 * commands whose result is passed to done() work on settings_.values() and say whether anything
 * changed; the plain switches write their value and call settings_.changed() themselves. Either
 * way the new value is in place before the change is announced, so whoever listens reads the
 * settings as they now are.
 */
#include "app/window/options_menu.h"

#include "app/dialogs/font_dialog.h"
#include "app/dialogs/option_commands.h"
#include "app/settings/settings_store.h"
#include "app/window/calendar_view.h"
#include "app/window/hinter.h"
#include "app/window/window_dialogs.h"

// The font dialog is kept as a plain pointer with the window as its parent and is not deleted
// here, while the colour chooser belongs to this object and goes with it.
t_options_menu::t_options_menu(QWidget& window, t_settings_store& settings,
                               t_window_dialogs& dialogs, t_calendar_view& view,
                               std::function<bool()> stop_asking)
    : window_(window),
      settings_(settings),
      dialogs_(dialogs),
      view_(view),
      stop_asking_(std::move(stop_asking)),
      colour_chooser_(std::make_unique<t_colour_chooser>(&window, dialogs.runner())),
      font_dialog_(new t_font_dialog(&window)) {}

// Defined here and not in the header, where t_colour_chooser is only declared: the unique_ptr
// needs the complete type to delete it.
t_options_menu::~t_options_menu() = default;

// With false nobody is told, so a dialog that changed nothing causes no repaint.
void t_options_menu::done(bool changed) {
    if (changed) settings_.changed();
}

void t_options_menu::HintItmClick() { done(hints_command(settings_.values(), view_.hinter())); }

void t_options_menu::TitlesFontItmClick() {
    done(titles_font_command(*font_dialog_, settings_.values(), dialogs_.runner()));
}

void t_options_menu::MessagesFontItmClick() {
    done(messages_font_command(*font_dialog_, settings_.values(), dialogs_.runner()));
}

void t_options_menu::BlocksItmClick() {
    done(blocks_colour_command(*colour_chooser_, settings_.values()));
}

void t_options_menu::CrossHairItmClick() {
    done(crosshair_colour_command(*colour_chooser_, settings_.values()));
}

void t_options_menu::BackgroundItmClick() {
    done(background_colour_command(*colour_chooser_, settings_.values()));
}

void t_options_menu::GraphicsLevelItmClick() {
    // A confirmed choice gets a fresh chance to be read, and a fresh report if it fails.
    const bool changed = graphics_command(&window_, settings_.values(), dialogs_.runner());
    // The picture is forgotten before done() announces the change, so that a repaint it sets off
    // does not find the old one.
    if (changed) view_.forget_picture();
    done(changed);
}

void t_options_menu::ExpiryDaysClick() {
    expiry_days_command(settings_.values(), dialogs_.input(),
                        [this](const QString& text) { dialogs_.message(text); }, stop_asking_);
}

void t_options_menu::RemindersItmClick() {
    done(reminders_command(&window_, settings_.values(), dialogs_.runner()));
}

void t_options_menu::MarkEntryItmClick() {
    t_display_settings& values = settings_.values();
    values.mark_entry_block = !values.mark_entry_block;
    settings_.changed();
}

// The choice is announced also when it is the one already set.
void t_options_menu::WeekStartsItmClick(t_week_starts choice) {
    settings_.values().week_starts = choice;
    settings_.changed();
}

void t_options_menu::EditingKeysItmClick() {
    t_display_settings& values = settings_.values();
    values.standard_editing_keys = !values.standard_editing_keys;
    settings_.changed();
}

void t_options_menu::UnderWayItmClick() {
    t_display_settings& values = settings_.values();
    values.messages_under_way = !values.messages_under_way;
    settings_.changed();
}

void t_options_menu::AnimateItmClick() {
    t_display_settings& values = settings_.values();
    values.animate_moves = !values.animate_moves;
    // Switching the animation off ends a glide still under way, before the listeners hear of the
    // new setting; switching it on needs nothing more.
    if (!values.animate_moves) view_.finish_glide();
    settings_.changed();
}
