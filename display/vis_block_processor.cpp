#include "display/vis_block_processor.h"

#include <cmath>

#include "model/block_mover.h"

t_vis_block_processor::t_vis_block_processor(double ref_x_, double ref_y_,
                                             t_block_key& centre_key_)
    : ref_x(ref_x_), ref_y(ref_y_), centre_key(centre_key_) {
    centre_key = no_block_key;
    for (double& d : best_dist) d = 1e10;
}

void t_vis_block_processor::set_level(int level, std::int32_t& field, std::string_view mess,
                                      int value, double x, double y,
                                      const t_block_key& block) {
    // The sum of the horizontal and vertical distances; a strict comparison keeps the
    // earlier of two equally near blocks.
    const double d = std::fabs(ref_x - x) + std::fabs(ref_y - y);
    if (d < best_dist[level]) {
        best_dist[level] = d;
        best_mess[level] = mess;
        best_key[level] = block;
        field = value;
    }
}

void t_vis_block_processor::set_yr(std::string_view mess, int value, double x, double y,
                                   const t_block_key& block) {
    set_level(level_yr, centre_key.yr, mess, value, x, y, block);
}

void t_vis_block_processor::set_mth(std::string_view mess, int value, double x, double y,
                                   const t_block_key& block) {
    set_level(level_mth, centre_key.mth, mess, value, x, y, block);
}

void t_vis_block_processor::set_day(std::string_view mess, int value, double x, double y,
                                   const t_block_key& block) {
    set_level(level_day, centre_key.day, mess, value, x, y, block);
}

void t_vis_block_processor::set_hr(std::string_view mess, int value, double x, double y,
                                   const t_block_key& block) {
    set_level(level_hr, centre_key.hr, mess, value, x, y, block);
}

void t_vis_block_processor::set_qtr_hr(std::string_view mess, int value, double x, double y,
                                   const t_block_key& block) {
    set_level(level_qtr_hr, centre_key.qtr_hr, mess, value, x, y, block);
}

t_centre_blk_data t_vis_block_processor::disp_centre_blk_data() const {
    t_centre_blk_data out;
    const t_block_key& k = centre_key;
    if (k.yr >= 0) {
        out.year = std::to_string(k.yr);
        out.message = best_mess[level_yr];
    }
    if (k.mth >= 0) {
        out.month = short_month_name(k.mth);
        out.message = best_mess[level_mth];
    }
    if (k.day >= 0) {
        // Levels are judged separately, so the nearest day and the nearest month may form no
        // real date (31 in September's title band); the label then shows the day number alone.
        try {
            out.day = day_title(k.yr, k.mth, k.day);
        } catch (const t_convert_error&) {
            out.day = std::to_string(k.day);
        }
        out.message = best_mess[level_day];
    }
    if (k.hr >= 0) {
        out.hour = hour_title(k.hr);
        out.message = best_mess[level_hr];
    }
    if (k.qtr_hr >= 0) {
        out.hour = qtr_hr_title(k.hr, k.qtr_hr);
        out.message = best_mess[level_qtr_hr];
    }
    return out;
}

bool t_vis_block_processor::centre_is_one_block() const {
    const t_level deepest = key_level(centre_key);
    return deepest >= 0 && best_key[deepest] == centre_key;
}

t_block_key t_vis_block_processor::nearest_block() const {
    const t_level deepest = key_level(centre_key);
    return deepest >= 0 ? best_key[deepest] : no_block_key;
}

namespace {

// The moment a real block ends: the start of the block after it on its level.
t_date_time block_end(const t_block_key& k) {
    switch (key_level(k)) {
    case level_yr: return encode_date(k.yr + 1, 1, 1);
    case level_mth: return k.mth == 12 ? encode_date(k.yr + 1, 1, 1) : encode_date(k.yr, k.mth + 1, 1);
    case level_day: return key_to_date_time(k) + 1;
    case level_hr: return key_to_date_time(k) + 1.0 / 24;
    default: return key_to_date_time(k) + 1.0 / 96;
    }
}

}  // namespace

bool edit_line_wanted(const t_block_key& centre_key, bool centre_is_one_block,
                      const t_date_time& now, double size_x, double size_y, bool under_way_too) {
    if (!key_is_real(centre_key) || !centre_is_one_block) return false;
    const bool open = now < key_to_date_time(centre_key) ||
                      (under_way_too && now < block_end(centre_key));
    return open && (size_x > level_size[level_yr] || size_y > level_size[level_yr]);
}
