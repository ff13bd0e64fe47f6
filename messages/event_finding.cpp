#include "messages/event_finding.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "messages/event_blocks.h"
#include "messages/find_matches.h"

namespace {

// The block an occurrence begins on at its own level.
t_block_key first_block(const t_occurrence& o) {
    return block_holding(o.start, occurrence_blocks(o.start, o.end, o.all_day).own_level);
}

template <class t_take>
std::vector<t_event_match> matching(const t_event_list& events, t_take take) {
    std::vector<t_event_match> out;
    for (std::uint32_t id : events.ids()) {
        const t_event_info& r = events.reading(id);
        for (std::uint32_t i = 0; i < r.occurrences.size(); ++i) {
            const t_occurrence& o = r.occurrences[i];
            if (!take(r, o)) continue;
            out.push_back({first_block(o), r.texts[o.text]});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const t_event_match& a, const t_event_match& b) {
        return find_order_less(a.key, b.key);
    });
    return out;
}

}  // namespace

bool find_order_less(const t_block_key& a, const t_block_key& b) {
    const auto minute = [](const t_block_key& k) {
        return key_is_real(k) ? std::llround(key_to_date_time(k) * 24 * 60) : 0LL;
    };
    return std::make_tuple(minute(a), key_level(a)) < std::make_tuple(minute(b), key_level(b));
}

std::vector<t_event_match> event_matches(const t_event_list& events, std::string_view query) {
    const std::string folded_query = fold_for_find(query);
    if (folded_query.empty() || events.empty()) return {};
    // Each text is folded once, however many occurrences show it.
    return matching(events, [&, last = static_cast<const t_event_info*>(nullptr),
                             found = std::vector<char>()](const t_event_info& r,
                                                          const t_occurrence& o) mutable {
        if (&r != last) {
            last = &r;
            found.assign(r.texts.size(), 0);
            for (std::size_t t = 0; t < r.texts.size(); ++t)
                found[t] = fold_for_find(r.texts[t]).find(folded_query) != std::string::npos;
        }
        return found[o.text] != 0;
    });
}

std::vector<t_event_match> event_agenda(const t_event_list& events, const t_block_key& now) {
    if (events.empty() || !key_is_real(now)) return {};
    const t_date_time from = key_to_date_time(now);
    return matching(events, [from](const t_event_info&, const t_occurrence& o) {
        // One without length lasts to the end of the quarter-hour it begins in.
        return std::max(o.end, o.start + 15.0 / 1440.0) > from + 1e-9;
    });
}
