#pragma once

#include <string>
#include <string_view>

#include "display/block_geometry.h"
#include "display/top_level_block.h"
#include "model/block_key.h"

// The size the top-level block must reach, in width or height, before a level is shown;
// a larger messages font makes every level appear later.
double level_threshold(t_level level, int messages_font_size);

// A block is visible when it lies on the panel or touches its edge, and the top-level block
// is large enough for its level. The size test looks at the top-level block, so all blocks
// of a level appear together.
bool rect_visible(double pos_x, double pos_y, double size_x, double size_y, int panel_width,
                  int panel_height, double top_size_x, double top_size_y, double threshold);

// Which cells of a block's child grid the pass will paint: those of a level the zoom shows
// that lie on the panel, do not cover the whole view and, for the days of month mth, are not
// blank. Their bodies hide the parent's body, which is then not filled below them.
t_children_shown children_shown(const t_pass_context& context, t_level child_level, double x,
                                double y, double width, double height, int yr, int mth);

// The walk over the cells of a block's child grid, the same at every level: each cell's block
// is created, displayed and destroyed in turn, every cell of the grid, until the last one.
// make(cell) creates the block of a cell; extra goes to every child's display_next.
template <class t_make, class... t_extra>
void walk_children(t_make make, t_extra&... extra) {
    for (int cell = 0;; ++cell) {
        auto child = make(cell);
        child.display_next(extra...);
        if (child.no_more()) break;
    }
}

// The common part of the five level blocks: the cell geometry, the visibility test and the
// painting and reporting of a visible block.
class t_block : public t_top_level_block {
public:
    // The parent's rectangle (x, y, width, height) and the grid the cell belongs to.
    t_block(t_pass_context& context, int index, double x, double y, double width, double height,
            int cols, int rows);

    // A level block is never a pass of its own.
    t_pass_result display() = delete;

    bool block_visible(double threshold) const;
    bool no_more() const { return index == cols * rows - 1; }

    double get_pos_x() const { return pos_x; }
    double get_pos_y() const { return pos_y; }
    double get_size_x() const { return size_x; }
    double get_size_y() const { return size_y; }
    double get_gap_x() const { return gap_x; }
    double get_gap_y() const { return gap_y; }
    double get_title_h() const { return title_h; }
    t_block_key key() const { return {yr, mth, day, hr, qtr_hr}; }
    std::string_view get_mess() const { return mess; }

protected:
    bool visible_at(t_level level) const;
    // Looks the block's own message up and paints the block.
    void show(t_level level, std::string title);

    // The block's message, in the message list, which does not change while a pass runs.
    std::string_view mess;
    double title_h = 0;
    int yr = -1;
    int mth = -1;
    int day = -1;
    int hr = -1;
    int qtr_hr = -1;
};
