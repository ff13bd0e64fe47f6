#include "display/block_geometry.h"

#include "model/week_start.h"

t_cell_geometry cell_geometry(double x, double y, double w, double h, int cols, int rows,
                              int index) {
    t_cell_geometry g;
    g.title_h = h * 20 * 0.01;
    g.gap_x = w * 0.016;
    g.gap_y = h * 0.016;
    g.size_x = (w - g.gap_x * (cols + 1)) / cols;
    g.size_y = (h - g.title_h - g.gap_y * (rows + 2)) / rows;
    const int column = index % cols;
    const int row = index / cols;
    g.pos_x = x + g.gap_x + column * (g.size_x + g.gap_x);
    g.pos_y = y + 2 * g.gap_y + g.title_h + row * (g.size_y + g.gap_y);
    return g;
}

void get_mth_grid(int year, int month, unsigned& first_col, unsigned& last_cell) {
    first_col = static_cast<unsigned>(weekday_column(day_of_week(encode_date(year, month, 1))));
    last_cell = first_col + static_cast<unsigned>(days_in_month(year, month)) - 1;
}

namespace {

// The cell of the key's block of `level` in its parent's grid, or -1 when there is none.
int cell_of(const t_block_key& k, t_level level, int first_year) {
    switch (level) {
        case level_yr:
            return k.yr >= first_year && k.yr - first_year < 4 ? k.yr - first_year : -1;
        case level_mth: return k.mth >= 1 && k.mth <= 12 ? k.mth - 1 : -1;
        case level_day: {
            if (k.day < 1 || k.day > days_in_month(k.yr, k.mth)) return -1;
            unsigned first_col = 0, last_cell = 0;
            get_mth_grid(k.yr, k.mth, first_col, last_cell);
            return static_cast<int>(first_col) + k.day - 1;
        }
        case level_hr: return k.hr >= 0 && k.hr <= 23 ? k.hr : -1;
        case level_qtr_hr:
            return k.qtr_hr >= 0 && k.qtr_hr <= 45 && k.qtr_hr % 15 == 0 ? k.qtr_hr / 15 : -1;
        default: return -1;
    }
}

}  // namespace

int block_rects(const t_block_key& key, const t_block_rect& top, int first_year,
                t_block_rect (&rects)[5]) {
    const t_level deepest = key_level(key);
    if (deepest < level_yr) return 0;
    const std::int32_t fields[5] = {key.yr, key.mth, key.day, key.hr, key.qtr_hr};
    t_block_rect r = top;
    for (t_level level = level_yr; level <= deepest; ++level) {
        // Each level's cell is checked before the next level looks at its fields, so a day is
        // only counted in a month that exists.
        if (fields[level] == -1) return 0;
        const int cell = cell_of(key, level, first_year);
        if (cell < 0) return 0;
        const t_grid grid = level_grid[level];
        const t_cell_geometry g = cell_geometry(r.x, r.y, r.w, r.h, grid.cols, grid.rows, cell);
        r = {g.pos_x, g.pos_y, g.size_x, g.size_y};
        rects[level] = r;
    }
    return deepest + 1;
}

std::optional<t_block_rect> block_rect(const t_block_key& key, const t_block_rect& top,
                                       int first_year) {
    t_block_rect rects[5];
    const int levels = block_rects(key, top, first_year, rects);
    if (levels == 0) return std::nullopt;
    return rects[levels - 1];
}

std::optional<t_block_rect> block_rect(const t_block_key& key, const t_block_rect& top) {
    return block_rect(key, top, now_key().yr);
}

namespace {

// The cell of a cols x rows grid inside r that holds (x, y), or -1 when the point lies in the
// title band, a gap or outside. Each cell's rectangle is the one cell_geometry gives it, so that
// the edges fall exactly where the pass draws them.
int cell_at(double x, double y, const t_block_rect& r, const t_grid& grid) {
    for (int cell = 0; cell < grid.cols * grid.rows; ++cell) {
        const t_cell_geometry c = cell_geometry(r.x, r.y, r.w, r.h, grid.cols, grid.rows, cell);
        if (x >= c.pos_x && x < c.pos_x + c.size_x && y >= c.pos_y && y < c.pos_y + c.size_y)
            return cell;
    }
    return -1;
}

}  // namespace

t_block_key block_at(double x, double y, const t_block_rect& top, int first_year,
                     t_level deepest) {
    t_block_key key = no_block_key;
    std::int32_t* fields[5] = {&key.yr, &key.mth, &key.day, &key.hr, &key.qtr_hr};
    t_block_rect r = top;
    for (t_level level = level_yr; level <= deepest && level <= level_qtr_hr; ++level) {
        const t_grid grid = level_grid[level];
        const int cell = cell_at(x, y, r, grid);
        if (cell < 0) break;
        int value = cell;
        switch (level) {
            case level_yr: value = first_year + cell; break;
            case level_mth: value = cell + 1; break;
            case level_day: {
                unsigned first_col = 0, last_cell = 0;
                get_mth_grid(key.yr, key.mth, first_col, last_cell);
                // The blank cells of a month's week grid are no blocks.
                if (cell < static_cast<int>(first_col) || cell > static_cast<int>(last_cell))
                    return key;
                value = cell - static_cast<int>(first_col) + 1;
                break;
            }
            case level_hr: value = cell; break;
            default: value = cell * 15; break;
        }
        const t_cell_geometry g = cell_geometry(r.x, r.y, r.w, r.h, grid.cols, grid.rows, cell);
        *fields[level] = value;
        r = {g.pos_x, g.pos_y, g.size_x, g.size_y};
    }
    return key;
}
