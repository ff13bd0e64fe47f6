#pragma once

#include <cstdint>
#include <string>

// A colour as 0x00BBGGRR: red in the low byte.
using t_colour = std::uint32_t;

inline constexpr t_colour cl_black = 0x000000;
inline constexpr t_colour cl_gray = 0x808080;
inline constexpr t_colour cl_silver = 0xC0C0C0;
inline constexpr t_colour cl_white = 0xFFFFFF;
inline constexpr t_colour cl_red = 0x0000FF;
inline constexpr t_colour cl_yellow = 0x00FFFF;
inline constexpr t_colour cl_aqua = 0xFFFF00;
inline constexpr t_colour cl_purple = 0x800080;
inline constexpr t_colour cl_blue = 0xFF0000;

// Font style bits.
using t_font_style = unsigned;
inline constexpr t_font_style fs_bold = 1;
inline constexpr t_font_style fs_italic = 2;
inline constexpr t_font_style fs_underline = 4;
inline constexpr t_font_style fs_strike_out = 8;

// Which day the weeks of the month grid start with: always Sunday, always Monday, or the first
// day of the week of the user's locale.
enum class t_week_starts : std::uint8_t { sunday, monday, locale };

// The user's appearance and behaviour settings, one record for the whole run.
struct t_display_settings {
    bool hints_on = true;
    t_colour block_colour = cl_yellow;
    t_colour crosshair_colour = cl_black;
    t_colour background_colour = cl_aqua;
    std::string titles_font_name = "Arial";
    t_colour titles_font_colour = cl_purple;
    std::string messages_font_name = "Arial";
    t_colour messages_font_colour = cl_blue;
    std::uint16_t messages_font_size = 9;
    t_font_style messages_font_style = 0;
    bool bitmapped_background = true;
    std::string background_bitmap_file;  // program_dir + "jade.bmp" once the directory is known
    std::uint8_t graphics_level = 1;
    std::int32_t expiry_days = 7;
    // Reminders: on or off, minutes before a quarter-hour or hour block begins, and minutes
    // after midnight for a day block (see t_reminder_settings).
    bool reminders_on = true;
    std::int32_t reminder_lead = 10;
    std::int32_t reminder_day_time = 9 * 60;
    // The moment up to which reminders were shown. A moment at or before the origin of
    // t_date_time is none: the program then starts from the present moment.
    double reminded_until = 0;
    // Whether a change of view glides there instead of jumping.
    bool animate_moves = true;
    // The folder where a file was last chosen to import or export, as the system names it;
    // empty before the first: the user's home folder.
    std::string ical_folder;
    // Whether the block Enter writes to is outlined while the edit line is offered.
    bool mark_entry_block = true;
    t_week_starts week_starts = t_week_starts::sunday;
    // Whether Ctrl+X, Ctrl+C and Ctrl+A cut, copy and select in the edit line while it has the
    // keyboard and holds a selection or text, instead of calling the menu commands they carry.
    bool standard_editing_keys = false;
    // Whether the edit line is offered also on the blocks that hold the present moment (today,
    // this hour, this quarter-hour), and not only on those still to come.
    bool messages_under_way = false;

    friend bool operator==(const t_display_settings& a, const t_display_settings& b) {
        return a.hints_on == b.hints_on && a.block_colour == b.block_colour &&
               a.crosshair_colour == b.crosshair_colour &&
               a.background_colour == b.background_colour &&
               a.titles_font_name == b.titles_font_name &&
               a.titles_font_colour == b.titles_font_colour &&
               a.messages_font_name == b.messages_font_name &&
               a.messages_font_colour == b.messages_font_colour &&
               a.messages_font_size == b.messages_font_size &&
               a.messages_font_style == b.messages_font_style &&
               a.bitmapped_background == b.bitmapped_background &&
               a.background_bitmap_file == b.background_bitmap_file &&
               a.graphics_level == b.graphics_level && a.expiry_days == b.expiry_days &&
               a.reminders_on == b.reminders_on && a.reminder_lead == b.reminder_lead &&
               a.reminder_day_time == b.reminder_day_time &&
               a.reminded_until == b.reminded_until &&
               a.animate_moves == b.animate_moves && a.ical_folder == b.ical_folder &&
               a.mark_entry_block == b.mark_entry_block && a.week_starts == b.week_starts &&
               a.standard_editing_keys == b.standard_editing_keys &&
               a.messages_under_way == b.messages_under_way;
    }
    friend bool operator!=(const t_display_settings& a, const t_display_settings& b) { return !(a == b); }
};
