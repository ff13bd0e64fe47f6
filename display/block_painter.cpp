#include "display/block_painter.h"

#include "model/block_mover.h"

namespace {

const char* const measuring_font = "Times New Roman";
const char* const height_sample = "X";

}  // namespace

t_block_metrics block_metrics(platform::canvas& cv, int messages_font_size,
                              const std::string& title, double x, double y, double width,
                              double height) {
    t_block_metrics m{};
    m.x = round_half_even(x);
    m.y = round_half_even(y);
    m.w = round_half_even(width);
    m.h = round_half_even(height);
    // The title band is a fifth of the block and the title 26 % of the band.
    m.natural_title_size = round_half_even(m.h * 20 * 0.01 * 26 * 0.01);
    m.raised = messages_font_size > m.natural_title_size;
    m.title_size = m.raised ? messages_font_size : m.natural_title_size;

    // The style stays as the previous drawing left it, so a bold title measures bold.
    cv.set_font_name(measuring_font);
    cv.set_font_size(m.title_size);
    m.title_height = cv.text_height(height_sample);
    m.title_width = cv.text_width(title);
    m.title_x = round_half_even(m.x + m.w * 0.5 - m.title_width * 0.5);
    m.title_y = m.y + 2;
    m.shadow = round_half_even(m.title_height * 6 * 0.01);

    cv.set_font_size(messages_font_size);
    m.mess_height = cv.text_height(height_sample) + 2;
    m.mess_left = m.x + 1;
    m.mess_top = m.y + m.title_height + m.shadow + 4;
    m.mess_right = m.x + m.w - 1;
    m.mess_bottom = m.mess_top + m.mess_height;
    return m;
}

bool block_covers_view(double x, double y, double width, double height, int panel_width,
                       int panel_height) {
    return x < 0 && y < 0 && x + width > panel_width && y + height > panel_height;
}

void draw_block(const t_paint_env& env, const std::string& title, const std::string& mess,
                bool is_current, double x, double y, double width, double height,
                bool has_hidden) {
    if (block_covers_view(x, y, width, height, env.panel_width, env.panel_height)) return;

    platform::canvas& cv = env.cv;
    const display_settings& s = env.settings;
    const int level = s.graphics_level;
    const int ms = s.messages_font_size;
    const t_block_metrics m = block_metrics(cv, ms, title, x, y, width, height);
    const int X = m.x, Y = m.y, W = m.w, H = m.h;
    const int MT = m.mess_top, MB = m.mess_bottom;

    cv.set_pen_colour(cl_gray);
    switch (level) {
    case graphics_minimal:
        cv.set_pen_width(1);
        cv.polyline({{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}, {X, Y}});
        break;
    case graphics_2d:
        cv.set_pen_width(1);
        cv.set_brush_colour(s.block_colour);
        cv.set_brush_solid(true);
        cv.round_rect(X, Y, X + W, Y + H, block_corner, block_corner);
        break;
    case graphics_3d:
        // Two outlines offset to the lower right make the drop shadow under the body.
        cv.set_pen_width(2);
        cv.set_brush_solid(false);
        cv.round_rect(X + 2, Y + 2, X + W + 2, Y + H + 2, block_corner, block_corner);
        cv.round_rect(X + 1, Y + 1, X + W + 1, Y + H + 1, block_corner, block_corner);
        cv.set_pen_width(1);
        cv.set_brush_colour(s.block_colour);
        cv.set_brush_solid(true);
        cv.round_rect(X, Y, X + W, Y + H, block_corner, block_corner);
        break;
    default:
        break;
    }

    if (level != graphics_minimal) {
        cv.set_brush_colour(cl_silver);
        cv.set_brush_solid(true);
        cv.round_rect(X, Y, X + W, MB, block_corner, block_corner);
    }

    cv.set_font_name(s.messages_font_name);
    cv.set_font_size(ms);
    cv.set_font_colour(s.messages_font_colour);
    cv.set_font_style(s.messages_font_style);
    cv.set_brush_colour(cl_silver);
    cv.set_brush_solid(level != graphics_minimal);
    cv.text_rect(m.mess_left, MT, m.mess_right, MB, X + 5, MT + 1, mess);

    if (level == graphics_3d && !mess.empty()) {
        cv.set_pen_colour(cl_gray);
        cv.set_brush_colour(cl_gray);
        cv.polygon({{X + 1, MB - 1},
                    {X + 1, MT},
                    {X + W - 2, MT},
                    {X + W - 4, MT + 2},
                    {X + 3, MT + 2},
                    {X + 3, MB - 1}});
        cv.set_pen_colour(cl_white);
        cv.set_brush_colour(cl_white);
        cv.polygon({{X + W - 2, MT + 1}, {X + W - 2, MB - 1}, {X + W - 4, MB - 1},
                    {X + W - 4, MT + 3}});
    }

    t_font_style title_style = fs_bold;
    if (is_current) title_style |= fs_italic;
    if (has_hidden) title_style |= fs_underline;
    cv.set_font_name(s.titles_font_name);
    cv.set_font_size(m.title_size);
    cv.set_font_style(title_style);

    // Only a title at its natural size casts a shadow; a raised one is drawn plain.
    if (level == graphics_3d) {
        cv.set_font_colour(cl_gray);
        cv.set_brush_colour(cl_silver);
        if (!m.raised) cv.text_out(m.title_x + m.shadow, m.title_y + m.shadow, title);
    }

    cv.set_font_colour(is_current ? cl_red : s.titles_font_colour);
    cv.set_brush_solid(false);
    cv.text_out(m.title_x, m.title_y, title);
}
