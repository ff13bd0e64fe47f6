#pragma once

#include "display/block.h"
#include "display/block_geometry.h"

// Each level block is created by its parent for one cell of the parent's grid, with the key
// fields it copies from the parent, the parent's rectangle and the grid's size.

class t_qtr_hr_block : public t_block {
public:
    t_qtr_hr_block(t_pass_context& context, int index, int yr, int mth, int day, int hr, double x,
                   double y, double width, double height, int cols, int rows);
    void display_next();
};

class t_hr_block : public t_block {
public:
    t_hr_block(t_pass_context& context, int index, int yr, int mth, int day, double x, double y,
               double width, double height, int cols, int rows);
    void display_next();
};

// A cell of a month's week grid; its day number is known only once the month's grid is.
class t_day_block : public t_block {
public:
    t_day_block(t_pass_context& context, int index, int yr, int mth, double x, double y,
                double width, double height, int cols, int rows);
    // first_col and last_cell are the month's grid, shared by all its cells: both 0 until the
    // first visible cell works them out.
    void display_next(unsigned& first_col, unsigned& last_cell);
};

class t_mth_block : public t_block {
public:
    t_mth_block(t_pass_context& context, int index, int yr, double x, double y, double width,
                double height, int cols, int rows);
    void display_next();
};

class t_yr_block : public t_block {
public:
    t_yr_block(t_pass_context& context, int index, int yr, double x, double y, double width,
               double height, int cols, int rows);
    void display_next();
};
