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
constexpr std::size_t chunk_entries = 256;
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

// The filter bit of the n bytes (1 to 3) at p.
std::size_t gram_bit(const char* p, std::size_t n, std::size_t bits) {
    std::uint32_t g = static_cast<std::uint32_t>(n) << 24;
    for (std::size_t k = 0; k < n; ++k)
        g |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[k])) << (8 * (2 - k));
    return static_cast<std::size_t>((g * 0x9E3779B1u) >> 18) & (bits - 1);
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
    if (list.shown_count(key) < 2) return fold_for_find(newest);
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
    for (t_chunk& c : chunks_) fill_filter(c);
    renumber();
}

void t_find_index::add_to_filter(t_chunk& c, std::string_view t) {
    for (std::size_t p = 0; p < t.size(); ++p)
        for (std::size_t n = 1; n <= 3 && p + n <= t.size(); ++n) {
            const std::size_t bit = gram_bit(t.data() + p, n, filter_bits);
            (*c.filter)[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
}

void t_find_index::fill_filter(t_chunk& c) const {
    c.filter->fill(0);
    c.stale = 0;
    for (std::size_t i = 0; i < c.keys.size(); ++i) add_to_filter(c, c.folded(i));
}

void t_find_index::outdated(t_chunk& c) const {
    // The filter is made afresh once a quarter of the chunk's texts have gone from it.
    if (4 * ++c.stale > c.keys.size()) fill_filter(c);
}

void t_find_index::renumber() {
    starts_.resize(chunks_.size());
    size_ = 0;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        starts_[c] = size_;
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
    if (chunks_.empty()) chunks_.emplace_back();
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
    if (c.keys.empty())
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(where.chunk));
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
    // Each block the change touched now shows its messages, or none.
    for (const t_block_key& key : keys) {
        const std::string* text = list.shown_text(key);
        const t_place where = place_of(key);
        if (text == nullptr) {
            if (where.found) take(where);
            continue;
        }
        std::string folded = folded_block(list, key, *text);
        if (!where.found)
            put(where, key, std::move(folded));
        else if (chunks_[where.chunk].folded(where.at) != folded)
            replace(where, std::move(folded));
    }
    renumber();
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
    // A chunk can hold the query only where its filter has every triple of the query's letters
    // (a query of one or two letters: those).
    const std::size_t n = std::min<std::size_t>(query_.size(), 3);
    for (std::size_t p = 0; n > 0 && p + n <= query_.size(); ++p)
        filter_bits_.push_back(gram_bit(query_.data() + p, n, t_find_index::filter_bits));
    std::sort(filter_bits_.begin(), filter_bits_.end());
    filter_bits_.erase(std::unique(filter_bits_.begin(), filter_bits_.end()), filter_bits_.end());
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
    while (got < n && chunk_ < chunks.size()) {
        const t_find_index::t_chunk& c = chunks[chunk_];
        const bool may_hold =
            at_ != 0 || std::all_of(filter_bits_.begin(), filter_bits_.end(), [&](std::size_t bit) {
                return ((*c.filter)[bit / 64] >> (bit % 64) & 1) != 0;
            });
        if (may_hold) {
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
        } else {
            at_ = c.keys.size();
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
