#include "messages/find_matches.h"

#include <limits>
#include <random>
#include <string>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "messages/ical_import.h"
#include "messages/message_store.h"
#include "tests/messages/ical_helpers.h"
#include "tests/test_support.h"

namespace {

struct t_fold_case {
    const char* text;
    const char* folded;
};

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

// The texts of the matches of query, in their order.
// Folding as Unicode's rules give it, straight from Qt: decomposition, no marks, case folding.
std::string unicode_fold(const std::string& utf8) {
    const QString decomposed =
        QString::fromStdString(utf8).normalized(QString::NormalizationForm_D);
    QString bare;
    for (const QChar c : decomposed) {
        const QChar::Category cat = c.category();
        if (cat != QChar::Mark_NonSpacing && cat != QChar::Mark_SpacingCombining &&
            cat != QChar::Mark_Enclosing)
            bare += c;
    }
    return bare.toCaseFolded().toStdString();
}

// Every code point of one or two bytes, and many texts of them with accents, marks and scripts
// mixed, and some with longer characters: folding gives what the rules give.
TEST(FindMatches, FoldingFollowsUnicodesRules) {
    for (char32_t cp = 1; cp < 0x800; ++cp) {
        const std::string one = QString::fromUcs4(&cp, 1).toStdString();
        ASSERT_EQ(fold_for_find(one), unicode_fold(one)) << static_cast<unsigned>(cp);
    }
    std::mt19937 rng(5);
    const char32_t ranges[][2] = {{0x20, 0x7F},   {0xA0, 0x24F}, {0x300, 0x36F}, {0x370, 0x3FF},
                                  {0x400, 0x52F}, {0x591, 0x5F4}, {0x610, 0x6FF}, {0x7C0, 0x7FF},
                                  {0x1E00, 0x1EFF}, {0x4E00, 0x4E20}, {0x1F600, 0x1F610}};
    for (int i = 0; i < 20000; ++i) {
        std::u32string text;
        const bool long_ones = i % 10 == 0;
        for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n) {
            const auto& r = ranges[rng() % (long_ones ? 11 : 8)];
            text += static_cast<char32_t>(r[0] + rng() % (r[1] - r[0]));
        }
        const std::string utf8 =
            QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
        ASSERT_EQ(fold_for_find(utf8), unicode_fold(utf8)) << utf8;
    }
}

std::vector<std::string> found_texts(const t_find_index& index, const t_mess_list& list,
                                     const std::string& query) {
    std::vector<std::string> out;
    for (std::size_t i : index.matches(query)) {
        const std::string* text = list.shown_text(index.entry(i).key);
        out.push_back(text ? *text : "(none)");
    }
    return out;
}

TEST(FindMatches, QueriesFindMessagesWhateverTheirCaseAndAccents) {
    const t_mess_list list = ical_test::list_of({
        {{2027, 3, 1, -1, -1}, "Caf\u00e9 with Ann"},
        {{2027, 3, 2, -1, -1}, "CAFE closed"},
        {{2027, 3, 3, -1, -1}, "d\u00e9caf\u00e9in\u00e9 only"},
        {{2027, 3, 4, -1, -1}, "Caff\u00e8 latte"},
        {{2027, 3, 5, -1, -1}, "Dentist"},
    });
    const t_find_index index(list);
    const auto found_texts = [&](const std::string& query) {
        return ::found_texts(index, list, query);
    };
    EXPECT_EQ(found_texts("cafe"),
              (std::vector<std::string>{"Caf\u00e9 with Ann", "CAFE closed",
                                        "d\u00e9caf\u00e9in\u00e9 only"}));
    EXPECT_EQ(found_texts("CAF\u00c9"), found_texts("cafe"));
    EXPECT_EQ(found_texts("caffe"), (std::vector<std::string>{"Caff\u00e8 latte"}));
    EXPECT_EQ(found_texts("ann"), (std::vector<std::string>{"Caf\u00e9 with Ann"}));
    EXPECT_EQ(found_texts("e with"), (std::vector<std::string>{"Caf\u00e9 with Ann"}));
    EXPECT_TRUE(found_texts("dentists").empty());
    EXPECT_TRUE(index.matches("").empty());
    // A lone combining accent folds to nothing and finds nothing.
    EXPECT_TRUE(index.matches("\u0301").empty());
}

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
    EXPECT_EQ(found_texts(index, list, "note"),
              (std::vector<std::string>{"note year", "note April", "note month", "note day",
                                        "note hour 0", "note quarter 0", "note hour", "note 9:00",
                                        "note 9:15", "note year 2028", "note quarter 2028"}));
    // Each entry knows its block, for going there.
    const auto m = index.matches("9:15");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(index.entry(m[0]).key, (t_block_key{2027, 5, 1, 9, 15}));
    EXPECT_EQ(index.entry(m[0]).folded, "note 9:15");
}

TEST(FindMatches, OnlyTheMessageABlockShowsCanBeFound) {
    const t_mess_list list = ical_test::list_of({
        {{2027, 3, 1, -1, -1}, "Old plan: dentist"},
        {{2027, 3, 2, -1, -1}, "Dentist too"},
        {{2027, 3, 1, -1, -1}, "New plan: dentist at 10"},
    });
    const t_find_index index(list);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(found_texts(index, list, "dentist"),
              (std::vector<std::string>{"New plan: dentist at 10", "Dentist too"}));
    EXPECT_TRUE(index.matches("old plan").empty());
    EXPECT_EQ(index.entry(index.matches("new plan")[0]).key, (t_block_key{2027, 3, 1, -1, -1}));
}

// A match lies inside one message: the end of one text and the start of the next, which lie
// side by side in the index, make none.
TEST(FindMatches, NoMatchRunsFromOneMessageIntoTheNext) {
    const t_mess_list list = ical_test::list_of({
        {{2027, 3, 1, -1, -1}, "ends with xy"},
        {{2027, 3, 2, -1, -1}, "z begins this"},
    });
    const t_find_index index(list);
    for (const char* query : {"yz", "y z", "y\nz", "xy\nz b", "y\n"})
        EXPECT_TRUE(index.matches(query).empty()) << query;
    EXPECT_EQ(index.matches("xy").size(), 1u);
    EXPECT_EQ(index.matches("z b").size(), 1u);
}

// Events from outside that share a block are each found, at that block, and no match runs from
// one of them into the next; a text typed there replaces them for finding too.
TEST(FindMatches, EveryEventSharingABlockIsFound) {
    test_support::temp_dir dir;
    t_message_store store(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log"));
    t_find_index index;
    const t_store_listener follows = store.listen([&](const t_message_change& c) { index.apply(c, store.list()); });
    store.load(7, -600000.0);
    const t_block_key ten{2027, 3, 1, 10, 0};
    store.add({{ten, "Team meeting"}, {ten, "Budget"}, {{2027, 3, 2, -1, -1}, "Trip"}});
    // The index that followed the import, and one made afresh.
    const t_find_index fresh(store.list());
    for (const t_find_index* i : {static_cast<const t_find_index*>(&index), &fresh}) {
        const t_find_index& got = *i;
        EXPECT_EQ(got.size(), 2u);
        for (const char* query : {"budget", "team", "meeting"}) {
            const std::vector<std::size_t> m = got.matches(query);
            ASSERT_EQ(m.size(), 1u) << query;
            EXPECT_EQ(got.entry(m[0]).key, ten) << query;
        }
        for (const char* query : {"budgetteam", "budget team", "budget\nteam"})
            EXPECT_TRUE(got.matches(query).empty()) << query;
    }
    store.enter(ten, "Budget moved");
    EXPECT_TRUE(index.matches("team").empty());
    EXPECT_EQ(index.matches("budget").size(), 1u);
    EXPECT_TRUE(t_find_index(store.list()).matches("team").empty());
}

TEST(FindMatches, AnEmptyListFindsNothing) {
    const t_find_index index{t_mess_list{}};
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.matches("a").empty());
}

// The agenda at several moments over one list: the blocks that hold the moment first, coarse
// before fine, then every block that begins later, in date order; blocks over by then are left
// out. It is the same found in one go and in steps.
TEST(FindMatches, TheAgendaListsWhatHasNotEndedInDateOrder) {
    const t_mess_list list = ical_test::list_of({
        {{2027, 5, 1, 10, -1}, "10 am"},
        {{2026, -1, -1, -1, -1}, "last year"},
        {{2027, 5, 1, 9, 15}, "9:15"},
        {{2027, -1, -1, -1, -1}, "this year"},
        {{2027, 4, -1, -1, -1}, "April"},
        {{2027, 5, 1, 23, 45}, "late"},
        {{2027, 5, -1, -1, -1}, "May"},
        {{2027, 4, 30, -1, -1}, "yesterday"},
        {{2027, 5, 1, -1, -1}, "today"},
        {{2027, 5, 1, 8, -1}, "8 am"},
        {{2027, 5, 1, 9, -1}, "9 am"},
        {{2027, 5, 1, 9, 0}, "9:00"},
        {{2027, 5, 1, 9, 30}, "9:30"},
        {{2027, 5, 2, -1, -1}, "tomorrow"},
        {{2027, 6, -1, -1, -1}, "June"},
        {{2028, -1, -1, -1, -1}, "next year"},
        {{2027, 5, 1, -1, -1}, "today, replaced"},
    });
    const t_find_index index(list);
    struct t_case {
        t_block_key now;
        std::vector<std::string> listed;
    };
    const std::vector<t_case> cases = {
        {{2027, 5, 1, 9, 15},
         {"this year", "May", "today, replaced", "9 am", "9:15", "9:30", "10 am", "late",
          "tomorrow", "June", "next year"}},
        // At the first minute of a quarter-hour, that quarter-hour is still to come.
        {{2027, 5, 1, 9, 0},
         {"this year", "May", "today, replaced", "9 am", "9:00", "9:15", "9:30", "10 am", "late",
          "tomorrow", "June", "next year"}},
        {{2027, 1, 1, 0, 0},
         {"this year", "April", "yesterday", "May", "today, replaced", "8 am", "9 am", "9:00",
          "9:15", "9:30", "10 am", "late", "tomorrow", "June", "next year"}},
        {{2027, 5, 1, 23, 45}, {"this year", "May", "today, replaced", "late", "tomorrow", "June",
                                "next year"}},
        {{2027, 12, 31, 23, 45}, {"this year", "next year"}},
        {{2029, 1, 1, 0, 0}, {}},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.now));
        for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            t_find_search search(index, c.now);
            for (int round = 0; round < 100 && !search.complete(); ++round) search.find_more(step);
            ASSERT_TRUE(search.complete());
            std::vector<std::string> listed;
            for (const std::size_t p : search.found())
                listed.push_back(*list.shown_text(index.entry(p).key));
            EXPECT_EQ(listed, c.listed) << "in steps of " << step;
        }
    }
    // Nothing to list, or a moment that is no quarter-hour, lists nothing.
    EXPECT_TRUE(t_find_search(t_find_index{t_mess_list{}}, t_block_key{2027, 5, 1, 9, 15})
                    .found()
                    .empty());
    t_find_search day_only(index, t_block_key{2027, 5, 1, -1, -1});
    day_only.find_more();
    EXPECT_TRUE(day_only.found().empty());
}

// The queries the index tests ask: letters, pairs, triples, words, accents, and what nothing holds.
const char* const probe_queries[] = {"a", "e", "Z", "an", "te", "caf", "CAFE", "lunch",
                                     "\u00e9cole", "ole z", "2", "#1", "zzz", "q", " "};

// Every position's entry, and what each probe query finds, as keys.
void expect_same_index(const t_find_index& got, const t_find_index& want,
                       bool with_queries = true) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got.entry(i).key, want.entry(i).key) << i;
        ASSERT_EQ(got.entry(i).folded, want.entry(i).folded) << i;
    }
    if (!with_queries) return;
    for (const char* q : probe_queries) ASSERT_EQ(got.matches(q), want.matches(q)) << q;
}

// Changes of every kind, as the store makes them, over enough blocks that chunks fill, split
// and empty: after each, the index that followed them in place holds and finds what an index
// made afresh from the list does.
TEST(FindMatches, AnIndexFollowingTheStoreAgreesWithOneMadeAfresh) {
    test_support::temp_dir dir;
    t_message_store store(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log"));
    t_find_index index;
    const t_store_listener follows = store.listen([&](const t_message_change& c) { index.apply(c, store.list()); });
    store.load(7, -600000.0);

    std::mt19937 rng(77);
    static const char* const words[] = {"Caf\u00e9", "lunch", "\u00c9cole", "Z\u00fcrich",
                                        "team", "Ann", "tea", "x", "  ", "#1", "2"};
    // Common words, and now and then one of random letters that few other messages hold, so
    // that a chunk's filter lets a query through only where it belongs.
    const auto random_text = [&] {
        std::string t;
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n)
            t +=
                std::string(words[rng() % (sizeof words / sizeof *words)]) + (rng() % 2 ? " " : "");
        if (rng() % 3 == 0)
            for (int n = 0; n < 5; ++n) t += static_cast<char>('a' + rng() % 26);
        return t;
    };
    const auto random_key = [&] {
        t_block_key k{2027 + static_cast<int>(rng() % 2), 1 + static_cast<int>(rng() % 12), -1, -1,
                      -1};
        const unsigned level = rng() % 8;
        if (level == 0) k.mth = -1;
        if (level >= 2) k.day = 1 + static_cast<int>(rng() % 28);
        if (level >= 4) k.hr = static_cast<int>(rng() % 24);
        if (level >= 6) k.qtr_hr = 15 * static_cast<int>(rng() % 4);
        return k;
    };
    std::vector<t_message_change> done;
    for (int step = 0; step < 500; ++step) {
        SCOPED_TRACE(step);
        const unsigned op = rng() % 20;
        if (op < 9) {
            done.push_back(store.enter(random_key(), random_text()));
        } else if (op < 12) {
            // A deletion, mostly of a block that has a message.
            const t_block_key k = store.list().empty() || rng() % 4 == 0
                                      ? random_key()
                                      : store.list()[rng() % store.list().size()].key();
            done.push_back(store.enter(k, ""));
        } else if (op < 14) {
            std::vector<t_import_item> items;
            // Now and then an import large enough that the index is better made afresh.
            const int n = step % 97 == 13 ? 6000 : 1 + static_cast<int>(rng() % 300);
            for (int i = 0; i < n; ++i) items.push_back({random_key(), random_text()});
            done.push_back(store.add(items));
        } else if (op < 18 && !done.empty()) {
            const std::size_t which =
                done.size() - 1 - rng() % std::min<std::size_t>(done.size(), 3);
            done.push_back(store.revert(done[which]));
        } else if (!done.empty()) {
            done.push_back(store.apply(done[rng() % done.size()]));
        }
        if (step % 2 == 0) expect_same_index(index, t_find_index(store.list()), step % 6 == 0);
        if (HasFatalFailure()) return;
        // The message just entered is found by its last letters.
        if (!done.empty() && !done.back().added.empty() &&
            done.back().added.back().item.mess.size() >= 4) {
            const std::string& text = done.back().added.back().item.mess;
            const std::string tail = text.substr(text.size() - 4);
            ASSERT_EQ(index.matches(tail), t_find_index(store.list()).matches(tail)) << tail;
        }
    }
    EXPECT_GT(index.size(), 2u * 512);
}

// A search in steps finds what one search of everything finds, no more at a step than asked
// for, and knows when it is through.
TEST(FindMatches, ASearchInStepsFindsWhatOneSearchFinds) {
    std::vector<t_import_item> messages;
    for (int day = 1; day <= 28; ++day)
        for (int hr = 0; hr < 24; ++hr)
            messages.push_back({{2027, 2, day, hr, -1}, (hr % 5 ? "lunch with " : "tea with ") +
                                                            std::to_string(day * 100 + hr)});
    const t_mess_list list = ical_test::list_of(messages);
    const t_find_index index(list);
    for (const char* q : probe_queries) {
        SCOPED_TRACE(q);
        const std::vector<std::size_t> all = index.matches(q);
        t_find_search search(index, q);
        std::vector<std::size_t> stepped;
        for (int round = 0; round < 1000 && !search.complete(); ++round) {
            const std::size_t before = search.found().size();
            const std::size_t got = search.find_more(7);
            EXPECT_LE(got, 7u);
            EXPECT_EQ(search.found().size(), before + got);
            if (!search.complete()) {
                EXPECT_EQ(got, 7u);
            }
        }
        EXPECT_TRUE(search.complete());
        EXPECT_EQ(search.found(), all);
    }
    EXPECT_EQ(index.matches("lunch").size(), 28u * 24 - 28u * 5);
}

// A query typed on from one whose every match was found looks only among those matches, and
// finds what a search of everything finds; a search before that is not through, or whose text
// the new one does not hold, is no guide.
TEST(FindMatches, AQueryTypedOnFindsWhatASearchOfEverythingFinds) {
    std::vector<t_import_item> messages;
    for (int day = 1; day <= 28; ++day)
        for (int hr = 0; hr < 24; ++hr)
            messages.push_back({{2027, 3, day, hr, -1}, "Tea #" + std::to_string(day * 100 + hr)});
    const t_find_index index(ical_test::list_of(messages));
    struct t_case {
        const char* before;
        const char* now;
        bool through;  // the search before found every match
    };
    const t_case cases[] = {
        {"#1", "#12", true},    {"#12", "#120", true}, {"#120", "#1205", true},
        {"tea", "tea #", true}, {"#1", "#12", false},  {"#12", "#21", true},
        {"2", "#12", true},     {"#1", "#1", true},    {"t", "tea #9", true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.now);
        t_find_search before(index, c.before);
        before.find_more(c.through ? std::numeric_limits<std::size_t>::max() : 3);
        ASSERT_EQ(before.complete(), c.through);
        t_find_search now(index, c.now, &before);
        now.find_more(5);
        now.find_more();
        EXPECT_TRUE(now.complete());
        EXPECT_EQ(now.found(), index.matches(c.now));
    }
    EXPECT_EQ(index.matches("#120").size(), 11u);  // #120 and #1200 to #1209
}

struct t_step_case {
    std::size_t count, current;
    bool forward;
    std::size_t next;
};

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
