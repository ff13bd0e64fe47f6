#pragma once

#include <cstdint>
#include <vector>

#include "display/block_painter.h"

// The blocks of one display pass in the order the pass paints them, each with the metrics the
// pass measured it with, so that they can be painted afterwards: in parts of the area on
// several threads at once, each part with a canvas of its own. A block painted from the list
// gives the pixels draw_block gives at the pass.
class t_paint_list {
public:
    void clear() { blocks_.clear(); }
    void add(t_block_paint block, const t_block_metrics& metrics);
    std::size_t size() const { return blocks_.size(); }

    // Paints, in the pass's order, every block that can change a pixel of rows [top, bottom).
    void paint(const t_paint_env& env, std::int64_t top, std::int64_t bottom) const;
    // Paints every block.
    void paint(const t_paint_env& env) const;

    // A rectangle of the area: columns [left, right), rows [top, bottom).
    struct t_rect {
        int left, top, right, bottom;
    };
    // Rectangles that together cover rows [top, bottom) of a w x h area except where the
    // blocks paint over everything that lay there before (the insides of the bodies of 2D and
    // 3D blocks and what their children paint there): a background painted before the blocks
    // needs to reach only these for the same picture.
    std::vector<t_rect> uncovered(const t_paint_env& env, int w, int h, int top,
                                  int bottom) const;
    // Paints a background of one colour on rows [top, bottom) of a w x h area where the blocks
    // leave it showing, which gives the picture of the whole area filled; the canvas is left
    // as that fill leaves it, its brush solid in that colour.
    void fill_uncovered(const t_paint_env& env, t_colour colour, int w, int h, int top,
                        int bottom) const;

private:
    struct t_entry {
        t_block_paint block;
        t_block_metrics metrics;
        std::int64_t top, bottom;  // the rows the block can change
    };
    std::vector<t_entry> blocks_;
};
