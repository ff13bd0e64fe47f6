#include "messages/mess_list.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

// The blocks of which an item counts as lying below, one for each kind of query that can find
// something below (hour, day, month, year): the key holds exactly the fields that kind of
// query compares, the rest -1, so a query looks itself up. Returns how many it wrote.
int below_entries(const t_block_key& i, t_block_key (&entries)[4]) {
    int n = 0;
    if (i.qtr_hr != -1) entries[n++] = {i.yr, i.mth, i.day, i.hr, -1};
    if (i.hr != -1 || i.qtr_hr != -1) entries[n++] = {i.yr, i.mth, i.day, -1, -1};
    if (i.day != -1 || i.hr != -1 || i.qtr_hr != -1) entries[n++] = {i.yr, i.mth, -1, -1, -1};
    if (i.mth != -1 || i.day != -1 || i.hr != -1 || i.qtr_hr != -1)
        entries[n++] = {i.yr, -1, -1, -1, -1};
    return n;
}

bool key_less(const t_block_key& a, const t_block_key& b) {
    const auto fa = {a.yr, a.mth, a.day, a.hr, a.qtr_hr};
    const auto fb = {b.yr, b.mth, b.day, b.hr, b.qtr_hr};
    return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end());
}

}  // namespace

t_list_itm::t_list_itm(std::string text, int y, int m, int d, int h, int q)
    : mess(std::move(text)), yr(y), mth(m), day(d), hr(h), qtr_hr(q) {}

t_list_itm joining_item(std::string text, const t_block_key& key) {
    t_list_itm item(std::move(text), key.yr, key.mth, key.day, key.hr, key.qtr_hr);
    item.joins = true;
    return item;
}

void t_mess_list::note_appended(const t_list_itm& item, std::size_t before) {
    const auto it = joined_.find(item.key());
    if (!item.joins) {
        // A text that replaces is all its block shows.
        if (it != joined_.end()) joined_.erase(it);
        return;
    }
    ++joining_;
    if (it != joined_.end())
        ++it->second.shown;
    else if (before != npos)
        joined_.emplace(item.key(), t_joined{static_cast<std::uint32_t>(before), 2});
}

void t_mess_list::recount_joining() {
    joined_.clear();
    if (joining_ == 0) return;
    // Only the keys of items marked joins can show more than one message. Walking back from
    // the end, a block's shown messages run from its last item back to the first that replaces.
    struct t_walk {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool done = false;
    };
    std::unordered_map<t_block_key, t_walk, t_block_key_hash> walks;
    for (const t_list_itm& item : items_)
        if (item.joins) walks.emplace(item.key(), t_walk{});
    for (std::size_t i = items_.size(); i-- > 0;) {
        const auto it = walks.find(items_[i].key());
        if (it == walks.end() || it->second.done) continue;
        t_walk& w = it->second;
        w.first = static_cast<std::uint32_t>(i);
        ++w.count;
        w.done = !items_[i].joins;
    }
    for (const auto& [key, w] : walks)
        if (w.count >= 2) joined_.emplace(key, t_joined{w.first, w.count});
}

template <class F>
void t_mess_list::follow_joining(F new_place, std::vector<t_block_key> touched) {
    if (joining_ == 0) {
        joined_.clear();
        return;
    }
    std::sort(touched.begin(), touched.end(), key_less);
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Many blocks at once, as an import taken back: one walk over the list does them all.
    if (touched.size() > 16) {
        recount_joining();
        return;
    }
    // A block none of whose items came or went shows the same items, only moved.
    for (auto& entry : joined_) {
        const std::size_t now = new_place(entry.second.first_shown);
        if (now != npos) entry.second.first_shown = static_cast<std::uint32_t>(now);
    }
    for (const t_block_key& key : touched) {
        joined_.erase(key);
        const t_key_counts* c = index_.find(key);
        if (c == nullptr || c->exact == 0) continue;
        // Back from the block's last item to the first that replaces, or to its first item.
        std::uint32_t count = 0, first = 0;
        for (std::size_t i = c->last + 1; i-- > 0;) {
            if (items_[i].key() != key) continue;
            ++count;
            first = static_cast<std::uint32_t>(i);
            if (!items_[i].joins || count == c->exact) break;
        }
        if (count >= 2) joined_.emplace(key, t_joined{first, count});
    }
}

void t_mess_list::mark_joining(const std::vector<std::size_t>& indices) {
    for (std::size_t i : indices)
        if (i < items_.size() && !items_[i].joins) {
            items_[i].joins = true;
            ++joining_;
        }
    recount_joining();
}

// An entry of the index may hold a key both as the key of items and as a block that items lie
// below, and an item may be counted below the same key for two kinds of query (a quarter-hour
// item without an hour lies below its day as the hour query and as the day query see it). Each
// such count stands for an item that the query of that key must report, so a query needs only
// whether its entry's count below is zero.
void t_mess_list::count_in(const t_block_key& k, std::size_t i) {
    index_.add(k, 1, 0, static_cast<std::uint32_t>(i));
    t_block_key entries[4];
    const int n = below_entries(k, entries);
    for (int e = 0; e < n; ++e) index_.add(entries[e], 0, 1);
}

void t_mess_list::count_out(const t_block_key& k) {
    index_.take(k, 1, 0);
    t_block_key entries[4];
    const int n = below_entries(k, entries);
    for (int e = 0; e < n; ++e) index_.take(entries[e], 0, 1);
}

template <class F>
std::vector<t_block_key> t_mess_list::move_lasts(std::size_t first_moved, F old_place) {
    constexpr std::uint32_t unknown = std::numeric_limits<std::uint32_t>::max();
    std::vector<t_block_key> lost;
    const auto move = [&](const t_block_key& key, t_key_counts& c) {
        const std::size_t now = old_place(c.last);
        if (now == npos) {
            lost.push_back(key);
            c.last = unknown;
        } else {
            c.last = static_cast<std::uint32_t>(now);
        }
    };
    // Only the keys whose last item lies among those that move change: where few items move
    // (a change near the end of a long list) they are found from the items, else every entry is
    // looked at.
    if (2 * (items_.size() - first_moved) < index_.capacity()) {
        for (std::size_t o = first_moved; o < items_.size(); ++o) {
            const t_block_key key = items_[o].key();
            t_key_counts* c = index_.find(key);
            if (c != nullptr && c->exact != 0 && c->last == o) move(key, *c);
        }
    } else {
        index_.for_each([&](const t_block_key& key, t_key_counts& c) {
            if (c.exact != 0 && c.last >= first_moved && c.last != unknown) move(key, c);
        });
    }
    return lost;
}

void t_mess_list::find_lost_lasts(std::vector<t_block_key> lost) {
    constexpr std::uint32_t unknown = std::numeric_limits<std::uint32_t>::max();
    // Where the last item of a key went but others remain, the new last one is the latest of
    // them, found by one walk back through the list.
    std::sort(lost.begin(), lost.end(), key_less);
    std::size_t open = lost.size();
    for (std::size_t i = items_.size(); i-- > 0 && open > 0;) {
        const t_block_key k = items_[i].key();
        if (!std::binary_search(lost.begin(), lost.end(), k, key_less)) continue;
        t_key_counts* c = index_.find(k);
        if (c->last != unknown) continue;
        c->last = static_cast<std::uint32_t>(i);
        --open;
    }
}

void t_mess_list::append(t_list_itm item) {
    const t_key_counts* c = index_.find(item.key());
    const std::size_t before = c && c->exact != 0 ? c->last : npos;
    const std::size_t i = items_.size();
    count_in(item.key(), i);
    items_.push_back(std::move(item));
    note_appended(items_.back(), before);
}

void t_mess_list::assign(std::vector<t_list_itm> items) {
    items_ = std::move(items);
    index_.clear();
    joining_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        count_in(items_[i].key(), i);
        if (items_[i].joins) ++joining_;
    }
    recount_joining();
}

void t_mess_list::insert(std::size_t index, t_list_itm item) {
    if (index >= items_.size()) {
        append(std::move(item));
        return;
    }
    const t_block_key k = item.key();
    move_lasts(index, [](std::size_t old) { return old + 1; });
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    const t_key_counts* c = index_.find(k);
    count_in(k, c && c->exact != 0 && c->last > index ? c->last : index);
    if (items_[index].joins) ++joining_;
    follow_joining([index](std::size_t o) { return o >= index ? o + 1 : o; }, {k});
}

void t_mess_list::insert(std::vector<std::pair<std::size_t, t_list_itm>> placed) {
    // The place each item takes when they go in one after the other.
    std::vector<std::size_t> at(placed.size());
    bool ascending = true;
    for (std::size_t j = 0; j < placed.size(); ++j) {
        at[j] = std::min(placed[j].first, items_.size() + j);
        if (j > 0 && at[j] <= at[j - 1]) ascending = false;
    }
    if (!ascending || placed.size() < 2) {
        for (auto& p : placed) insert(p.first, std::move(p.second));
        return;
    }
    // before[j]: how many of the items already here come before new item j.
    std::vector<std::size_t> before(placed.size());
    for (std::size_t j = 0; j < placed.size(); ++j) before[j] = at[j] - j;
    move_lasts(before.front(), [&before](std::size_t o) {
        return o + static_cast<std::size_t>(std::upper_bound(before.begin(), before.end(), o) -
                                            before.begin());
    });
    std::vector<t_list_itm> merged;
    merged.reserve(items_.size() + placed.size());
    std::size_t old = 0;
    for (std::size_t j = 0; j < placed.size(); ++j) {
        while (old < before[j]) merged.push_back(std::move(items_[old++]));
        merged.push_back(std::move(placed[j].second));
    }
    while (old < items_.size()) merged.push_back(std::move(items_[old++]));
    items_ = std::move(merged);
    std::vector<t_block_key> touched;
    touched.reserve(placed.size());
    for (std::size_t j = 0; j < placed.size(); ++j) {
        const t_block_key k = items_[at[j]].key();
        const t_key_counts* c = index_.find(k);
        count_in(k, c && c->exact != 0 && c->last > at[j] ? c->last : at[j]);
        if (items_[at[j]].joins) ++joining_;
        touched.push_back(k);
    }
    follow_joining(
        [&before](std::size_t o) {
            return o + static_cast<std::size_t>(std::upper_bound(before.begin(), before.end(), o) -
                                                before.begin());
        },
        std::move(touched));
}

void t_mess_list::erase(const std::vector<std::size_t>& indices) {
    std::vector<std::size_t> gone;
    gone.reserve(indices.size());
    for (std::size_t i : indices)
        if (i < items_.size()) gone.push_back(i);
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty()) return;
    std::vector<t_block_key> touched;
    touched.reserve(gone.size());
    for (std::size_t i : gone) {
        count_out(items_[i].key());
        if (items_[i].joins) --joining_;
        touched.push_back(items_[i].key());
    }
    const auto new_place = [&gone](std::size_t o) {
        const auto at = std::lower_bound(gone.begin(), gone.end(), o);
        if (at != gone.end() && *at == o) return npos;
        return o - static_cast<std::size_t>(at - gone.begin());
    };
    std::vector<t_block_key> lost = move_lasts(gone.front(), new_place);
    std::size_t kept = gone.front();
    for (std::size_t i = gone.front(), g = 0; i < items_.size(); ++i) {
        if (g < gone.size() && gone[g] == i) {
            ++g;
            continue;
        }
        items_[kept++] = std::move(items_[i]);
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    if (!lost.empty()) find_lost_lasts(std::move(lost));
    follow_joining(new_place, std::move(touched));
}

void t_mess_list::find_mess(int yr, int mth, int day, int hr, int qtr_hr, std::string& text,
                            bool& found_below) const {
    text = find_mess(yr, mth, day, hr, qtr_hr, found_below);
}

std::string_view t_mess_list::find_mess(int yr, int mth, int day, int hr, int qtr_hr,
                                        bool& found_below) const {
    found_below = false;
    const t_block_key q{yr, mth, day, hr, qtr_hr};
    const t_key_counts* c = index_.find(q);
    if (c == nullptr) return {};
    // Nothing lies below a quarter-hour or the key that names no block. (No item is counted
    // below a quarter-hour, but the key of all -1 does hold counts from odd keys.)
    found_below = c->below != 0 && q.qtr_hr == -1 && q != no_block_key;
    return c->exact != 0 ? std::string_view(items_[c->last].mess) : std::string_view();
}

bool t_mess_list::is_shown(std::size_t index) const {
    if (index >= items_.size()) return false;
    const t_block_key key = items_[index].key();
    if (!joined_.empty()) {
        const auto it = joined_.find(key);
        if (it != joined_.end()) return index >= it->second.first_shown;
    }
    const t_key_counts* c = index_.find(key);
    return c != nullptr && c->exact != 0 && c->last == index;
}

std::size_t t_mess_list::shown_count(const t_block_key& key) const {
    if (!joined_.empty()) {
        const auto it = joined_.find(key);
        if (it != joined_.end()) return it->second.shown;
    }
    const t_key_counts* c = index_.find(key);
    return c != nullptr && c->exact != 0 ? 1 : 0;
}

std::size_t t_mess_list::more_shown_of_shared(const t_block_key& key) const {
    // Only a block with several items can show more than one; the index says so at once.
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact < 2) return 0;
    const auto it = joined_.find(key);
    return it == joined_.end() ? 0 : it->second.shown - 1;
}

std::string t_mess_list::shown_texts(const t_block_key& key, std::string_view between) const {
    std::string texts;
    bool first = true;
    for (const t_list_itm* item : shown_items(key)) {
        if (!first) texts += between;
        texts += item->mess;
        first = false;
    }
    return texts;
}

std::vector<const t_list_itm*> t_mess_list::shown_items(const t_block_key& key) const {
    std::vector<const t_list_itm*> shown;
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact == 0) return shown;
    const auto it = joined_.find(key);
    if (it == joined_.end()) {
        shown.push_back(&items_[c->last]);
        return shown;
    }
    shown.reserve(it->second.shown);
    for (std::size_t i = c->last + 1; i-- > it->second.first_shown;)
        if (items_[i].key() == key) shown.push_back(&items_[i]);
    return shown;
}

const std::string* t_mess_list::shown_text(const t_block_key& key) const {
    const t_key_counts* c = index_.find(key);
    return c && c->exact != 0 ? &items_[c->last].mess : nullptr;
}

std::size_t t_mess_list::shown_place(const t_block_key& key) const {
    const t_key_counts* c = index_.find(key);
    return c && c->exact != 0 ? c->last : items_.size();
}

void t_mess_list::delete_messages(const t_block_key& key) {
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact == 0) return;
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i <= c->last; ++i)
        if (items_[i].key() == key) gone.push_back(i);
    erase(gone);
}
