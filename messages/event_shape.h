#pragma once

#include <string>
#include <vector>

#include "model/block_key.h"

// How an event repeats, as the window offers it. A rule that is none of these (a server's
// every Monday and Wednesday, say) is other: shown as it is, kept until the user picks another.
enum class t_repeat {
    never,
    daily,
    weekdays,         // Monday to Friday
    weekly,
    two_weeks,
    monthly_date,     // on the day of the month its start falls on
    monthly_weekday,  // on the same weekday of the month: the second Tuesday, the last Friday
    yearly,
    other,
};

// Where a repetition ends.
struct t_repeat_end {
    enum class t_kind { none, until, count };
    t_kind kind = t_kind::none;
    // until: the last day that may hold an occurrence.
    int yr = 0, mth = 0, day = 0;
    // count: how many occurrences there are, the first included.
    int count = 0;

    friend bool operator==(const t_repeat_end& a, const t_repeat_end& b) {
        if (a.kind != b.kind) return false;
        if (a.kind == t_kind::until) return a.yr == b.yr && a.mth == b.mth && a.day == b.day;
        return a.kind != t_kind::count || a.count == b.count;
    }
    friend bool operator!=(const t_repeat_end& a, const t_repeat_end& b) { return !(a == b); }
};

// What the window says about an event beside its text: how it repeats, where that ends and how
// long each occurrence lasts, in blocks of the level it is entered on (3 days, 6 quarter-hours).
struct t_event_shape {
    t_repeat repeat = t_repeat::never;
    t_repeat_end end;
    int length = 1;

    // A shape that a single message holds: once, one block.
    bool is_plain() const { return repeat == t_repeat::never && length == 1; }
    friend bool operator==(const t_event_shape& a, const t_event_shape& b) {
        return a.repeat == b.repeat && a.end == b.end && a.length == b.length;
    }
    friend bool operator!=(const t_event_shape& a, const t_event_shape& b) { return !(a == b); }
};

// The longest an event made here may last, in blocks of its level.
inline constexpr int max_event_length = 999;
// The most occurrences a count may give.
inline constexpr int max_repeat_count = 9999;

// The ways of repeating that a block of this level offers: a block that is a whole month or
// year repeats monthly or yearly only, and every weekday is offered on a weekday. key is the
// block an event starts on.
std::vector<t_repeat> repeats_offered(const t_block_key& key);

// The choice as the window names it for an event starting on key: "Weekly", "Monthly on day
// 12", "Monthly on the 2nd Tuesday".
std::string repeat_name(t_repeat repeat, const t_block_key& key);
// The unit of a length at the level of key: "quarter-hour", "hour", "day", "month", "year",
// with an s when count is not 1.
std::string length_unit(const t_block_key& key, int count);
// The whole shape in words for the log and the tooltips: "weekly until 30 Jun 2027, 6
// quarter-hours each".
std::string shape_words(const t_event_shape& shape, const t_block_key& key);

// The position of key's weekday in its month for a monthly rule: 1 to 4, or -1 for the last
// one of the month when it is the fifth.
int weekday_position(const t_block_key& key);
