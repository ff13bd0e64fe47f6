#include "messages/key_table.h"

#include <cassert>
#include <cstddef>

namespace {

// The table is at most three quarters full, so that a look-up of a key that is not there,
// the display's usual case, ends after a few slots.
bool too_full(std::size_t size, std::size_t capacity) { return 4 * size > 3 * capacity; }

}  // namespace

std::size_t t_key_table::hash(const t_block_key& k) {
    // The five fields folded into one word and mixed with the finaliser of splitmix64: keys
    // differ mostly in a few low bits, which this spreads over the whole word.
    const auto u = [](std::int32_t v) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v));
    };
    std::uint64_t h = (u(k.yr) << 32 | u(k.mth)) * 0x9E3779B97F4A7C15ull;
    h ^= u(k.day) << 40 ^ u(k.hr) << 20 ^ u(k.qtr_hr);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<std::size_t>(h);
}

const t_key_counts* t_key_table::find(const t_block_key& key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        const t_slot& s = slots_[i];
        if (!s.used()) return nullptr;
        if (s.key == key) return &s.counts;
    }
}

std::size_t t_key_table::slot_of(const t_block_key& key) const {
    const t_key_counts* c = find(key);
    if (c == nullptr) return slots_.size();
    return static_cast<std::size_t>(reinterpret_cast<const t_slot*>(
                                        reinterpret_cast<const char*>(c) - offsetof(t_slot, counts)) -
                                    slots_.data());
}

t_key_counts* t_key_table::find(const t_block_key& key) {
    return const_cast<t_key_counts*>(static_cast<const t_key_table&>(*this).find(key));
}

void t_key_table::add(const t_block_key& key, std::uint32_t exact, std::uint32_t below,
                      std::uint32_t last) {
    if (exact == 0 && below == 0) return;
    if (slots_.empty() || too_full(size_ + 1, slots_.size()))
        rehash(slots_.empty() ? 16 : 2 * slots_.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        t_slot& s = slots_[i];
        if (!s.used()) {
            s.key = key;
            s.counts = {};
            ++size_;
        } else if (s.key != key) {
            continue;
        }
        s.counts.exact += exact;
        s.counts.below += below;
        if (exact != 0) s.counts.last = last;
        return;
    }
}

void t_key_table::take(const t_block_key& key, std::uint32_t exact, std::uint32_t below) {
    if (exact == 0 && below == 0) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        t_slot& s = slots_[i];
        assert(s.used());
        if (s.key != key) continue;
        assert(s.counts.exact >= exact && s.counts.below >= below);
        s.counts.exact -= exact;
        s.counts.below -= below;
        if (!s.used()) remove_slot(i);
        return;
    }
}

void t_key_table::remove_slot(std::size_t gap) {
    // The entries after the gap in its run move back where their probe allows, so that no
    // look-up stops early at the gap.
    --size_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (gap + 1) & mask;; j = (j + 1) & mask) {
        t_slot& s = slots_[j];
        if (!s.used()) break;
        const std::size_t want = home(s.key);
        // s stays where it is when its home lies cyclically in (gap, j].
        const bool stays = gap < j ? (gap < want && want <= j) : (gap < want || want <= j);
        if (stays) continue;
        slots_[gap] = s;
        s.counts = {};
        gap = j;
    }
    slots_[gap] = t_slot{};
}

void t_key_table::clear() {
    slots_ = {};
    size_ = 0;
}

void t_key_table::reserve(std::size_t entries) {
    std::size_t capacity = slots_.empty() ? 16 : slots_.size();
    while (too_full(entries, capacity)) capacity *= 2;
    if (capacity > slots_.size()) rehash(capacity);
}

void t_key_table::rehash(std::size_t capacity) {
    std::vector<t_slot> old(capacity);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const t_slot& s : old) {
        if (!s.used()) continue;
        std::size_t i = home(s.key);
        while (slots_[i].used()) i = (i + 1) & mask;
        slots_[i] = s;
    }
}
