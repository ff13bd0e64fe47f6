#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/block_key.h"

// What the message list knows about one block key.
struct t_key_counts {
    std::uint32_t exact = 0;  // items with exactly this key
    std::uint32_t last = 0;   // the list place of the last of them, while exact is not 0
    std::uint32_t below = 0;  // items counted as lying strictly inside this block
};

// A hash table from block keys to their counts, held in one array (open addressing with
// linear probing), so that filling it costs no allocation per key and a look-up touches one
// or two cache lines. An entry whose counts are all zero is taken out.
class t_key_table {
public:
    t_key_table() = default;

    // The entry of key, or nullptr.
    const t_key_counts* find(const t_block_key& key) const;
    // Where the entry of key lies, from 0 to capacity(), or capacity() when there is none; it
    // holds until the table next changes.
    std::size_t slot_of(const t_block_key& key) const;
    t_key_counts* find(const t_block_key& key);
    // Adds to the counts of key, making its entry when there is none; where exact grows, last
    // becomes the place given.
    void add(const t_block_key& key, std::uint32_t exact, std::uint32_t below,
             std::uint32_t last = 0);
    // Takes from the counts of key, which hold at least that much; the entry goes once all its
    // counts are zero.
    void take(const t_block_key& key, std::uint32_t exact, std::uint32_t below);
    void clear();
    // Room for this many entries without growing.
    void reserve(std::size_t entries);
    std::size_t size() const { return size_; }
    // How many entries for_each() passes over, the empty included.
    std::size_t capacity() const { return slots_.size(); }

    // Calls f(key, counts) for every entry, in no particular order; f may change last only.
    template <class F>
    void for_each(F f) {
        for (t_slot& s : slots_)
            if (s.used()) f(s.key, s.counts);
    }

private:
    struct t_slot {
        t_block_key key;
        t_key_counts counts;
        bool used() const { return counts.exact != 0 || counts.below != 0; }
    };
    static std::size_t hash(const t_block_key& key);
    std::size_t home(const t_block_key& key) const { return hash(key) & (slots_.size() - 1); }
    void rehash(std::size_t capacity);
    void remove_slot(std::size_t i);

    std::vector<t_slot> slots_;  // a power of two in size, or empty
    std::size_t size_ = 0;
};
