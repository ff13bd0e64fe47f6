/*
 * Lists occurrences in time order without sorting them all. The cursor's heap holds at most one
 * waiting occurrence per event; taking the smallest puts that event's next fitting one in.
 * Searching and the agenda share this path and differ in where they start and in what takes()
 * accepts.
 */
#include "messages/event_finding.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "messages/event_blocks.h"
#include "messages/find_matches.h"

// Times are fractions of a day, so they are rounded to whole minutes before comparing. An hour and
// a quarter-hour both starting at 9:00 tie on minutes, and the level decides. A key that is not
// real counts as minute 0.
bool find_order_less(const t_block_key& a, const t_block_key& b) {
    const auto minute = [](const t_block_key& k) {
        return key_is_real(k) ? std::llround(key_to_date_time(k) * 24 * 60) : 0LL;
    };
    return std::make_tuple(minute(a), key_level(a)) < std::make_tuple(minute(b), key_level(b));
}

// Reversed on purpose: the standard heap functions keep the greatest in front, and here that must
// be the earliest.
bool t_event_cursor::later(const t_next& a, const t_next& b) {
    return std::tie(a.minute, a.level, a.order, a.occurrence) >
           std::tie(b.minute, b.level, b.order, b.occurrence);
}

bool t_event_cursor::takes(std::uint32_t event, std::uint32_t occurrence) const {
    // The 1e-9 of a day, under a tenth of a millisecond, absorbs rounding: what ends exactly at
    // from_ is over.
    const t_occurrence& o = events_->reading(event).occurrences[occurrence];
    // One without length lasts to the end of the quarter-hour it begins in.
    if (agenda_) return std::max(o.end, o.start + 15.0 / 1440.0) > from_ + 1e-9;
    return text_holds_[event][o.text] != 0;
}

void t_event_cursor::push_from(std::uint32_t event, std::uint32_t from) {
    const std::vector<t_occurrence>& all = events_->reading(event).occurrences;
    for (std::uint32_t i = from; i < all.size(); ++i) {
        if (!takes(event, i)) continue;
        const t_occurrence& o = all[i];
        const t_block_key key = block_at_minute(minute_of(o.start), o.level);
        // Sorted by the start of its block, not by its own start.
        heap_.push_back({block_start_minute(key), o.level, event, event, i});
        std::push_heap(heap_.begin(), heap_.end(), later);
        return;
    }
}

t_event_cursor t_event_cursor::matches(const t_event_list& events, std::string_view query) {
    t_event_cursor c;
    c.events_ = &events;
    const std::string folded = fold_for_find(query);
    if (folded.empty() || events.empty()) return c;
    for (std::uint32_t id : events.ids()) {
        const t_event_info& r = events.reading(id);
        if (c.text_holds_.size() <= id) c.text_holds_.resize(id + 1);
        // Kept per text, so occurrences sharing a text cost one search. The list is indexed by
        // event id and grown first, as ids may have gaps.
        std::vector<char>& holds = c.text_holds_[id];
        holds.assign(r.texts.size(), 0);
        bool any = false;
        for (std::size_t t = 0; t < r.texts.size(); ++t)
            any |= (holds[t] = fold_for_find(r.texts[t]).find(folded) != std::string::npos) != 0;
        if (any) c.push_from(id, 0);
    }
    return c;
}

t_event_cursor t_event_cursor::agenda(const t_event_list& events, const t_block_key& now) {
    t_event_cursor c;
    c.events_ = &events;
    if (events.empty() || !key_is_real(now)) return c;
    c.agenda_ = true;
    c.from_ = key_to_date_time(now);
    for (std::uint32_t id : events.ids()) {
        // The occurrences are in order of their starts: those that began a day or more before
        // the quarter-hour are passed over without a look, unless they last longer.
        const std::vector<t_occurrence>& all = events.reading(id).occurrences;
        const auto first = std::lower_bound(
            all.begin(), all.end(), c.from_ - 1.0,
            [](const t_occurrence& o, t_date_time t) { return o.start < t; });
        const bool long_ones = std::any_of(all.begin(), first, [&](const t_occurrence& o) {
            return o.end > c.from_;
        });
        // With a long one among those passed over, the scan starts at 0 and takes() drops the
        // ended ones.
        c.push_from(id, long_ones ? 0 : static_cast<std::uint32_t>(first - all.begin()));
    }
    return c;
}

t_event_match t_event_cursor::next() const {
    const t_next& n = heap_.front();
    const t_occurrence& o = events_->reading(n.event).occurrences[n.occurrence];
    return {block_at_minute(n.minute, n.level), events_->reading(n.event).texts[o.text]};
}

void t_event_cursor::advance() {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const t_next n = heap_.back();
    heap_.pop_back();
    // Relies on n being a copy, since pop_back has removed the element.
    push_from(n.event, n.occurrence + 1);
}
