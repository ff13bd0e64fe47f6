#pragma once

#include <vector>

#include "display/block_geometry.h"
#include "model/block_key.h"

// What one picture of the calendar shows, as its display pass lays it out: where the top-level
// block lies, the size of the panel that decides which blocks lie on it, the messages font size
// that decides how deep the levels go, and the first of the four years. Everything below is
// worked out from the geometry alone, without a pass and without painting, so that a reader of
// the picture (an assistive tool, a hit test) sees the blocks the pass paints.
struct t_shown_frame {
    t_block_rect top;
    int panel_width = 0;
    int panel_height = 0;
    int messages_font_size = 9;
    int first_year = 0;
};

// The deepest level the frame shows, or -1 where it shows only the top-level block.
t_level deepest_shown_level(const t_shown_frame& frame);

// Whether the frame shows the key's block: the block and every block that holds it lie on the
// panel at a size their level shows, as the pass tests them, and a day is no blank cell.
bool block_shown(const t_block_key& key, const t_shown_frame& frame);

// The blocks one level inside parent that the frame shows, in the order of their grid (row by
// row); parent no_block_key stands for the top-level block, whose children are the years.
// Empty for a parent the frame does not show.
std::vector<t_block_key> shown_children(const t_block_key& parent, const t_shown_frame& frame);

// The shown block one level inside parent that holds the point (x, y), or no_block_key where
// none does (a title band, a gap, a blank day cell, a level the frame does not show).
t_block_key shown_child_at(const t_block_key& parent, double x, double y,
                           const t_shown_frame& frame);
