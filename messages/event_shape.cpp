/*
 * Turns a block key and an event's shape into the choices and wording shown to the user. The key's
 * level decides most of it: which repeats make sense, whether a day can be named, and the unit of
 * a length. shape_words joins the results of repeat_name and length_unit, and repeat_name takes
 * its ordinal from weekday_position. Nothing here keeps state.
 */
#include "messages/event_shape.h"

namespace {

const char* const weekday_names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

std::string ordinal(int n) {
    if (n < 0) return "last";
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred, so 12 gives "12th" but 22 gives "22nd".
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1) suffix = "st";
        else if (n % 10 == 2) suffix = "nd";
        else if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// 1 = Sunday .. 7 = Saturday, of a key that names a day.
int weekday_of(const t_block_key& key) {
    return day_of_week(encode_date(key.yr, key.mth, key.day));
}

}  // namespace

std::vector<t_repeat> repeats_offered(const t_block_key& key) {
    const t_level level = key_level(key);
    if (level == level_yr) return {t_repeat::never, t_repeat::yearly};
    if (level == level_mth) return {t_repeat::never, t_repeat::monthly_date, t_repeat::yearly};
    std::vector<t_repeat> out{t_repeat::never, t_repeat::daily};
    // Years and months have returned by now, so this only keeps a key with a negative level, which
    // has no day, away from weekday_of.
    if (level >= level_day) {
        const int dow = weekday_of(key);
        if (dow >= 2 && dow <= 6) out.push_back(t_repeat::weekdays);
    }
    for (t_repeat r : {t_repeat::weekly, t_repeat::two_weeks, t_repeat::monthly_date,
                       t_repeat::monthly_weekday, t_repeat::yearly})
        out.push_back(r);
    return out;
}

int weekday_position(const t_block_key& key) {
    // Days 1 to 7 give 1, and day 12 gives 11 / 7 + 1 = 2. Only days 29 to 31 reach 5; day 28
    // stays 4 even when it is the month's last such weekday.
    const int position = (key.day - 1) / 7 + 1;
    return position == 5 ? -1 : position;
}

std::string repeat_name(t_repeat repeat, const t_block_key& key) {
    const bool has_day = key_level(key) >= level_day;
    switch (repeat) {
    case t_repeat::never: return "Once";
    case t_repeat::daily: return "Daily";
    case t_repeat::weekdays: return "Every weekday";
    case t_repeat::weekly: return "Weekly";
    case t_repeat::two_weeks: return "Every two weeks";
    case t_repeat::monthly_date:
        return has_day ? "Monthly on day " + std::to_string(key.day) : "Monthly";
    case t_repeat::monthly_weekday:
        if (!has_day) return "Monthly";
        return "Monthly on the " + ordinal(weekday_position(key)) + " " +
               weekday_names[weekday_of(key) - 1];
    case t_repeat::yearly: return "Yearly";
    case t_repeat::other: return "Its own rule";
    }
    return {};
}

std::string length_unit(const t_block_key& key, int count) {
    static const char* const units[5] = {"year", "month", "day", "hour", "quarter-hour"};
    const t_level level = key_level(key);
    // A negative level would index before the array, so it counts in days.
    std::string unit = units[level < 0 ? level_day : level];
    if (count != 1) unit += "s";
    return unit;
}

std::string shape_words(const t_event_shape& shape, const t_block_key& key) {
    std::string words = repeat_name(shape.repeat, key);
    if (shape.repeat != t_repeat::never) {
        if (shape.end.kind == t_repeat_end::t_kind::until)
            words += " until " + std::to_string(shape.end.day) + " " +
                     short_month_name(shape.end.mth) + " " + std::to_string(shape.end.yr);
        else if (shape.end.kind == t_repeat_end::t_kind::count)
            words += ", " + std::to_string(shape.end.count) +
                     (shape.end.count == 1 ? " time" : " times");
    }
    // Weekly with a count of 3 and a length of 6 on a quarter-hour gives "Weekly, 3 times, 6
    // quarter-hours each".
    words += ", " + std::to_string(shape.length) + " " + length_unit(key, shape.length);
    if (shape.repeat != t_repeat::never) words += " each";
    return words;
}
