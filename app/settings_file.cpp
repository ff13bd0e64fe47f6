/*
 * Carries the window placement, display options and calendar view between an ini file and the
 * running program. Loading hands window state and placement to the host, fills the caller's
 * settings and returns the view; values that are missing or fail a check fall back to defaults.
 * Saving writes the same keys from a placement, the settings and a view, which can be taken from
 * the block mover. The two directions share only section names and key strings, so a key renamed
 * on one side silently loses its stored value.
 */
#include "app/settings_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/block_mover.h"
#include "model/view_defaults.h"
#include "platform/safe_write.h"

namespace {

const std::string window_section = "Window";
const std::string options_section = "Options";
const std::string top_block_section = "Top Block";

// Colours travel through the ini file as signed 32-bit integers; load_settings applies the
// opposite cast to each one, so the two conversions have to change together.
std::int32_t as_stored(t_colour c) { return static_cast<std::int32_t>(c); }

// The mover keeps its centre in 32-bit integer pixels, so a centre beyond that range cannot be
// taken over.
bool centre_is_usable(double c) {
    // The finite test turns away NaN and infinities. The comparison is symmetric: -2147483647
    // passes, while -2147483648 is refused because its absolute value is one above the maximum.
    return std::isfinite(c) && std::fabs(c) <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// Results leave by three routes: window state and placement through host, options through
// settings, and the view as the return value. A view is returned even when the stored one is
// unusable.
t_stored_view load_settings(const std::string& ini_file_name, const std::string& program_dir,
                            t_settings_host& host, display_settings& settings,
                            const QLocale& locale) {
    const ini_file ini(ini_file_name, locale);
    platform::remove_leftovers(ini_file_name);

    int state = ini.read_integer(window_section, "State", window_state_normal);
    // Any number other than the two special states counts as normal, so a damaged entry still
    // gives an ordinary window.
    if (state != window_state_minimised && state != window_state_maximised)
        state = window_state_normal;
    host.set_window_state(state);
    // A minimised or maximised window gets no placement at all; its stored position and size are
    // not even read.
    if (state == window_state_normal) {
        // Without stored values the window takes half the screen in each direction, centred: on a
        // 1024 by 768 screen that is position 256, 192 and size 512 by 384.
        const auto [screen_w, screen_h] = host.screen_size();
        const int x = ini.read_integer(window_section, "X", screen_w / 4);
        const int y = ini.read_integer(window_section, "Y", screen_h / 4);
        const int w = ini.read_integer(window_section, "Size X", screen_w / 2);
        const int h = ini.read_integer(window_section, "Size Y", screen_h / 2);
        host.set_placement(x, y, w, h);
    }

    // Asked only after state and placement have gone to the host, so that a calendar area which
    // follows the window is measured at its restored size. An area 500 wide gives a default centre
    // of 250.
    const auto [area_w, area_h] = host.calendar_area_size();
    const double default_cen_x = area_w * 0.5;
    const double default_cen_y = area_h * 0.5;

    const display_settings defaults;
    settings.hints_on = ini.read_bool(options_section, "Hints", defaults.hints_on);
    settings.block_colour = static_cast<t_colour>(
        ini.read_integer(options_section, "Block Colour", as_stored(defaults.block_colour)));
    settings.crosshair_colour = static_cast<t_colour>(ini.read_integer(
        options_section, "Crosshair Colour", as_stored(defaults.crosshair_colour)));
    settings.background_colour = static_cast<t_colour>(ini.read_integer(
        options_section, "Background Colour", as_stored(defaults.background_colour)));
    settings.titles_font_name =
        ini.read_string(options_section, "Titles Font Name", defaults.titles_font_name);
    settings.titles_font_colour = static_cast<t_colour>(ini.read_integer(
        options_section, "Titles Font Colour", as_stored(defaults.titles_font_colour)));
    settings.messages_font_name =
        ini.read_string(options_section, "Messages Font Name", defaults.messages_font_name);
    settings.messages_font_colour = static_cast<t_colour>(ini.read_integer(
        options_section, "Messages Font Colour", as_stored(defaults.messages_font_colour)));
    // A size of 0 would put every level threshold at 0, and sizes far beyond what the font
    // dialog offers make the blocks unreadable.
    const std::int32_t font_size =
        ini.read_integer(options_section, "Messages Font Size", defaults.messages_font_size);
    // The range is checked on the 32-bit value before it is narrowed. Narrowed first, a stored
    // 65546 would wrap to 10 and could pass as a sensible size.
    settings.messages_font_size =
        font_size >= min_stored_font_size && font_size <= max_stored_font_size
            ? static_cast<std::uint16_t>(font_size)
            : defaults.messages_font_size;
    const bool bold = ini.read_bool(options_section, "Messages Font fsBold", false);
    const bool italic = ini.read_bool(options_section, "Messages Font fsItalic", false);
    const bool underline = ini.read_bool(options_section, "Messages Font fsUnderline", false);
    // Starting from 0 drops whatever style bits the caller's settings held, so only the three
    // flags read above can be set afterwards.
    settings.messages_font_style = 0;
    if (bold) settings.messages_font_style |= fs_bold;
    if (italic) settings.messages_font_style |= fs_italic;
    if (underline) settings.messages_font_style |= fs_underline;
    settings.bitmapped_background =
        ini.read_bool(options_section, "Bitmapped Background", defaults.bitmapped_background);
    // The file name is appended as it stands, so program_dir must end with its separator.
    settings.background_bitmap_file =
        ini.read_string(options_section, "Background Bitmap File", program_dir + "jade.bmp");
    settings.graphics_level = static_cast<std::uint8_t>(
        ini.read_integer(options_section, "Graphics Level", defaults.graphics_level));
    const std::int32_t expiry =
        ini.read_integer(options_section, "Expiry Days", defaults.expiry_days);
    // Zero is accepted as stored; only negative values are replaced by the default.
    settings.expiry_days = expiry >= 0 ? expiry : defaults.expiry_days;
    settings.animate_moves = ini.read_bool(options_section, "Animate", defaults.animate_moves);

    // Each value is read as text with the text of its default, so a missing key and a stored
    // number go through the same conversion.
    const auto read_real = [&ini](const char* key, double default_value) {
        return ini.text_to_float(
            ini.read_string(top_block_section, key, ini.float_to_text(default_value)));
    };
    const std::optional<double> cen_x = read_real("Centre X", default_cen_x);
    const std::optional<double> cen_y = read_real("Centre Y", default_cen_y);
    // A missing position is derived from the stored centre, not the default one, which puts a
    // block of default size around it: a centre of 300 and a size of 200, say, would give 200. If
    // the centre was unreadable, value_or merely keeps the sum defined, since the check below then
    // rejects the view.
    const std::optional<double> pos_x =
        read_real("Pos X", cen_x.value_or(default_cen_x) - default_top_size * 0.5);
    const std::optional<double> pos_y =
        read_real("Pos Y", cen_y.value_or(default_cen_y) - default_top_size * 0.5);
    const std::optional<double> size_x = read_real("Size X", default_top_size);
    const std::optional<double> size_y = read_real("Size Y", default_top_size);

    // A value that is no number in this locale (say, a file written with another decimal
    // separator) or a view that cannot be shown gives the first-start view.
    if (cen_x && cen_y && pos_x && pos_y && size_x && size_y && centre_is_usable(*cen_x) &&
        centre_is_usable(*cen_y) &&
        view_is_usable(*pos_x, *pos_y, *size_x, *size_y, *cen_x, *cen_y))
        return {*cen_x, *cen_y, *pos_x, *pos_y, *size_x, *size_y};
    // The six values stand or fall together: one bad number discards the whole stored view, so a
    // stored centre is never paired with a default size.
    return {default_cen_x,
            default_cen_y,
            default_cen_x - default_top_size * 0.5,
            default_cen_y - default_top_size * 0.5,
            default_top_size,
            default_top_size};
}

void save_settings(const std::string& ini_file_name, const t_window_placement& placement,
                   const display_settings& settings, const t_stored_view& view,
                   const QLocale& locale) {
    ini_file ini(ini_file_name, locale);

    // Position and size are written in every state, though load_settings reads them back only when
    // the stored state is normal.
    ini.write_integer(window_section, "X", placement.x);
    ini.write_integer(window_section, "Y", placement.y);
    ini.write_integer(window_section, "Size X", placement.width);
    ini.write_integer(window_section, "Size Y", placement.height);
    ini.write_integer(window_section, "State", placement.state);

    ini.write_bool(options_section, "Hints", settings.hints_on);
    ini.write_integer(options_section, "Block Colour", as_stored(settings.block_colour));
    ini.write_integer(options_section, "Crosshair Colour", as_stored(settings.crosshair_colour));
    ini.write_integer(options_section, "Background Colour", as_stored(settings.background_colour));
    ini.write_string(options_section, "Titles Font Name", settings.titles_font_name);
    ini.write_integer(options_section, "Titles Font Colour",
                      as_stored(settings.titles_font_colour));
    ini.write_string(options_section, "Messages Font Name", settings.messages_font_name);
    ini.write_integer(options_section, "Messages Font Colour",
                      as_stored(settings.messages_font_colour));
    ini.write_integer(options_section, "Messages Font Size", settings.messages_font_size);
    // Strike-out is deliberately not stored.
    ini.write_bool(options_section, "Messages Font fsBold",
                   (settings.messages_font_style & fs_bold) != 0);
    // Each style bit is reduced to a yes or no under its own key, from which load_settings
    // rebuilds the mask.
    ini.write_bool(options_section, "Messages Font fsItalic",
                   (settings.messages_font_style & fs_italic) != 0);
    ini.write_bool(options_section, "Messages Font fsUnderline",
                   (settings.messages_font_style & fs_underline) != 0);
    ini.write_bool(options_section, "Bitmapped Background", settings.bitmapped_background);
    ini.write_string(options_section, "Background Bitmap File", settings.background_bitmap_file);
    ini.write_integer(options_section, "Graphics Level", settings.graphics_level);
    ini.write_integer(options_section, "Expiry Days", settings.expiry_days);
    ini.write_bool(options_section, "Animate", settings.animate_moves);

    // These go out as text in the given locale, so the next load needs a locale that reads the
    // same number format, or it shows the first-start view.
    ini.write_float(top_block_section, "Centre X", view.centre_x);
    ini.write_float(top_block_section, "Centre Y", view.centre_y);
    ini.write_float(top_block_section, "Pos X", view.pos_x);
    ini.write_float(top_block_section, "Pos Y", view.pos_y);
    ini.write_float(top_block_section, "Size X", view.size_x);
    ini.write_float(top_block_section, "Size Y", view.size_y);

    // Has to stay behind the last write so that it covers every value set above.
    ini.update();
}

// The braces fill t_stored_view by position: centre, position, size, each x before y, the same
// order load_settings returns.
t_stored_view view_of(const t_block_mover& mover) {
    return {mover.get_cen_x(),  mover.get_cen_y(),  mover.get_pos_x(),
            mover.get_pos_y(),  mover.get_size_x(), mover.get_size_y()};
}

// Takes the view from the mover at the moment of the call, then leaves all writing to the overload
// above.
void save_settings(const std::string& ini_file_name, const t_window_placement& placement,
                   const display_settings& settings, const t_block_mover& mover,
                   const QLocale& locale) {
    save_settings(ini_file_name, placement, settings, view_of(mover), locale);
}
