#pragma once

#include <string>
#include <string_view>

#include "model/block_key.h"

class t_event_list;
class t_mess_list;

// The texts of the date/time panel and the edit line after a display pass.
struct t_centre_blk_data {
    std::string hour;
    std::string day;
    std::string month;
    std::string year;
    // The centre block's message, in the message list it was found in: valid until the list
    // next changes.
    std::string_view message;
};

// What the centre of a view shows: the centre block's key and the texts of the date/time panel
// and the edit line.
struct t_pass_result {
    t_block_key centre_key = no_block_key;
    t_centre_blk_data panel;
    // centre_key names the deepest level's nearest block itself, not a mix of levels.
    bool centre_is_one_block = false;
    // The deepest level's block nearest the centre, the one that block-by-block moves start from.
    t_block_key centre_block = no_block_key;
};

// Finds, level by level, the painted block whose centre lies nearest the reference point.
class t_vis_block_processor {
public:
    // centre_key is reset to no_block_key and filled field by field as blocks are reported.
    t_vis_block_processor(double ref_x, double ref_y, t_block_key& centre_key);

    void set_yr(std::string_view mess, int value, double x, double y,
                  const t_block_key& block = no_block_key);
    void set_mth(std::string_view mess, int value, double x, double y,
                   const t_block_key& block = no_block_key);
    void set_day(std::string_view mess, int value, double x, double y,
                   const t_block_key& block = no_block_key);
    void set_hr(std::string_view mess, int value, double x, double y,
                  const t_block_key& block = no_block_key);
    void set_qtr_hr(std::string_view mess, int value, double x, double y,
                      const t_block_key& block = no_block_key);

    t_centre_blk_data disp_centre_blk_data() const;

    // True when centre_key names the deepest level's nearest block itself. Levels are judged
    // apart, so near a title band or the margins the key can join the day of one month to
    // another month; text entered there would go to a block the edit line never showed.
    bool centre_is_one_block() const;
    // The deepest level's nearest block itself, whatever the other levels found; no_block_key
    // before any block was reported.
    t_block_key nearest_block() const;

private:
    void set_level(int level, std::int32_t& field, std::string_view mess, int value, double x,
                   double y, const t_block_key& block);

    // The messages are not copied: they stay in the message list while the pass runs.
    std::string_view best_mess[5];
    double ref_x;
    double ref_y;
    double best_dist[5];
    t_block_key best_key[5];
    t_block_key& centre_key;
};

// The edit line is offered only for a centre that is one real block, later than now, while the
// view is larger than a year's size on either side. A centre key joined from blocks of different
// months offers none: it may name no real date, or a block other than the one whose message the
// line shows. under_way_too offers it also on a block that has begun and not yet ended: today,
// the hour and the quarter-hour of now, the month and the year of now.
bool edit_line_wanted(const t_block_key& centre_key, bool centre_is_one_block,
                      const t_date_time& now, double size_x, double size_y,
                      bool under_way_too = false);

// A view as far as its centre block depends on it: where the top-level block lies and how large
// it is, the calendar area whose centre (its width and height halved, not truncated) is the
// reference point, the panel whose edges bound the visible blocks, the messages font size and
// scale that set each level's threshold, and the first of the four years shown.
struct t_centre_view {
    double pos_x = 0;
    double pos_y = 0;
    double size_x = 0;
    double size_y = 0;
    int box_width = 0;
    int box_height = 0;
    int panel_width = 0;
    int panel_height = 0;
    int messages_font_size = 9;
    double level_scale = 1;
    int first_year = 0;
};

// The centre block of a view and what the panel shows for it, from the geometry alone: the same
// result a display pass of that view gives, found without painting and without visiting every
// visible block. The messages are only looked up for the nearest block of each level; the
// result's message stays valid until the list next changes. A block without a message shows the
// first of the occurrences of events that it shows, as the pass paints it.
t_pass_result find_centre(const t_centre_view& view, const t_mess_list& messages,
                          const t_event_list* events = nullptr);
