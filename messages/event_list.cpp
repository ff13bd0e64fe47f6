#include "messages/event_list.h"

#include <algorithm>

#include "messages/event_blocks.h"

void t_event_list::assign(std::vector<t_event> events, int first_year, double* seconds_left) {
    slots_.clear();
    free_.clear();
    order_.clear();
    by_uid_.clear();
    shown_.clear();
    below_.clear();
    first_year_ = first_year;
    slots_.reserve(events.size());
    for (t_event& e : events) {
        const auto uid = by_uid_.find(e.uid);
        if (uid != by_uid_.end()) {
            // A second event of the same UID replaces the first, as a later one does.
            unindex(uid->second);
            slots_[uid->second].event = std::move(e);
            slots_[uid->second].reading = read_event(slots_[uid->second].event, first_year, seconds_left);
            index(uid->second);
            continue;
        }
        const auto id = static_cast<std::uint32_t>(slots_.size());
        t_slot slot;
        slot.reading = read_event(e, first_year, seconds_left);
        slot.event = std::move(e);
        slot.rank = next_rank_++;
        slot.live = true;
        by_uid_.emplace(slot.event.uid, id);
        slots_.push_back(std::move(slot));
        order_.push_back(id);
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

std::vector<t_event> t_event_list::events() const {
    std::vector<t_event> out;
    out.reserve(order_.size());
    for (std::uint32_t id : order_) out.push_back(slots_[id].event);
    return out;
}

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
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    t_slot& slot = slots_[id];
    slot.reading = read_event(event, first_year_);
    slot.event = std::move(event);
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
    unindex(id);
    by_uid_.erase(uid);
    order_.erase(std::find(order_.begin(), order_.end(), id));
    slots_[id] = t_slot{};
    free_.push_back(id);
    return true;
}

void t_event_list::index(std::uint32_t id) {
    const t_event_info& r = slots_[id].reading;
    for (std::size_t i = 0; i < r.occurrences.size(); ++i) {
        const t_occurrence& o = r.occurrences[i];
        const t_occurrence_blocks b = occurrence_blocks(o.start, o.end, o.all_day);
        for (const t_block_key& k : b.shown)
            shown_[k].push_back({id, static_cast<std::uint32_t>(i)});
        for (const t_block_key& k : b.above) ++below_[k];
    }
}

void t_event_list::unindex(std::uint32_t id) {
    const t_event_info& r = slots_[id].reading;
    for (const t_occurrence& o : r.occurrences) {
        const t_occurrence_blocks b = occurrence_blocks(o.start, o.end, o.all_day);
        for (const t_block_key& k : b.shown) {
            const auto it = shown_.find(k);
            if (it == shown_.end()) continue;
            std::vector<t_entry>& entries = it->second;
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [id](const t_entry& e) { return e.event == id; }),
                          entries.end());
            if (entries.empty()) shown_.erase(it);
        }
        for (const t_block_key& k : b.above) {
            const auto it = below_.find(k);
            if (it != below_.end() && --it->second == 0) below_.erase(it);
        }
    }
}

bool t_event_list::before(const t_entry& a, const t_entry& b) const {
    const t_date_time sa = slots_[a.event].reading.occurrences[a.occurrence].start;
    const t_date_time sb = slots_[b.event].reading.occurrences[b.occurrence].start;
    if (sa != sb) return sa < sb;
    return slots_[a.event].rank < slots_[b.event].rank;
}

t_block_events t_event_list::at_indexed(const t_block_key& key) const {
    t_block_events out;
    out.below = below_.count(key) != 0;
    const auto it = shown_.find(key);
    if (it == shown_.end()) return out;
    const std::vector<t_entry>& entries = it->second;
    out.shown = entries.size();
    const t_entry* first = &entries.front();
    for (const t_entry& e : entries)
        if (before(e, *first)) first = &e;
    out.first_text = text_of({first->event, first->occurrence});
    return out;
}

std::vector<t_occurrence_ref> t_event_list::shown(const t_block_key& key) const {
    std::vector<t_occurrence_ref> out;
    const auto it = shown_.find(key);
    if (it == shown_.end()) return out;
    std::vector<t_entry> entries = it->second;
    std::sort(entries.begin(), entries.end(),
              [this](const t_entry& a, const t_entry& b) { return before(a, b); });
    for (const t_entry& e : entries) out.push_back({e.event, e.occurrence});
    return out;
}
