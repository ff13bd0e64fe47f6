/*
 * Loads and saves the window placement, the display settings and the top block's view through one
 * table, setting_keys, whose rows tie a key to a field, its form in the file and a setter that may
 * limit what is read. A load reads each key with the matching field of a defaults record as its
 * fallback and passes the result through the row's setter; a save runs the same table over a
 * record of the current values. load_settings keeps a fixed order: window state, placement,
 * options, and last the calendar area's size, which is thus measured after the window has been set
 * up. The view is read by read_view, which load_stored_view also uses on its own.
 */
#include "app/settings/settings_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>

#include "app/settings/program_files.h"
#include "app/settings/week_starts.h"
#include "model/block_mover.h"
#include "model/reminder_schedule.h"
#include "model/view_defaults.h"
#include "platform/safe_write.h"

namespace {

const std::string window_section = "Window";
const std::string options_section = "Options";
const std::string top_block_section = "Top Block";

// Everything the settings file stores, in one place, so that each key is named once.
struct t_settings_record {
    // The three parts share one record so that the rows of every section can have the same get and
    // set signatures.
    t_window_placement placement;
    t_display_settings settings;
    t_stored_view view;
};

// How a value is spelled in the file.
enum class t_value_form { boolean, integer, text, real };
using t_setting_value = std::variant<bool, std::int32_t, std::string, double>;

// One key of the settings file and the field it holds. get reads the field in the form the file
// stores; set takes a value read from the file and keeps what the program can use of it.
struct t_setting_key {
    // A reference and not a copy, because read_keys picks rows by the address of the section. A
    // row has to name one of the three constants above; another string with the same text would
    // never match.
    const std::string& section;
    const char* key;
    // Has to agree with what get returns: read_key and write_key choose by form and then call
    // std::get, which throws std::bad_variant_access when the variant holds another alternative.
    t_value_form form;
    // Plain function pointers are enough, as the lambdas in the table capture nothing and convert
    // to them.
    t_setting_value (*get)(const t_settings_record&);
    void (*set)(t_settings_record&, const t_setting_value&);
};

std::int32_t as_stored(t_colour c) { return static_cast<std::int32_t>(c); }
std::int32_t integer_of(const t_setting_value& v) { return std::get<std::int32_t>(v); }
bool flag_of(const t_setting_value& v) { return std::get<bool>(v); }
// Changes one bit and leaves the others, so the three style rows can be applied in any order. A
// bit that has no row stays as the record had it, which is why load_settings clears the whole
// style first.
void set_style_bit(t_settings_record& r, std::uint8_t bit, bool on) {
    if (on)
        r.settings.messages_font_style |= bit;
    else
        r.settings.messages_font_style &= static_cast<std::uint8_t>(~bit);
}

// Each of these macros expands to two lambdas with a comma between them, which fill the get and
// set of a row. The cast to std::int32_t fixes the variant's alternative whatever integer type the
// field has. The setter takes any number, so a field with a limited range needs a row with its own
// setter.
#define VM_INTEGER(field)                                                                       \
    [](const t_settings_record& r) -> t_setting_value { return std::int32_t(r.field); },      \
        [](t_settings_record& r, const t_setting_value& v) { r.field = integer_of(v); }
#define VM_COLOUR(field)                                                                        \
    [](const t_settings_record& r) -> t_setting_value { return as_stored(r.field); },         \
        [](t_settings_record& r, const t_setting_value& v) {                                   \
            r.field = static_cast<t_colour>(integer_of(v));                                     \
        }
#define VM_BOOL(field)                                                                          \
    [](const t_settings_record& r) -> t_setting_value { return bool(r.field); },              \
        [](t_settings_record& r, const t_setting_value& v) { r.field = flag_of(v); }
// There is no cast here or in VM_REAL: the type of the field itself selects the variant's
// alternative, so the field has to be a std::string here and a double there.
#define VM_TEXT(field)                                                                          \
    [](const t_settings_record& r) -> t_setting_value { return r.field; },                    \
        [](t_settings_record& r, const t_setting_value& v) { r.field = std::get<std::string>(v); }
#define VM_REAL(field)                                                                          \
    [](const t_settings_record& r) -> t_setting_value { return r.field; },                    \
        [](t_settings_record& r, const t_setting_value& v) { r.field = std::get<double>(v); }
// Spreads one style field over several boolean keys. With bold and italic set, the rows for
// fs_bold and fs_italic give true and the one for fs_underline gives false.
#define VM_STYLE(bit)                                                                           \
    [](const t_settings_record& r) -> t_setting_value {                                        \
        return (r.settings.messages_font_style & (bit)) != 0;                                   \
    },                                                                                          \
        [](t_settings_record& r, const t_setting_value& v) { set_style_bit(r, bit, flag_of(v)); }

// Every key, in the order a save writes them (and so the order of keys new to a file).
const t_setting_key setting_keys[] = {
    {window_section, "X", t_value_form::integer, VM_INTEGER(placement.x)},
    {window_section, "Y", t_value_form::integer, VM_INTEGER(placement.y)},
    {window_section, "Size X", t_value_form::integer, VM_INTEGER(placement.width)},
    {window_section, "Size Y", t_value_form::integer, VM_INTEGER(placement.height)},
    {window_section, "State", t_value_form::integer,
     [](const t_settings_record& r) -> t_setting_value { return std::int32_t(r.placement.state); },
     [](t_settings_record& r, const t_setting_value& v) {
         // A number that is neither of the two special states becomes normal, so load_settings,
         // which compares with window_state_normal, goes on to place the window.
         const std::int32_t state = integer_of(v);
         r.placement.state = state == window_state_minimised || state == window_state_maximised
                                 ? state
                                 : window_state_normal;
     }},
    {options_section, "Hints", t_value_form::boolean, VM_BOOL(settings.hints_on)},
    {options_section, "Block Colour", t_value_form::integer, VM_COLOUR(settings.block_colour)},
    {options_section, "Crosshair Colour", t_value_form::integer,
     VM_COLOUR(settings.crosshair_colour)},
    {options_section, "Background Colour", t_value_form::integer,
     VM_COLOUR(settings.background_colour)},
    {options_section, "Titles Font Name", t_value_form::text, VM_TEXT(settings.titles_font_name)},
    {options_section, "Titles Font Colour", t_value_form::integer,
     VM_COLOUR(settings.titles_font_colour)},
    {options_section, "Messages Font Name", t_value_form::text,
     VM_TEXT(settings.messages_font_name)},
    {options_section, "Messages Font Colour", t_value_form::integer,
     VM_COLOUR(settings.messages_font_colour)},
    // A size of 0 would put every level threshold at 0, and sizes far beyond what the font
    // dialog offers make the blocks unreadable.
    {options_section, "Messages Font Size", t_value_form::integer,
     [](const t_settings_record& r) -> t_setting_value {
         return std::int32_t(r.settings.messages_font_size);
     },
     [](t_settings_record& r, const t_setting_value& v) {
         // The range is tested on the 32-bit number, before it is narrowed: 65546 cast to 16 bits
         // would be 10 and look like a valid size. A size out of range gives the built-in default,
         // not the nearest limit.
         const std::int32_t size = integer_of(v);
         r.settings.messages_font_size = size >= min_stored_font_size && size <= max_stored_font_size
                                             ? static_cast<std::uint16_t>(size)
                                             : t_display_settings{}.messages_font_size;
     }},
    // Strike-out is deliberately not stored.
    {options_section, "Messages Font fsBold", t_value_form::boolean, VM_STYLE(fs_bold)},
    {options_section, "Messages Font fsItalic", t_value_form::boolean, VM_STYLE(fs_italic)},
    {options_section, "Messages Font fsUnderline", t_value_form::boolean, VM_STYLE(fs_underline)},
    {options_section, "Bitmapped Background", t_value_form::boolean,
     VM_BOOL(settings.bitmapped_background)},
    {options_section, "Background Bitmap File", t_value_form::text,
     VM_TEXT(settings.background_bitmap_file)},
    {options_section, "Graphics Level", t_value_form::integer,
     [](const t_settings_record& r) -> t_setting_value {
         return std::int32_t(r.settings.graphics_level);
     },
     [](t_settings_record& r, const t_setting_value& v) {
         r.settings.graphics_level = static_cast<std::uint8_t>(integer_of(v));
     }},
    {options_section, "Expiry Days", t_value_form::integer,
     [](const t_settings_record& r) -> t_setting_value {
         return std::int32_t(r.settings.expiry_days);
     },
     [](t_settings_record& r, const t_setting_value& v) {
         // Zero is kept as a value of its own; only a negative number gives the default.
         const std::int32_t days = integer_of(v);
         r.settings.expiry_days = days >= 0 ? days : t_display_settings{}.expiry_days;
     }},
    {options_section, "Reminders", t_value_form::boolean, VM_BOOL(settings.reminders_on)},
    // Only the lead times the Reminders dialog offers are kept.
    {options_section, "Reminder Lead", t_value_form::integer,
     [](const t_settings_record& r) -> t_setting_value {
         return std::int32_t(r.settings.reminder_lead);
     },
     [](t_settings_record& r, const t_setting_value& v) {
         const std::int32_t lead = integer_of(v);
         r.settings.reminder_lead =
             is_reminder_lead(lead) ? lead : t_display_settings{}.reminder_lead;
     }},
    {options_section, "Reminder Day Time", t_value_form::integer,
     [](const t_settings_record& r) -> t_setting_value {
         return std::int32_t(r.settings.reminder_day_time);
     },
     [](t_settings_record& r, const t_setting_value& v) {
         // Accepts 0 to 1439, the minutes of one day; 1440 already gives the default.
         const std::int32_t minutes = integer_of(v);
         r.settings.reminder_day_time = minutes >= 0 && minutes < 24 * 60
                                            ? minutes
                                            : t_display_settings{}.reminder_day_time;
     }},
    {options_section, "Reminded Until", t_value_form::real, VM_REAL(settings.reminded_until)},
    {options_section, "Animate", t_value_form::boolean, VM_BOOL(settings.animate_moves)},
    {options_section, "iCalendar Folder", t_value_form::text, VM_TEXT(settings.ical_folder)},
    {options_section, "Mark Entry Block", t_value_form::boolean,
     VM_BOOL(settings.mark_entry_block)},
    // Any other text reads as the day the weeks have always started with.
    {options_section, "Week Starts", t_value_form::text,
     [](const t_settings_record& r) -> t_setting_value {
         // The file holds the day's name and not the enumerator's number, so reordering
         // t_week_starts would not change what a stored setting means.
         return std::string(week_starts_name(r.settings.week_starts));
     },
     [](t_settings_record& r, const t_setting_value& v) {
         r.settings.week_starts =
             week_starts_named(std::get<std::string>(v)).value_or(t_week_starts::sunday);
     }},
    {options_section, "Standard Editing Keys", t_value_form::boolean,
     VM_BOOL(settings.standard_editing_keys)},
    {options_section, "Messages on Blocks Under Way", t_value_form::boolean,
     VM_BOOL(settings.messages_under_way)},
    {top_block_section, "Centre X", t_value_form::real, VM_REAL(view.centre_x)},
    {top_block_section, "Centre Y", t_value_form::real, VM_REAL(view.centre_y)},
    {top_block_section, "Pos X", t_value_form::real, VM_REAL(view.pos_x)},
    {top_block_section, "Pos Y", t_value_form::real, VM_REAL(view.pos_y)},
    {top_block_section, "Size X", t_value_form::real, VM_REAL(view.size_x)},
    {top_block_section, "Size Y", t_value_form::real, VM_REAL(view.size_y)},
};

#undef VM_INTEGER
#undef VM_COLOUR
#undef VM_BOOL
#undef VM_TEXT
#undef VM_REAL
#undef VM_STYLE

// Reads one key into loaded, with the field's value in defaults for a missing key. Returns false
// when a real is no number; the field then keeps its default.
bool read_key(const platform::t_ini_file& ini, const t_setting_key& k, const t_settings_record& defaults,
              t_settings_record& loaded) {
    // The fallback comes from the same row's get, so it has the form that the switch expects. It
    // also goes through set when the key is missing, which means that a default must satisfy the
    // row's own limits to survive.
    const t_setting_value d = k.get(defaults);
    switch (k.form) {
    case t_value_form::boolean:
        k.set(loaded, ini.read_bool(k.section, k.key, flag_of(d)));
        return true;
    case t_value_form::integer:
        k.set(loaded, ini.read_integer(k.section, k.key, integer_of(d)));
        return true;
    case t_value_form::text:
        k.set(loaded, ini.read_string(k.section, k.key, std::get<std::string>(d)));
        return true;
    case t_value_form::real: {
        // Read as text with the text of its default, so a missing key and a stored number go
        // through the same conversion.
        const std::optional<double> value = ini.text_to_float(
            ini.read_string(k.section, k.key, ini.float_to_text(std::get<double>(d))));
        // The field is set even when the text was no number, so loaded holds a usable value either
        // way. The returned false counts only in read_view, which then drops the whole view;
        // load_settings ignores it, so a bad "Reminded Until" costs no other option.
        k.set(loaded, value.value_or(std::get<double>(d)));
        return value.has_value();
    }
    }
    return true;
}

void write_key(platform::t_ini_file& ini, const t_setting_key& k, const t_settings_record& record) {
    // Values are written as the record holds them. The limits in the rows' setters work on reading
    // only.
    const t_setting_value v = k.get(record);
    switch (k.form) {
    case t_value_form::boolean: ini.write_bool(k.section, k.key, flag_of(v)); break;
    case t_value_form::integer: ini.write_integer(k.section, k.key, integer_of(v)); break;
    case t_value_form::text: ini.write_string(k.section, k.key, std::get<std::string>(v)); break;
    case t_value_form::real: ini.write_float(k.section, k.key, std::get<double>(v)); break;
    }
}

// Reads the keys of section that which() picks; false when a real among them was no number.
template <class Which>
bool read_keys(const platform::t_ini_file& ini, const std::string& section, Which which,
               const t_settings_record& defaults, t_settings_record& loaded) {
    bool all_numbers = true;
    // read_key stands to the left of && so that it runs for every matching row. The other way
    // round, the first bad real would end the reading, and the fields after it would not be filled
    // from the file or the defaults.
    for (const t_setting_key& k : setting_keys)
        if (&k.section == &section && which(std::string_view(k.key)))
            all_numbers = read_key(ini, k, defaults, loaded) && all_numbers;
    return all_numbers;
}

// The mover keeps its centre in 32-bit integer pixels, so a centre beyond that range cannot be
// taken over.
bool centre_is_usable(double c) {
    // The limit is the same on both sides: 2147483647 and -2147483647 pass, -2147483648 does not.
    // NaN and the infinities are refused.
    return std::isfinite(c) && std::fabs(c) <= std::numeric_limits<std::int32_t>::max();
}

// The "Top Block" section's view for a calendar area of area_w x area_h, as load_settings
// returns it.
t_stored_view read_view(const platform::t_ini_file& ini, int area_w, int area_h) {
    // Two passes over the section are needed, because the fallback for a missing position depends
    // on the centre, which is known only after the first pass. Both passes fill the same loaded
    // record.
    t_settings_record defaults;
    t_settings_record loaded;
    const double default_cen_x = area_w * 0.5;
    const double default_cen_y = area_h * 0.5;
    // In an area of 800 x 600 the centre is 400, 300, and the position is half of default_top_size
    // less on each axis, which puts the block in the middle.
    const t_stored_view first_start{default_cen_x,
                                    default_cen_y,
                                    default_cen_x - default_top_size * 0.5,
                                    default_cen_y - default_top_size * 0.5,
                                    default_top_size,
                                    default_top_size};
    defaults.view = first_start;
    // The first pass reads "Centre X" and "Centre Y" alone. substr cuts at the end of a shorter
    // key, so "Pos X" is compared whole and does not throw.
    bool all_numbers = read_keys(
        ini, top_block_section, [](std::string_view key) { return key.substr(0, 6) == "Centre"; },
        defaults, loaded);
    // A top block without a stored position is centred on the stored centre.
    defaults.view.pos_x = loaded.view.centre_x - default_top_size * 0.5;
    defaults.view.pos_y = loaded.view.centre_y - default_top_size * 0.5;
    // The second pass must come after the new position defaults: with a stored centre of 500 and
    // no "Pos X", the position falls back to 500 less half of default_top_size, not to the middle
    // of the area. The earlier all_numbers stands last, so this read runs in any case and a
    // failure of the first pass still counts.
    all_numbers = read_keys(ini, top_block_section,
                            [](std::string_view key) { return key.substr(0, 6) != "Centre"; },
                            defaults, loaded) &&
                  all_numbers;

    // A value that is no number or a view that cannot be shown gives the first-start view.
    const t_stored_view& v = loaded.view;
    if (all_numbers && centre_is_usable(v.centre_x) && centre_is_usable(v.centre_y) &&
        view_is_usable(v.pos_x, v.pos_y, v.size_x, v.size_y, v.centre_x, v.centre_y))
        return v;
    // All six numbers are replaced together, since a stored centre combined with a default
    // position or size could make a view that was never saved.
    return first_start;
}

}  // namespace

t_stored_view load_settings(const std::string& ini_file_name, const std::string& shipped_dir,
                            t_settings_host& host, t_display_settings& settings,
                            const QLocale& locale) {
    const platform::t_ini_file ini(ini_file_name, locale);
    platform::remove_leftovers(ini_file_name);
    const auto every = [](std::string_view) { return true; };

    t_settings_record defaults;
    t_settings_record loaded;
    // The window's state comes first: only a normal window asks for the screen and is placed.
    read_keys(ini, window_section, [](std::string_view key) { return key == "State"; }, defaults,
              loaded);
    host.set_window_state(loaded.placement.state);
    // For a minimised or maximised window the stored position and size are neither read nor passed
    // to the host.
    if (loaded.placement.state == window_state_normal) {
        const auto [screen_w, screen_h] = host.screen_size();
        // The fallback is a window of half the screen's width and height, a quarter in from its
        // edges: 480, 270 and 960 x 540 on a screen of 1920 x 1080. Each of the four keys falls
        // back separately, so a stored size is used even when the position is missing.
        defaults.placement = {screen_w / 4, screen_h / 4, screen_w / 2, screen_h / 2,
                              window_state_normal};
        read_keys(ini, window_section, [](std::string_view key) { return key != "State"; },
                  defaults, loaded);
        const t_window_placement& p = loaded.placement;
        host.set_placement(p.x, p.y, p.width, p.height);
    }

    // Font styles are stored one key per style, all off by default; strike-out is cleared.
    defaults.settings.messages_font_style = 0;
    // A file without the key gets the shipped bitmap with its folder in front, put together in the
    // same way as default_bitmap_file in t_program_files.
    defaults.settings.background_bitmap_file = shipped_dir + bitmap_base_name;
    // The caller's settings matter only for fields without a row in the table, which keep their
    // values. A field with a row gets the stored value or the default, never what the caller had
    // in it.
    loaded.settings = settings;
    // The style rows set or clear just their own bits, so a strike-out bit from the caller would
    // otherwise come through the load.
    loaded.settings.messages_font_style = 0;
    read_keys(ini, options_section, every, defaults, loaded);
    settings = loaded.settings;

    // Asked only now, after the host was given the state and any placement, because the
    // first-start view is centred on half of this size.
    const auto [area_w, area_h] = host.calendar_area_size();
    return read_view(ini, area_w, area_h);
}

t_stored_view load_stored_view(const std::string& ini_file_name, int area_w, int area_h,
                               const QLocale& locale) {
    // Reads the view by the same rules as load_settings, but needs no host and leaves the window
    // and the options alone.
    return read_view(platform::t_ini_file(ini_file_name, locale), area_w, area_h);
}

void save_settings(const std::string& ini_file_name, const t_window_placement& placement,
                   const t_display_settings& settings, const t_stored_view& view,
                   const QLocale& locale) {
    platform::t_ini_file ini(ini_file_name, locale);
    // The order has to follow the members of t_settings_record.
    const t_settings_record record{placement, settings, view};
    for (const t_setting_key& k : setting_keys) write_key(ini, k, record);
    // One update follows the whole loop, so a row added to the table is saved without a change
    // here.
    ini.update();
}

t_stored_view view_of(const t_block_mover& mover) {
    // The order is that of t_stored_view: centre, position, size. All six are plain numbers, so
    // two exchanged values would still compile and would be saved under each other's keys.
    return {mover.get_cen_x(),  mover.get_cen_y(),  mover.get_pos_x(),
            mover.get_pos_y(),  mover.get_size_x(), mover.get_size_y()};
}

void save_settings(const std::string& ini_file_name, const t_window_placement& placement,
                   const t_display_settings& settings, const t_block_mover& mover,
                   const QLocale& locale) {
    // Turning the mover into a stored view selects the overload above, so both ways of saving
    // write the same keys.
    save_settings(ini_file_name, placement, settings, view_of(mover), locale);
}
