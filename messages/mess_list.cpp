#include "messages/mess_list.h"

#include <algorithm>
#include <utility>

namespace {

// The four kinds of query that can find something below, in the order of the below tables.
enum t_below_kind { below_hr = 0, below_day = 1, below_mth = 2, below_yr = 3 };

// For each kind of query, the key under which an item is counted, or nothing when the item
// does not lie below any block of that kind. The key holds exactly the fields that kind of
// query compares, the rest -1, so a query looks itself up with the same fields.
bool below_entry(const t_block_key& i, int kind, t_block_key& entry) {
    switch (kind) {
    case below_hr:
        if (i.qtr_hr == -1) return false;
        entry = {i.yr, i.mth, i.day, i.hr, -1};
        return true;
    case below_day:
        if (i.hr == -1 && i.qtr_hr == -1) return false;
        entry = {i.yr, i.mth, i.day, -1, -1};
        return true;
    case below_mth:
        if (i.day == -1 && i.hr == -1 && i.qtr_hr == -1) return false;
        entry = {i.yr, i.mth, -1, -1, -1};
        return true;
    default:
        if (i.mth == -1 && i.day == -1 && i.hr == -1 && i.qtr_hr == -1) return false;
        entry = {i.yr, -1, -1, -1, -1};
        return true;
    }
}

// Which kind of query q is and the key it looks up; false when nothing can lie below q
// (a quarter-hour, or the all-minus-one key).
bool below_query(const t_block_key& q, int& kind, t_block_key& entry) {
    if (q.qtr_hr != -1) return false;
    if (q.hr != -1) {
        kind = below_hr;
        entry = {q.yr, q.mth, q.day, q.hr, -1};
    } else if (q.day != -1) {
        kind = below_day;
        entry = {q.yr, q.mth, q.day, -1, -1};
    } else if (q.mth != -1) {
        kind = below_mth;
        entry = {q.yr, q.mth, -1, -1, -1};
    } else if (q.yr != -1) {
        kind = below_yr;
        entry = {q.yr, -1, -1, -1, -1};
    } else {
        return false;
    }
    return true;
}

}  // namespace

t_list_itm::t_list_itm(std::string text, int y, int m, int d, int h, int q)
    : mess(std::move(text)), yr(y), mth(m), day(d), hr(h), qtr_hr(q) {}

void t_mess_list::count(const t_block_key& k, long delta) {
    t_exact& exact = exact_[k];
    exact.count = static_cast<std::size_t>(static_cast<long>(exact.count) + delta);
    if (exact.count == 0) exact_.erase(k);
    for (int kind = 0; kind < 4; ++kind) {
        t_block_key entry;
        if (!below_entry(k, kind, entry)) continue;
        std::size_t& n = below_[kind][entry];
        n = static_cast<std::size_t>(static_cast<long>(n) + delta);
        if (n == 0) below_[kind].erase(entry);
    }
}

void t_mess_list::reindex_last() {
    for (std::size_t i = 0; i < items_.size(); ++i) exact_[items_[i].key()].last = i;
}

void t_mess_list::append(t_list_itm item) {
    const t_block_key k = item.key();
    count(k, +1);
    exact_[k].last = items_.size();
    items_.push_back(std::move(item));
}

void t_mess_list::insert(std::size_t index, t_list_itm item) {
    if (index >= items_.size()) {
        append(std::move(item));
        return;
    }
    count(item.key(), +1);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    reindex_last();
}

void t_mess_list::erase(const std::vector<std::size_t>& indices) {
    if (indices.empty()) return;
    std::vector<bool> gone(items_.size(), false);
    for (std::size_t i : indices) {
        if (i >= items_.size() || gone[i]) continue;
        gone[i] = true;
        count(items_[i].key(), -1);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (gone[i]) continue;
        if (kept != i) items_[kept] = std::move(items_[i]);
        ++kept;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    reindex_last();
}

void t_mess_list::find_mess(int yr, int mth, int day, int hr, int qtr_hr, std::string& text,
                            bool& found_below) const {
    text = find_mess(yr, mth, day, hr, qtr_hr, found_below);
}

std::string_view t_mess_list::find_mess(int yr, int mth, int day, int hr, int qtr_hr,
                                        bool& found_below) const {
    found_below = false;
    const t_block_key q{yr, mth, day, hr, qtr_hr};
    std::string_view text;
    // Items of one key are only ever removed all together, so the last appended text of a
    // key is the text of its last item in list order.
    if (auto it = exact_.find(q); it != exact_.end()) text = items_[it->second.last].mess;
    int kind = 0;
    t_block_key entry;
    if (below_query(q, kind, entry)) found_below = below_[kind].count(entry) != 0;
    return text;
}

void t_mess_list::delete_messages(const t_block_key& key) {
    auto it = exact_.find(key);
    if (it == exact_.end()) return;
    const std::size_t removed = it->second.count;
    exact_.erase(it);
    for (int kind = 0; kind < 4; ++kind) {
        t_block_key entry;
        if (!below_entry(key, kind, entry)) continue;
        auto b = below_[kind].find(entry);
        b->second -= removed;
        if (b->second == 0) below_[kind].erase(b);
    }
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const t_list_itm& i) { return i.key() == key; }),
                 items_.end());
    // The items after the removed ones have moved up.
    for (std::size_t i = 0; i < items_.size(); ++i) exact_[items_[i].key()].last = i;
}

bool t_mess_list::is_shown(std::size_t index) const {
    if (index >= items_.size()) return false;
    const auto it = exact_.find(items_[index].key());
    return it != exact_.end() && it->second.last == index;
}
