#include "model/block_steps.h"

#include <cstdint>

namespace {

// Whole divisions that round towards minus infinity, so that stepping back over an edge
// borrows from the field above.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

// The month count months after (yr, mth).
void add_months(std::int32_t& yr, std::int32_t& mth, std::int64_t count) {
    const std::int64_t index = std::int64_t{yr} * 12 + (mth - 1) + count;
    yr = static_cast<std::int32_t>(floor_div(index, 12));
    mth = static_cast<std::int32_t>(floor_mod(index, 12) + 1);
}

// The day count days after the date, a month at a time: no conversion to a day number, so the
// years far from the present step as exactly as this one.
void add_days(std::int32_t& yr, std::int32_t& mth, std::int32_t& day, std::int64_t count) {
    std::int64_t d = day + count;
    while (d > days_in_month(yr, mth)) {
        d -= days_in_month(yr, mth);
        add_months(yr, mth, 1);
    }
    while (d < 1) {
        add_months(yr, mth, -1);
        d += days_in_month(yr, mth);
    }
    day = static_cast<std::int32_t>(d);
}

// The longest step taken, in blocks: far beyond the four years the calendar shows, and short
// enough that the walk of a day step stays brief and every field within 32 bits.
constexpr std::int64_t max_step = 100000;

}  // namespace

t_block_key block_after(const t_block_key& key, int count) {
    if (!key_is_real(key) || count > max_step || count < -max_step) return no_block_key;
    t_block_key k = key;
    switch (key_level(key)) {
        case level_yr: k.yr += count; break;
        case level_mth: add_months(k.yr, k.mth, count); break;
        case level_day: add_days(k.yr, k.mth, k.day, count); break;
        case level_hr: {
            const std::int64_t hours = std::int64_t{k.hr} + count;
            k.hr = static_cast<std::int32_t>(floor_mod(hours, 24));
            add_days(k.yr, k.mth, k.day, floor_div(hours, 24));
            break;
        }
        default: {
            const std::int64_t minutes = std::int64_t{k.hr} * 60 + k.qtr_hr + std::int64_t{count} * 15;
            const std::int64_t of_day = floor_mod(minutes, 24 * 60);
            k.hr = static_cast<std::int32_t>(of_day / 60);
            k.qtr_hr = static_cast<std::int32_t>(of_day % 60);
            add_days(k.yr, k.mth, k.day, floor_div(minutes, 24 * 60));
            break;
        }
    }
    return key_is_real(k) ? k : no_block_key;
}

t_block_key parent_block(const t_block_key& key) {
    if (!key_is_real(key)) return no_block_key;
    t_block_key k = key;
    switch (key_level(key)) {
        case level_qtr_hr: k.qtr_hr = -1; break;
        case level_hr: k.hr = -1; break;
        case level_day: k.day = -1; break;
        case level_mth: k.mth = -1; break;
        default: return no_block_key;
    }
    return k;
}

std::vector<t_block_key> child_blocks(const t_block_key& key) {
    std::vector<t_block_key> children;
    if (!key_is_real(key)) return children;
    t_block_key k = key;
    switch (key_level(key)) {
        case level_yr:
            for (k.mth = 1; k.mth <= 12; ++k.mth) children.push_back(k);
            break;
        case level_mth:
            for (k.day = 1; k.day <= days_in_month(k.yr, k.mth); ++k.day) children.push_back(k);
            break;
        case level_day:
            for (k.hr = 0; k.hr < 24; ++k.hr) children.push_back(k);
            break;
        case level_hr:
            for (k.qtr_hr = 0; k.qtr_hr < 60; k.qtr_hr += 15) children.push_back(k);
            break;
        default: break;
    }
    return children;
}
