#include "messages/find_matches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <QChar>
#include <QString>

namespace {

// A chunk is filled to this many entries when the index is built, and split in two when it
// grows past twice as many, or past text_limit bytes of text with more than one entry.
constexpr std::size_t chunk_entries = 64;
constexpr std::size_t text_limit = std::size_t{1} << 20;

// Where a message comes in date order: the start of its block, then the level from the year
// down, then the key (which only keys that name no real date need, all sharing one start).
struct t_order {
    t_date_time start;
    t_level level;
    t_block_key key;
};

t_order order_of(const t_block_key& key) {
    // Keys that form no date come last; a loaded list never holds one.
    return {key_is_real(key) ? key_to_date_time(key) : 1.0e12, key_level(key), key};
}

bool order_less(const t_order& a, const t_order& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.level != b.level) return a.level < b.level;
    const auto fa = {a.key.yr, a.key.mth, a.key.day, a.key.hr, a.key.qtr_hr};
    const auto fb = {b.key.yr, b.key.mth, b.key.day, b.key.hr, b.key.qtr_hr};
    return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end());
}

bool key_less(const t_block_key& a, const t_block_key& b) {
    const auto fa = {a.yr, a.mth, a.day, a.hr, a.qtr_hr};
    const auto fb = {b.yr, b.mth, b.day, b.hr, b.qtr_hr};
    return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end());
}

// The filter bit of the n bytes at p: a byte's own, or a run of three or four hashed.
std::size_t gram_bit(const char* p, std::size_t n) {
    if (n == 1) return t_find_index::run_bits + static_cast<unsigned char>(*p);
    std::uint64_t g = n;
    for (std::size_t k = 0; k < n; ++k)
        g |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * (k + 1));
    return static_cast<std::size_t>((g * 0x9E3779B97F4A7C15u) >> 40) &
           (t_find_index::run_bits - 1);
}
}  // namespace

namespace {

// Folding by Unicode's rules: canonical decomposition, the marks dropped, case folding.
std::string fold_by_unicode(std::string_view utf8) {
    const QString decomposed =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
            .normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
            cat == QChar::Mark_Enclosing)
            continue;
        bare += c;
    }
    return bare.toCaseFolded().toStdString();
}

// The code points written in one or two bytes of UTF-8 (below U+0800: Latin, Greek, Cyrillic,
// Hebrew, Arabic and their accents), each folded on its own. A text of only these folds as the
// concatenation of its code points folded: each decomposes on its own, canonical ordering moves
// only marks, and every mark is dropped.
constexpr std::size_t table_code_points = 0x800;

struct t_folded_code_point {
    char bytes[7];
    std::uint8_t size;  // above 7: too long for the table, folded the whole way
};

const std::array<t_folded_code_point, table_code_points>& folded_code_points() {
    static const std::array<t_folded_code_point, table_code_points> table = [] {
        std::array<t_folded_code_point, table_code_points> t{};
        for (std::size_t cp = 0; cp < table_code_points; ++cp) {
            std::string bytes;
            if (cp < 0x80) {
                bytes += static_cast<char>(cp);
            } else {
                bytes += static_cast<char>(0xC0 | (cp >> 6));
                bytes += static_cast<char>(0x80 | (cp & 0x3F));
            }
            const std::string folded = fold_by_unicode(bytes);
            t[cp].size = static_cast<std::uint8_t>(std::min<std::size_t>(folded.size(), 8));
            if (folded.size() <= sizeof t[cp].bytes)
                std::memcpy(t[cp].bytes, folded.data(), folded.size());
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string fold_for_find(std::string_view utf8) {
    // Plain ASCII has no accents, and its case folding is lower case.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    const auto& table = folded_code_points();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
            ++i;
            continue;
        }
        // Anything longer than two bytes, or no UTF-8, goes the whole way.
        if (b < 0xC2 || b > 0xDF || i + 1 == utf8.size() ||
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80)
            return fold_by_unicode(utf8);
        const t_folded_code_point& f = table[(static_cast<std::size_t>(b & 0x1F) << 6) |
                                             (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)];
        if (f.size > sizeof f.bytes) return fold_by_unicode(utf8);
        out.append(f.bytes, f.size);
        i += 2;
    }
    return out;
}

t_find_index::t_find_index(const t_mess_list& list) { rebuild(list); }

namespace {

// What finding compares for a block: its message folded, or, where it shows several, each of
// them, the newest first, a line feed between them. No query holds a line feed, so none
// matches across two messages.
std::string folded_block(const t_mess_list& list, const t_block_key& key,
                         const std::string& newest) {
    if (list.more_shown(key) == 0) return fold_for_find(newest);
    std::string folded;
    for (const t_list_itm* item : list.shown_items(key)) {
        if (!folded.empty()) folded += '\n';
        folded += fold_for_find(item->mess);
    }
    return folded;
}

}  // namespace

void t_find_index::rebuild(const t_mess_list& list) {
    // Real keys sort by the minute their block starts and their level, which tell them apart;
    // items of one key then by their place, so that the last of them, the one the block shows,
    // ends each run. The few keys that name no date come last, in the full order.
    struct t_real {
        std::int64_t minute;
        t_level level;
        std::uint32_t item;
        bool operator<(const t_real& o) const {
            if (minute != o.minute) return minute < o.minute;
            if (level != o.level) return level < o.level;
            return item < o.item;
        }
    };
    std::vector<t_real> real;
    std::vector<std::pair<t_order, std::uint32_t>> odd;
    real.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const t_block_key key = list[i].key();
        if (key_is_real(key))
            real.push_back({std::llround(key_to_date_time(key) * 24 * 60), key_level(key),
                            static_cast<std::uint32_t>(i)});
        else
            odd.push_back({order_of(key), static_cast<std::uint32_t>(i)});
    }
    std::sort(real.begin(), real.end());
    std::sort(odd.begin(), odd.end(), [](const auto& a, const auto& b) {
        if (order_less(a.first, b.first)) return true;
        if (order_less(b.first, a.first)) return false;
        return a.second < b.second;
    });
    std::vector<std::uint32_t> shown;
    shown.reserve(real.size() + odd.size());
    for (std::size_t k = 0; k < real.size(); ++k)
        if (k + 1 == real.size() || real[k + 1].minute != real[k].minute ||
            real[k + 1].level != real[k].level)
            shown.push_back(real[k].item);
    for (std::size_t k = 0; k < odd.size(); ++k)
        if (k + 1 == odd.size() || odd[k + 1].first.key != odd[k].first.key)
            shown.push_back(odd[k].second);
    real = {};
    odd = {};

    chunks_.clear();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // The items come in date order, far apart in memory: the ones a little ahead are asked
        // for early, so that reading them does not wait for each in turn.
        if (k + 16 < shown.size()) __builtin_prefetch(&list[shown[k + 16]]);
        if (k + 8 < shown.size()) __builtin_prefetch(list[shown[k + 8]].mess.data());
        const std::uint32_t item = shown[k];
        if (chunks_.empty() || chunks_.back().keys.size() == chunk_entries ||
            chunks_.back().text.size() > text_limit) {
            chunks_.emplace_back();
            chunks_.back().keys.reserve(chunk_entries);
            chunks_.back().ends.reserve(chunk_entries);
        }
        t_chunk& c = chunks_.back();
        c.keys.push_back(list[item].key());
        c.text += folded_block(list, list[item].key(), list[item].mess);
        c.ends.push_back(static_cast<std::uint32_t>(c.text.size()));
        c.text += '\n';
    }
    free_ids_.clear();
    next_id_ = static_cast<std::uint32_t>(chunks_.size());
    // A quarter more columns than chunks, so that the first few splits do not lay them out again.
    slice_words_ = std::max<std::size_t>(1, (chunks_.size() + chunks_.size() / 4 + 63) / 64);
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        t_chunk& c = chunks_[i];
        c.id = static_cast<std::uint32_t>(i);
        for (std::size_t e = 0; e < c.keys.size(); ++e) add_to_filter(c, c.folded(e), false);
    }
    fill_slices();
    renumber();
}

void t_find_index::add_to_filter(t_chunk& c, std::string_view t, bool to_slices) {
    t_filter& filter = *c.filter;
    if (!to_slices) {
        for (std::size_t p = 0; p < t.size(); ++p) {
            std::size_t bit = gram_bit(t.data() + p, 1);
            filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
            for (std::size_t n = 3; n <= 4 && p + n <= t.size(); ++n) {
                bit = gram_bit(t.data() + p, n);
                filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        }
        return;
    }
    // The slices hold what the filter holds: only a bit new to the filter is new there.
    std::uint64_t* const column = slices_.data() + c.id / 64;
    const std::uint64_t mask = std::uint64_t{1} << (c.id % 64);
    const auto add = [&](std::size_t bit) {
        std::uint64_t& word = filter[bit / 64];
        const std::uint64_t b = std::uint64_t{1} << (bit % 64);
        if ((word & b) != 0) return;
        word |= b;
        column[bit * slice_words_] |= mask;
    };
    for (std::size_t p = 0; p < t.size(); ++p) {
        add(gram_bit(t.data() + p, 1));
        for (std::size_t n = 3; n <= 4 && p + n <= t.size(); ++n) add(gram_bit(t.data() + p, n));
    }
}

void t_find_index::flip_column(std::uint32_t id, const t_filter& changed) {
    std::uint64_t* const column = slices_.data() + id / 64;
    const std::uint64_t mask = std::uint64_t{1} << (id % 64);
    for (std::size_t w = 0; w < changed.size(); ++w)
        for (std::uint64_t bits = changed[w]; bits != 0; bits &= bits - 1)
            column[(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))) * slice_words_] ^=
                mask;
}

void t_find_index::fill_filter(t_chunk& c) {
    // The filter is made afresh on its own, then the chunk's column changed only where the two
    // differ, which after a few edits is in few places.
    t_filter changed = *c.filter;
    c.filter->fill(0);
    c.stale = 0;
    for (std::size_t i = 0; i < c.keys.size(); ++i) add_to_filter(c, c.folded(i), false);
    for (std::size_t w = 0; w < changed.size(); ++w) changed[w] ^= (*c.filter)[w];
    flip_column(c.id, changed);
}

void t_find_index::fill_slices() {
    slices_.assign(filter_bits * slice_words_, 0);
    // Sixty-four chunks at a time, those of one word of each row: their filters' bits are
    // gathered into the word of each row before it is written, so that every word is written
    // once instead of once for each of its bits.
    std::vector<const t_filter*> by_id(slice_words_ * 64, nullptr);
    for (const t_chunk& c : chunks_) by_id[c.id] = c.filter.get();
    std::array<std::uint64_t, 64> rows;
    for (std::size_t block = 0; block < slice_words_; ++block)
        for (std::size_t w = 0; w < filter_bits / 64; ++w) {
            rows.fill(0);
            for (std::size_t k = 0; k < 64; ++k) {
                const t_filter* f = by_id[block * 64 + k];
                if (f == nullptr) continue;
                for (std::uint64_t bits = (*f)[w]; bits != 0; bits &= bits - 1)
                    rows[static_cast<std::size_t>(__builtin_ctzll(bits))] |= std::uint64_t{1} << k;
            }
            for (std::size_t j = 0; j < 64; ++j)
                if (rows[j] != 0) slices_[(w * 64 + j) * slice_words_ + block] = rows[j];
        }
}

std::uint32_t t_find_index::new_id() {
    if (!free_ids_.empty()) {
        const std::uint32_t id = free_ids_.back();
        free_ids_.pop_back();
        return id;
    }
    if (next_id_ >= slice_words_ * 64) {
        // Room for twice as many chunks; their filters are laid out again once.
        slice_words_ = std::max<std::size_t>(1, 2 * slice_words_);
        fill_slices();
    }
    return next_id_++;
}

void t_find_index::release_id(const t_chunk& c) {
    // The column holds just the filter's bits: flipping them clears it.
    flip_column(c.id, *c.filter);
    free_ids_.push_back(c.id);
}

void t_find_index::outdated(t_chunk& c) {
    // The filter is made afresh once a quarter of the chunk's texts have gone from it.
    if (4 * ++c.stale > c.keys.size()) fill_filter(c);
}

void t_find_index::renumber(std::size_t from) {
    // The chunks before from are as they were, and so are their starts.
    from = std::min(from, chunks_.size());
    starts_.resize(chunks_.size());
    ids_.resize(chunks_.size());
    size_ = from == 0 ? 0 : starts_[from - 1] + chunks_[from - 1].keys.size();
    for (std::size_t c = from; c < chunks_.size(); ++c) {
        starts_[c] = size_;
        ids_[c] = chunks_[c].id;
        size_ += chunks_[c].keys.size();
    }
}

t_find_index::t_place t_find_index::place_of(const t_block_key& key) const {
    if (chunks_.empty()) return {};
    const t_order o = order_of(key);
    // The first chunk whose last entry does not come before the key; past the end, the last.
    const auto chunk = std::partition_point(chunks_.begin(), chunks_.end(), [&](const t_chunk& c) {
        return order_less(order_of(c.keys.back()), o);
    });
    if (chunk == chunks_.end()) return {chunks_.size() - 1, chunks_.back().keys.size(), false};
    const auto at =
        std::partition_point(chunk->keys.begin(), chunk->keys.end(),
                             [&](const t_block_key& k) { return order_less(order_of(k), o); });
    return {static_cast<std::size_t>(chunk - chunks_.begin()),
            static_cast<std::size_t>(at - chunk->keys.begin()),
            at != chunk->keys.end() && *at == key};
}

std::size_t t_find_index::first_after(t_date_time moment) const {
    const auto after = [&](const t_block_key& k) { return order_of(k).start > moment; };
    const auto chunk = std::partition_point(chunks_.begin(), chunks_.end(), [&](const t_chunk& c) {
        return !after(c.keys.back());
    });
    if (chunk == chunks_.end()) return size_;
    const auto at = std::partition_point(chunk->keys.begin(), chunk->keys.end(),
                                         [&](const t_block_key& k) { return !after(k); });
    return starts_[static_cast<std::size_t>(chunk - chunks_.begin())] +
           static_cast<std::size_t>(at - chunk->keys.begin());
}

void t_find_index::put(const t_place& where, const t_block_key& key, std::string folded) {
    if (chunks_.empty()) {
        chunks_.emplace_back();
        chunks_.back().id = new_id();
    }
    t_chunk& c = chunks_[where.chunk];
    const std::size_t from = c.begin(where.at);
    const auto grown = static_cast<std::uint32_t>(folded.size() + 1);
    folded += '\n';
    c.text.insert(from, folded);
    c.keys.insert(c.keys.begin() + static_cast<std::ptrdiff_t>(where.at), key);
    c.ends.insert(c.ends.begin() + static_cast<std::ptrdiff_t>(where.at),
                  static_cast<std::uint32_t>(from + grown - 1));
    for (std::size_t j = where.at + 1; j < c.ends.size(); ++j) c.ends[j] += grown;
    if (c.keys.size() <= 2 * chunk_entries && (c.text.size() <= text_limit || c.keys.size() < 2)) {
        add_to_filter(c, c.folded(where.at));
        return;
    }
    // Split in two halves.
    const std::size_t half = c.keys.size() / 2;
    t_chunk second;
    second.id = new_id();
    const std::size_t cut = c.begin(half);
    second.keys.assign(c.keys.begin() + static_cast<std::ptrdiff_t>(half), c.keys.end());
    second.text = c.text.substr(cut);
    for (std::size_t j = half; j < c.ends.size(); ++j)
        second.ends.push_back(c.ends[j] - static_cast<std::uint32_t>(cut));
    c.keys.resize(half);
    c.ends.resize(half);
    c.text.resize(cut);
    fill_filter(c);
    fill_filter(second);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(where.chunk) + 1,
                   std::move(second));
}

void t_find_index::take(const t_place& where) {
    t_chunk& c = chunks_[where.chunk];
    const std::size_t from = c.begin(where.at);
    const std::uint32_t gone = c.ends[where.at] + 1 - static_cast<std::uint32_t>(from);
    c.text.erase(from, gone);
    c.keys.erase(c.keys.begin() + static_cast<std::ptrdiff_t>(where.at));
    c.ends.erase(c.ends.begin() + static_cast<std::ptrdiff_t>(where.at));
    for (std::size_t j = where.at; j < c.ends.size(); ++j) c.ends[j] -= gone;
    if (c.keys.empty()) {
        release_id(c);
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(where.chunk));
    }
    else
        outdated(c);
}

void t_find_index::replace(const t_place& where, std::string folded) {
    t_chunk& c = chunks_[where.chunk];
    const std::size_t from = c.begin(where.at);
    const std::size_t old_size = c.ends[where.at] - from;
    c.text.replace(from, old_size, folded);
    const auto delta = static_cast<std::uint32_t>(folded.size() - old_size);  // modulo 2^32
    for (std::size_t j = where.at; j < c.ends.size(); ++j) c.ends[j] += delta;
    add_to_filter(c, c.folded(where.at));
    outdated(c);
}

void t_find_index::apply(const t_message_change& change, const t_mess_list& list) {
    if (change.reset) {
        rebuild(list);
        return;
    }
    std::vector<t_block_key> keys;
    keys.reserve(change.removed.size() + change.added.size());
    for (const t_placed_item& r : change.removed) keys.push_back(r.item.key());
    for (const t_placed_item& a : change.added) keys.push_back(a.item.key());
    std::sort(keys.begin(), keys.end(), key_less);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // A change of a good part of the list, as a large import makes, is quicker read afresh.
    if (keys.size() > 4096 && keys.size() > size_ / 4) {
        rebuild(list);
        return;
    }
    // Each block the change touched now shows its messages, or none. The chunks from the
    // first that gained or lost an entry are numbered again.
    std::size_t first_moved = chunks_.size();
    for (const t_block_key& key : keys) {
        const std::string* text = list.shown_text(key);
        const t_place where = place_of(key);
        if (text == nullptr) {
            if (where.found) {
                take(where);
                first_moved = std::min(first_moved, where.chunk);
            }
            continue;
        }
        std::string folded = folded_block(list, key, *text);
        if (!where.found) {
            put(where, key, std::move(folded));
            first_moved = std::min(first_moved, where.chunk);
        } else if (chunks_[where.chunk].folded(where.at) != folded) {
            replace(where, std::move(folded));
        }
    }
    renumber(first_moved);
}

t_find_entry t_find_index::entry(std::size_t position) const {
    const std::size_t c =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                 starts_.begin()) - 1;
    const std::size_t i = position - starts_[c];
    return {chunks_[c].keys[i], chunks_[c].folded(i)};
}

std::vector<std::size_t> t_find_index::matches(std::string_view query) const {
    t_find_search search(*this, query);
    search.find_more();
    return search.found();
}

t_find_search::t_find_search(const t_find_index& index, std::string_view query,
                             const t_find_search* previous)
    : index_(&index), query_(fold_for_find(query)) {
    // A line feed lies between the messages of a block, so a query that holds one finds nothing.
    complete_ = query_.empty() || index.size() == 0 || query_.find('\n') != std::string::npos;
    if (!complete_ && previous && previous->index_ == &index && previous->complete_ &&
        !previous->query_.empty() && query_.find(previous->query_) != std::string::npos) {
        narrowing_ = true;
        candidates_ = previous->found_;
        return;
    }
    // A chunk can hold the query only where its filter has every run of four of the query's
    // bytes (a query of three: the query itself; shorter: each of its bytes).
    const std::size_t n = query_.size() < 3 ? 1 : std::min<std::size_t>(query_.size(), 4);
    const std::size_t words = index.slice_words_;
    may_hold_.assign(words, ~std::uint64_t{0});
    for (std::size_t p = 0; p + n <= query_.size(); ++p) {
        const std::uint64_t* const row =
            index.slices_.data() + gram_bit(query_.data() + p, n) * words;
        for (std::size_t w = 0; w < words; ++w) may_hold_[w] &= row[w];
    }
}

t_find_search::t_find_search(const t_find_index& index, const t_block_key& now)
    : index_(&index), every_(true) {
    complete_ = index.size() == 0 || !key_is_real(now) || key_level(now) != level_qtr_hr;
    if (complete_) return;
    // The blocks that hold now, from the year down; each may hold several entries side by side.
    const std::int32_t fields[5] = {now.yr, now.mth, now.day, now.hr, now.qtr_hr};
    for (int level = level_yr; level <= level_qtr_hr; ++level) {
        t_block_key key = no_block_key;
        std::int32_t* out[5] = {&key.yr, &key.mth, &key.day, &key.hr, &key.qtr_hr};
        for (int l = 0; l <= level; ++l) *out[l] = fields[l];
        const t_find_index::t_place where = index.place_of(key);
        if (!where.found) continue;
        for (std::size_t p = index.starts_[where.chunk] + where.at;
             p < index.size() && index.entry(p).key == key; ++p)
            found_.push_back(p);
    }
    // Blocks begin on quarter-hours: half of one past now's lies between now's start and the
    // next block's, whatever the rounding of either.
    constexpr t_date_time half_quarter = 7.5 / (24 * 60);
    next_entry_ = index.first_after(key_to_date_time(now) + half_quarter);
    complete_ = next_entry_ >= index.size();
}

std::size_t t_find_search::find_more(std::size_t n) {
    std::size_t got = 0;
    if (complete_) return got;
    if (every_) {
        for (; got < n && next_entry_ < index_->size(); ++got) found_.push_back(next_entry_++);
        complete_ = next_entry_ >= index_->size();
        return got;
    }
    if (narrowing_) {
        // Every match of this query is a match of the one before.
        for (; got < n && next_candidate_ < candidates_.size(); ++next_candidate_) {
            const std::size_t p = candidates_[next_candidate_];
            if (index_->entry(p).folded.find(query_) == std::string_view::npos) continue;
            found_.push_back(p);
            ++got;
        }
        complete_ = next_candidate_ == candidates_.size();
        return got;
    }
    const auto& chunks = index_->chunks_;
    const auto& ids = index_->ids_;
    while (got < n && chunk_ < chunks.size()) {
        if (at_ == 0) {
            // Past the chunks whose filters rule the query out, reading only their ids.
            while (chunk_ < chunks.size() &&
                   (may_hold_[ids[chunk_] / 64] >> (ids[chunk_] % 64) & 1) == 0)
                ++chunk_;
            if (chunk_ == chunks.size()) break;
        }
        const t_find_index::t_chunk& c = chunks[chunk_];
        const char* const base = c.text.data();
        std::size_t from = c.begin(at_);
        while (got < n && at_ < c.keys.size()) {
            const void* hit =
                memmem(base + from, c.text.size() - from, query_.data(), query_.size());
            if (hit == nullptr) {
                at_ = c.keys.size();
                break;
            }
            const auto h = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
            // The entry the hit begins in; a hit that runs on past its end is none.
            const std::size_t e = static_cast<std::size_t>(
                std::lower_bound(c.ends.begin(), c.ends.end(), h) - c.ends.begin());
            if (h + query_.size() <= c.ends[e]) {
                found_.push_back(index_->starts_[chunk_] + e);
                ++got;
            }
            at_ = e + 1;
            from = c.ends[e] + 1;
        }
        if (at_ >= c.keys.size()) {
            ++chunk_;
            at_ = 0;
        }
    }
    complete_ = chunk_ >= chunks.size();
    return got;
}

std::size_t step_match(std::size_t count, std::size_t current, bool forward) {
    if (count == 0) return 0;
    if (current >= count) return forward ? 0 : count - 1;
    if (forward) return current + 1 == count ? 0 : current + 1;
    return current == 0 ? count - 1 : current - 1;
}
