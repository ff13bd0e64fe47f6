/*
 * Runs a display pass from the root of the block tree and ends it by looking for the block at the
 * centre. The constructor that takes a rectangle writes the size and the clock reading into the
 * shared context, so it has to run before the drawing, which takes both from there. The root is
 * painted first, then the years are walked, and the same geometry finally goes to the centre
 * search.
 */
#include "display/top_level_block.h"

#include "display/block.h"
#include "display/level_blocks.h"

t_top_level_block::t_top_level_block(t_pass_context& pass, double left, double top,
                                     double width, double height)
    : context(pass), pos_x(left), pos_y(top) {
    // Fixed once per pass: how deep the tree is drawn and which titles are current.
    context.top_size_x = width;
    context.top_size_y = height;
    // One reading serves the whole pass. Reading the clock again for the centre search could give
    // another first year at the turn of the year.
    context.pass_now_key = now_key();
}

t_top_level_block::t_top_level_block(t_pass_context& pass, int cell, int grid_cols, int grid_rows)
    : context(pass), cols(grid_cols), rows(grid_rows), index(cell) {}


t_pass_result t_top_level_block::display() {
    draw();
    t_centre_view view;
    view.pos_x = pos_x;
    view.pos_y = pos_y;
    view.size_x = context.top_size_x;
    view.size_y = context.top_size_y;
    view.box_width = context.box_width;
    view.box_height = context.box_height;
    view.panel_width = context.paint.panel_width;
    view.panel_height = context.paint.panel_height;
    view.messages_font_size = context.paint.settings.messages_font_size;
    view.level_scale = context.level_scale;
    // Must be the same first year the drawing used, or the search would judge a different layout
    // from the one shown.
    view.first_year = context.pass_now_key.yr;
    return find_centre(view, context.messages, context.events);
}

void t_top_level_block::draw() {
    t_block_paint self;
    self.title = years_title();
    self.x = pos_x;
    self.y = pos_y;
    self.width = context.top_size_x;
    self.height = context.top_size_y;
    self.children = children_shown(context, level_yr, pos_x, pos_y, context.top_size_x,
                                   context.top_size_y, context.pass_now_key.yr, -1);
    // Painted before the years are walked, so that they lie on top. The description is moved away
    // here and must not be used afterwards.
    paint_block(context, std::move(self));

    // The years are the current one and the three after it, by the clock reading of this pass.
    const int current_year = context.pass_now_key.yr;
    const t_grid g = level_grid[level_yr];
    walk_children([&](int cell) {
        // The cell is the offset from the current year: if that is 2024, cell 3 shows 2027.
        return t_yr_block(context, cell, current_year + cell, pos_x, pos_y, context.top_size_x,
                          context.top_size_y, g.cols, g.rows);
    });
}
