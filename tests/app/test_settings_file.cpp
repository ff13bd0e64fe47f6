/*
 * Checks how the settings file is read at start and written at shutdown, by running load_settings
 * and save_settings on real files in a temporary folder. Loading pushes the window state and
 * placement through a t_settings_host, fills a t_display_settings and returns the view of the top
 * block; the fixture supplies a recording host, so a test can look at all three results. Most
 * tests write a file by hand or save one, load it, and compare exact values or exact text. The
 * later tests put links, pipes, read-only files and interrupted writes in the way, and use a child
 * process where a privilege, a limit or a blocking read must not touch the test process.
 */
#include "app/settings/settings_file.h"
#include "app/settings/week_starts.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

#include "model/block_mover.h"
#include "tests/child_process.h"
#include "tests/test_support.h"

using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

namespace {

// Stands in for the main window: records what load_settings applies and in which order.
struct fake_window {
    // Names of the host callbacks in the order they ran; a fresh fake_window is needed to see the
    // calls of one load alone.
    std::vector<std::string> calls;
    // Stays -1 until set_window_state is called, and -1 is none of the three states the tests
    // expect.
    int state = -1;
    // Empty until set_placement is called, so has_value() tells whether a load placed the window
    // at all.
    std::optional<std::array<int, 4>> placement;
    // Neither side divides evenly by four, so the default placement shows its truncation: 1366 / 4
    // = 341.5 gives 341, 767 / 4 = 191.75 gives 191 and 767 / 2 = 383.5 gives 383.
    std::pair<int, int> screen{1366, 767};
    // Both sides are odd, so the default centre falls on half pixels, 315.5 and 170.5, and any
    // rounding of it would be seen.
    std::pair<int, int> area{631, 341};

    // The callbacks capture this, so the host must not be used after its window is gone. Assigning
    // a new fake_window to the same object is harmless, because the address stays the same.
    t_settings_host host() {
        t_settings_host h;
        h.set_window_state = [this](int s) {
            calls.push_back("state");
            state = s;
        };
        h.set_placement = [this](int x, int y, int w, int hh) {
            calls.push_back("placement");
            placement = std::array<int, 4>{x, y, w, hh};
        };
        h.screen_size = [this] {
            calls.push_back("screen");
            return screen;
        };
        h.calendar_area_size = [this] {
            calls.push_back("area");
            return area;
        };
        return h;
    }
};

// Compares exactly, without a tolerance, so a real must come back from its text as the very same
// double. A NaN equals nothing, so a view that holds one never matches.
bool same_view(const t_stored_view& a, const t_stored_view& b) {
    return a.centre_x == b.centre_x && a.centre_y == b.centre_y && a.pos_x == b.pos_x &&
           a.pos_y == b.pos_y && a.size_x == b.size_x && a.size_y == b.size_y;
}

// For failure messages only: std::to_string prints six decimals, so two views that differ by less
// can look the same here although same_view tells them apart.
std::string describe(const t_stored_view& v) {
    return std::to_string(v.centre_x) + "," + std::to_string(v.centre_y) + " " +
           std::to_string(v.pos_x) + "," + std::to_string(v.pos_y) + " " +
           std::to_string(v.size_x) + "x" + std::to_string(v.size_y);
}

// GoogleTest builds a new fixture for each test, so no file, window or setting passes from one
// test to the next. Within a test they do persist, and load() resets none of them.
class SettingsFile : public testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and
    // program_dir and ini_name are both made from it.
    temp_dir dir;
    // The default background bitmap is expected to be this text with "jade.bmp" directly after it;
    // no separator is put between them.
    std::string program_dir = dir.path();
    std::string ini_name = dir.file("vellamor.ini");
    fake_window window;
    t_display_settings settings;

    // The view that a first start gives for window.area.
    t_stored_view default_view() const {
        // Half of the 631 x 341 area gives 315.5 and 170.5. The block is 100 x 100 around that
        // point, so its corner lies 50 to the left and above, at 265.5 and 120.5.
        const double cx = window.area.first * 0.5;
        const double cy = window.area.second * 0.5;
        return {cx, cy, cx - 50, cy - 50, 100, 100};
    }

    // Leaves settings and window as they are before the call, so a test can plant odd values first
    // and see whether loading replaces them.
    t_stored_view load(const QLocale& locale = QLocale::c()) {
        t_settings_host host = window.host();
        return load_settings(ini_name, program_dir, host, settings, locale);
    }

    // A file whose only content is the given lines of one section.
    t_stored_view load_section(const std::string& section, const std::string& lines,
                               const QLocale& locale = QLocale::c()) {
        write_file(ini_name, "[" + section + "]\n" + lines);
        // Without these two resets a value, a placement or a call from the previous row of a table
        // would still be there and could pass for a result of this load.
        settings = t_display_settings{};
        window = fake_window{};
        return load(locale);
    }
};

// No settings file exists yet. The two settings changed first are not the defaults, so the checks
// show that loading writes the defaults in and does not just leave the fields alone.
TEST_F(SettingsFile, AFirstStartGivesTheDefaultsAndWritesThemInOrder) {
    settings.hints_on = false;
    settings.messages_font_size = 14;
    const t_stored_view view = load();

    // The state comes first because it decides whether a placement is wanted; the screen size is
    // asked for next because the default placement is worked out from it. The calendar area is
    // needed only for the view, at the end.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"state", "screen", "placement", "area"}));
    EXPECT_EQ(window.state, window_state_normal);
    // A quarter of 1366 x 767 from the top left, half of it in size, each truncated.
    ASSERT_TRUE(window.placement.has_value());
    EXPECT_EQ(*window.placement, (std::array<int, 4>{341, 191, 683, 383}));
    // No rounding here: the half pixels of the centre reach the caller, and the corner is the
    // centre less 50.
    EXPECT_TRUE(same_view(view, {315.5, 170.5, 265.5, 120.5, 100, 100})) << describe(view);

    const t_display_settings defaults;
    EXPECT_TRUE(settings.hints_on);
    EXPECT_EQ(settings.block_colour, cl_yellow);
    EXPECT_EQ(settings.crosshair_colour, cl_black);
    EXPECT_EQ(settings.background_colour, cl_aqua);
    EXPECT_EQ(settings.titles_font_name, "Arial");
    EXPECT_EQ(settings.titles_font_colour, cl_purple);
    EXPECT_EQ(settings.messages_font_name, "Arial");
    EXPECT_EQ(settings.messages_font_colour, cl_blue);
    EXPECT_EQ(settings.messages_font_size, 9);
    EXPECT_EQ(settings.messages_font_style, 0u);
    EXPECT_TRUE(settings.bitmapped_background);
    EXPECT_EQ(settings.background_bitmap_file, program_dir + "jade.bmp");
    EXPECT_EQ(settings.graphics_level, 1);
    EXPECT_EQ(settings.expiry_days, 7);
    EXPECT_TRUE(settings.animate_moves);

    // At shutdown the mover built from that view keeps its centre in whole pixels.
    const t_block_mover mover(view.pos_x, view.pos_y, view.size_x, view.size_y, view.centre_x,
                              view.centre_y);
    const t_window_placement placement{341, 191, 683, 383, window_state_normal};
    save_settings(ini_name, placement, settings, mover, QLocale::c());
    // The whole text is compared, so key order, the two blank lines between sections and the
    // number format are all fixed. Colours are decimal with red in the lowest byte: yellow is
    // 0x00FFFF, or 65535, and blue is 0xFF0000, or 16711680. The centre 315.5, 170.5 became 316,
    // 170, each half going to the even neighbour, while the position keeps its .5.
    EXPECT_EQ(read_file(ini_name),
              "[Window]\n"
              "X=341\n"
              "Y=191\n"
              "Size X=683\n"
              "Size Y=383\n"
              "State=0\n"
              "\n\n"
              "[Options]\n"
              "Hints=1\n"
              "Block Colour=65535\n"
              "Crosshair Colour=0\n"
              "Background Colour=16776960\n"
              "Titles Font Name=Arial\n"
              "Titles Font Colour=8388736\n"
              "Messages Font Name=Arial\n"
              "Messages Font Colour=16711680\n"
              "Messages Font Size=9\n"
              "Messages Font fsBold=0\n"
              "Messages Font fsItalic=0\n"
              "Messages Font fsUnderline=0\n"
              "Bitmapped Background=1\n"
              "Background Bitmap File=" +
                  program_dir +
                  "jade.bmp\n"
                  "Graphics Level=1\n"
                  "Expiry Days=7\n"
                  "Reminders=1\n"
                  "Reminder Lead=10\n"
                  "Reminder Day Time=540\n"
                  "Reminded Until=0\n"
                  "Animate=1\n"
                  "iCalendar Folder=\n"
                  "Mark Entry Block=1\n"
                  "Week Starts=Sunday\n"
                  "Standard Editing Keys=0\n"
                  "Messages on Blocks Under Way=0\n"
                  "\n\n"
                  "[Top Block]\n"
                  "Centre X=316\n"
                  "Centre Y=170\n"
                  "Pos X=265.5\n"
                  "Pos Y=120.5\n"
                  "Size X=100\n"
                  "Size Y=100\n");
}

// The values set here differ from the defaults, so a setting lost on the way would come back as
// its default and fail its check.
TEST_F(SettingsFile, EverySettingSurvivesASaveAndALoad) {
    t_display_settings saved;
    saved.hints_on = false;
    saved.block_colour = 0x123456;
    saved.crosshair_colour = 0xFFFFFF;
    saved.background_colour = 0x0000FF;
    saved.titles_font_name = "Times New Roman";
    saved.titles_font_colour = 0x00FF00;
    // The last two bytes are one accented letter in UTF-8; a name outside ASCII has to come back
    // byte for byte.
    saved.messages_font_name = "Liberation Sans \xC3\xA9";
    saved.messages_font_colour = 0x808080;
    saved.messages_font_size = 18;
    // Two of the flags are set and italic is not, so swapping or merging the separate style lines
    // of the file would show.
    saved.messages_font_style = fs_bold | fs_underline;
    saved.bitmapped_background = false;
    saved.background_bitmap_file = "/pictures/my tiles.bmp";
    saved.graphics_level = 2;
    saved.expiry_days = 60;
    saved.reminders_on = false;
    saved.reminder_lead = 30;
    // Minutes since midnight: 7 * 60 + 45 = 465, against the default of 540, which is 09:00.
    saved.reminder_day_time = 7 * 60 + 45;
    // Days with the time as a fraction: .4375 is 10:30. It is seven sixteenths, which a double
    // holds exactly, so the plain comparison below is fair.
    saved.reminded_until = 46742.4375;
    saved.animate_moves = false;
    saved.mark_entry_block = false;
    saved.week_starts = t_week_starts::locale;
    saved.standard_editing_keys = true;
    saved.messages_under_way = true;
    const t_stored_view view{320, 172, -2084, -2206, 4800, 4800};
    // The negative X must be kept as it is, as a window may stand partly off the left edge of the
    // screen.
    save_settings(ini_name, {-10, 25, 800, 600, window_state_normal}, saved, view, QLocale::c());

    const t_stored_view back = load();
    EXPECT_TRUE(same_view(back, view)) << describe(back);
    ASSERT_TRUE(window.placement.has_value());
    EXPECT_EQ(*window.placement, (std::array<int, 4>{-10, 25, 800, 600}));
    EXPECT_EQ(settings.hints_on, saved.hints_on);
    EXPECT_EQ(settings.block_colour, saved.block_colour);
    EXPECT_EQ(settings.crosshair_colour, saved.crosshair_colour);
    EXPECT_EQ(settings.background_colour, saved.background_colour);
    EXPECT_EQ(settings.titles_font_name, saved.titles_font_name);
    EXPECT_EQ(settings.titles_font_colour, saved.titles_font_colour);
    EXPECT_EQ(settings.messages_font_name, saved.messages_font_name);
    EXPECT_EQ(settings.messages_font_colour, saved.messages_font_colour);
    EXPECT_EQ(settings.messages_font_size, saved.messages_font_size);
    EXPECT_EQ(settings.messages_font_style, saved.messages_font_style);
    EXPECT_EQ(settings.bitmapped_background, saved.bitmapped_background);
    EXPECT_EQ(settings.background_bitmap_file, saved.background_bitmap_file);
    EXPECT_EQ(settings.graphics_level, saved.graphics_level);
    EXPECT_EQ(settings.expiry_days, saved.expiry_days);
    EXPECT_EQ(settings.reminders_on, saved.reminders_on);
    EXPECT_EQ(settings.reminder_lead, saved.reminder_lead);
    EXPECT_EQ(settings.reminder_day_time, saved.reminder_day_time);
    EXPECT_EQ(settings.reminded_until, saved.reminded_until);
    // Uses the type's own operator==; the single checks around it serve to name the field that
    // differs.
    EXPECT_TRUE(settings == saved);
    EXPECT_EQ(settings.animate_moves, saved.animate_moves);
    EXPECT_EQ(settings.mark_entry_block, saved.mark_entry_block);
    EXPECT_EQ(settings.standard_editing_keys, saved.standard_editing_keys);
    EXPECT_EQ(settings.messages_under_way, saved.messages_under_way);
}

// Each row loads one option line on its own and looks at one field. Where the text is refused, the
// expected number is the default of that field.
TEST_F(SettingsFile, OptionValuesReadInEveryIntegerAndBooleanForm) {
    struct row {
        const char* line;
        // Brings a bool, a colour, an enum or a real to long long, so that one table can hold rows
        // for fields of different types.
        std::function<long long(const t_display_settings&)> field;
        long long expected;
    };
    const auto block = [](const t_display_settings& s) { return (long long)s.block_colour; };
    const auto hints = [](const t_display_settings& s) { return (long long)s.hints_on; };
    const auto size = [](const t_display_settings& s) { return (long long)s.messages_font_size; };
    const auto level = [](const t_display_settings& s) { return (long long)s.graphics_level; };
    const auto expiry = [](const t_display_settings& s) { return (long long)s.expiry_days; };
    const auto bitmap = [](const t_display_settings& s) {
        return (long long)s.bitmapped_background;
    };
    const auto reminders = [](const t_display_settings& s) { return (long long)s.reminders_on; };
    const auto lead = [](const t_display_settings& s) { return (long long)s.reminder_lead; };
    const auto day_time = [](const t_display_settings& s) {
        return (long long)s.reminder_day_time;
    };
    const auto until = [](const t_display_settings& s) {
        // Turns days into whole seconds, so the real can be compared as an integer: 46742.5
        // becomes 46742 * 86400 + 43200.
        return (long long)std::llround(s.reminded_until * 86400);
    };
    const auto animate = [](const t_display_settings& s) { return (long long)s.animate_moves; };
    const auto mark = [](const t_display_settings& s) { return (long long)s.mark_entry_block; };
    // Compares the enum by its number, which the rows below expect to be 0 for Sunday, 1 for
    // Monday and 2 for the locale.
    const auto week = [](const t_display_settings& s) { return (long long)s.week_starts; };
    const auto keys = [](const t_display_settings& s) {
        return (long long)s.standard_editing_keys;
    };
    const auto under_way = [](const t_display_settings& s) {
        return (long long)s.messages_under_way;
    };
    // Integers may be decimal or hexadecimal after 0x or $; other text gives the default. A number
    // outside the range gives the default too and is not clamped: font size 73 reads as 9, day
    // time 1440 as 540. Reminder Lead takes only listed steps, so 7 reads as 10. Graphics Level
    // differs, as it keeps the low byte: 258 is 256 + 2 and reads as 2. For a boolean, a number
    // other than 0 is true, so -1 turns hints on, while a word gives the default. Week Starts goes
    // by name in either case, and its number is refused.
    const std::vector<row> rows = {
        {"Block Colour=0x0000FF00", block, 0x00FF00},
        {"Block Colour=$FF", block, 0x0000FF},
        {"Block Colour=65280", block, 0x00FF00},
        {"Block Colour=green", block, cl_yellow},
        {"Block Colour=", block, cl_yellow},
        {"Block Colour=1.5", block, cl_yellow},
        {"Hints=5", hints, 1},
        {"Hints=0", hints, 0},
        {"Hints=-1", hints, 1},
        {"Hints=yes", hints, 1},
        {"Hints=", hints, 1},
        {"Bitmapped Background=0", bitmap, 0},
        {"Bitmapped Background=false", bitmap, 1},
        {"Messages Font Size=12", size, 12},
        {"Messages Font Size=0x0C", size, 12},
        {"Messages Font Size=1", size, 1},
        {"Messages Font Size=72", size, 72},
        {"Messages Font Size=0", size, 9},
        {"Messages Font Size=73", size, 9},
        {"Messages Font Size=65545", size, 9},
        {"Messages Font Size=-3", size, 9},
        {"Graphics Level=2", level, 2},
        {"Graphics Level=0", level, 0},
        {"Graphics Level=7", level, 7},
        {"Graphics Level=258", level, 2},
        {"Graphics Level=2D", level, 1},
        {"Expiry Days=0", expiry, 0},
        {"Expiry Days=60", expiry, 60},
        {"Expiry Days=400", expiry, 400},
        {"Expiry Days=-1", expiry, 7},
        {"Expiry Days=seven", expiry, 7},
        {"Reminders=0", reminders, 0},
        {"Reminders=1", reminders, 1},
        {"Reminders=", reminders, 1},
        {"Reminder Lead=0", lead, 0},
        {"Reminder Lead=5", lead, 5},
        {"Reminder Lead=15", lead, 15},
        {"Reminder Lead=30", lead, 30},
        {"Reminder Lead=60", lead, 60},
        {"Reminder Lead=7", lead, 10},
        {"Reminder Lead=-5", lead, 10},
        {"Reminder Lead=120", lead, 10},
        {"Reminder Lead=soon", lead, 10},
        {"Reminder Day Time=0", day_time, 0},
        {"Reminder Day Time=1439", day_time, 1439},
        {"Reminder Day Time=1440", day_time, 540},
        {"Reminder Day Time=-1", day_time, 540},
        {"Reminder Day Time=nine", day_time, 540},
        {"Reminded Until=46742.5", until, 46742LL * 86400 + 43200},
        // As a run under a locale with a decimal comma writes it.
        {"Reminded Until=46742,5", until, 46742LL * 86400 + 43200},
        {"Reminded Until=", until, 0},
        {"Animate=0", animate, 0},
        {"Animate=1", animate, 1},
        {"Animate=2", animate, 1},
        {"Animate=off", animate, 1},
        {"Animate=", animate, 1},
        {"Mark Entry Block=0", mark, 0},
        {"Mark Entry Block=1", mark, 1},
        {"Mark Entry Block=no", mark, 1},
        {"Week Starts=Monday", week, 1},
        {"Week Starts=monday", week, 1},
        {"Week Starts=LOCALE", week, 2},
        {"Week Starts=Sunday", week, 0},
        {"Week Starts=Tuesday", week, 0},
        {"Week Starts=1", week, 0},
        {"Week Starts=", week, 0},
        // Both options are off unless the file holds a 1 for them.
        {"Standard Editing Keys=1", keys, 1},
        {"Standard Editing Keys=0", keys, 0},
        {"Standard Editing Keys=yes", keys, 0},
        {"Messages on Blocks Under Way=1", under_way, 1},
        {"Messages on Blocks Under Way=", under_way, 0},
    };
    for (const row& r : rows) {
        // Resets the settings first, so a field that shows its default owes nothing to the row
        // before.
        load_section("Options", std::string(r.line) + "\n");
        EXPECT_EQ(r.field(settings), r.expected) << r.line;
    }
}

// Sunday and Monday are those days everywhere; Locale is the locale's first day of the week.
TEST(WeekStarts, TheChoiceNamesTheFirstWeekday) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale germany(QLocale::German, QLocale::Germany);
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
    // The locale is held by reference, so the three locales above must be declared before the rows
    // and outlive them.
    struct row {
        t_week_starts choice;
        const QLocale& locale;
        int weekday;
    };
    // Weekdays count from Sunday as 1 to Saturday as 7, unlike Qt, where Monday is 1. The fixed
    // choices are paired with a locale whose week starts on another day, so a choice that wrongly
    // followed the locale would fail: Sunday is tried with Germany and Monday with the United
    // States.
    const row rows[] = {
        {t_week_starts::sunday, germany, 1}, {t_week_starts::monday, us, 2},
        {t_week_starts::locale, us, 1},      {t_week_starts::locale, germany, 2},
        {t_week_starts::locale, egypt, 7},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(week_starts_name(r.choice)) + " in " +
                     r.locale.name().toStdString());
        EXPECT_EQ(first_weekday(r.choice, r.locale), r.weekday);
    }
}

// An empty text is a value of its own and does not bring back "Arial", whereas an empty number or
// boolean option gives its default.
TEST_F(SettingsFile, TextsReadAsStoredAndEmptyStaysEmpty) {
    load_section("Options",
                 "Titles Font Name=\nMessages Font Name=DejaVu Sans\n"
                 "Background Bitmap File=/elsewhere/stone.bmp\n"
                 "iCalendar Folder=/home/me/Downloads\n");
    EXPECT_EQ(settings.titles_font_name, "");
    EXPECT_EQ(settings.messages_font_name, "DejaVu Sans");
    EXPECT_EQ(settings.background_bitmap_file, "/elsewhere/stone.bmp");
    EXPECT_EQ(settings.ical_folder, "/home/me/Downloads");

    // Texts are cut at 1023 characters: of the 1500 written, the first 1023 are kept and the rest
    // is dropped without an error.
    load_section("Options", "Titles Font Name=" + std::string(1500, 'n') + "\n");
    EXPECT_EQ(settings.titles_font_name, std::string(1023, 'n'));
    // This second file has no bitmap line, so the default path is back and nothing of the path
    // loaded before remains.
    EXPECT_EQ(settings.background_bitmap_file, program_dir + "jade.bmp");
}

// Only a window in the normal state is placed from the file; for a maximised or minimised one
// set_placement is not called at all.
TEST_F(SettingsFile, TheWindowStateDecidesWhetherThePlacementIsRead) {
    struct row {
        const char* state_line;
        int expected_state;
        bool placement_read;
    };
    // The numbers 0, 1 and 2 stand for normal, minimised and maximised. A missing line, a word, or
    // a number outside that range counts as normal, so the placement is read then as well.
    const std::vector<row> rows = {
        {"State=2\n", window_state_maximised, false},
        {"State=1\n", window_state_minimised, false},
        {"State=0\n", window_state_normal, true},
        {"", window_state_normal, true},
        {"State=maximised\n", window_state_normal, true},
        {"State=7\n", window_state_normal, true},
        {"State=-1\n", window_state_normal, true},
    };
    for (const row& r : rows) {
        // The state line comes after the placement lines, which shows that the order of the keys
        // in the file does not matter to the decision.
        load_section("Window", std::string("X=10\nY=20\nSize X=500\nSize Y=400\n") + r.state_line);
        EXPECT_EQ(window.state, r.expected_state) << r.state_line;
        EXPECT_EQ(window.placement.has_value(), r.placement_read) << r.state_line;
        if (r.placement_read) {
            EXPECT_EQ(*window.placement, (std::array<int, 4>{10, 20, 500, 400}));
        }
        // The default centre is still taken from the calendar area.
        EXPECT_EQ(window.calls.back(), "area");
    }
}

// The defaults form a chain: a missing centre comes from the calendar area, and a missing position
// from the centre in use, whether that was read or is a default itself. The size defaults to 100
// on its own.
TEST_F(SettingsFile, MissingViewValuesDefaultFromTheValuesBeforeThem) {
    struct row {
        const char* lines;
        t_stored_view expected;
    };
    // With Centre X=400 the position follows to 400 - 50 = 350, and with Centre Y=-30.5 it goes to
    // -80.5. A size that is given does not move the position: Size X=175 leaves Pos X at 265.5.
    const std::vector<row> rows = {
        {"Centre X=400\n", {400, 170.5, 350, 120.5, 100, 100}},
        {"Centre X=400\nCentre Y=-30.5\n", {400, -30.5, 350, -80.5, 100, 100}},
        {"Pos Y=7\nSize X=175\n", {315.5, 170.5, 265.5, 7, 175, 100}},
        {"Size Y=60\n", {315.5, 170.5, 265.5, 120.5, 100, 60}},
        {"Centre X=1.5E3\nPos X=-2.5E-6\nSize X=9.5E4\nSize Y=9.5E4\n",
         {1500, 170.5, -2.5e-6, 120.5, 95000, 95000}},
    };
    for (const row& r : rows) {
        const t_stored_view v = load_section("Top Block", r.lines);
        EXPECT_TRUE(same_view(v, r.expected)) << r.lines << " gave " << describe(v);
    }
}

// One unusable value throws away the whole stored view, not just that value, so the result is
// never a mixture of stored and default numbers.
TEST_F(SettingsFile, AViewThatCannotBeShownGivesTheFirstStartView) {
    // Refused are sizes of zero or less, infinities and NaN, numbers too large for a double such
    // as 1E400, and text that is no real number. An empty Centre X is refused as well and is not
    // treated as a missing key. Hexadecimal is not read for reals, and "12,5,0" has one separator
    // too many. The centre has a tighter limit than the position: -3E9 is refused for Centre Y,
    // while Pos X=-3000000000 is accepted further down.
    const std::vector<std::string> lines = {
        "Size X=0",          "Size Y=-5",         "Size X=1E400",    "Size Y=INF",
        "Size X=NAN",        "Pos X=INF",         "Pos Y=-INF",      "Pos X=abc",
        "Centre X=1E20",     "Centre Y=NAN",      "Centre X=",       "Size X=12,5,0",
        "Pos Y=0x10",        "Centre Y=-3E9",
        // So small that the first zoom step sends the position to infinity, or too large
        // to paint.
        "Size X=1E-300",     "Size X=1E301",      "Pos X=1E308",
    };
    for (const std::string& line : lines) {
        // Every other value usable and different from the defaults; of two equal keys the
        // first counts.
        const std::string file = line + "\nCentre X=300\nCentre Y=200\nPos X=1\nPos Y=2\n"
                                        "Size X=500\nSize Y=500\n";
        const t_stored_view v = load_section("Top Block", file);
        EXPECT_TRUE(same_view(v, default_view())) << line << " gave " << describe(v);
    }
    // The same file without the bad line is taken as it is.
    const t_stored_view good = load_section(
        "Top Block", "Centre X=300\nCentre Y=200\nPos X=1\nPos Y=2\nSize X=500\nSize Y=500\n");
    EXPECT_TRUE(same_view(good, {300, 200, 1, 2, 500, 500})) << describe(good);
    // Far-off positions and huge sizes that can still be painted and zoomed are kept.
    for (const std::string& line : {std::string("Pos X=1E10\nSize X=500"),
                                    std::string("Pos X=-3000000000\nSize X=500"),
                                    std::string("Pos X=1\nSize X=1.1E8"),
                                    std::string("Pos X=1\nSize X=1E15")}) {
        const t_stored_view v = load_section(
            "Top Block", line + "\nCentre X=300\nCentre Y=200\nPos Y=2\nSize Y=500\n");
        // Asks only that the stored view was not thrown away; the numbers themselves are not
        // compared here.
        EXPECT_FALSE(same_view(v, default_view())) << line << " gave " << describe(v);
    }
}

// Reals are written with the decimal separator of the given locale, in the shortest form that
// still gives the same double when it is read back.
TEST_F(SettingsFile, RealsUseTheLocaleSeparatorAndDropNeedlessDigits) {
    const QLocale german(QLocale::German);
    struct row {
        double value;
        const char* c_text;
        const char* german_text;
    };
    const std::vector<row> rows = {
        {100, "100", "100"},
        {12.5, "12.5", "12,5"},
        {-77.5, "-77.5", "-77,5"},
        {83.375, "83.375", "83,375"},
        {1.5e20, "1.5E20", "1,5E20"},
        {1.5e-6, "1.5E-6", "1,5E-6"},
    };
    for (const row& r : rows) {
        for (const QLocale& locale : {QLocale::c(), german}) {
            const std::string text = locale == german ? r.german_text : r.c_text;
            // One view covers three things: the value itself, its negative, and 95000, which has
            // to appear in full with neither an exponent nor a thousands separator.
            const t_stored_view view{316, 170, r.value, -r.value, 95000, 100};
            save_settings(ini_name, {}, settings, view, locale);
            const std::string file = read_file(ini_name);
            // The line breaks on both sides tie the match to a whole line, so a trailing zero or a
            // surplus digit would make it fail.
            EXPECT_NE(file.find("\nPos X=" + text + "\n"), std::string::npos) << file;
            EXPECT_NE(file.find("\nSize X=95000\n"), std::string::npos) << file;
            const t_stored_view back = load(locale);
            EXPECT_TRUE(same_view(back, view)) << text << " gave " << describe(back);
        }
    }
    // A file written under one locale is read the same under the other.
    for (const QLocale& writer : {QLocale::c(), german}) {
        // -306.534368 has no exact binary form, so it comes back equal only if enough digits were
        // written.
        const t_stored_view view{316, 170, -306.534368, 2.25, 12.5, 1.5e-6};
        save_settings(ini_name, {}, settings, view, writer);
        // The reader has to accept both separators whatever its own locale is, because the file
        // does not say which one it was written with.
        for (const QLocale& reader : {QLocale::c(), german}) {
            const t_stored_view back = load(reader);
            EXPECT_TRUE(same_view(back, view)) << describe(back);
        }
    }
}

// The file has lines for bold, italic and underline only. The loop runs through the 16
// combinations of the four lowest bits and expects the same style back without strike-out.
TEST_F(SettingsFile, StrikeOutIsNotKept) {
    for (t_font_style style = 0; style < 16; ++style) {
        settings.messages_font_style = style;
        save_settings(ini_name, {}, settings, default_view(), QLocale::c());
        // Planted so that the load has to clear it: a load that only added the flags it found
        // would leave strike-out set and fail.
        settings.messages_font_style = fs_strike_out;
        load();
        EXPECT_EQ(settings.messages_font_style, style & ~fs_strike_out) << style;
    }
}

// A save merges into the file that is there: known keys get new values in their old places, and
// unknown sections, keys and comments stay.
TEST_F(SettingsFile, ASaveKeepsWhatTheProgramDoesNotKnow) {
    write_file(ini_name,
               "; written by hand\n"
               "[Top Block]\n"
               "Size Y=1\n"
               "Size X=1\n"
               "\n"
               "[Mine]\n"
               "colour=red\n"
               "\n"
               "[options]\n"
               "; my favourite\n"
               "block colour=$FF\n"
               "Extra=42\n");
    const t_stored_view view{316, 170, 1, 2, 500, 500};
    // The settings were never loaded from this file, so the values in memory win: "block
    // colour=$FF" becomes 65535, the default yellow. The placement is written in a maximised state
    // too, although a load would not use it then.
    save_settings(ini_name, {1, 2, 3, 4, window_state_maximised}, settings, view, QLocale::c());
    const std::string file = read_file(ini_name);
    // Names match whatever their case, and the file's own spelling stays: "[options]" and "block
    // colour" are reused, not added a second time. In [Top Block] the two sizes keep their order
    // and the missing keys follow them. Only the blank lines are laid out anew.
    const std::string expected =
        "; written by hand\n"
        "\n\n"
        "[Top Block]\n"
        "Size Y=500\n"
        "Size X=500\n"
        "Centre X=316\n"
        "Centre Y=170\n"
        "Pos X=1\n"
        "Pos Y=2\n"
        "\n\n"
        "[Mine]\n"
        "colour=red\n"
        "\n\n"
        "[options]\n"
        "\n"
        "; my favourite\n"
        "block colour=65535\n"
        "Extra=42\n"
        "Hints=1\n"
        "Crosshair Colour=0\n";
    // Compares the beginning only; the search below covers the end, where new options follow
    // "Extra" and the missing [Window] section is added last.
    EXPECT_EQ(file.substr(0, expected.size()), expected);
    EXPECT_NE(file.find("\nExpiry Days=7\nReminders=1\nReminder Lead=10\nReminder Day Time=540\n"
                        "Reminded Until=0\nAnimate=1\niCalendar Folder=\nMark Entry Block=1\n"
                        "Week Starts=Sunday\nStandard Editing Keys=0\nMessages on Blocks Under Way=0\n\n\n[Window]\nX=1\nY=2\nSize X=3\nSize Y=4\nState=2\n"),
              std::string::npos)
        << file;
}

// Two ways to fail are tried: a directory where the file should be, and a folder that does not
// exist, which the save does not create.
TEST_F(SettingsFile, AFailedSaveRaisesTheErrorAndLosesNothing) {
    // A directory in the file's place cannot be replaced, not even by root.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ini_name)));
    // With a file inside, the directory cannot be removed by a plain rmdir or replaced by a
    // rename, and the file's content shows afterwards that nothing was touched.
    write_file(ini_name + "/keep", "mine");
    for (const std::string& path : {ini_name, dir.file("missing/vellamor.ini")}) {
        try {
            save_settings(path, {}, settings, default_view(), QLocale::c());
            // Reached only when the save returned without throwing, which must not pass unnoticed.
            ADD_FAILURE() << "no error for " << path;
        } catch (const t_settings_write_error& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
    EXPECT_EQ(read_file(ini_name + "/keep"), "mine");
    // QDir::Files leaves out directories, so the one standing at ini_name is not counted; a count
    // of 0 means that no temporary file was left behind.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 0);

    // Loading from there gives the defaults without an error.
    settings.block_colour = 1;
    EXPECT_TRUE(same_view(load(), default_view()));
    EXPECT_EQ(settings.block_colour, cl_yellow);
}

}  // namespace

namespace {

// A stray UTF-8 signature inside the file once reached the start of the file at the next save
// and made the line after it a section header, so the window came back with another size.
TEST_F(SettingsFile, AStraySignatureDoesNotChangeTheFileAtTheNextSave) {
    // The signature has blanks before it, so it does not stand at the very start of the file. What
    // follows is not a usable [Window] header, so the first load has to arrive at a placement by
    // itself.
    write_file(ini_name, std::string("   \xEF\xBB\xBF   [Window]X=-2,5E-6\nSize X=0\nSize Y=NAN\n"));
    load();
    ASSERT_TRUE(window.placement.has_value());
    const std::array<int, 4> first = *window.placement;
    // Saves exactly the placement the first load gave; if the stray bytes changed how the
    // rewritten file reads, the second load would give another one.
    save_settings(ini_name, {first[0], first[1], first[2], first[3], window.state}, settings,
                  default_view(), QLocale::c());
    // Drops the recorded placement, so that the comparison below sees only what the second load
    // sets.
    window = fake_window{};
    load();
    ASSERT_TRUE(window.placement.has_value());
    EXPECT_EQ(*window.placement, first);
    EXPECT_EQ(read_file(ini_name).find("\xEF\xBB\xBF"), std::string::npos);
}

}  // namespace

namespace {

using test_support::exited_with;
using test_support::run_in_child;

// QDir::System adds pipes and links to devices, which QDir::Files alone would leave out. Sorting
// by name lets callers compare with a fixed list.
QStringList names_in(const std::string& dir) {
    return QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::System, QDir::Name);
}

// A NUL byte once ended what was read, and the sections and keys after it were lost at the
// next save.
TEST_F(SettingsFile, KeysAfterANulByteAreReadAndKept) {
    // The length has to be given, because a string built from the bare literal would end at the
    // first NUL. The text is 30 characters long, so 31 takes in the closing NUL of the literal
    // too, and a NUL also stands right before "[Mine]".
    write_file(ini_name, std::string("[Window]\nState=0\nX=10\n\0stray\0\n", 31) +
                             "[Mine]\nMy Key=kept\n[Options]\nExpiry Days=9\nUnknown=also kept\n");
    load();
    EXPECT_EQ(settings.expiry_days, 9);
    ASSERT_TRUE(window.placement.has_value());
    EXPECT_EQ((*window.placement)[0], 10);
    // The NUL bytes themselves are not kept: the saved file holds none, while the section and the
    // key the program does not know are still there.
    save_settings(ini_name, {}, settings, default_view(), QLocale::c());
    const std::string file = read_file(ini_name);
    EXPECT_EQ(file.find('\0'), std::string::npos);
    for (const char* kept : {"[Mine]\nMy Key=kept\n", "Expiry Days=9\n", "Unknown=also kept\n"})
        EXPECT_NE(file.find(kept), std::string::npos) << kept << " in\n" << file;
}

// A settings file that is a symbolic link stays one; the file it points at is written.
TEST_F(SettingsFile, ALinkedFileIsWrittenThroughItsLink) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("store"))));
    const std::string real = dir.file("store/settings.ini");
    write_file(real, "[Mine]\nA=1\n");
    // The target is relative, so it counts from the folder of the link and not from the current
    // directory of the process; the save has to resolve it that way.
    ASSERT_EQ(::symlink("store/settings.ini", ini_name.c_str()), 0);
    save_settings(ini_name, {}, settings, default_view(), QLocale::c());
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link were still in place.
    ASSERT_EQ(::lstat(ini_name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // rfind with position 0 can match only at the very beginning, so this asks whether the file
    // starts with the old content.
    EXPECT_EQ(read_file(real).rfind("[Mine]\nA=1\n", 0), 0u) << read_file(real);
    EXPECT_NE(read_file(real).find("[Top Block]"), std::string::npos);
    EXPECT_EQ(names_in(dir.file("store")), QStringList{"settings.ini"});
}

// In a folder where no new file can be made, a writable settings file is rewritten in place.
TEST_F(SettingsFile, AFolderThatIsNotWritableStillGetsTheSettingsSaved) {
    const std::string locked = dir.file("locked");
    ASSERT_TRUE(test_support::make_locked_folder(dir.path(), locked));
    const std::string locked_ini = locked + "/vellamor.ini";
    write_file(locked_ini, "[Mine]\nA=1\n");
    // Writable for everybody, so that the unprivileged child may write the file even when root
    // owns it; only the folder stands in its way.
    ASSERT_EQ(::chmod(locked_ini.c_str(), 0666), 0);
    ASSERT_TRUE(test_support::lock_folder(locked));
    settings.expiry_days = 21;
    // Root is not held back by folder permissions, so the save has to run as another user, and
    // giving up the privileges in a child leaves the test process as it was. Exit code 10 means
    // that the change of user failed, 0 that the save returned.
    const int status = run_in_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        save_settings(locked_ini, {}, settings, default_view(), QLocale::c());
        return 0;
    });
    // Unlocked before the checks, so that a failing check cannot leave a locked folder behind.
    test_support::unlock_folder(locked);
    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_NE(read_file(locked_ini).find("Expiry Days=21\n"), std::string::npos);
    EXPECT_EQ(read_file(locked_ini).rfind("[Mine]\nA=1\n", 0), 0u);
    EXPECT_EQ(names_in(locked), QStringList{"vellamor.ini"});
}

// A settings file the user may not write (another user's, read-only) in a folder the user may
// write was once replaced at the save. Now the save fails with "Unable to write to" and the
// file keeps its owner, its mode and its bytes. Run as root, the test saves as "nobody"; run as
// another user, the file is that user's own, read-only.
TEST_F(SettingsFile, AFileTheUserMayNotWriteIsNotReplaced) {
    // Everybody may create and rename files in this folder, so nothing but the mode of the file
    // itself can stop the save from replacing it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    write_file(ini_name, "[Mine]\nA=1\n");
    ASSERT_EQ(::chmod(ini_name.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(ini_name.c_str(), &before), 0);
    settings.expiry_days = 21;
    // The child reports by exit code: 10 if the change of user failed, 11 for a wrong message, 12
    // if the save went through, and 0 for the expected error.
    const int status = run_in_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        try {
            save_settings(ini_name, {}, settings, default_view(), QLocale::c());
        } catch (const t_settings_write_error& e) {
            return std::string(e.what()) == "Unable to write to " + ini_name ? 0 : 11;
        }
        return 12;
    });
    EXPECT_TRUE(exited_with(status, 0)) << status;
    struct stat after {};
    ASSERT_EQ(::stat(ini_name.c_str(), &after), 0);
    EXPECT_EQ(read_file(ini_name), "[Mine]\nA=1\n");
    // A new file renamed over the old one would have another inode number, even with the same
    // bytes, owner and mode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(names_in(dir.path()), QStringList{"vellamor.ini"});
}

// A named pipe or a device in the settings file's place is not read (it would block or never
// end): the defaults hold, and the save refuses to replace it.
TEST_F(SettingsFile, SpecialFilesGiveTheDefaultsAndAreNeverReplaced) {
    struct t_case {
        const char* name;
        // Creates the special file at ini_name and returns whether that worked; it runs inside the
        // loop, after the file of the case before has been removed.
        std::function<bool()> make;
    };
    const std::vector<t_case> cases = {
        {"named pipe", [&] { return ::mkfifo(ini_name.c_str(), 0644) == 0; }},
        {"link to /dev/zero", [&] { return ::symlink("/dev/zero", ini_name.c_str()) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(ini_name.c_str());
        ASSERT_TRUE(c.make());
        // Opening a pipe for reading waits until somebody writes to it, so a wrong load would
        // hang; in a child that does not hold up the test process for good.
        const int status = run_in_child([&] {
            // A reader that took in /dev/zero would fail here instead of filling the memory.
            if (!test_support::limit_memory_to_now_plus(std::size_t{1} << 30)) return 10;
            // Changes only the child's copy. The 3 has to turn into the default 7, which shows
            // that the load set the defaults and did not merely return early. Codes 11, 12 and 13
            // stand for a wrong load, a save that succeeded and a wrong message.
            settings.expiry_days = 3;
            if (!same_view(load(), default_view()) || settings.expiry_days != 7) return 11;
            try {
                save_settings(ini_name, {}, settings, default_view(), QLocale::c());
            } catch (const t_settings_write_error& e) {
                return std::string(e.what()) == "Unable to write to " + ini_name ? 0 : 13;
            }
            return 12;
        }, 10);
        EXPECT_TRUE(exited_with(status, 0)) << status;
    }
    // Looks at what the last case left, the link to /dev/zero: it must still be a link and the
    // only entry in the folder.
    struct stat st {};
    ASSERT_EQ(::lstat(ini_name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(names_in(dir.path()), QStringList{"vellamor.ini"});
}

// The temporary file of a save cut short is removed when the settings are next read.
TEST_F(SettingsFile, WhatACutSaveLeftIsRemovedAtTheNextStart) {
    // A complete save comes first, so that the interrupted one has an existing settings file to
    // replace.
    save_settings(ini_name, {}, settings, default_view(), QLocale::c());
    const int status = run_in_child([&] {
        // The settings text is much longer than 200 bytes, so the write crosses the limit and
        // SIGXFSZ ends the child in the middle of the save, before it can tidy up.
        if (!test_support::limit_file_size(200, true)) return 10;
        save_settings(ini_name, {}, settings, default_view(), QLocale::c());
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    // The settings file and the unfinished temporary one. Without this check the test could pass
    // with nothing there to remove.
    ASSERT_EQ(names_in(dir.path()).size(), 2);
    // Begins with the same name but belongs to the user, so the clean-up must not take everything
    // that starts with "vellamor.ini".
    write_file(dir.file("vellamor.ini.backup"), "mine");
    load();
    EXPECT_EQ(names_in(dir.path()), (QStringList{"vellamor.ini", "vellamor.ini.backup"}));
}

}  // namespace
