#include "display/vis_block_processor.h"

#include <algorithm>
#include <cmath>

#include "display/block.h"
#include "display/block_geometry.h"
#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "model/block_mover.h"

t_vis_block_processor::t_vis_block_processor(double ref_x_, double ref_y_,
                                             t_block_key& centre_key_)
    : ref_x(ref_x_), ref_y(ref_y_), centre_key(centre_key_) {
    // This is the caller's object, not a copy, so it must outlive the tracker; a field stays
    // negative until its level gets a report.
    centre_key = no_block_key;
    for (double& d : best_dist) d = 1e10;
}

void t_vis_block_processor::set_level(int level, std::int32_t& field, std::string_view mess,
                                      int value, double x, double y,
                                      const t_block_key& block) {
    // The sum of the horizontal and vertical distances; a strict comparison keeps the
    // earlier of two equally near blocks.
    const double d = std::fabs(ref_x - x) + std::fabs(ref_y - y);
    // With the reference at (400, 300), a centre at (425, 300) scores 25 and beats one at (410,
    // 280), which scores 30 although it is closer in a straight line.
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
    // Runs from the year down, each level found overwriting the message, so the deepest one
    // decides it: an empty text there replaces a parent's text too.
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
        // Replaces the plain hour title set just above.
        out.hour = qtr_hr_title(k.hr, k.qtr_hr);
        out.message = best_mess[level_qtr_hr];
    }
    return out;
}

bool t_vis_block_processor::centre_is_one_block() const {
    const t_level deepest = key_level(centre_key);
    // The level test must come first, since a negative level would index outside best_key. If the
    // nearest month is September but the nearest day is 31 August, the key reads 31 September,
    // differs from the stored day key and gives false.
    return deepest >= 0 && best_key[deepest] == centre_key;
}

t_block_key t_vis_block_processor::nearest_block() const {
    const t_level deepest = key_level(centre_key);
    // In that same case this returns 31 August, a block that was really reported.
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

namespace {

// The nearest block of one level found so far.
struct t_nearest {
    double dist = 1e10;
    t_block_key key = no_block_key;
    double x = 0;
    double y = 0;
};

// Keys of one level in the order the display pass visits their blocks, which is time order.
bool earlier(const t_block_key& a, const t_block_key& b) {
    const std::int32_t fa[5] = {a.yr, a.mth, a.day, a.hr, a.qtr_hr};
    const std::int32_t fb[5] = {b.yr, b.mth, b.day, b.hr, b.qtr_hr};
    for (int i = 0; i < 5; ++i)
        if (fa[i] != fb[i]) return fa[i] < fb[i];
    return false;
}

// The search for each level's nearest visible block. The tracker keeps the first block, in the
// pass's order, whose distance is the least of its level, so the same block is the one with the
// least distance and, of those equally near, the earliest key: the order of the search does not
// matter. Children are searched nearest first, and a block's children are passed over when no
// point of the block lies nearer than what every deeper level has found already.
class t_centre_search {
public:
    explicit t_centre_search(const t_centre_view& v)
        : view_(v), ref_x_(v.box_width * 0.5), ref_y_(v.box_height * 0.5) {
        for (t_level level = level_yr; level <= level_qtr_hr; ++level) {
            threshold_[level] = level_threshold(level, v.messages_font_size) * v.level_scale;
            if (v.size_x >= threshold_[level] || v.size_y >= threshold_[level]) deepest_ = level;
        }
    }

    void run() {
        if (deepest_ < level_yr) return;
        search(level_yr, {view_.pos_x, view_.pos_y, view_.size_x, view_.size_y}, no_block_key);
    }

    const t_nearest& nearest(t_level level) const { return nearest_[level]; }

private:
    struct t_cell {
        t_block_rect rect;
        t_block_key key;
        double bound;
    };

    // The least distance from the reference point to any point of r, less a margin for the
    // rounding of the centres worked out inside it.
    double bound(const t_block_rect& r) const {
        const double dx = std::max({0.0, r.x - ref_x_, ref_x_ - (r.x + r.w)});
        const double dy = std::max({0.0, r.y - ref_y_, ref_y_ - (r.y + r.h)});
        const double scale = std::fabs(r.x) + std::fabs(r.w) + std::fabs(r.y) + std::fabs(r.h) +
                             std::fabs(ref_x_) + std::fabs(ref_y_);
        return dx + dy - scale * 1e-9;
    }

    // True when some level below `level` may still find a block inside a block bounded so.
    bool worth_a_look(t_level level, double least) const {
        for (t_level below = level + 1; below <= deepest_; ++below)
            if (!(least > nearest_[below].dist)) return true;
        return false;
    }

    void offer(t_level level, const t_cell& c) {
        const double x = c.rect.x + c.rect.w * 0.5;
        const double y = c.rect.y + c.rect.h * 0.5;
        const double d = std::fabs(ref_x_ - x) + std::fabs(ref_y_ - y);
        t_nearest& n = nearest_[level];
        if (d < n.dist || (d == n.dist && n.key != no_block_key && earlier(c.key, n.key)))
            n = {d, c.key, x, y};
    }

    // The blocks of `level` in the parent block's grid, as the pass visits them: the visible
    // ones, the blank cells of a month's week grid left out.
    void search(t_level level, const t_block_rect& parent, const t_block_key& parent_key) {
        const t_grid grid = level_grid[level];
        int first = 0, last = grid.cols * grid.rows - 1;
        if (level == level_day) {
            unsigned first_col = 0, last_cell = 0;
            get_mth_grid(parent_key.yr, parent_key.mth, first_col, last_cell);
            first = static_cast<int>(first_col);
            last = static_cast<int>(last_cell);
        }
        t_cell cells[6 * 7];
        int count = 0;
        for (int i = first; i <= last; ++i) {
            const t_cell_geometry g =
                cell_geometry(parent.x, parent.y, parent.w, parent.h, grid.cols, grid.rows, i);
            if (!rect_visible(g.pos_x, g.pos_y, g.size_x, g.size_y, view_.panel_width,
                              view_.panel_height, view_.size_x, view_.size_y, threshold_[level]))
                continue;
            t_cell& c = cells[count++];
            c.rect = {g.pos_x, g.pos_y, g.size_x, g.size_y};
            c.key = parent_key;
            switch (level) {
                case level_yr: c.key.yr = view_.first_year + i; break;
                case level_mth: c.key.mth = i + 1; break;
                case level_day: c.key.day = i - first + 1; break;
                case level_hr: c.key.hr = i; break;
                default: c.key.qtr_hr = i * 15; break;
            }
            c.bound = bound(c.rect);
            offer(level, c);
        }
        if (level >= deepest_) return;
        std::sort(cells, cells + count,
                  [](const t_cell& a, const t_cell& b) { return a.bound < b.bound; });
        for (int i = 0; i < count; ++i)
            if (worth_a_look(level, cells[i].bound)) search(level + 1, cells[i].rect, cells[i].key);
    }

    const t_centre_view& view_;
    const double ref_x_;
    const double ref_y_;
    double threshold_[5] = {};
    t_level deepest_ = -1;
    t_nearest nearest_[5];
};

}  // namespace

t_pass_result find_centre(const t_centre_view& view, const t_mess_list& messages,
                          const t_event_list* events) {
    t_centre_search search(view);
    search.run();
    // The tracker is told of each level's nearest block only, which it then keeps.
    t_pass_result result;
    t_vis_block_processor tracker(view.box_width * 0.5, view.box_height * 0.5, result.centre_key);
    using t_report = void (t_vis_block_processor::*)(std::string_view, int, double, double,
                                                     const t_block_key&);
    constexpr t_report report[5] = {
        &t_vis_block_processor::set_yr, &t_vis_block_processor::set_mth,
        &t_vis_block_processor::set_day, &t_vis_block_processor::set_hr,
        &t_vis_block_processor::set_qtr_hr};
    for (t_level level = level_yr; level <= level_qtr_hr; ++level) {
        const t_nearest& n = search.nearest(level);
        if (n.key == no_block_key) continue;
        const t_block_key& k = n.key;
        bool found_below = false;
        std::string_view mess = messages.find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, found_below);
        if (mess.empty() && events) mess = events->at(k).first_text;
        const std::int32_t own[5] = {k.yr, k.mth, k.day, k.hr, k.qtr_hr};
        (tracker.*report[level])(mess, own[level], n.x, n.y, k);
    }
    result.panel = tracker.disp_centre_blk_data();
    result.centre_is_one_block = tracker.centre_is_one_block();
    result.centre_block = tracker.nearest_block();
    return result;
}
