#pragma once

#include <array>
#include <memory>

#include "model/display_settings.h"

namespace platform {
class t_canvas;
}

inline constexpr int hint_count = 10;

// The ten lines of advice, shown one after another as time passes.
extern const std::array<const char*, hint_count> hint_texts;

// The hint being shown, 0 to 9. It starts at 0 and survives switching hints off and on.
extern int hint_index;

// The minute of the hour (0 to 59) when the hinter was made or the hint last advanced.
extern int hint_minute;

// Draws the hint line at the bottom of the calendar area. It has no state of its own: the
// rotation lives in hint_index and hint_minute so that it outlives any one hinter.
class t_hinter {
public:
    // Restarts the wait for the next hint from the current minute; hint_index is kept.
    t_hinter();

    // Draws the current hint centred on the bottom edge of an area_width x area_height area
    // and advances the rotation when at least two minute numbers have passed. The text drawn
    // is always the one current on entry.
    void display_next(platform::t_canvas& canvas, int area_width, int area_height,
                      const t_display_settings& settings);
};

// Inverts hints_on; makes a hinter when hints come on and releases it when they go off.
bool hints_command(t_display_settings& settings, std::unique_ptr<t_hinter>& hinter);
