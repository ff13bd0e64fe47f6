#include "messages/mess_list.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "platform/parallel_pieces.h"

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

t_mess_list::t_mess_list(t_mess_list&& other)
    : items_(std::exchange(other.items_, std::make_shared<std::vector<t_list_itm>>())),
      prev_(std::move(other.prev_)),
      shown_(std::move(other.shown_)),
      index_(std::move(other.index_)),
      joined_(std::move(other.joined_)),
      joining_(std::exchange(other.joining_, 0)),
      version_(other.version_) {
    other.prev_.clear();
    other.shown_.clear();
    other.index_.clear();
    other.joined_.clear();
}

t_mess_list& t_mess_list::operator=(t_mess_list&& other) {
    if (this == &other) return *this;
    items_ = std::exchange(other.items_, std::make_shared<std::vector<t_list_itm>>());
    prev_ = std::move(other.prev_);
    shown_ = std::move(other.shown_);
    index_ = std::move(other.index_);
    joined_ = std::move(other.joined_);
    joining_ = std::exchange(other.joining_, 0);
    version_ = std::max(version_, other.version_) + 1;
    other.prev_.clear();
    other.shown_.clear();
    other.index_.clear();
    other.joined_.clear();
    return *this;
}

std::vector<t_list_itm>& t_mess_list::own_items() {
    // Only this list makes snapshots, and only its own thread changes it: a count of one
    // cannot grow meanwhile, and the fence orders this thread's writes after the reads of a
    // snapshot released on another thread.
    ++version_;
    if (items_.use_count() > 1) {
        items_ = std::make_shared<std::vector<t_list_itm>>(*items_);
    } else {
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *items_;
}

void t_mess_list::note_appended(const t_list_itm& item, std::size_t before) {
    const std::size_t i = items_->size() - 1;
    shown_[i] = 1;
    if (item.joins) ++joining_;
    if (before == npos) return;
    const auto it = joined_.find(item.key());
    if (item.joins) {
        // It joins what the block showed until now.
        if (it != joined_.end())
            ++it->second;
        else
            joined_.emplace(item.key(), 2);
        return;
    }
    // A text that replaces is all its block shows.
    if (it != joined_.end()) joined_.erase(it);
    for (std::uint32_t j = static_cast<std::uint32_t>(before); j != no_place && shown_[j];
         j = prev_[j])
        shown_[j] = 0;
}

void t_mess_list::reshow(const t_block_key& key, std::uint32_t settled) {
    joined_.erase(key);
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact == 0) return;
    const std::vector<t_list_itm>& items = *items_;
    std::uint32_t count = 0;
    bool open = true;
    for (std::uint32_t j = c->last; j != no_place; j = prev_[j]) {
        if (open) {
            shown_[j] = 1;
            ++count;
            open = items[j].joins;
        } else {
            if (!shown_[j] && j < settled) break;
            shown_[j] = 0;
        }
    }
    if (count >= 2) joined_.emplace(key, count);
}

void t_mess_list::recount_joining() {
    joined_.clear();
    if (joining_ == 0) {
        // Each block shows its last item.
        std::fill(shown_.begin(), shown_.end(), std::uint8_t{0});
        index_.for_each([&](const t_block_key&, t_key_counts& c) {
            if (c.exact != 0) shown_[c.last] = 1;
        });
        return;
    }
    // One walk back from the end of the list: an item is shown until an item of its key that
    // replaces has been passed, that one included. The index's slots stand for the keys.
    const std::vector<t_list_itm>& items = *items_;
    // The slots are looked up in pieces of the list at once.
    std::vector<std::uint32_t> slots(items.size());
    platform::parallel_pieces(items.size(), 1 << 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            slots[i] = static_cast<std::uint32_t>(index_.slot_of(items[i].key()));
    });
    std::vector<std::uint8_t> closed(index_.capacity(), 0);
    std::vector<std::uint32_t> count(index_.capacity(), 0);
    std::vector<std::pair<std::size_t, t_block_key>> several;
    for (std::size_t i = items.size(); i-- > 0;) {
        const std::size_t s = slots[i];
        if (closed[s]) {
            shown_[i] = 0;
            continue;
        }
        shown_[i] = 1;
        if (!items[i].joins) closed[s] = 1;
        if (++count[s] == 2) several.emplace_back(s, items[i].key());
    }
    joined_.reserve(several.size());
    for (const auto& [s, key] : several) joined_.emplace(key, count[s]);
}

void t_mess_list::follow_joining(std::vector<std::pair<t_block_key, std::uint32_t>> touched) {
    // Most of the list at once, as an import taken back: one walk over it does every block.
    if (touched.size() > 16 && touched.size() * 8 > items_->size()) {
        recount_joining();
        return;
    }
    std::sort(touched.begin(), touched.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return key_less(a.first, b.first);
        return a.second < b.second;
    });
    for (std::size_t t = 0; t < touched.size(); ++t)
        if (t == 0 || touched[t].first != touched[t - 1].first)
            reshow(touched[t].first, touched[t].second);
}

void t_mess_list::mark_joining(const std::vector<std::size_t>& indices) {
    std::vector<t_list_itm>& items = own_items();
    for (std::size_t i : indices)
        if (i < items.size() && !items[i].joins) {
            items[i].joins = true;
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
    const std::vector<t_list_itm>& items = *items_;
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
    if (2 * (items.size() - first_moved) < index_.capacity()) {
        for (std::size_t o = first_moved; o < items.size(); ++o) {
            const t_block_key key = items[o].key();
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

void t_mess_list::link_new(const std::vector<std::size_t>& places) {
    const std::vector<t_list_itm>& items = *items_;
    // By key, and within a key from the last place down: one walk down each key's chain puts
    // all of its new items in.
    std::vector<std::pair<t_block_key, std::uint32_t>> order;
    order.reserve(places.size());
    for (std::size_t p : places) order.emplace_back(items[p].key(), static_cast<std::uint32_t>(p));
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return key_less(a.first, b.first);
        return a.second > b.second;
    });
    for (std::size_t g = 0; g < order.size();) {
        const t_block_key& key = order[g].first;
        const t_key_counts* c = index_.find(key);
        std::uint32_t j = c != nullptr && c->exact != 0 ? c->last : no_place;
        std::uint32_t next = no_place;  // the item after j on the chain
        for (; g < order.size() && order[g].first == key; ++g) {
            const std::uint32_t p = order[g].second;
            while (j != no_place && j > p) {
                next = j;
                j = prev_[j];
            }
            prev_[p] = j;
            if (next != no_place) prev_[next] = p;
            next = p;
        }
    }
}

void t_mess_list::append(t_list_itm item) {
    const t_key_counts* c = index_.find(item.key());
    const std::size_t before = c && c->exact != 0 ? c->last : npos;
    std::vector<t_list_itm>& items = own_items();
    const std::size_t i = items.size();
    count_in(item.key(), i);
    items.push_back(std::move(item));
    prev_.push_back(before == npos ? no_place : static_cast<std::uint32_t>(before));
    shown_.push_back(0);
    note_appended(items.back(), before);
}

void t_mess_list::assign(std::vector<t_list_itm> items) {
    ++version_;
    items_ = std::make_shared<std::vector<t_list_itm>>(std::move(items));
    index_.clear();
    joining_ = 0;
    prev_.assign(items_->size(), no_place);
    shown_.assign(items_->size(), 0);
    for (std::size_t i = 0; i < items_->size(); ++i) {
        const t_list_itm& item = (*items_)[i];
        const t_key_counts* c = index_.find(item.key());
        if (c != nullptr && c->exact != 0) prev_[i] = c->last;
        count_in(item.key(), i);
        if (item.joins) ++joining_;
    }
    recount_joining();
}

void t_mess_list::insert(std::size_t index, t_list_itm item) {
    if (index >= items_->size()) {
        append(std::move(item));
        return;
    }
    const t_block_key k = item.key();
    move_lasts(index, [](std::size_t old) { return old + 1; });
    std::vector<t_list_itm>& items = own_items();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    prev_.insert(prev_.begin() + static_cast<std::ptrdiff_t>(index), no_place);
    shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(index), std::uint8_t{1});
    for (std::size_t o = index + 1; o < prev_.size(); ++o)
        if (prev_[o] != no_place && prev_[o] >= index) ++prev_[o];
    link_new({index});
    const t_key_counts* c = index_.find(k);
    count_in(k, c && c->exact != 0 && c->last > index ? c->last : index);
    if (items[index].joins) ++joining_;
    follow_joining({{k, static_cast<std::uint32_t>(index)}});
}

void t_mess_list::insert(std::vector<std::pair<std::size_t, t_list_itm>> placed) {
    // The place each item takes when they go in one after the other.
    std::vector<std::size_t> at(placed.size());
    bool ascending = true;
    for (std::size_t j = 0; j < placed.size(); ++j) {
        at[j] = std::min(placed[j].first, items_->size() + j);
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
    std::vector<t_list_itm>& items = own_items();
    const std::size_t first = before.front();
    std::vector<t_list_itm> merged;
    merged.reserve(items.size() + placed.size());
    std::vector<std::uint32_t> links;
    links.reserve(items.size() + placed.size());
    std::vector<std::uint8_t> shown;
    shown.reserve(items.size() + placed.size());
    // Where each item from first on goes, for the links that point at it.
    std::vector<std::uint32_t> moved_to(items.size() - first);
    std::size_t old = 0;
    const auto keep = [&] {
        std::uint32_t p = prev_[old];
        if (p != no_place && p >= first) p = moved_to[p - first];
        if (old >= first) moved_to[old - first] = static_cast<std::uint32_t>(merged.size());
        merged.push_back(std::move(items[old]));
        links.push_back(p);
        shown.push_back(shown_[old]);
        ++old;
    };
    for (std::size_t j = 0; j < placed.size(); ++j) {
        while (old < before[j]) keep();
        merged.push_back(std::move(placed[j].second));
        links.push_back(no_place);
        shown.push_back(1);
    }
    while (old < items.size()) keep();
    items = std::move(merged);
    prev_ = std::move(links);
    shown_ = std::move(shown);
    link_new(at);
    std::vector<std::pair<t_block_key, std::uint32_t>> touched;
    touched.reserve(placed.size());
    for (std::size_t j = 0; j < placed.size(); ++j) {
        const t_block_key k = items[at[j]].key();
        const t_key_counts* c = index_.find(k);
        count_in(k, c && c->exact != 0 && c->last > at[j] ? c->last : at[j]);
        if (items[at[j]].joins) ++joining_;
        touched.emplace_back(k, static_cast<std::uint32_t>(at[j]));
    }
    follow_joining(std::move(touched));
}

void t_mess_list::erase(const std::vector<std::size_t>& indices) {
    std::vector<std::size_t> gone;
    gone.reserve(indices.size());
    for (std::size_t i : indices)
        if (i < items_->size()) gone.push_back(i);
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (gone.empty()) return;
    std::vector<t_list_itm>& items = own_items();

    // Each key's chain closes over its items that go, one walk down from its last item; a key
    // whose last item goes learns its new last one on the way.
    std::vector<std::pair<t_block_key, std::uint32_t>> order;
    order.reserve(gone.size());
    for (std::size_t g : gone) order.emplace_back(items[g].key(), static_cast<std::uint32_t>(g));
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return key_less(a.first, b.first);
        return a.second > b.second;
    });
    std::vector<std::pair<t_block_key, std::uint32_t>> new_lasts;  // old places
    for (std::size_t g = 0; g < order.size();) {
        const t_block_key key = order[g].first;
        std::uint32_t j = index_.find(key)->last;
        const bool last_goes = j == order[g].second;
        std::uint32_t next = no_place, kept_last = no_place;
        for (; g < order.size() && order[g].first == key; ++g) {
            while (j != order[g].second) {
                if (kept_last == no_place) kept_last = j;
                next = j;
                j = prev_[j];
            }
            if (next != no_place) prev_[next] = prev_[j];
            j = prev_[j];
        }
        if (kept_last == no_place) kept_last = j;
        if (last_goes && kept_last != no_place) new_lasts.emplace_back(key, kept_last);
    }

    std::vector<std::pair<t_block_key, std::uint32_t>> touched;
    touched.reserve(gone.size());
    for (std::size_t i : gone) {
        count_out(items[i].key());
        if (items[i].joins) --joining_;
        touched.emplace_back(items[i].key(), no_place);
    }
    move_lasts(gone.front(), [&gone](std::size_t o) {
        const auto at = std::lower_bound(gone.begin(), gone.end(), o);
        if (at != gone.end() && *at == o) return npos;
        return o - static_cast<std::size_t>(at - gone.begin());
    });
    const std::size_t first = gone.front();
    // The items between those that go move up in runs, and their links with them.
    std::size_t kept = first;
    for (std::size_t g = 0; g < gone.size(); ++g) {
        const std::size_t from = gone[g] + 1;
        const std::size_t to = g + 1 < gone.size() ? gone[g + 1] : items.size();
        if (from >= to) continue;
        const auto at = [](auto& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
        std::move(at(items, from), at(items, to), at(items, kept));
        std::copy(at(prev_, from), at(prev_, to), at(prev_, kept));
        std::copy(at(shown_, from), at(shown_, to), at(shown_, kept));
        kept += to - from;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    prev_.resize(kept);
    shown_.resize(kept);
    // A link to a place from first on moves back by the number of items gone before it (none
    // points at one that went): counted for a few, looked up where many went.
    std::vector<std::uint32_t> gone_before;
    if (gone.size() > 8) {
        gone_before.resize(prev_.size() + gone.size() - first);
        for (std::size_t x = first, g = 0; x < first + gone_before.size(); ++x) {
            while (g < gone.size() && gone[g] < x) ++g;
            gone_before[x - first] = static_cast<std::uint32_t>(g);
        }
    }
    const auto moved = [&](std::uint32_t p) {
        if (!gone_before.empty()) return p - gone_before[p - first];
        std::uint32_t before = 0;
        for (std::size_t g : gone) before += p > g ? 1 : 0;
        return p - before;
    };
    for (std::size_t i = first; i < kept; ++i) {
        const std::uint32_t p = prev_[i];
        if (p != no_place && p > first) prev_[i] = moved(p);
    }
    for (const auto& [key, old] : new_lasts) {
        t_key_counts* c = index_.find(key);
        if (c != nullptr && c->exact != 0) c->last = old > first ? moved(old) : old;
    }
    follow_joining(std::move(touched));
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
    return c->exact != 0 ? std::string_view((*items_)[c->last].mess) : std::string_view();
}

bool t_mess_list::is_shown(std::size_t index) const {
    return index < shown_.size() && shown_[index] != 0;
}

std::size_t t_mess_list::shown_count(const t_block_key& key) const {
    if (!joined_.empty()) {
        const auto it = joined_.find(key);
        if (it != joined_.end()) return it->second;
    }
    const t_key_counts* c = index_.find(key);
    return c != nullptr && c->exact != 0 ? 1 : 0;
}

std::size_t t_mess_list::more_shown_of_shared(const t_block_key& key) const {
    // Only a block with several items can show more than one; the index says so at once.
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact < 2) return 0;
    const auto it = joined_.find(key);
    return it == joined_.end() ? 0 : it->second - 1;
}

std::string t_mess_list::shown_texts(const t_block_key& key, std::string_view between) const {
    const t_key_counts* c = index_.find(key);
    return c == nullptr || c->exact == 0 ? std::string() : shown_texts_at(c->last, between);
}

std::string t_mess_list::shown_texts_at(std::size_t last, std::string_view between) const {
    const std::vector<t_list_itm>& items = *items_;
    std::size_t size = 0;
    for (std::uint32_t j = static_cast<std::uint32_t>(last); j != no_place && shown_[j]; j = prev_[j])
        size += items[j].mess.size() + between.size();
    std::string texts;
    texts.reserve(size);
    for (std::uint32_t j = static_cast<std::uint32_t>(last); j != no_place && shown_[j];
         j = prev_[j]) {
        if (j != last) texts += between;
        texts += items[j].mess;
    }
    return texts;
}

std::vector<std::size_t> t_mess_list::block_lasts() const {
    // An item is the last of its key when no later item links back to it.
    std::vector<std::uint8_t> followed(prev_.size(), 0);
    for (std::uint32_t p : prev_)
        if (p != no_place) followed[p] = 1;
    std::vector<std::size_t> lasts;
    lasts.reserve(index_.size());
    for (std::size_t i = 0; i < followed.size(); ++i)
        if (!followed[i]) lasts.push_back(i);
    return lasts;
}

std::vector<const t_list_itm*> t_mess_list::shown_items(const t_block_key& key) const {
    std::vector<const t_list_itm*> shown;
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact == 0) return shown;
    for (std::uint32_t j = c->last; j != no_place && shown_[j]; j = prev_[j])
        shown.push_back(&(*items_)[j]);
    return shown;
}

std::vector<std::size_t> t_mess_list::places_of(const t_block_key& key) const {
    std::vector<std::size_t> places;
    const t_key_counts* c = index_.find(key);
    if (c == nullptr || c->exact == 0) return places;
    places.reserve(c->exact);
    for (std::uint32_t j = c->last; j != no_place; j = prev_[j]) places.push_back(j);
    std::reverse(places.begin(), places.end());
    return places;
}

const std::string* t_mess_list::shown_text(const t_block_key& key) const {
    const t_key_counts* c = index_.find(key);
    return c && c->exact != 0 ? &(*items_)[c->last].mess : nullptr;
}

std::size_t t_mess_list::shown_place(const t_block_key& key) const {
    const t_key_counts* c = index_.find(key);
    return c && c->exact != 0 ? c->last : items_->size();
}

void t_mess_list::delete_messages(const t_block_key& key) { erase(places_of(key)); }
