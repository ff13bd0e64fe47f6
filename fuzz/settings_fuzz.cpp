// Feeds arbitrary bytes to load_settings as the settings file, saves what was read, and loads
// that again. scripts/fuzz builds and runs it.
//
// A finding is a crash, a sanitizer report or an abort from check() below.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "app/settings/settings_file.h"
#include "model/block_mover.h"

#include "fuzz_support.h"

// Each input goes through one load, save and load on a single file path, with a fake window
// standing in for the real one. The window's callbacks record what load_settings reports, and the
// same range checks run on the results of both loads. The second load's settings, window state and
// placement are then compared with the first's.
const char* const fuzz_target_name = "settings_fuzz";

namespace {

struct fake_window {
    int state = -1;
    bool placed = false;
    t_window_placement placement;

    // The callbacks capture this, so the window must outlive the host and stay where it is;
    // callers declare the window first.
    t_settings_host host() {
        t_settings_host h;
        h.set_window_state = [this](int s) { state = s; };
        h.set_placement = [this](int x, int y, int w, int hh) {
            placed = true;
            placement = {x, y, w, hh, 0};
        };
        // Fixed sizes keep what is loaded independent of the machine's screen and give both loads
        // the same surroundings.
        h.screen_size = [] { return std::pair<int, int>{1366, 767}; };
        h.calendar_area_size = [] { return std::pair<int, int>{631, 341}; };
        return h;
    }
};

// Each centre coordinate must lie within 2147483647 of zero in either direction, so -2147483648
// already fails.
bool view_is_sound(const t_stored_view& v) {
    return view_is_usable(v.pos_x, v.pos_y, v.size_x, v.size_y) && std::isfinite(v.centre_x) &&
           std::isfinite(v.centre_y) &&
           std::fabs(v.centre_x) <= std::numeric_limits<std::int32_t>::max() &&
           std::fabs(v.centre_y) <= std::numeric_limits<std::int32_t>::max();
}

void check_settings(const t_display_settings& s, const fake_window& w) {
    check(s.messages_font_size >= min_stored_font_size &&
              s.messages_font_size <= max_stored_font_size,
          "font size out of range");
    check((s.messages_font_style & ~(fs_bold | fs_italic | fs_underline)) == 0,
          "style bits beyond bold, italic and underline");
    check(s.expiry_days >= 0, "negative expiry");
    check(s.titles_font_name.size() <= platform::ini_max_text && s.messages_font_name.size() <= platform::ini_max_text &&
              s.background_bitmap_file.size() <= platform::ini_max_text,
          "text longer than the limit");
    check(w.state == window_state_normal || w.state == window_state_minimised ||
              w.state == window_state_maximised,
          "unknown window state");
    // A placement must be reported exactly when the state is normal; minimised or maximised with a
    // placement fails, and so does normal without one.
    check(w.placed == (w.state == window_state_normal), "placement read in the wrong state");
}

bool same_settings(const t_display_settings& a, const t_display_settings& b) { return a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder is made once per process and reused; "wb" below truncates the file, so nothing of
    // the previous input remains.
    static QTemporaryDir dir;
    static const std::string program_dir = dir.path().toStdString() + "/";
    static const std::string ini_name = program_dir + "vellamor.ini";

    std::FILE* f = std::fopen(ini_name.c_str(), "wb");
    check(f != nullptr, "cannot write the input file");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The lowest bit of the first byte picks the locale, and the byte stays part of the file: '['
    // (0x5B) is odd and gives German, a line feed (0x0A) gives C, as does empty input.
    const QLocale locale = size > 0 && (data[0] & 1) ? QLocale(QLocale::German) : QLocale::c();

    fake_window first;
    t_display_settings settings;
    t_settings_host host = first.host();
    const t_stored_view view = load_settings(ini_name, program_dir, host, settings, locale);
    check(view_is_sound(view), "unusable view");
    check_settings(settings, first);

    // What was read is saved and must read back the same.
    t_window_placement placement = first.placement;
    // The placement callback is given no state, so the one recorded separately is filled in before
    // saving.
    placement.state = first.state;
    save_settings(ini_name, placement, settings, view, locale);

    // A fresh window and fresh settings, so that a value the second load fails to deliver cannot
    // be hidden by the first load's.
    fake_window second;
    t_display_settings again;
    t_settings_host host2 = second.host();
    const t_stored_view view2 = load_settings(ini_name, program_dir, host2, again, locale);
    check(view_is_sound(view2), "unusable view after a save");
    check_settings(again, second);
    check(same_settings(settings, again), "settings changed by a save and a load");
    check(second.state == first.state, "window state changed by a save and a load");
    // Testing the first window is enough: the states are equal by now, and check_settings ties
    // placed to the state in both.
    if (first.placed) {
        check(second.placement.x == first.placement.x && second.placement.y == first.placement.y &&
                  second.placement.width == first.placement.width &&
                  second.placement.height == first.placement.height,
              "placement changed by a save and a load");
    }
    return 0;
}
