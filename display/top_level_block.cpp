#include "display/top_level_block.h"

#include "display/block.h"
#include "display/level_blocks.h"

t_top_level_block::t_top_level_block(t_pass_context& pass, double left, double top,
                                     double width, double height)
    : ctx(pass), pos_x(left), pos_y(top) {
    // Fixed once per pass: how deep the tree is drawn and which titles are current.
    ctx.top_size_x = width;
    ctx.top_size_y = height;
    ctx.pass_now_key = now_key();
}

t_top_level_block::t_top_level_block(t_pass_context& pass, int cell, int grid_cols, int grid_rows)
    : ctx(pass), cols(grid_cols), rows(grid_rows), index(cell) {}

namespace {

// The tracker lives only while the pass runs; the context must not point at it afterwards,
// whichever way the pass ends.
class t_tracker_scope {
public:
    t_tracker_scope(t_pass_context& ctx, t_vis_block_processor& tracker) : ctx_(ctx) {
        ctx_.tracker = &tracker;
    }
    ~t_tracker_scope() { ctx_.tracker = nullptr; }
    t_tracker_scope(const t_tracker_scope&) = delete;
    t_tracker_scope& operator=(const t_tracker_scope&) = delete;

private:
    t_pass_context& ctx_;
};

}  // namespace

t_pass_result t_top_level_block::display() {
    t_pass_result result;
    t_vis_block_processor tracker(ctx.box_width * 0.5, ctx.box_height * 0.5, result.centre_key);
    t_tracker_scope scope(ctx, tracker);

    // The outermost block is painted but not tracked.
    t_block_paint self;
    self.title = years_title();
    self.x = pos_x;
    self.y = pos_y;
    self.width = ctx.top_size_x;
    self.height = ctx.top_size_y;
    self.children = children_shown(ctx, level_yr, pos_x, pos_y, ctx.top_size_x, ctx.top_size_y,
                                   ctx.pass_now_key.yr, -1);
    paint_block(ctx, std::move(self));

    // The years are the current one and the three after it, by the clock reading of this pass.
    const int current_year = ctx.pass_now_key.yr;
    const t_grid g = level_grid[level_yr];
    walk_children([&](int cell) {
        return t_yr_block(ctx, cell, current_year + cell, pos_x, pos_y, ctx.top_size_x,
                          ctx.top_size_y, g.cols, g.rows);
    });

    result.panel = tracker.disp_centre_blk_data();
    result.centre_is_one_block = tracker.centre_is_one_block();
    result.centre_block = tracker.nearest_block();
    return result;
}
