#pragma once

#include "display/block_painter.h"
#include "display/paint_list.h"
#include "display/vis_block_processor.h"
#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

// Everything one display pass shares: the surroundings it paints into and the values fixed
// once per pass.
struct t_pass_context {
    t_paint_env paint;
    const t_mess_list& messages;
    // The calendar area's width and height in pixels.
    int box_width;
    int box_height;
    double top_size_x = 0;
    double top_size_y = 0;
    t_block_key pass_now_key = no_block_key;
    // When set, the pass measures its blocks and adds them here instead of painting them, to
    // be painted from the list afterwards; the canvas is left as the painting would leave it.
    t_paint_list* list = nullptr;
    // Every level's threshold is multiplied by this. A picture drawn at a multiple of the
    // window's size, such as a printed page, shows the levels the window shows.
    double level_scale = 1;
    // The events beside the messages, whose occurrences the blocks show as they show messages;
    // none shows the messages alone.
    const t_event_list* events = nullptr;
};

// Paints one block of the pass, or adds it to the pass's paint list.
void paint_block(t_pass_context& context, t_block_paint block);

// The outermost block, titled "Years", holding four years in a 2 x 2 grid.
class t_top_level_block {
public:
    t_top_level_block(t_pass_context& context, double left, double top, double width,
                      double height);

    // Paints the whole tree and returns the centre block's key and texts, which find_centre
    // works out from the same view.
    t_pass_result display();
    // Paints the whole tree, and only that.
    void draw();

protected:
    // For the level blocks: the pass-wide values stay as the pass set them.
    t_top_level_block(t_pass_context& context, int index, int cols, int rows);

    t_pass_context& context;
    int cols = 1;
    int rows = 1;
    int index = 0;
    double pos_x = 0;
    double pos_y = 0;
    double gap_x = 0;
    double gap_y = 0;
    double size_x = 0;
    double size_y = 0;
};
