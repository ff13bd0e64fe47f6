#pragma once

#include <functional>
#include <string>
#include <utility>

#include <QLocale>

#include "model/display_settings.h"
#include "platform/ini_file.h"

class t_block_mover;

// Window states as the settings file stores them.
inline constexpr int window_state_normal = 0;
inline constexpr int window_state_minimised = 1;
inline constexpr int window_state_maximised = 2;

// The main window's outer (frame) geometry and its state.
struct t_window_placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int state = window_state_normal;
};

// The six numbers of section "Top Block", in calendar-area pixels. The view mover is built from
// them as t_block_mover(pos_x, pos_y, size_x, size_y, centre_x, centre_y).
struct t_stored_view {
    double centre_x = 0;
    double centre_y = 0;
    double pos_x = 0;
    double pos_y = 0;
    double size_x = 0;
    double size_y = 0;
};

// What load_settings needs from the main window. Every member must be set.
struct t_settings_host {
    // Called first, with the stored state (0 normal, 1 minimised, 2 maximised).
    std::function<void(int state)> set_window_state;
    // Called only when the state is normal, with the outer left, top, width and height.
    std::function<void(int x, int y, int width, int height)> set_placement;
    // The primary screen's width and height in pixels; asked only when the state is normal.
    std::function<std::pair<int, int>()> screen_size;
    // The calendar area's current width and height, asked after the placement was applied.
    std::function<std::pair<int, int>()> calendar_area_size;
};

// Raised when the settings file cannot be written; what() is the text for the user:
// "Unable to write to <path>".
using t_settings_write_error = platform::t_ini_write_error;

// The usable range of "Messages Font Size"; a stored value outside it gives the default, and so
// does a negative "Expiry Days", which would drop messages on blocks still to come.
inline constexpr int min_stored_font_size = 1;
inline constexpr int max_stored_font_size = 72;

// Reads ini_file_name (a missing or unreadable file gives every default), applies the window
// state and placement through host, fills settings (hints_on included; strike-out is never
// stored, so it is cleared) and returns the stored view. A stored state other than 1 or 2 is
// normal. A "Top Block" value that is not a number, or a view that cannot be shown
// (see view_is_usable: too small or too large to zoom or paint; the centre must also be finite
// and fit 32 bits), gives the first-start
// view: a default_top_size square centred in the calendar area. Reals are written with the
// locale's decimal separator and read with a point or a comma as well, so that a change of
// locale between two runs loses nothing. Never throws for anything in the file. Once the file has been read, what saves cut
// short left beside it is removed. The default background bitmap is "jade.bmp" in shipped_dir,
// the folder of the program's shipped files.
t_stored_view load_settings(const std::string& ini_file_name, const std::string& shipped_dir,
                            t_settings_host& host, t_display_settings& settings,
                            const QLocale& locale = QLocale::system());

// The view alone, as load_settings reads it, for a calendar area of area_w x area_h: a view that
// the file gives only in part is completed from that area.
t_stored_view load_stored_view(const std::string& ini_file_name, int area_w, int area_h,
                               const QLocale& locale = QLocale::system());

// Writes every key of sections "Window", "Options" and "Top Block" into ini_file_name, keeping
// the file's other keys, sections, comments and order. The new file replaces the old one only once
// it is complete, so a failed save leaves the old file whole (see ini_file::update). Throws
// t_settings_write_error.
void save_settings(const std::string& ini_file_name, const t_window_placement& placement,
                   const t_display_settings& settings, const t_stored_view& view,
                   const QLocale& locale = QLocale::system());

// The view as the mover holds it now, for save_settings.
t_stored_view view_of(const t_block_mover& mover);

void save_settings(const std::string& ini_file_name, const t_window_placement& placement,
                   const t_display_settings& settings, const t_block_mover& mover,
                   const QLocale& locale = QLocale::system());
