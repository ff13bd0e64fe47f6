#pragma once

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

// The occurrences within the years shown whose text holds query as finding compares texts
// (fold_for_find), in that order; nothing for a query that folds to the empty text.
std::vector<t_event_match> event_matches(const t_event_list& events, std::string_view query);
// The agenda's occurrences: those that have not ended at the quarter-hour now, in that order.
std::vector<t_event_match> event_agenda(const t_event_list& events, const t_block_key& now);
