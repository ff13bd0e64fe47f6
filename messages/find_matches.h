#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/block_key.h"

// Text as finding compares it: without accents and case-folded, so that "cafe" finds "Café".
std::string fold_for_find(std::string_view utf8);

// One block that finding can show: its key, and the messages it shows as finding compares them
// (several, the newest first, parted by line feeds, where messages from outside share the
// block). The texts themselves are the list's (t_mess_list::shown_items).
struct t_find_entry {
    t_block_key key;
    std::string_view folded;
};

// The messages a list's blocks show (t_mess_list::is_shown: a text the user replaced is never
// seen again, so it cannot be found), one entry per block, in date order: by the start of their
// block, then from the year down to the quarter-hour. Each is folded once, and the index
// follows the list's changes in place, so that a keystroke only compares and an edit touches
// only the blocks it changed.
//
// The entries lie in chunks of 64, each with its folded texts back to back and a filter of its
// bytes and of its runs of three and four bytes: a query passes over every chunk that cannot
// hold it without reading its texts.
class t_find_index {
public:
    // A filter's bits: those of the runs of three and four bytes, hashed, then one for each
    // byte, for queries too short for the runs.
    static constexpr std::size_t run_bits = 1 << 13;
    static constexpr std::size_t filter_bits = run_bits + 256;

    t_find_index() = default;
    explicit t_find_index(const t_mess_list& list);

    // Follows a change of list; list is the list after the change. A load (reset) reads it
    // afresh.
    void apply(const t_message_change& change, const t_mess_list& list);

    // Positions of the messages whose text holds query, in date order; nothing for a query
    // that folds to the empty text.
    std::vector<std::size_t> matches(std::string_view query) const;

    // The entry at a position in date order.
    t_find_entry entry(std::size_t position) const;
    std::size_t size() const { return size_; }

private:
    friend class t_find_search;
    using t_filter = std::array<std::uint64_t, filter_bits / 64>;

    struct t_chunk {
        std::vector<t_block_key> keys;
        // Entry i's folded text is text[begin(i), ends[i]); a line feed follows each.
        std::vector<std::uint32_t> ends;
        std::string text;
        // Apart from the rest, so that walking the chunks stays within a few cache lines each.
        std::unique_ptr<t_filter> filter = std::make_unique<t_filter>();
        // Texts taken out since the filter was made: their letters may still be in it, which
        // costs a needless look at the chunk but never a match missed.
        std::size_t stale = 0;
        // The chunk's column in the index's slices; it stays with the chunk as others come and go.
        std::uint32_t id = 0;
        std::size_t begin(std::size_t i) const { return i == 0 ? 0 : ends[i - 1] + 1; }
        std::string_view folded(std::size_t i) const {
            return std::string_view(text).substr(begin(i), ends[i] - begin(i));
        }
    };

    // Where the entry of key lies or would lie.
    struct t_place {
        std::size_t chunk = 0;
        std::size_t at = 0;
        bool found = false;
    };
    t_place place_of(const t_block_key& key) const;
    // The position of the first entry whose block begins after the moment.
    std::size_t first_after(t_date_time moment) const;
    void put(const t_place& where, const t_block_key& key, std::string folded);
    void take(const t_place& where);
    void replace(const t_place& where, std::string folded);
    void fill_filter(t_chunk& c);
    // to_slices: the chunk's column takes the new bits too.
    void add_to_filter(t_chunk& c, std::string_view folded, bool to_slices = true);
    // One more text of c is out of date in its filter.
    void outdated(t_chunk& c);
    // A column for a new chunk, and a gone chunk's column given back.
    std::uint32_t new_id();
    void release_id(const t_chunk& c);
    // Flips the bits of changed in a chunk's column.
    void flip_column(std::uint32_t id, const t_filter& changed);
    void fill_slices();
    // The starts of the chunks from from on.
    void renumber(std::size_t from = 0);
    void rebuild(const t_mess_list& list);

    std::vector<t_chunk> chunks_;
    // Each chunk's id, in the chunks' order, apart from them so that a search passing over
    // the chunks reads only these.
    std::vector<std::uint32_t> ids_;
    // The chunks' filters turned on their side: for each filter bit, one bit per chunk id
    // (slice_words_ words of them), so that the chunks that may hold a query are found by
    // and-ing a few rows instead of reading every chunk's filter.
    std::vector<std::uint64_t> slices_;
    std::size_t slice_words_ = 0;
    std::vector<std::uint32_t> free_ids_;
    std::uint32_t next_id_ = 0;
    // The position of each chunk's first entry.
    std::vector<std::size_t> starts_;
    std::size_t size_ = 0;
};

// The matches of one query, looked for in date order as they are wanted, so that a keystroke
// costs only the first screenful however many messages hold the text. It holds until the index
// changes.
class t_find_search {
public:
    t_find_search() = default;
    // previous: the search of the query typed before, on the same index unchanged since. Where
    // it found every match and this query holds it, as when a key is added to a rare text,
    // only its matches are looked at again.
    t_find_search(const t_find_index& index, std::string_view query,
                  const t_find_search* previous = nullptr);
    // The agenda: every message whose block has not ended at the quarter-hour now, in date
    // order. The blocks that hold now come first (this year, this month, today, this hour and
    // this quarter-hour, as far as they have messages), then every block that begins later.
    t_find_search(const t_find_index& index, const t_block_key& now);

    // Looks for up to n more matches; returns how many it found.
    std::size_t find_more(std::size_t n = std::numeric_limits<std::size_t>::max());
    // Every match has been found.
    bool complete() const { return complete_; }
    // Positions in the index of the matches found so far, in date order.
    const std::vector<std::size_t>& found() const { return found_; }

private:
    const t_find_index* index_ = nullptr;
    std::string query_;
    // The ids of the chunks whose filters hold every run of the query.
    std::vector<std::uint64_t> may_hold_;
    std::vector<std::size_t> found_;
    // Narrowing a previous search: its matches, and how many of them have been looked at.
    bool narrowing_ = false;
    std::vector<std::size_t> candidates_;
    std::size_t next_candidate_ = 0;
    // The agenda: every entry from next_entry_ on is a match.
    bool every_ = false;
    std::size_t next_entry_ = 0;
    std::size_t chunk_ = 0;  // where the search goes on
    std::size_t at_ = 0;
    bool complete_ = true;
};

// The match after (forward) or before current among count matches, wrapping round at either
// end; current == count stands for none chosen yet, which goes to the first or the last.
std::size_t step_match(std::size_t count, std::size_t current, bool forward);
