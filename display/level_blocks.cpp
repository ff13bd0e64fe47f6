/*
 * Shows the calendar's blocks from years down to quarter-hours, each level creating the blocks of
 * the next. A constructor copies the parent's key fields and, where the cell alone decides it,
 * derives the block's own. On display a block is first tested for visibility, so one out of sight
 * ends its whole branch; it is then shown before its children are walked, which puts them on top
 * of it. Days are the exception in their key: they also need the month's week grid, which the
 * month block holds for all its cells.
 */
#include "display/level_blocks.h"

#include <string>

#include "model/week_start.h"

t_qtr_hr_block::t_qtr_hr_block(t_pass_context& pass, int cell, int parent_yr, int parent_mth, int parent_day,
                               int parent_hr, double x, double y, double width, double height,
                               int grid_cols, int grid_rows)
    : t_block(pass, cell, x, y, width, height, grid_cols, grid_rows) {
    yr = parent_yr;
    mth = parent_mth;
    day = parent_day;
    hr = parent_hr;
    // The key holds the minute the quarter starts at, not the cell number: cell 3 gives 45.
    qtr_hr = index * 15;
}

void t_qtr_hr_block::display_next() {
    if (!visible_at(level_qtr_hr)) return;
    // The walk ends here, as a quarter-hour has no children.
    show(level_qtr_hr, qtr_hr_title(hr, qtr_hr));
}

t_hr_block::t_hr_block(t_pass_context& pass, int cell, int parent_yr, int parent_mth, int parent_day, double x,
                       double y, double width, double height, int grid_cols, int grid_rows)
    : t_block(pass, cell, x, y, width, height, grid_cols, grid_rows) {
    yr = parent_yr;
    mth = parent_mth;
    day = parent_day;
    // Hours count from 0 like the cells, so no shift is needed, unlike for months.
    hr = index;
}

void t_hr_block::display_next() {
    if (!visible_at(level_hr)) return;
    show(level_hr, hour_title(hr));
    const t_grid g = level_grid[level_qtr_hr];
    walk_children([&](int cell) {
        return t_qtr_hr_block(context, cell, yr, mth, day, hr, pos_x, pos_y, size_x, size_y, g.cols,
                              g.rows);
    });
}

t_day_block::t_day_block(t_pass_context& pass, int cell, int parent_yr, int parent_mth, double x, double y,
                         double width, double height, int grid_cols, int grid_rows)
    : t_block(pass, cell, x, y, width, height, grid_cols, grid_rows) {
    yr = parent_yr;
    mth = parent_mth;
}

void t_day_block::display_next(unsigned& first_col, unsigned& last_cell) {
    // Tested before the grid is worked out, so a month with no visible cell never needs its grid.
    if (!visible_at(level_day)) return;
    // No month ends in cell 0, so 0 means the grid is not worked out yet.
    if (last_cell == 0) get_mth_grid(yr, mth, first_col, last_cell);
    // Signed copies keep the subtraction below signed, so a cell before the 1st gives zero or a
    // negative number instead of a wrapped one.
    const int first = static_cast<int>(first_col);
    const int last = static_cast<int>(last_cell);
    // With the 1st in cell 2 and 31 days, last is 32: cell 2 gives day 1, cell 32 gives day 31,
    // and cell 1 gives 0. Numbers outside the month are set too, so the check that follows must
    // come before any use of day.
    day = index - first + 1;
    // Cells before the 1st and after the last day are blank: the month's body shows through.
    if (index < first || index > last) return;

    // The columns start on the first day of the week, and the 1st sits in its weekday's
    // column, so the column names the weekday of the cell's date.
    std::string title = short_day_name(column_weekday(index % 7));
    title += ' ';
    title += std::to_string(day);
    show(level_day, std::move(title));
    const t_grid g = level_grid[level_hr];
    walk_children([&](int cell) {
        return t_hr_block(context, cell, yr, mth, day, pos_x, pos_y, size_x, size_y, g.cols,
                          g.rows);
    });
}

t_mth_block::t_mth_block(t_pass_context& pass, int cell, int parent_yr, double x, double y,
                         double width, double height, int grid_cols, int grid_rows)
    : t_block(pass, cell, x, y, width, height, grid_cols, grid_rows) {
    yr = parent_yr;
    // Months count from 1 while cells count from 0: cell 0 is January.
    mth = index + 1;
}

void t_mth_block::display_next() {
    if (!visible_at(level_mth)) return;
    show(level_mth, short_month_name(mth));
    // Each month needs its own fresh zeros. A pair left over from another month would no longer be
    // 0, and the cells would take that month's grid for their own.
    unsigned first_col = 0;
    unsigned last_cell = 0;
    const t_grid g = level_grid[level_day];
    walk_children(
        [&](int cell) {
            return t_day_block(context, cell, yr, mth, pos_x, pos_y, size_x, size_y, g.cols,
                               g.rows);
        },
        first_col, last_cell);
}

t_yr_block::t_yr_block(t_pass_context& pass, int cell, int parent_yr, double x, double y,
                       double width, double height, int grid_cols, int grid_rows)
    : t_block(pass, cell, x, y, width, height, grid_cols, grid_rows) {
    // The year comes finished from the parent, because the cell number alone does not tell which
    // year the picture starts with.
    yr = parent_yr;
}

void t_yr_block::display_next() {
    if (!visible_at(level_yr)) return;
    show(level_yr, std::to_string(yr));
    const t_grid g = level_grid[level_mth];
    walk_children([&](int cell) {
        return t_mth_block(context, cell, yr, pos_x, pos_y, size_x, size_y, g.cols, g.rows);
    });
}
