#include "app/undo/message_history.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/ical_import.h"
#include "messages/message_log.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;
using t_step = t_message_history::t_step;

constexpr t_date_time long_ago = -600000.0;
// In a key, -1 fills the levels below the block's own: this is the whole of 5 January 2027, the
// next one the hour from 9 on the 6th.
const t_block_key day{2027, 1, 5, -1, -1};
const t_block_key hour{2027, 1, 6, 9, -1};

std::string line(const t_block_key& k, const std::string& text) {
    return data_line(k, text) + "\r\n";
}

class MessageHistory : public testing::Test {
protected:
    MessageHistory() {
        QObject::connect(&history, &t_message_history::step_taken,
                         [this](const t_block_key& k) { stepped.push_back(k); });
    }

    // A failed assertion here leaves only this helper; the calling test runs on.
    void load(const std::string& bytes) {
        write_file(store.dat_file_name(), bytes);
        ASSERT_EQ(store.load(1, long_ago), "");
    }
    std::string saved() {
        store.save();
        return read_file(store.dat_file_name());
    }

    // Members are built in this order and destroyed in reverse: the store's paths come from the
    // directory, and the history is built on the store.
    test_support::temp_dir dir;
    t_message_store store{dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log")};
    t_message_history history{store};
    std::vector<t_block_key> stepped;
};

// Every kind of step: undone, the data file is byte for byte what it was; made again, what the
// step made; the menu names the step, and both moves tell the block to show.
TEST_F(MessageHistory, EveryStepIsUndoneAndRedoneExactly) {
    const std::string before = line(day, "Dentist") + line({2027, 2, -1, -1, -1}, "Rent") +
                               line(day, "Dentist at 3");
    struct t_case {
        const char* name;
        std::function<t_message_change()> make;
        t_step step;
        const char* undo_text;
        t_block_key block;
        t_block_key redo_block = block;
    };
    // Moves are refused onto blocks gone by.
    const test_support::fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    const t_block_key friday{2027, 1, 8, -1, -1};
    const std::vector<t_case> cases = {
        {"a text", [&] { return store.enter(hour, "Standup & coffee"); }, t_step::entry,
         "Entry \"Standup && coffee\"", hour},
        {"a text over the block's message", [&] { return store.enter(day, "Dentist at 4"); },
         t_step::entry, "Entry \"Dentist at 4\"", day},
        {"a deletion of several", [&] { return store.enter(day, ""); }, t_step::deletion,
         "Delete \"Dentist at 3\"", day},
        {"an import",
         [&] { return store.add({{hour, "Standup"}, {{2027, 3, -1, -1, -1}, "March"}}); },
         t_step::import, "Import of 2 Messages", hour},
        // Undone, the view goes where the message is back; made again, where it went.
        {"a move", [&] { return store.move(day, friday); }, t_step::move,
         "Move \"Dentist at 3\"", day, friday},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        history.stack().clear();
        load(before);
        stepped.clear();
        EXPECT_FALSE(history.stack().canUndo());
        history.record(c.make(), c.step);
        const std::string after = saved();
        ASSERT_NE(after, before);
        EXPECT_EQ(history.stack().undoText().toStdString(), c.undo_text);
        EXPECT_TRUE(stepped.empty());

        history.stack().undo();
        EXPECT_EQ(saved(), before);
        EXPECT_FALSE(history.stack().canUndo());
        EXPECT_EQ(history.stack().redoText().toStdString(), c.undo_text);
        history.stack().redo();
        EXPECT_EQ(saved(), after);
        history.stack().undo();
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(stepped, (std::vector<t_block_key>{c.block, c.redo_block, c.block}));
    }
}

TEST_F(MessageHistory, AStepThatChangedNothingIsNoStep) {
    load("");
    history.record(store.enter(day, ""), t_step::deletion);
    EXPECT_FALSE(history.stack().canUndo());
}

// A change from elsewhere between the step and its undo stays; the undo takes back only what the
// step did, and the log tells both moves in its own format.
TEST_F(MessageHistory, UndoAfterAChangeFromElsewhereLeavesThatChangeAlone) {
    load(line(day, "Dentist") + line(day, "Dentist at 3"));
    history.record(store.enter(day, ""), t_step::deletion);
    t_message_change outside;
    // Goes into the store without passing the history. It lands in an emptied store, and the undo
    // later puts the two deleted messages ahead of it.
    outside.added.push_back({0, t_list_itm("From the phone", 2027, 4, -1, -1, -1)});
    store.apply(outside);
    // Starts the log afresh, so that it holds only what the undo and the redo write.
    std::remove(store.log_file_name().c_str());

    history.stack().undo();
    // The messages go back to the places they had.
    EXPECT_EQ(saved(), line(day, "Dentist") + line(day, "Dentist at 3") +
                           line({2027, 4, -1, -1, -1}, "From the phone"));
    history.stack().redo();
    EXPECT_EQ(saved(), line({2027, 4, -1, -1, -1}, "From the phone"));
    // Put back: each message as an entry of its text; taken away: the block's empty entry.
    const std::string log = read_file(store.log_file_name());
    const std::vector<std::string> texts = {"Dentist", "Dentist at 3", ""};
    std::size_t at = 0;
    for (const std::string& t : texts) {
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << log;
        const std::string l = log.substr(at, end - at);
        // The text ends the log line after two spaces: for "Dentist" the last 9 characters are
        // compared, for the empty entry just the two spaces.
        EXPECT_EQ(l.substr(l.size() - t.size() - 2), "  " + t) << l;
        EXPECT_NE(l.find(data_line(day, "").substr(0, 22)), std::string::npos) << l;
        at = end + 2;
    }
    // No further line may follow the three expected.
    EXPECT_EQ(at, log.size());
}

TEST_F(MessageHistory, StepNamesAreShortAndCountImports) {
    t_message_change one;
    one.added.push_back({0, t_list_itm(std::string(50, 'x'), 2027, 1, -1, -1, -1)});
    EXPECT_EQ(t_message_history::step_name(one, t_step::entry).toStdString(),
              "Entry \"" + std::string(29, 'x') + "\u2026\"");
    EXPECT_EQ(t_message_history::step_name(one, t_step::import).toStdString(),
              "Import of 1 Message");
    t_message_change moves;
    for (const char* text : {"Team meeting", "Budget", "Dentist"})
        moves.moved.push_back({day, hour, text});
    EXPECT_EQ(t_message_history::step_name(moves, t_step::move).toStdString(),
              "Move of 3 Messages");
}

}  // namespace
