/*
 * Decides which blocks of the zoomed calendar are visible and turns each visible one into a paint
 * record. A block's constructor places it inside its parent's rectangle; show then gathers its
 * message, events and child cells and hands the record to paint_block, which draws it at once or
 * adds it to the pass's list. Blocks and the child cells of their parents go through the same
 * geometry and visibility tests, so a parent knows in advance which children will hide its body.
 */
#include "display/block.h"

#include "display/block_painter.h"
#include "model/block_mover.h"

double level_threshold(t_level level, int messages_font_size) {
    // A font size of 9 leaves the table's size unchanged; 18 doubles it.
    return level_size[level] * messages_font_size / 9;
}

namespace {

double pass_threshold(const t_pass_context& context, t_level level) {
    return level_threshold(level, context.paint.settings.messages_font_size) * context.level_scale;
}

}  // namespace

bool rect_visible(double pos_x, double pos_y, double size_x, double size_y, int panel_width,
                  int panel_height, double top_size_x, double top_size_y, double threshold) {
    // Written so that a position that is not a number counts as off the panel.
    if (!(pos_x <= panel_width && pos_y <= panel_height)) return false;
    // A block that ends exactly at 0 still counts as visible, and the negated form also rejects a
    // size that is not a number.
    if (!(pos_x + size_x >= 0 && pos_y + size_y >= 0)) return false;
    return top_size_x >= threshold || top_size_y >= threshold;
}

t_children_shown children_shown(const t_pass_context& context, t_level child_level, double x,
                                double y, double width, double height, int yr, int mth) {
    t_children_shown shown;
    // show asks for the level below its own, so a quarter-hour block arrives here with a level
    // past the last one; returning early keeps it from indexing level_grid out of range.
    if (child_level < level_yr || child_level > level_qtr_hr) return shown;
    const int g = context.paint.settings.graphics_level;
    if (g != graphics_2d && g != graphics_3d) return shown;
    const double threshold = pass_threshold(context, child_level);
    if (!(context.top_size_x >= threshold || context.top_size_y >= threshold)) return shown;
    shown.cols = level_grid[child_level].cols;
    shown.rows = level_grid[child_level].rows;
    int first = 0, last = shown.cols * shown.rows - 1;
    // Both ends are inclusive: with first_col 2 and last_cell 32, cells 2 to 32 are tested, which
    // makes 31 days.
    if (child_level == level_day) {
        unsigned first_col = 0, last_cell = 0;
        get_mth_grid(yr, mth, first_col, last_cell);
        first = static_cast<int>(first_col);
        last = static_cast<int>(last_cell);
    }
    const int pw = context.paint.panel_width, ph = context.paint.panel_height;
    for (int i = first; i <= last; ++i) {
        const t_cell_geometry c = cell_geometry(x, y, width, height, shown.cols, shown.rows, i);
        // A cell that covers the view is left out because paint_block draws nothing for it, so the
        // parent's body must still be filled there. Cell i sets bit i (cell 3 adds 8), which
        // limits a grid to 64 cells.
        if (rect_visible(c.pos_x, c.pos_y, c.size_x, c.size_y, pw, ph, context.top_size_x,
                         context.top_size_y, threshold) &&
            !block_covers_view(c.pos_x, c.pos_y, c.size_x, c.size_y, pw, ph))
            shown.cells |= std::uint64_t{1} << i;
    }
    return shown;
}

t_block::t_block(t_pass_context& pass, int cell, double x, double y, double width,
                 double height, int grid_cols, int grid_rows)
    : t_top_level_block(pass, cell, grid_cols, grid_rows) {
    // cols, rows and index come from the base class, which is already constructed here. The date
    // fields stay -1 until a level's own code sets them.
    const t_cell_geometry g = cell_geometry(x, y, width, height, cols, rows, index);
    title_h = g.title_h;
    gap_x = g.gap_x;
    gap_y = g.gap_y;
    size_x = g.size_x;
    size_y = g.size_y;
    pos_x = g.pos_x;
    pos_y = g.pos_y;
}

bool t_block::block_visible(double threshold) const {
    return rect_visible(pos_x, pos_y, size_x, size_y, context.paint.panel_width,
                        context.paint.panel_height, context.top_size_x, context.top_size_y,
                        threshold);
}

bool t_block::visible_at(t_level level) const {
    return block_visible(pass_threshold(context, level));
}

void paint_block(t_pass_context& context, t_block_paint block) {
    const t_paint_env& env = context.paint;
    if (block_covers_view(block.x, block.y, block.width, block.height, env.panel_width,
                          env.panel_height))
        return;
    if (context.list == nullptr) {
        draw_block(env, block);
        return;
    }
    // The measuring and the font style both read the block, so they must come before it is moved
    // into the list.
    const t_block_metrics m =
        block_metrics(env.cv, env.settings, block.title, block.x, block.y, block.width, block.height);
    // The next block is measured in the style this one's title leaves.
    env.cv.set_font_style(title_style(block));
    context.list->add(std::move(block), m);
}

void t_block::show(t_level level, std::string title) {
    bool found_below = false;
    mess = context.messages.find_mess(yr, mth, day, hr, qtr_hr, found_below);

    const t_block_key& now = context.pass_now_key;
    const int own[5] = {yr, mth, day, hr, qtr_hr};
    const int cur[5] = {now.yr, now.mth, now.day, now.hr, now.qtr_hr};
    bool is_current = true;
    // Only the fields down to this level are compared, so a day block is current at whatever hour
    // it is now. The level values index both arrays and must run from 0 to 4, year first.
    for (int l = 0; l <= level && is_current; ++l) is_current = own[l] == cur[l];

    t_block_paint block;
    block.title = std::move(title);
    if (!mess.empty()) block.more = context.messages.more_shown({yr, mth, day, hr, qtr_hr});
    // A block shows its messages first and then the occurrences of events on it; a block
    // without a message shows the occurrence that starts first.
    if (context.events) {
        // Fields below this level are passed as -1, so the key names the block itself and not
        // something inside it.
        const t_block_events events = context.events->at(
            {yr, level >= level_mth ? mth : -1, level >= level_day ? day : -1,
             level >= level_hr ? hr : -1, level >= level_qtr_hr ? qtr_hr : -1});
        found_below = found_below || events.below;
        if (events.shown > 0) {
            // With three events shown, a block without a message takes the first one's text and
            // counts 2 more; a block with a message adds all 3 to its count.
            if (mess.empty()) {
                mess = events.first_text;
                block.more = events.shown - 1;
            } else {
                block.more += events.shown;
            }
        }
    }
    block.mess = mess;
    block.is_current = is_current;
    // Nothing lies below a quarter-hour, so its title is never underlined.
    block.has_hidden = level != level_qtr_hr && found_below;
    block.x = pos_x;
    block.y = pos_y;
    block.width = size_x;
    block.height = size_y;
    block.children = children_shown(context, static_cast<t_level>(level + 1), pos_x, pos_y, size_x,
                                    size_y, yr, mth);
    paint_block(context, std::move(block));
}
