/*
 * Works out on which calendar blocks, from years down to quarter-hours, an occurrence is shown,
 * and turns local times into blocks and back. minute_of first brings times to whole minutes, so
 * that they compare as integers. block_at_minute finds the block holding a minute, next_block
 * steps on from it, and touched joins the two into a run of blocks. occurrence_blocks picks the
 * levels and has touched list the blocks shown at each; nothing is kept between calls.
 */
#include "messages/event_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {


// The block after key at key's own level.
t_block_key next_block(t_block_key key) {
    // Fields finer than the key's level are -1 and stay so. A carry out of the hour or
    // quarter-hour goes through a key one level coarser: 31 December 23:45 becomes hour 24, then
    // day 32, then month 13, and ends as 1 January 00:00 of the next year.
    switch (key_level(key)) {
    case level_yr: ++key.yr; break;
    case level_mth:
        if (++key.mth > 12) {
            key.mth = 1;
            ++key.yr;
        }
        break;
    case level_day:
        if (++key.day > days_in_month(key.yr, key.mth)) {
            key.day = 1;
            if (++key.mth > 12) {
                key.mth = 1;
                ++key.yr;
            }
        }
        break;
    case level_hr:
        if (++key.hr == 24) {
            key.hr = 0;
            t_block_key day = next_block({key.yr, key.mth, key.day, -1, -1});
            key.yr = day.yr;
            key.mth = day.mth;
            key.day = day.day;
        }
        break;
    default:
        if ((key.qtr_hr += 15) == 60) {
            key.qtr_hr = 0;
            const t_block_key hour = next_block({key.yr, key.mth, key.day, key.hr, -1});
            key = {hour.yr, hour.mth, hour.day, hour.hr, 0};
        }
        break;
    }
    return key;
}

t_block_key block_at(std::int64_t minutes, t_level level) { return block_at_minute(minutes, level); }

std::int64_t minutes_of(t_date_time t) { return minute_of(t); }
std::int64_t block_start_minutes(const t_block_key& key) { return block_start_minute(key); }

// The blocks of level that [s, e) touches, at most limit + 1 of them; a time without length
// touches the block that holds it.
std::vector<t_block_key> touched(std::int64_t s, std::int64_t e, t_level level,
                                 std::size_t limit) {
    std::vector<t_block_key> out;
    t_block_key k = block_at(s, level);
    out.push_back(k);
    for (;;) {
        k = next_block(k);
        // The end is exclusive, so a block starting at e is left out. One block more than limit
        // may be taken, which is how occurrence_blocks sees that a level has too many.
        if (k.yr > 9999 || block_start_minutes(k) >= e || out.size() > limit) break;
        out.push_back(k);
    }
    return out;
}

bool on_edge(std::int64_t t, t_level level) {
    return block_start_minutes(block_at(t, level)) == t;
}

}  // namespace

std::int64_t minute_of(t_date_time t) {
    // Local times in whole minutes, so that block edges compare exactly.
    return static_cast<std::int64_t>(std::floor(t * 1440.0 + 1e-6));
}

std::int64_t block_start_minute(const t_block_key& key) { return minute_of(key_to_date_time(key)); }

t_block_key block_holding(t_date_time t, t_level level) { return block_at_minute(minute_of(t), level); }

t_block_key block_at_minute(std::int64_t m, t_level level) {
    std::int64_t days = m / 1440;
    std::int64_t in_day = m % 1440;
    // Division rounds towards zero, so a time before day 0 borrows a day: minute -1 gives day 0
    // and -1, then day -1 and 1439, which is 23:59.
    if (in_day < 0) {
        in_day += 1440;
        --days;
    }
    // Day 25569 is 1 January 1970; the civil date of a day count, after Howard Hinnant.
    std::int64_t z = days - 25569 + 719468;
    // Years are counted from March here, which puts the leap day last. Day 25569 gives era 4, yoe
    // 369, doy 306 and mp 10, hence day 1, month 1 and, as January and February belong to the next
    // civil year, 1970.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int mth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int yr = static_cast<int>(yoe + era * 400 + (mth <= 2 ? 1 : 0));
    const int hr = static_cast<int>(in_day / 60);
    const int qtr = static_cast<int>(in_day % 60 / 15 * 15);
    switch (level) {
    case level_yr: return {yr, -1, -1, -1, -1};
    case level_mth: return {yr, mth, -1, -1, -1};
    case level_day: return {yr, mth, day, -1, -1};
    case level_hr: return {yr, mth, day, hr, -1};
    default: return {yr, mth, day, hr, qtr};
    }
}

t_date_time block_start_after(const t_block_key& key, int n) {
    t_block_key k = key;
    for (int i = 0; i < n && k.yr <= 9999; ++i) k = next_block(k);
    return key_to_date_time(k);
}

t_level own_level_of(t_date_time start, t_date_time end, bool all_day) {
    const std::int64_t s = minute_of(start);
    const std::int64_t e = std::max(minute_of(end), s);
    const t_level finest = all_day ? level_day : level_qtr_hr;
    if (block_at_minute(e > s ? e - 1 : s, finest) == block_at_minute(s, finest)) return finest;
    return occurrence_blocks(start, end, all_day).own_level;
}

int blocks_covered(const t_block_key& key, t_date_time start, t_date_time end) {
    const std::int64_t s = minutes_of(start);
    const std::int64_t e = std::max(minutes_of(end), s);
    return static_cast<int>(touched(s, e, key_level(key), 100000).size());
}

t_occurrence_blocks occurrence_blocks(t_date_time start, t_date_time end, bool all_day) {
    const std::int64_t s = minutes_of(start);
    const std::int64_t e = std::max(minutes_of(end), s);
    const t_level finest = all_day ? level_day : level_qtr_hr;
    t_occurrence_blocks out;
    out.own_level = finest;
    if (e > s) {
        for (t_level l = level_yr; l <= finest; ++l) {
            if (on_edge(s, l) && on_edge(e, l)) {
                out.own_level = l;
                break;
            }
        }
    }
    std::vector<t_block_key> own = touched(s, e, out.own_level, max_blocks_per_level);
    // Nine on the first day to five on the fourteenth touches 320 hours, more than 200, so its 14
    // days are taken instead. The year has nothing coarser, and its list is cut to 200 below.
    while (own.size() > max_blocks_per_level && out.own_level > level_yr) {
        --out.own_level;
        own = touched(s, e, out.own_level, max_blocks_per_level);
    }
    // The finest level at which one block holds all of it.
    const std::int64_t last = e > s ? e - 1 : s;
    out.whole_level = out.own_level;
    // From 23:30 on 31 January to 00:30 the two ends share no block before the year, so blocks of
    // all five levels are shown and above stays empty.
    while (out.whole_level > level_yr &&
           block_at(s, out.whole_level) != block_at(last, out.whole_level))
        --out.whole_level;
    out.shown = std::move(own);
    if (out.shown.size() > max_blocks_per_level) out.shown.resize(max_blocks_per_level);
    for (t_level l = out.own_level - 1; l >= out.whole_level; --l) {
        const std::vector<t_block_key> more = touched(s, e, l, max_blocks_per_level);
        out.shown.insert(out.shown.end(), more.begin(), more.end());
    }
    for (t_level l = level_yr; l < out.whole_level; ++l) out.above.push_back(block_at(s, l));
    return out;
}
