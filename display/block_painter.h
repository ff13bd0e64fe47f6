#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/display_settings.h"
#include "platform/canvas.h"

// What draw_block reads besides its block: the settings and the size of the calendar panel
// that holds the paint box.
struct t_paint_env {
    platform::t_canvas& cv;
    const t_display_settings& settings;
    int panel_width;
    int panel_height;
};

// The graphics levels of display_settings::graphics_level.
inline constexpr int graphics_minimal = 0;
inline constexpr int graphics_2d = 1;
inline constexpr int graphics_3d = 2;

// The width and height of the corner ellipses of every rounded block shape.
inline constexpr int block_corner = 18;

// The largest title size in points. Titles grow with their blocks; beyond this size a title's
// block is more than 380 000 pixels high, and its glyphs would be far larger than any screen.
// Fonts whose metrics fail before this size are held lower (see block_metrics).
inline constexpr int max_title_size = 20000;

// The children a block's body is painted under: the grid of the block's children and the
// cells among them (bit row * cols + col) that the pass paints, each hiding the body below
// its cell. No cells: the body is filled everywhere.
struct t_children_shown {
    int cols = 0;
    int rows = 0;
    std::uint64_t cells = 0;
};

// One block as the display pass hands it to the painter.
struct t_block_paint {
    std::string title;
    // The text of the message attached to exactly this block, empty if none. It points into
    // the message list, which stays as it is while a pass paints.
    std::string_view mess;
    // How many more messages the block shows beside mess (events from outside that share it):
    // the message line then begins with "+N". A block with one message has none.
    std::size_t more = 0;
    bool is_current = false;  // the title in red and italic
    bool has_hidden = false;  // a message lies in a block below: the title underlined
    double x = 0, y = 0, width = 0, height = 0;
    t_children_shown children;
};

// The integer geometry of one block, derived afresh for every block drawn. Positions are
// 64-bit: at extreme views the rounded edges and their sums lie beyond the range of int.
struct t_block_metrics {
    std::int64_t x, y, w, h;     // the arguments rounded, halves to even
    int natural_title_size;      // 5.2 % of the height, in points, at most max_title_size
    int title_size;              // the natural size, or the messages size when that is larger
    bool raised;                 // the title was raised to the messages size
    int drawn_title_size;        // the size the title is drawn and measured at: title_size,
                                 // held where the fonts' metrics still hold
    std::int64_t title_height;   // height of "X" at the title size
    int title_width;             // width of the title at the drawn size
    std::int64_t title_x, title_y;  // where the title's top-left corner goes
    std::int64_t shadow;         // offset of the title shadow
    int mess_height;             // height of the message line
    std::int64_t mess_left, mess_top, mess_right, mess_bottom;  // the message rectangle
};

// Rounds to the nearest integer, halves to even, in 64 bits; values beyond +-2^62 (and
// anything not a number, as 0) are held at the limits, far off any panel.
std::int64_t round_wide(double v);

// The measuring font is "Times New Roman" in whatever style the canvas was left with; this
// sets the canvas font to it at the title size and then at the messages size.
//
// A title larger than its fonts can be measured at (Qt's metrics fail at some 18 000 pixels)
// is drawn and measured at the largest size they hold; its height, and with it the title band
// and the message line below it, grows on in proportion to the title size.
t_block_metrics block_metrics(platform::t_canvas& cv, const t_display_settings& settings,
                              const std::string& title, double x, double y, double width,
                              double height);

// True when the block reaches past all four edges of the panel: it then covers the whole
// view and is not drawn at all.
bool block_covers_view(double x, double y, double width, double height, int panel_width,
                       int panel_height);

// The style the title of a block is drawn in; draw_block leaves the canvas with it.
t_font_style title_style(const t_block_paint& block);

// Draws one block: its frame or body, the title band, the message line and the title.
void draw_block(const t_paint_env& env, const t_block_paint& block);

// The same with the metrics already worked out by block_metrics on a canvas left in the same
// state as env's (a pass painted later, or in parts of the area at once).
void draw_block(const t_paint_env& env, const t_block_paint& block, const t_block_metrics& m);
// The same leaving out each part of the block (its body, its title band, its message line, its
// title) that changes no pixel of rows [rows_top, rows_bottom): the pixels of those rows come
// out as the whole block gives them, at the cost of only what reaches them.
void draw_block(const t_paint_env& env, const t_block_paint& block, const t_block_metrics& m,
                std::int64_t rows_top, std::int64_t rows_bottom);

// The rows [top, bottom) outside which drawing the block changes no pixel: its shadow, a
// message line below its bottom edge and its title with room for the glyphs' reach.
void block_rows(const t_block_metrics& m, std::int64_t& top, std::int64_t& bottom);
