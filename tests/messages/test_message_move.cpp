/*
 * Moves messages between blocks of a store and checks the list, the changes told to listeners and
 * the log. The tests first fill the store with typed texts through enter and joining ones through
 * add, then call move for a whole block or for one place in the list. A move that succeeds returns
 * a change that revert takes back and apply can make again. A refused move raises t_entry_error,
 * and one with nothing to move returns an empty change.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/ical_import.h"
#include "messages/message_log.h"
#include "messages/message_store.h"
#include "tests/test_support.h"

using test_support::read_file;

namespace {

const t_block_key tuesday{2027, 3, 9, -1, -1};
const t_block_key thursday{2027, 3, 11, -1, -1};

// An event from outside, as an import adds it.
void import(t_message_store& store, const t_block_key& key, const std::string& text) {
    store.add({t_import_item{key, text}});
}

// What a block shows, the newest first.
std::vector<std::string> shown(const t_message_store& store, const t_block_key& key) {
    std::vector<std::string> texts;
    for (const t_list_itm* item : store.list().shown_items(key)) texts.push_back(item->mess);
    return texts;
}

// The whole list, every field, in order.
std::vector<std::string> everything(const t_message_store& store) {
    // Replaced texts and the joins marks are included, so a comparison also catches an undo that
    // restores what is shown but not the history beneath it or an item's place.
    std::vector<std::string> items;
    for (const t_list_itm& i : store.list())
        items.push_back(std::to_string(i.yr) + "/" + std::to_string(i.mth) + "/" +
                        std::to_string(i.day) + " " + std::to_string(i.hr) + ":" +
                        std::to_string(i.qtr_hr) + (i.joins ? " joins " : " ") + i.mess);
    return items;
}

class MessageMove : public testing::Test {
protected:
    MessageMove() {
        follows = store.listen([this](const t_message_change& c) { told.push_back(c); });
    }


    // Whether a block has begun is judged against this moment, 9:00 on 1 March 2027, so the
    // outcome does not depend on the day the tests run.
    test_support::fixed_clock clock{{2027, 3, 1, 9, 0, 0, 0}};
    test_support::temp_dir dir;
    std::string log = dir.file("vellamor.log");
    t_message_store store{dir.file("vellamor.dat"), dir.file("vellamor.bak"), log};
    std::vector<t_message_change> told;
    // Declared last and so destroyed first: the handle goes before the vector its callback writes
    // to and before the store it came from.
    t_store_listener follows;
};

// Each case: the messages before, the move, and what the two blocks show after it. Undoing the
// move gives back the list as it was, every field and place.
TEST_F(MessageMove, MovesWhatTheBlockShowsAndUndoingPutsEverythingBack) {
    struct t_case {
        const char* name;
        std::function<void(t_message_store&)> before;
        int only;  // the place of the one message to move, or -1 for all the block shows
        std::vector<std::string> tuesday_after, thursday_after;
    };
    const std::vector<t_case> cases = {
        {"a typed message to an empty block",
         [](t_message_store& s) { s.enter(tuesday, "Dentist"); }, -1, {}, {"Dentist"}},
        {"onto a block with its own message, which stays",
         [](t_message_store& s) {
             s.enter(thursday, "Gym");
             s.enter(tuesday, "Dentist");
         },
         -1, {}, {"Dentist", "Gym"}},
        {"onto a shared block",
         [](t_message_store& s) {
             import(s, thursday, "Team meeting");
             import(s, thursday, "Budget");
             s.enter(tuesday, "Dentist");
         },
         -1, {}, {"Dentist", "Budget", "Team meeting"}},
        {"all of a shared block",
         [](t_message_store& s) {
             s.enter(tuesday, "Dentist");
             import(s, tuesday, "Team meeting");
             import(s, tuesday, "Budget");
         },
         -1, {}, {"Budget", "Team meeting", "Dentist"}},
        {"one of a shared block, the others staying",
         [](t_message_store& s) {
             s.enter(tuesday, "Dentist");
             import(s, tuesday, "Team meeting");
             import(s, tuesday, "Budget");
         },
         1, {"Budget", "Dentist"}, {"Team meeting"}},
        {"the typed one of a shared block",
         [](t_message_store& s) {
             // Lunch gets place 0 and is replaced by Dentist at place 1, the one that moves.
             // Tuesday must then show Budget alone, without Lunch coming back.
             s.enter(tuesday, "Lunch");
             s.enter(tuesday, "Dentist");
             import(s, tuesday, "Budget");
         },
         1, {"Budget"}, {"Dentist"}},
        // The text it replaced must not show again on Tuesday.
        {"a message that replaced an earlier one",
         [](t_message_store& s) {
             s.enter(tuesday, "Lunch");
             s.enter(thursday, "Gym");
             s.enter(tuesday, "Lunch at one");
         },
         -1, {}, {"Lunch at one", "Gym"}},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case makes the list places count from 0, so that an only of 1
        // names the second message the case put in.
        t_message_store case_store{dir.file("vellamor.dat"), dir.file("vellamor.bak"), log};
        std::vector<t_message_change> case_told;
        const t_store_listener listening =
            case_store.listen([&](const t_message_change& ch) { case_told.push_back(ch); });
        c.before(case_store);
        const std::vector<std::string> before = everything(case_store);
        const std::vector<std::string> moving =
            c.only < 0 ? shown(case_store, tuesday)
                       : std::vector<std::string>{case_store.list()[static_cast<std::size_t>(c.only)].mess};
        // Drops whatever was told while the case was set up, so that the count below covers the
        // move alone.
        case_told.clear();

        const t_message_change change = case_store.move(
            tuesday, thursday,
            c.only < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(c.only)));
        EXPECT_EQ(shown(case_store, tuesday), c.tuesday_after);
        EXPECT_EQ(shown(case_store, thursday), c.thursday_after);
        // One change, case_told once, saying which messages moved.
        ASSERT_EQ(case_told.size(), 1u);
        ASSERT_EQ(change.moved.size(), moving.size());
        for (std::size_t i = 0; i < moving.size(); ++i) {
            EXPECT_EQ(change.moved[i].from, tuesday);
            EXPECT_EQ(change.moved[i].to, thursday);
            // The change lists the messages in list order while shown gives the newest first, so
            // the index runs backwards. With Dentist, Team meeting and Budget on Tuesday, moved[0]
            // is Dentist, which is moving[2].
            EXPECT_EQ(change.moved[i].text, moving[moving.size() - 1 - i]);
        }
        EXPECT_EQ(case_told[0].moved.size(), moving.size());

        // revert returns a change of its own, the undoing; the inverse of that is the move again,
        // which is what apply gets below.
        const t_message_change back = case_store.revert(change);
        EXPECT_EQ(everything(case_store), before);
        EXPECT_EQ(back.moved.size(), moving.size());
        // Made again, as a redo makes it, it moves the same.
        case_store.apply(back.inverse());
        EXPECT_EQ(shown(case_store, tuesday), c.tuesday_after);
        EXPECT_EQ(shown(case_store, thursday), c.thursday_after);
    }
}

TEST_F(MessageMove, TheLogTellsTheTextRemovedAndEntered) {
    store.enter(tuesday, "Dentist");
    const std::string logged = read_file(log);
    store.move(tuesday, thursday);
    const std::string added = read_file(log).substr(logged.size());
    // The fixed clock makes this the same time text that the move wrote, although it is read
    // afterwards.
    const std::string when = log_date_time_text(clock.now());
    // The block left behind gets its line first, with an empty text for the removal, and then the
    // target block gets the text.
    EXPECT_EQ(added, log_line(tuesday, "", when) + "\r\n" + log_line(thursday, "Dentist", when) +
                         "\r\n");
}

TEST_F(MessageMove, RefusedMovesChangeNothing) {
    // Two entries on one block leave Lunch at place 0, replaced and hidden; the last case asks for
    // just that one.
    store.enter(tuesday, "Lunch");
    store.enter(tuesday, "Dentist");
    const std::vector<std::string> before = everything(store);
    const std::string logged = read_file(log);
    told.clear();
    struct t_case {
        const char* name;
        t_block_key to;
        const char* refusal;  // nullptr: nothing to move, and no refusal
        std::optional<std::size_t> only = std::nullopt;
        t_block_key from = tuesday;
    };
    // At 9:00 on 1 March that day and its hour 8 have begun, while hour 10, tried after the loop,
    // has not. Cases that leave out only and from ask for everything Tuesday shows.
    const std::vector<t_case> cases = {
        {"to a day that has begun", {2027, 3, 1, -1, -1}, block_begun_text},
        {"to an hour gone by", {2027, 3, 1, 8, -1}, block_begun_text},
        {"to a day that does not exist", {2027, 2, 30, -1, -1}, not_a_date_text},
        {"to no block", no_block_key, no_block_text},
        {"to itself", tuesday, nullptr},
        {"from a block without messages", thursday, nullptr, std::nullopt, {2027, 3, 10, -1, -1}},
        {"a text the block shows no more", thursday, nullptr, 0},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refusal) {
            try {
                store.move(c.from, c.to, c.only);
                ADD_FAILURE() << "not refused";
            } catch (const t_entry_error& e) {
                EXPECT_STREQ(e.what(), c.refusal);
            }
        } else {
            EXPECT_TRUE(store.move(c.from, c.to, c.only).empty());
        }
        // Checked for the moves with nothing to do as well as the refused ones: neither may alter
        // the list, tell a change or write a log line.
        EXPECT_EQ(everything(store), before);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(read_file(log), logged);
    }
    // The next hour is still to come.
    EXPECT_FALSE(store.move(tuesday, {2027, 3, 1, 10, -1}).empty());
}

// A message that another calendar keeps (a sync's read-only event) does not move, alone or
// with its block; the block's other messages do, and of two with its text, one does.
TEST_F(MessageMove, MessagesAnotherCalendarKeepsStayWhereTheyAre) {
    import(store, tuesday, "Choir");
    import(store, tuesday, "Lunch");
    import(store, tuesday, "Choir");
    // Tuesday keeps one Choir, though two messages have that text, so the store has to count: one
    // may go while another remains, but the last one may not.
    store.keep_on_deletion([](const t_block_key& key) {
        return key == tuesday ? std::vector<std::string>{"Choir"} : std::vector<std::string>{};
    });
    const std::vector<std::string> before = everything(store);
    told.clear();
    const auto refused = [&](std::optional<std::size_t> only) {
        try {
            store.move(tuesday, thursday, only);
            ADD_FAILURE() << "not refused";
        } catch (const t_entry_error& e) {
            EXPECT_STREQ(e.what(), kept_elsewhere_text);
        }
    };
    // One kept message holds back the whole block: Lunch, which is not kept, does not move either.
    refused(std::nullopt);
    EXPECT_EQ(everything(store), before);
    EXPECT_TRUE(told.empty());
    // List order: Choir, Lunch, Choir. One of the two may go, and then the other stays.
    EXPECT_FALSE(store.move(tuesday, thursday, 0).empty());
    EXPECT_EQ(shown(store, thursday), std::vector<std::string>{"Choir"});
    // Taking out place 0 moved the rest up: Lunch is now at 0 and the Choir that stays is at 1,
    // the place refused next.
    EXPECT_EQ(store.list()[1].mess, "Choir");
    refused(1);
    EXPECT_FALSE(store.move(tuesday, thursday, 0).empty());
    // Lunch has joined the Choir that moved earlier instead of replacing it.
    EXPECT_EQ(shown(store, thursday).size(), 2u);
    EXPECT_EQ(shown(store, tuesday), std::vector<std::string>{"Choir"});
}

}  // namespace
