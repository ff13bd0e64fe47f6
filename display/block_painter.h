#pragma once

#include <string>

#include "model/display_settings.h"
#include "platform/canvas.h"

// What draw_block reads besides its arguments: the settings and the size of the calendar
// panel that holds the paint box.
struct t_paint_env {
    platform::canvas& cv;
    const display_settings& settings;
    int panel_width;
    int panel_height;
};

void draw_block(const t_paint_env& env, const std::string& title, const std::string& mess,
                bool is_current, double x, double y, double width, double height,
                bool has_hidden);
