#pragma once

#include <optional>

#include "model/block_key.h"

// Where one cell of a parent's grid lies, in paint-box pixels, never rounded.
struct t_cell_geometry {
    double title_h;  // the parent's title band
    double gap_x;
    double gap_y;
    double size_x;
    double size_y;
    double pos_x;
    double pos_y;
};

// Cell `index` (row by row from 0) of a cols x rows grid inside the parent rectangle
// (x, y, w, h): the parent's top 20 % is its title band, then two gaps above the first row,
// one gap between rows and below the last; one gap at each side and between columns.
t_cell_geometry cell_geometry(double x, double y, double w, double h, int cols, int rows,
                              int index);

// The grid that the blocks of a level fill inside their parent, indexed by t_level: four
// years in the top-level block, twelve months in a year, a month's week grid, 24 hours in a
// day, four quarter-hours in an hour.
struct t_grid {
    int cols;
    int rows;
};
inline constexpr t_grid level_grid[5] = {{2, 2}, {4, 3}, {7, 6}, {6, 4}, {2, 2}};

// The day grid of a month (1..12): the column of the 1st, counted from the weekday the weeks
// start with (week_start: 0 = Sunday .. 6 = Saturday when they start on Sunday), and the cell
// number of the last day. A month uses at most cells 0 to 36 of its 7 x 6 grid.
void get_mth_grid(int year, int month, unsigned& first_col, unsigned& last_cell);

struct t_block_rect {
    double x;
    double y;
    double w;
    double h;
};

// The rectangle of the key's block when the top-level block lies at `top` and its years
// start with first_year, computed grid by grid exactly as the display pass does. Empty when
// the key names no block of the picture: a year outside the four shown, a date or time that
// does not exist, a quarter-hour that does not start at 0, 15, 30 or 45, or a field set
// below one that is not.
std::optional<t_block_rect> block_rect(const t_block_key& key, const t_block_rect& top,
                                       int first_year);
// The same with the years the picture shows now, which start with the local clock's year.
std::optional<t_block_rect> block_rect(const t_block_key& key, const t_block_rect& top);
// The rectangles of the key's block and of each block that holds it, rects[level] for the year
// down to the key's own level, placed as block_rect places each; gives the number of levels
// filled, 0 where block_rect is empty.
int block_rects(const t_block_key& key, const t_block_rect& top, int first_year,
                t_block_rect (&rects)[5]);

// The finest block of the picture that holds the point (x, y), looking no deeper than the level
// `deepest`, when the top-level block lies at `top` and its years start with first_year. A cell
// holds the points from its left and top edges up to, not including, its right and bottom ones,
// as block_rect places it. no_block_key where no year holds the point: the top-level block's
// title band, its margins and everything outside it.
t_block_key block_at(double x, double y, const t_block_rect& top, int first_year,
                     t_level deepest);
