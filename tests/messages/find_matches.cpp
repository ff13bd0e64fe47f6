/*
 * Tests the message search: how text is folded, which messages a query finds and in what order,
 * and how stepping through the matches wraps round. The index tests build a t_find_index from a
 * small t_mess_list, ask matches() for entry numbers and look these up with entry(). fold_for_find
 * and step_match are called directly, each with a table of cases.
 */
#include "messages/find_matches.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/messages/ical_helpers.h"

namespace {

struct t_fold_case {
    const char* text;
    const char* folded;
};

// An accent must fold the same whether it is part of the letter or a separate combining mark after
// it, so both spellings end as "cafe". Folding does not respell: the sharp s is not widened to
// "ss", and digits, blanks and hyphens stay as they are.
TEST(FindMatches, FoldingDropsAccentsAndCase) {
    const std::vector<t_fold_case> cases = {
        {"Caf\u00e9", "cafe"},
        {"CAF\u00c9", "cafe"},
        {"Cafe\u0301", "cafe"},  // already decomposed
        {"\u00c9cole \u00e0 Z\u00fcrich", "ecole a zurich"},
        {"\u0141\u00f3d\u017a", "\u0142odz"},  // a stroke is no accent
        {"\u0395\u039b\u039b\u0386\u0394\u0391", "\u03b5\u03bb\u03bb\u03b1\u03b4\u03b1"},
        {"Stra\u00dfe", "stra\u00dfe"},
        {"ABC 123 - x", "abc 123 - x"},
        {"", ""},
    };
    for (const t_fold_case& c : cases) EXPECT_EQ(fold_for_find(c.text), c.folded) << c.text;
}

// Keeps the order in which matches() returns the entries, so comparing the result with a vector
// checks the order as well as the texts.
std::vector<std::string> found_texts(const t_find_index& index, const std::string& query) {
    std::vector<std::string> out;
    for (std::size_t i : index.matches(query)) out.push_back(index.entry(i).text);
    return out;
}

// A match may start inside a word, as in the third message, and may run across a blank, as "e
// with" does. The double f keeps "cafe" from finding the fourth message. An empty query finds
// nothing rather than everything.
TEST(FindMatches, QueriesFindMessagesWhateverTheirCaseAndAccents) {
    const t_find_index index(ical_test::list_of({
        {{2027, 3, 1, -1, -1}, "Caf\u00e9 with Ann"},
        {{2027, 3, 2, -1, -1}, "CAFE closed"},
        {{2027, 3, 3, -1, -1}, "d\u00e9caf\u00e9in\u00e9 only"},
        {{2027, 3, 4, -1, -1}, "Caff\u00e8 latte"},
        {{2027, 3, 5, -1, -1}, "Dentist"},
    }));
    EXPECT_EQ(found_texts(index, "cafe"),
              (std::vector<std::string>{"Caf\u00e9 with Ann", "CAFE closed",
                                        "d\u00e9caf\u00e9in\u00e9 only"}));
    EXPECT_EQ(found_texts(index, "CAF\u00c9"), found_texts(index, "cafe"));
    EXPECT_EQ(found_texts(index, "caffe"), (std::vector<std::string>{"Caff\u00e8 latte"}));
    EXPECT_EQ(found_texts(index, "ann"), (std::vector<std::string>{"Caf\u00e9 with Ann"}));
    EXPECT_EQ(found_texts(index, "e with"), (std::vector<std::string>{"Caf\u00e9 with Ann"}));
    EXPECT_TRUE(found_texts(index, "dentists").empty());
    EXPECT_TRUE(index.matches("").empty());
    // A lone combining accent folds to nothing and finds nothing.
    EXPECT_TRUE(index.matches("\u0301").empty());
}

// The list is out of order on purpose. A level that is not set holds -1 and so sorts before 0: the
// day comes first, then hour 0, then its quarter 0. The April quarter still precedes the month of
// May, because the month decides before the finer levels do.
TEST(FindMatches, MatchesComeInDateOrderCoarseLevelsFirst) {
    const t_mess_list list = ical_test::list_of({
        {{2028, 1, 1, 0, 0}, "note quarter 2028"},
        {{2027, 5, 1, 9, 15}, "note 9:15"},
        {{2027, 5, 1, -1, -1}, "note day"},
        {{2027, 5, -1, -1, -1}, "note month"},
        {{2027, 5, 1, 9, -1}, "note hour"},
        {{2027, -1, -1, -1, -1}, "note year"},
        {{2027, 5, 1, 0, -1}, "note hour 0"},
        {{2027, 5, 1, 0, 0}, "note quarter 0"},
        {{2028, -1, -1, -1, -1}, "note year 2028"},
        {{2027, 4, 30, 23, 45}, "note April"},
        {{2027, 5, 1, 9, 0}, "note 9:00"},
    });
    const t_find_index index(list);
    EXPECT_EQ(found_texts(index, "note"),
              (std::vector<std::string>{"note year", "note April", "note month", "note day",
                                        "note hour 0", "note quarter 0", "note hour", "note 9:00",
                                        "note 9:15", "note year 2028", "note quarter 2028"}));
    // Each entry knows its block and its place in the list, for going there.
    const auto m = index.matches("9:15");
    // Stops the test here if the count is wrong, since m[0] is read next.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(index.entry(m[0]).key, (t_block_key{2027, 5, 1, 9, 15}));
    // Entries count from 0 in the order of the list, not of the matches: "note 9:15" was appended
    // second.
    EXPECT_EQ(index.entry(m[0]).item, 1u);
}

// Two messages share 1 March, and the later one in the list hides the earlier, which leaves two
// entries out of three messages.
TEST(FindMatches, OnlyTheMessageABlockShowsCanBeFound) {
    const t_find_index index(ical_test::list_of({
        {{2027, 3, 1, -1, -1}, "Old plan: dentist"},
        {{2027, 3, 2, -1, -1}, "Dentist too"},
        {{2027, 3, 1, -1, -1}, "New plan: dentist at 10"},
    }));
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(found_texts(index, "dentist"),
              (std::vector<std::string>{"New plan: dentist at 10", "Dentist too"}));
    EXPECT_TRUE(index.matches("old plan").empty());
    // The hidden message still takes up a place in the list, so the new plan is item 2, not 1.
    EXPECT_EQ(index.entry(index.matches("new plan")[0]).item, 2u);
}

TEST(FindMatches, AnEmptyListFindsNothing) {
    const t_find_index index{t_mess_list{}};
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.matches("a").empty());
}

struct t_step_case {
    std::size_t count, current;
    bool forward;
    std::size_t next;
};

// A current value equal to the count stands for no match chosen yet: with three matches, 3 steps
// forward to 0 and back to 2. With no matches at all the result is 0.
TEST(FindMatches, NextAndPreviousWrapRound) {
    const std::vector<t_step_case> cases = {
        {3, 0, true, 1}, {3, 1, true, 2}, {3, 2, true, 0},  {3, 0, false, 2},
        {3, 2, false, 1}, {3, 3, true, 0}, {3, 3, false, 2}, {1, 0, true, 0},
        {1, 0, false, 0}, {0, 0, true, 0},
    };
    for (const t_step_case& c : cases)
        EXPECT_EQ(step_match(c.count, c.current, c.forward), c.next)
            << c.count << " " << c.current << " " << c.forward;
}

}  // namespace
