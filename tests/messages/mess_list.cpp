/*
 * Checks a list of messages looked up by block key, where -1 marks a field that is not set.
 * Entries become a list through make_list, are asked for through query and are read back in list
 * order by contents. scan_find answers the same question from a plain vector. The table of cases
 * holds both look-ups to answers written by hand, and the random run then uses the scan as its
 * reference. The remaining tests follow what deleting, inserting and erasing do to the order and
 * to which texts are shown.
 */
#include "messages/mess_list.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct t_entry {
    t_block_key key;
    std::string text;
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
    // Both outputs start out wrong on purpose. find_mess has to write them even when it finds
    // nothing, since an output it skipped would come back as "stale" or true.
    t_result r{"stale", true};
    list.find_mess(q.yr, q.mth, q.day, q.hr, q.qtr_hr, r.text, r.found_below);
    return r;
}

// The look-up as a scan of the whole list in list order, against which the index is checked.
t_result scan_find(const std::vector<t_entry>& items, const t_block_key& q) {
    t_result r{"", false};
    for (const auto& e : items) {
        const t_block_key& i = e.key;
        // There is no break after a match, so the last one wins: with "A" and then "B" under the
        // same key the answer is "B".
        if (i == q) r.text = e.text;
        // A query that names a quarter-hour has no finer level under it, so it can find a text but
        // nothing below.
        if (q.qtr_hr != -1) continue;
        bool below;
        // The finest field set in the query picks the rule, and the fields above it are compared
        // even when they are -1. Query {1998, 3, 23, -1, -1} takes the day branch, and item {1998,
        // 3, 23, 11, 15} is below it because its hour is set. An item with exactly the query's key
        // has no finer field set, so it is never below itself. The last branch asks for a year,
        // which leaves the empty key with nothing below.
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
        // The flag is raised and never lowered, so one item below is enough wherever it stands in
        // the list.
        if (below) r.found_below = true;
    }
    return r;
}

std::vector<t_entry> contents(const t_mess_list& list) {
    std::vector<t_entry> out;
    for (const t_list_itm& i : list) out.push_back({i.key(), i.mess});
    return out;
}

// Order counts here. The size check comes first because it keeps the index into the second vector
// in range.
bool same_contents(const std::vector<t_entry>& a, const std::vector<t_entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].text != b[i].text) return false;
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
        // Each case gets a fresh list, so nothing carries over from the row before.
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
    // The two items of the day stand at positions 0 and 2 with other keys between them, so the
    // delete must close both gaps and leave X, Y and Z in their order.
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

    // X and Z share this key, so one call empties the day and its month, while the item for April
    // still lies below the year.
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
    // Anything left in the index for a removed item would show up here as a true flag.
    EXPECT_FALSE(query(list, {1998, -1, -1, -1, -1}).found_below);
}

TEST(MessList, AppendAfterDeleteShowsTheNewText) {
    const t_block_key day{1998, 3, 23, -1, -1};
    t_mess_list list = make_list({{day, "A"}, {day, "B"}});
    list.delete_messages(day);
    list.append(t_list_itm("C", 1998, 3, 23, -1, -1));
    // One delete took out both "A" and "B", so the size of 1 shows that neither comes back with
    // the new item.
    EXPECT_EQ(query(list, day).text, "C");
    EXPECT_EQ(list.size(), 1u);
}

TEST(MessList, OnlyTheLastTextOfABlockIsShownAlsoAfterInsertsAndErasures) {
    const t_block_key day{1998, 3, 23, -1, -1};
    t_mess_list list = make_list({{day, "Lunch with Bob"},
                                  {{1998, 3, 23, 12, -1}, "Noon"},
                                  {day, "Lunch with Bob at 1pm"}});
    // Item 0 is hidden by item 2, which has the same key. "Noon" has an hour, which makes it a
    // different key, so it neither hides the day's texts nor is hidden by them.
    EXPECT_FALSE(list.is_shown(0));
    EXPECT_TRUE(list.is_shown(1));
    EXPECT_TRUE(list.is_shown(2));
    EXPECT_FALSE(list.is_shown(3));  // no item there
    // A text put in before the newer one stays hidden; taking the newer one out shows the older.
    list.insert(1, t_list_itm("Lunch?", 1998, 3, 23, -1, -1));
    // The insert moves the newest text of the day from position 2 to 3, and the answers have to
    // move with it.
    EXPECT_FALSE(list.is_shown(0));
    EXPECT_FALSE(list.is_shown(1));
    EXPECT_TRUE(list.is_shown(3));
    // erase takes positions, not keys. With position 3 gone, "Lunch?" at 1 is the last text of the
    // day and still hides item 0.
    list.erase({3});
    EXPECT_FALSE(list.is_shown(0));
    EXPECT_TRUE(list.is_shown(1));
    EXPECT_TRUE(list.is_shown(2));
}

// Thousands of appends and deletes over a small key space, so that keys repeat, nest and
// collide; after each step every query of the space must agree with a scan of the list.
TEST(MessList, IndexAgreesWithScan) {
    // The seed is fixed, so a step that fails can be repeated.
    std::mt19937 rng(12345);
    // Three values in each of five fields give 3^5 = 243 keys, few enough for 3000 steps to repeat
    // them often.
    const int yrs[] = {-1, 1998, 1999};
    const int mths[] = {-1, 1, 2};
    const int days[] = {-1, 1, 2};
    const int hrs[] = {-1, 0, 1};
    const int qtrs[] = {-1, 0, 15};
    // The parameter accepts arrays of exactly three values, which keeps the % 3 in step with their
    // length.
    auto pick = [&](const int(&v)[3]) { return v[rng() % 3]; };
    // Keys of every shape, also odd ones with gaps.
    auto random_key = [&] {
        // Braces evaluate their parts from left to right, so the draws come in a fixed order.
        // Function arguments would not promise that.
        return t_block_key{pick(yrs), pick(mths), pick(days), pick(hrs), pick(qtrs)};
    };
    std::vector<t_block_key> all_queries;
    for (int y : yrs)
        for (int m : mths)
            for (int d : days)
                for (int h : hrs)
                    for (int q : qtrs) all_queries.push_back({y, m, d, h, q});

    t_mess_list list;
    std::vector<t_entry> reference;
    int mismatches = 0;
    // The limit on mismatches stops a broken index from flooding the output. It is tested between
    // steps, so a step already under way may go past it.
    for (int step = 0; step < 3000 && mismatches < 10; ++step) {
        const t_block_key k = random_key();
        // About one step in four deletes. With three appends for each delete and 243 keys, the
        // list levels off near 3 * 243 = 729 items, about three to a key.
        if (rng() % 4 == 0) {
            list.delete_messages(k);
            std::vector<t_entry> kept;
            for (const auto& e : reference)
                if (e.key != k) kept.push_back(e);
            reference = kept;
        } else {
            // The step number makes each text unique, so finding the wrong item of the right key
            // is noticed.
            const std::string text = "m" + std::to_string(step);
            list.append(t_list_itm(text, k.yr, k.mth, k.day, k.hr, k.qtr_hr));
            reference.push_back({k, text});
        }
        // A difference here ends the test at once, because the comparisons by position below need
        // both lists to hold the same items.
        ASSERT_TRUE(same_contents(contents(list), reference)) << "step " << step;
        // The contents are compared at each step, the shown items and the look-ups at steps 0, 7,
        // 14 and so on.
        if (step % 7 != 0) continue;
        // An item is shown when no later item has its key.
        for (std::size_t i = 0; i < reference.size(); ++i) {
            bool later = false;
            for (std::size_t j = i + 1; j < reference.size() && !later; ++j)
                later = reference[j].key == reference[i].key;
            // is_shown has to be the opposite of later, so equal values are the mismatch.
            if (list.is_shown(i) == later) {
                ++mismatches;
                ADD_FAILURE() << "step " << step << " item " << i << " is_shown " << !later;
            }
        }
        for (const t_block_key& q : all_queries) {
            const t_result got = query(list, q);
            const t_result want = scan_find(reference, q);
            if (got.text != want.text || got.found_below != want.found_below) {
                ++mismatches;
                ADD_FAILURE() << "step " << step << " query (" << q.yr << "," << q.mth << ","
                              << q.day << "," << q.hr << "," << q.qtr_hr << "): got '"
                              << got.text << "' " << got.found_below << ", want '" << want.text
                              << "' " << want.found_below;
            }
        }
    }
}
