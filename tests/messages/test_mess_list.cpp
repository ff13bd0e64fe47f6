#include "messages/mess_list.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct t_entry {
    t_block_key key;
    std::string text;
    bool joins = false;  // came from outside: joins what its block shows
};

t_mess_list make_list(const std::vector<t_entry>& entries) {
    t_mess_list list;
    for (const auto& e : entries)
        list.append(t_list_itm(e.text, e.key.yr, e.key.mth, e.key.day, e.key.hr, e.key.qtr_hr));
    return list;
}

struct t_result {
    std::string text;
    bool found_below;
};

t_result query(const t_mess_list& list, const t_block_key& q) {
    t_result r{"stale", true};
    list.find_mess(q.yr, q.mth, q.day, q.hr, q.qtr_hr, r.text, r.found_below);
    return r;
}

// The look-up as a scan of the whole list in list order, against which the index is checked.
t_result scan_find(const std::vector<t_entry>& items, const t_block_key& q) {
    t_result r{"", false};
    for (const auto& e : items) {
        const t_block_key& i = e.key;
        if (i == q) r.text = e.text;
        if (q.qtr_hr != -1) continue;
        bool below;
        if (q.hr != -1)
            below = i.yr == q.yr && i.mth == q.mth && i.day == q.day && i.hr == q.hr &&
                    i.qtr_hr != -1;
        else if (q.day != -1)
            below = i.yr == q.yr && i.mth == q.mth && i.day == q.day &&
                    (i.hr != -1 || i.qtr_hr != -1);
        else if (q.mth != -1)
            below = i.yr == q.yr && i.mth == q.mth &&
                    (i.day != -1 || i.hr != -1 || i.qtr_hr != -1);
        else
            below = q.yr != -1 && i.yr == q.yr &&
                    (i.mth != -1 || i.day != -1 || i.hr != -1 || i.qtr_hr != -1);
        if (below) r.found_below = true;
    }
    return r;
}

std::vector<t_entry> contents(const t_mess_list& list) {
    std::vector<t_entry> out;
    for (const t_list_itm& i : list) out.push_back({i.key(), i.mess, i.joins});
    return out;
}

bool same_contents(const std::vector<t_entry>& a, const std::vector<t_entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].text != b[i].text || a[i].joins != b[i].joins)
            return false;
    return true;
}

// The rule as a scan: an item is shown when no later item of its key replaces (is typed).
bool scan_shown(const std::vector<t_entry>& items, std::size_t i) {
    for (std::size_t j = i + 1; j < items.size(); ++j)
        if (items[j].key == items[i].key && !items[j].joins) return false;
    return true;
}

const t_block_key qtr{1998, 3, 23, 11, 15};

}  // namespace

TEST(MessList, FindMessCases) {
    struct t_case {
        const char* name;
        std::vector<t_entry> items;
        t_block_key q;
        std::string text;
        bool found_below;
    };
    const std::vector<t_case> cases = {
        {"empty list, day", {}, {1998, 3, 23, -1, -1}, "", false},
        {"empty list, none", {}, no_block_key, "", false},
        {"last exact match wins", {{{1998, 3, 23, -1, -1}, "A"}, {{1998, 3, 23, -1, -1}, "B"}},
         {1998, 3, 23, -1, -1}, "B", false},
        {"earlier match not hidden by other keys",
         {{{1998, 3, 23, -1, -1}, "A"}, {{1998, 3, 24, -1, -1}, "B"}}, {1998, 3, 23, -1, -1},
         "A", false},
        {"qtr below year", {{qtr, "Q"}}, {1998, -1, -1, -1, -1}, "", true},
        {"qtr below month", {{qtr, "Q"}}, {1998, 3, -1, -1, -1}, "", true},
        {"qtr below day", {{qtr, "Q"}}, {1998, 3, 23, -1, -1}, "", true},
        {"qtr below hour", {{qtr, "Q"}}, {1998, 3, 23, 11, -1}, "", true},
        {"qtr itself", {{qtr, "Q"}}, qtr, "Q", false},
        {"qtr not below other hour", {{qtr, "Q"}}, {1998, 3, 23, 12, -1}, "", false},
        {"qtr not below other day", {{qtr, "Q"}}, {1998, 3, 24, -1, -1}, "", false},
        {"qtr not below sibling qtr", {{qtr, "Q"}}, {1998, 3, 23, 11, 30}, "", false},
        {"month itself", {{{1998, 3, -1, -1, -1}, "M"}}, {1998, 3, -1, -1, -1}, "M", false},
        {"month below year", {{{1998, 3, -1, -1, -1}, "M"}}, {1998, -1, -1, -1, -1}, "", true},
        {"month not in its day", {{{1998, 3, -1, -1, -1}, "M"}}, {1998, 3, 23, -1, -1}, "",
         false},
        {"other year's month", {{{1999, 3, -1, -1, -1}, "M"}}, {1998, -1, -1, -1, -1}, "",
         false},
        {"year itself only", {{{1998, -1, -1, -1, -1}, "Y"}}, {1998, -1, -1, -1, -1}, "Y",
         false},
        {"hour below day", {{{1998, 3, 23, 11, -1}, "H"}}, {1998, 3, 23, -1, -1}, "", true},
        {"hour not below hour", {{{1998, 3, 23, 11, -1}, "H"}}, {1998, 3, 23, 11, -1}, "H",
         false},
        {"own message and one below",
         {{{1998, 3, 23, -1, -1}, "D"}, {{1998, 3, 23, 9, 45}, "Q"}}, {1998, 3, 23, -1, -1},
         "D", true},
        {"none key finds its text, never below",
         {{no_block_key, "N"}, {{1998, 3, -1, -1, -1}, "M"}, {{-1, 3, 4, -1, -1}, "odd"}},
         no_block_key, "N", false},
        // Odd keys follow the same rules: a day query with no month compares the month -1.
        {"odd: day query with month -1", {{{1998, -1, 5, 2, -1}, "odd"}},
         {1998, -1, 5, -1, -1}, "", true},
        {"odd: item with only qtr set below year", {{{1998, -1, -1, -1, 30}, "odd"}},
         {1998, -1, -1, -1, -1}, "", true},
        {"odd: item with qtr but no hour below day", {{{1998, 3, 23, -1, 30}, "odd"}},
         {1998, 3, 23, -1, -1}, "", true},
        {"odd: item with qtr but no hour not below its month's hours",
         {{{1998, 3, 23, -1, 30}, "odd"}}, {1998, 3, 23, 0, -1}, "", false},
        {"odd: year -1 month query", {{{-1, 3, 4, -1, -1}, "odd"}}, {-1, 3, -1, -1, -1}, "",
         true},
        {"odd: hour query with year -1", {{{-1, -1, -1, 5, 0}, "odd"}}, {-1, -1, -1, 5, -1}, "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const t_mess_list list = make_list(c.items);
        const t_result r = query(list, c.q);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.found_below, c.found_below);
        const t_result s = scan_find(c.items, c.q);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.found_below, c.found_below);
    }
}

TEST(MessList, DeleteRemovesEveryItemOfTheKeyAndKeepsOrder) {
    const t_block_key day{1998, 3, 23, -1, -1};
    t_mess_list list = make_list({{day, "A"},
                                  {{1998, 3, 23, 10, 0}, "X"},
                                  {day, "B"},
                                  {{1998, 4, -1, -1, -1}, "Y"},
                                  {{1998, 3, 23, 10, 0}, "Z"}});
    EXPECT_EQ(query(list, day).text, "B");

    list.delete_messages(day);
    EXPECT_TRUE(same_contents(contents(list),
                              {{{1998, 3, 23, 10, 0}, "X"},
                               {{1998, 4, -1, -1, -1}, "Y"},
                               {{1998, 3, 23, 10, 0}, "Z"}}));
    t_result r = query(list, day);
    EXPECT_EQ(r.text, "");
    EXPECT_TRUE(r.found_below);  // the quarter-hours are still there

    list.delete_messages({1998, 3, 23, 10, 0});
    r = query(list, day);
    EXPECT_FALSE(r.found_below);
    EXPECT_FALSE(query(list, {1998, 3, -1, -1, -1}).found_below);
    EXPECT_TRUE(query(list, {1998, -1, -1, -1, -1}).found_below);  // April remains
    ASSERT_EQ(list.size(), 1u);

    list.delete_messages({1998, 5, -1, -1, -1});  // a key with no items changes nothing
    EXPECT_EQ(list.size(), 1u);
    list.delete_messages({1998, 4, -1, -1, -1});
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(query(list, {1998, -1, -1, -1, -1}).found_below);
}

TEST(MessList, AppendAfterDeleteShowsTheNewText) {
    const t_block_key day{1998, 3, 23, -1, -1};
    t_mess_list list = make_list({{day, "A"}, {day, "B"}});
    list.delete_messages(day);
    list.append(t_list_itm("C", 1998, 3, 23, -1, -1));
    EXPECT_EQ(query(list, day).text, "C");
    EXPECT_EQ(list.size(), 1u);
}

TEST(MessList, OnlyTheLastTextOfABlockIsShownAlsoAfterInsertsAndErasures) {
    const t_block_key day{1998, 3, 23, -1, -1};
    t_mess_list list = make_list({{day, "Lunch with Bob"},
                                  {{1998, 3, 23, 12, -1}, "Noon"},
                                  {day, "Lunch with Bob at 1pm"}});
    EXPECT_FALSE(list.is_shown(0));
    EXPECT_TRUE(list.is_shown(1));
    EXPECT_TRUE(list.is_shown(2));
    EXPECT_FALSE(list.is_shown(3));  // no item there
    // A text put in before the newer one stays hidden; taking the newer one out shows the older.
    list.insert(1, t_list_itm("Lunch?", 1998, 3, 23, -1, -1));
    EXPECT_FALSE(list.is_shown(0));
    EXPECT_FALSE(list.is_shown(1));
    EXPECT_TRUE(list.is_shown(3));
    list.erase({3});
    EXPECT_FALSE(list.is_shown(0));
    EXPECT_TRUE(list.is_shown(1));
    EXPECT_TRUE(list.is_shown(2));
}

// Messages from outside join what their block shows; a typed text replaces everything shown
// before it. Each row: the items in list order (J joins, T typed, all on one block, texts
// "0", "1", ...), then which are shown.
TEST(MessList, MessagesFromOutsideJoinTheirBlockAndATypedTextReplacesThemAll) {
    const struct {
        const char* items;
        const char* shown;
        const char* newest_first;
    } rows[] = {
        {"T", "1", "0"},
        {"TT", "01", "1"},     // a replaced text is history
        {"JJ", "11", "1;0"},   // two imported meetings at the same time
        {"TJ", "11", "1;0"},   // an import beside what the user typed
        {"JJT", "001", "2"},   // a typed text replaces every message the block showed
        {"JTJJ", "0111", "3;2;1"},
        {"TTJTJ", "00011", "4;3"},
    };
    const t_block_key at{2026, 12, 21, 10, 0};
    for (const auto& row : rows) {
        t_mess_list list;
        const std::string kinds = row.items;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 'J')
                list.append(joining_item(std::to_string(i), at));
            else
                list.append(t_list_itm(std::to_string(i), at.yr, at.mth, at.day, at.hr, at.qtr_hr));
        }
        std::string shown;
        for (std::size_t i = 0; i < kinds.size(); ++i) shown += list.is_shown(i) ? '1' : '0';
        EXPECT_EQ(shown, row.shown) << row.items;
        EXPECT_EQ(list.shown_texts(at, ";"), row.newest_first) << row.items;
        // The block's own message stays the newest one.
        EXPECT_EQ(*list.shown_text(at), std::to_string(kinds.size() - 1)) << row.items;
        // The same list filled at once and marked afterwards, as a load does, agrees.
        std::vector<t_list_itm> plain;
        std::vector<std::size_t> marked;
        for (const t_list_itm& i : list) {
            if (i.joins) marked.push_back(plain.size());
            plain.emplace_back(i.mess, i.yr, i.mth, i.day, i.hr, i.qtr_hr);
        }
        t_mess_list loaded;
        loaded.assign(std::move(plain));
        loaded.mark_joining(marked);
        EXPECT_EQ(loaded.shown_texts(at, ";"), row.newest_first) << row.items;
    }
}

// Thousands of changes of every kind over a small key space, so that keys repeat, nest and
// collide; after each step the list holds what a plain vector holds, and every query of the
// space agrees with a scan of it.
TEST(MessList, IndexAgreesWithScan) {
    std::mt19937 rng(12345);
    const int yrs[] = {-1, 1998, 1999};
    const int mths[] = {-1, 1, 2};
    const int days[] = {-1, 1, 2};
    const int hrs[] = {-1, 0, 1};
    const int qtrs[] = {-1, 0, 15};
    auto pick = [&](const int(&v)[3]) { return v[rng() % 3]; };
    // Keys of every shape, also odd ones with gaps.
    auto random_key = [&] {
        return t_block_key{pick(yrs), pick(mths), pick(days), pick(hrs), pick(qtrs)};
    };
    std::vector<t_block_key> all_queries;
    for (int y : yrs)
        for (int m : mths)
            for (int d : days)
                for (int h : hrs)
                    for (int q : qtrs) all_queries.push_back({y, m, d, h, q});
    auto item = [](const t_entry& e) {
        t_list_itm i(e.text, e.key.yr, e.key.mth, e.key.day, e.key.hr, e.key.qtr_hr);
        i.joins = e.joins;
        return i;
    };

    t_mess_list list;
    std::vector<t_entry> reference;
    int mismatches = 0;
    for (int step = 0; step < 4000 && mismatches < 10; ++step) {
        // A third of the messages come from outside and join their blocks.
        const t_entry e{random_key(), "m" + std::to_string(step), rng() % 3 == 0};
        const unsigned op = rng() % 16;
        if (op < 3) {
            list.delete_messages(e.key);
            std::vector<t_entry> kept;
            for (const auto& r : reference)
                if (r.key != e.key) kept.push_back(r);
            reference = kept;
        } else if (op < 5) {
            // One item in at a random place, at most one past the end.
            const std::size_t at = rng() % (reference.size() + 2);
            list.insert(at, item(e));
            reference.insert(reference.begin() + static_cast<long>(std::min(at, reference.size())),
                             e);
        } else if (op < 7) {
            // A few items out, the places given in any order and once twice.
            std::vector<std::size_t> places;
            for (int n = 0; n < 3 && !reference.empty(); ++n)
                places.push_back(rng() % (reference.size() + 1));
            if (!places.empty()) places.push_back(places.front());
            list.erase(places);
            std::vector<bool> gone(reference.size(), false);
            for (std::size_t p : places)
                if (p < gone.size()) gone[p] = true;
            std::vector<t_entry> kept;
            for (std::size_t i = 0; i < reference.size(); ++i)
                if (!gone[i]) kept.push_back(reference[i]);
            reference = kept;
        } else if (op == 7) {
            // Several in at once, as a change made again puts them: ascending places, or
            // places in any order now and then.
            std::vector<std::pair<std::size_t, t_list_itm>> placed;
            std::vector<std::size_t> places;
            const int n = 1 + static_cast<int>(rng() % 4);
            for (int j = 0; j < n; ++j) places.push_back(rng() % (reference.size() + n + 1));
            if (rng() % 3 != 0) std::sort(places.begin(), places.end());
            for (int j = 0; j < n; ++j) {
                const t_entry one{random_key(), e.text + "." + std::to_string(j), rng() % 2 == 0};
                placed.emplace_back(places[j], item(one));
                reference.insert(
                    reference.begin() + static_cast<long>(std::min(places[j], reference.size())),
                    one);
            }
            list.insert(std::move(placed));
        } else if (op == 8 && step % 50 == 0) {
            // The whole list afresh, as a load fills it.
            std::vector<t_list_itm> items;
            for (const auto& r : reference) items.push_back(item(r));
            list.assign(std::move(items));
        } else if (op == 10 && step % 5 == 0) {
            // Many blocks at once, as an import taken back.
            const std::size_t third = static_cast<std::size_t>(step % 3);
            std::vector<std::size_t> places;
            for (std::size_t p = third; p < reference.size(); p += 3) places.push_back(p);
            list.erase(places);
            std::vector<t_entry> kept;
            for (std::size_t i = 0; i < reference.size(); ++i)
                if (i % 3 != third) kept.push_back(reference[i]);
            reference = kept;
        } else if (op == 9 && step % 10 == 0 && !reference.empty()) {
            // Marks read back at a load.
            const std::size_t at = rng() % reference.size();
            list.mark_joining({at, reference.size() + 3});
            reference[at].joins = true;
        } else {
            list.append(item(e));
            reference.push_back(e);
        }
        ASSERT_TRUE(same_contents(contents(list), reference)) << "step " << step;
        if (step % 7 != 0) continue;
        // The last item of each key, and what its block shows.
        std::vector<std::size_t> lasts;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            bool later = false;
            for (std::size_t j = i + 1; j < reference.size() && !later; ++j)
                later = reference[j].key == reference[i].key;
            if (later) continue;
            lasts.push_back(i);
            if (list.shown_texts_at(i, ";") != list.shown_texts(reference[i].key, ";")) {
                ++mismatches;
                ADD_FAILURE() << "step " << step << " texts of the block of item " << i;
            }
        }
        if (list.block_lasts() != lasts) {
            ++mismatches;
            ADD_FAILURE() << "step " << step << " the last item of each block";
        }
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const bool want = scan_shown(reference, i);
            if (list.is_shown(i) != want) {
                ++mismatches;
                ADD_FAILURE() << "step " << step << " item " << i << " is_shown " << want;
            }
        }
        // Each block shows those of its items, the newest first.
        for (const t_block_key& q : all_queries) {
            std::vector<std::string> want;
            for (std::size_t i = reference.size(); i-- > 0;)
                if (reference[i].key == q && scan_shown(reference, i))
                    want.push_back(reference[i].text);
            std::vector<std::string> got;
            for (const t_list_itm* i : list.shown_items(q)) got.push_back(i->mess);
            std::vector<std::size_t> want_places;
            for (std::size_t i = 0; i < reference.size(); ++i)
                if (reference[i].key == q) want_places.push_back(i);
            if (got != want || list.places_of(q) != want_places ||
                list.shown_count(q) != want.size() ||
                list.more_shown(q) != (want.empty() ? 0 : want.size() - 1)) {
                ++mismatches;
                ADD_FAILURE() << "step " << step << " query (" << q.yr << "," << q.mth << ","
                              << q.day << "," << q.hr << "," << q.qtr_hr << "): "
                              << got.size() << " shown, want " << want.size();
            }
        }
        for (const t_block_key& q : all_queries) {
            const t_result got = query(list, q);
            const t_result want = scan_find(reference, q);
            const std::string* shown = list.shown_text(q);
            const std::string* want_shown = nullptr;
            for (const auto& r : reference)
                if (r.key == q) want_shown = &r.text;
            if (got.text != want.text || got.found_below != want.found_below ||
                (shown == nullptr) != (want_shown == nullptr) ||
                (shown && *shown != *want_shown)) {
                ++mismatches;
                ADD_FAILURE() << "step " << step << " query (" << q.yr << "," << q.mth << ","
                              << q.day << "," << q.hr << "," << q.qtr_hr << "): got '"
                              << got.text << "' " << got.found_below << ", want '" << want.text
                              << "' " << want.found_below;
            }
        }
    }
}

// A snapshot keeps the items as they were when it was taken, through every kind of change of
// the list; the list itself changes as it would without one.
TEST(MessList, ASnapshotStaysAsItWasTaken) {
    const t_block_key at{2027, 5, 3, 9, 15};
    t_mess_list list = make_list({{at, "Dentist"}, {{2027, 5, 4, -1, -1}, "Trip"}});
    const auto before = list.items_snapshot();
    list.append(joining_item("Imported", at));
    list.insert(0, t_list_itm("First", 2027, 1, -1, -1, -1));
    list.erase({2});
    list.mark_joining({1});
    list.delete_messages({2027, 1, -1, -1, -1});
    ASSERT_EQ(before->size(), 2u);
    EXPECT_EQ((*before)[0].mess, "Dentist");
    EXPECT_FALSE((*before)[0].joins);
    EXPECT_EQ((*before)[1].mess, "Trip");
    EXPECT_EQ(list.shown_texts(at, ";"), "Imported;Dentist");
    EXPECT_EQ(list.size(), 2u);

    // Without a snapshot alive the list changes its own items; a list moved from is empty.
    const auto now = list.items_snapshot();
    t_mess_list moved = std::move(list);
    EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    list.append(t_list_itm("Again", 2027, 6, -1, -1, -1));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(moved.shown_texts(at, ";"), "Imported;Dentist");
    EXPECT_EQ(now->size(), 2u);
}
