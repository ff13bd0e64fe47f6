#pragma once

#include <string>
#include <string_view>

#include "model/block_key.h"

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
