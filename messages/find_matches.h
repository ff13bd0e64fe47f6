#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "messages/mess_list.h"
#include "model/block_key.h"

// Text as finding compares it: without accents and case-folded, so that "cafe" finds "Café".
std::string fold_for_find(std::string_view utf8);

// One message that finding can show: the one a block shows, with its place in the list.
struct t_find_entry {
    t_block_key key;
    std::string text;
    std::size_t item = 0;  // position in list order
    std::string folded;
};

// The messages of a list in date order (by the start of their block, then from the year
// down to the quarter-hour), each folded once, so that every keystroke only compares.
class t_find_index {
public:
    t_find_index() = default;
    explicit t_find_index(const t_mess_list& list);

    // Positions in the index of the messages whose text holds query, in date order; nothing
    // for a query that folds to the empty text.
    std::vector<std::size_t> matches(std::string_view query) const;

    const t_find_entry& entry(std::size_t position) const { return entries_[position]; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<t_find_entry> entries_;
};

// The match after (forward) or before current among count matches, wrapping round at either
// end; current == count stands for none chosen yet, which goes to the first or the last.
std::size_t step_match(std::size_t count, std::size_t current, bool forward);
