#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/event_list.h"
#include "model/block_key.h"

// One occurrence as finding lists it: the block it begins on at its own level, and its text.
struct t_event_match {
    t_block_key key;
    std::string_view text;  // the list's, valid until it changes
};

// Orders blocks as finding lists them: by the start of the block, then from the year down to
// the quarter-hour.
bool find_order_less(const t_block_key& a, const t_block_key& b);

// The occurrences that finding lists, in that order, one at a time as they are wanted: those
// within the years shown whose text holds a query as finding compares texts (fold_for_find), or
// the agenda's, those that have not ended at the quarter-hour now. A cursor costs a look at each
// event's first match when it is made and then a step per match taken, however many
// occurrences there are. It holds until the list changes.
class t_event_cursor {
public:
    t_event_cursor() = default;
    // Nothing for a query that folds to the empty text.
    static t_event_cursor matches(const t_event_list& events, std::string_view query);
    static t_event_cursor agenda(const t_event_list& events, const t_block_key& now);

    bool done() const { return heap_.empty(); }
    // The next match; only while not done.
    t_event_match next() const;
    void advance();

private:
    struct t_next {
        std::int64_t minute;  // the start of the block, in minutes
        t_level level;
        std::uint32_t order;  // breaks ties between events: the event's id
        std::uint32_t event;
        std::uint32_t occurrence;
    };
    static bool later(const t_next& a, const t_next& b);
    // Puts event's first match from occurrence from on into the heap, if it has one.
    void push_from(std::uint32_t event, std::uint32_t from);
    bool takes(std::uint32_t event, std::uint32_t occurrence) const;

    const t_event_list* events_ = nullptr;
    std::vector<t_next> heap_;
    // For a query: which of each event's texts hold it, by event id.
    std::vector<std::vector<char>> text_holds_;
    bool agenda_ = false;
    t_date_time from_ = 0;
};
