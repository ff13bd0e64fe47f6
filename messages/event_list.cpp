/*
 * Keeps events with their readings and an index from calendar blocks to the occurrences on them,
 * over four years from first_year_. An event's id is its place in slots_, and by_uid_ finds it.
 * slot_of turns a block into a place in blocks_, where a linked chain through entries_ holds what
 * is shown there. A change to an event must unindex its old reading before replacing it and index
 * the new one after, or the chains and counts no longer match.
 */
#include "messages/event_list.h"

#include <algorithm>

#include "messages/event_blocks.h"

void t_event_list::assign(std::vector<t_event> events, int first_year, double* seconds_left) {
    std::vector<t_event_info> readings;
    readings.reserve(events.size());
    // Read before the events are moved on. The same seconds_left goes to each reading in turn.
    for (const t_event& e : events) readings.push_back(read_event(e, first_year, seconds_left));
    assign(std::move(events), std::move(readings), first_year);
}

// readings[i] must be the reading of events[i]. Everything is rebuilt except next_rank_, which
// runs on; ranks matter only by their order.
void t_event_list::assign(std::vector<t_event> events, std::vector<t_event_info> readings,
                          int first_year) {
    slots_.clear();
    free_.clear();
    order_.clear();
    by_uid_.clear();
    blocks_.clear();
    entries_.clear();
    free_entries_.clear();
    first_year_ = first_year;
    month_days_.clear();
    const double first_day = encode_date(first_year, 1, 1);
    // Entry m is the number of days before month m, counted from first_year. The 49th entry is the
    // 1 January after the four years and so gives their total. From 2024: 0, 31, 60 and so on, up
    // to 1461.
    for (int m = 0; m <= 48; ++m)
        month_days_.push_back(static_cast<std::int32_t>(
            encode_date(first_year + m / 12, m % 12 + 1, 1) - first_day));
    days_ = month_days_.back();
    slots_.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        t_event& e = events[i];
        const auto uid = by_uid_.find(e.uid);
        // The slot keeps its id, its rank and its place in order_.
        if (uid != by_uid_.end()) {
            // A second event of the same UID replaces the first, as a later one does.
            unindex(uid->second);
            slots_[uid->second].event = std::move(e);
            slots_[uid->second].reading = std::move(readings[i]);
            index(uid->second);
            continue;
        }
        const auto id = static_cast<std::uint32_t>(slots_.size());
        t_slot slot;
        slot.reading = std::move(readings[i]);
        slot.event = std::move(e);
        slot.rank = next_rank_++;
        slot.live = true;
        by_uid_.emplace(slot.event.uid, id);
        slots_.push_back(std::move(slot));
        order_.push_back(id);
        // Comes after the push_back, as index reads the reading from slots_.
        index(id);
    }
}

bool t_event_list::find(const std::string& uid, std::uint32_t& id) const {
    const auto it = by_uid_.find(uid);
    if (it == by_uid_.end()) return false;
    id = it->second;
    return true;
}

const t_event* t_event_list::find(const std::string& uid) const {
    std::uint32_t id = 0;
    return find(uid, id) ? &slots_[id].event : nullptr;
}

// Follows order_, since ids are reused and do not tell the order in which events came.
std::vector<t_event> t_event_list::events() const {
    std::vector<t_event> out;
    out.reserve(order_.size());
    for (std::uint32_t id : order_) out.push_back(slots_[id].event);
    return out;
}

// An event whose UID is known is replaced in place and keeps its rank; a new one goes to the end.
// The reading is made before the event is moved into its slot.
std::uint32_t t_event_list::put(t_event event) {
    std::uint32_t id = 0;
    if (find(event.uid, id)) {
        unindex(id);
        slots_[id].reading = read_event(event, first_year_);
        slots_[id].event = std::move(event);
        index(id);
        return id;
    }
    if (!free_.empty()) {
        // Reuses the id of a removed event, so an id held from before a removal may come to mean
        // another event.
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    t_slot& slot = slots_[id];
    slot.reading = read_event(event, first_year_);
    slot.event = std::move(event);
    // A fresh rank even for a reused id, so the event sorts after older ones with the same start.
    slot.rank = next_rank_++;
    slot.live = true;
    by_uid_.emplace(slot.event.uid, id);
    order_.push_back(id);
    index(id);
    return id;
}

bool t_event_list::remove(const std::string& uid) {
    std::uint32_t id = 0;
    if (!find(uid, id)) return false;
    // Needs the reading still in the slot, so it comes before the slot is cleared.
    unindex(id);
    by_uid_.erase(uid);
    order_.erase(std::find(order_.begin(), order_.end(), id));
    slots_[id] = t_slot{};
    free_.push_back(id);
    return true;
}

// blocks_ lies level by level: 4 years, 48 months, then all days, hours and quarter-hours. A field
// of -1 ends the key at the level above it. With first_year_ 2024 and days_ 1461, 1 February 2024
// is day 31, at 52 + 31 = 83; its hour 10 is at 1513 + 31 * 24 + 10 = 2267. Gives -1 for a key
// outside the years or with a field out of range.
std::int32_t t_event_list::slot_of(const t_block_key& k) const {
    if (k.yr < first_year_ || k.yr >= first_year_ + 4) return -1;
    const std::int32_t y = k.yr - first_year_;
    if (k.mth == -1) return y;
    if (k.mth < 1 || k.mth > 12) return -1;
    constexpr std::int32_t months_from = 4, days_from = months_from + 48;
    const std::int32_t m = y * 12 + k.mth - 1;
    if (k.day == -1) return months_from + m;
    // The month's length is the difference of two entries, so 29 February passes in a leap year
    // alone.
    if (k.day < 1 || k.day > month_days_[m + 1] - month_days_[m]) return -1;
    const std::int32_t d = month_days_[m] + k.day - 1;
    const std::int32_t hours_from = days_from + days_;
    if (k.hr == -1) return days_from + d;
    if (k.hr < 0 || k.hr > 23) return -1;
    if (k.qtr_hr == -1) return hours_from + d * 24 + k.hr;
    if (k.qtr_hr < 0 || k.qtr_hr > 45 || k.qtr_hr % 15 != 0) return -1;
    return hours_from + days_ * 24 + (d * 24 + k.hr) * 4 + k.qtr_hr / 15;
}

void t_event_list::index(std::uint32_t id) {
    const t_event_info& r = slots_[id].reading;
    if (r.occurrences.empty()) return;
    // Made when the first event with occurrences comes; until then blocks_ is empty, which unindex
    // and shown test for.
    if (blocks_.empty()) blocks_.resize(4 + 48 + static_cast<std::size_t>(days_) * (1 + 24 + 96));
    const std::uint64_t rank = slots_[id].rank;
    for (std::size_t i = 0; i < r.occurrences.size(); ++i) {
        const t_occurrence& o = r.occurrences[i];
        visit_occurrence_blocks(
            o.start, o.end, o.all_day,
            [&](const t_block_key& k) {
                const std::int32_t slot = slot_of(k);
                if (slot < 0) return;
                t_block_slot& b = blocks_[slot];
                // Linked in at the head of the chain, so chains are not in display order; first
                // remembers which entry comes first.
                const t_entry e{o.start, rank, id, static_cast<std::uint32_t>(i), b.head};
                std::int32_t at;
                if (!free_entries_.empty()) {
                    at = free_entries_.back();
                    free_entries_.pop_back();
                    entries_[at] = e;
                } else {
                    at = static_cast<std::int32_t>(entries_.size());
                    entries_.push_back(e);
                }
                b.head = at;
                ++b.count;
                if (b.first < 0 || before(e, entries_[b.first])) b.first = at;
            },
            [&](const t_block_key& k) {
                const std::int32_t slot = slot_of(k);
                // A count rather than a flag, so that removing one event leaves the mark while
                // others still need it.
                if (slot >= 0) ++blocks_[slot].below;
            });
    }
}

// Visits the same blocks as index did, which holds only while the slot has the reading that was
// indexed.
void t_event_list::unindex(std::uint32_t id) {
    if (blocks_.empty()) return;
    const t_event_info& r = slots_[id].reading;
    for (const t_occurrence& o : r.occurrences) {
        visit_occurrence_blocks(
            o.start, o.end, o.all_day,
            [&](const t_block_key& k) {
                const std::int32_t slot = slot_of(k);
                if (slot < 0) return;
                t_block_slot& b = blocks_[slot];
                bool first_gone = false;
                // link points at the field that leads to the current entry, the head or the next
                // of the one before, so an entry is cut out by overwriting that field. All of the
                // event's entries in the block go at once; a later visit for another of its
                // occurrences finds none.
                for (std::int32_t* link = &b.head; *link >= 0;) {
                    t_entry& e = entries_[*link];
                    if (e.event != id) {
                        link = &e.next;
                        continue;
                    }
                    first_gone = first_gone || *link == b.first;
                    free_entries_.push_back(*link);
                    --b.count;
                    *link = e.next;
                }
                if (!first_gone) return;
                // The earliest entry is gone and the chain is unsorted, so the rest is searched
                // for the new one. An emptied chain leaves -1.
                b.first = -1;
                for (std::int32_t at = b.head; at >= 0; at = entries_[at].next)
                    if (b.first < 0 || before(entries_[at], entries_[b.first])) b.first = at;
            },
            [&](const t_block_key& k) {
                const std::int32_t slot = slot_of(k);
                if (slot >= 0 && blocks_[slot].below > 0) --blocks_[slot].below;
            });
    }
}

// Equal starts fall back to rank, so events keep the order in which they were added.
bool t_event_list::before(const t_entry& a, const t_entry& b) const {
    if (a.start != b.start) return a.start < b.start;
    return a.rank < b.rank;
}

// blocks_ must not be empty when this is called, as it is not tested here. It reads the stored
// count and first entry without walking the chain, so its cost does not grow with the events on
// the block.
t_block_events t_event_list::at_indexed(const t_block_key& key) const {
    t_block_events out;
    const std::int32_t slot = slot_of(key);
    if (slot < 0) return out;
    const t_block_slot& b = blocks_[slot];
    out.below = b.below != 0;
    out.shown = b.count;
    if (b.first >= 0) out.first_text = text_of({entries_[b.first].event, entries_[b.first].occurrence});
    return out;
}

std::vector<t_occurrence_ref> t_event_list::shown(const t_block_key& key) const {
    std::vector<t_occurrence_ref> out;
    const std::int32_t slot = blocks_.empty() ? -1 : slot_of(key);
    if (slot < 0) return out;
    std::vector<t_entry> entries;
    for (std::int32_t at = blocks_[slot].head; at >= 0; at = entries_[at].next)
        entries.push_back(entries_[at]);
    // Sorts a copy by the same rule that picks first, so the list begins with an entry that none
    // precedes and the chain stays as it is.
    std::sort(entries.begin(), entries.end(),
              [this](const t_entry& a, const t_entry& b) { return before(a, b); });
    for (const t_entry& e : entries) out.push_back({e.event, e.occurrence});
    return out;
}
