/*
 * Follows entered messages into the list, the data file and the log. The entry tests share a store
 * that has loaded one message of another day, so a change that spills over to other blocks shows
 * up in the list. The log tests use no store: they call the log functions directly with a fixed
 * time text, or with paths that cannot be written, and compare the file or the raised error.
 */
#include "messages/message_log.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/message_store.h"
#include "platform/regional.h"
#include "tests/child_process.h"
#include "tests/test_support.h"

using test_support::file_exists;
using test_support::read_file;

namespace {

// Gives every item in list order, also texts that a later one has replaced; shown below gives just
// the text find_mess picks for the block.
std::vector<std::string> texts(const t_mess_list& list) {
    std::vector<std::string> out;
    for (const t_list_itm& i : list) out.push_back(i.mess);
    return out;
}

std::string shown(const t_mess_list& list, const t_block_key& k) {
    std::string text;
    bool below = false;
    list.find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, text, below);
    return text;
}

const t_block_key day{1998, 3, 23, -1, -1};

}  // namespace

// A store over a data file that holds one message of the day after, loaded.
class MessageEntry : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_file(dir.file("vellamor.dat"), "  1998   3  24  -1  -1 other\r\n");
        ASSERT_EQ(store.load(0, 0.0), "");
    }
    // Must stay above store: members are initialised in the order they are declared, and store's
    // initialiser takes its paths from dir.
    test_support::temp_dir dir;
    t_message_store store{dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log")};
};

TEST_F(MessageEntry, TextsAddUpAndAnEmptyTextDeletesThemAll) {
    store.enter(day, "A");
    store.enter(day, "B");
    EXPECT_EQ(texts(store.list()), (std::vector<std::string>{"other", "A", "B"}));
    EXPECT_EQ(shown(store.list(), day), "B");

    store.save();
    // The file follows the list order, not the dates: the 24th was loaded first and stays above
    // the 23rd. The replaced text A is written too.
    EXPECT_EQ(read_file(dir.file("vellamor.dat")),
              "  1998   3  24  -1  -1 other\r\n  1998   3  23  -1  -1 A\r\n"
              "  1998   3  23  -1  -1 B\r\n");

    // Both A and B must go; if only B were removed, the block would show A again.
    store.enter(day, "");
    EXPECT_EQ(texts(store.list()), (std::vector<std::string>{"other"}));
    EXPECT_EQ(shown(store.list(), day), "");
    store.enter(day, "");  // nothing left to delete
    EXPECT_EQ(texts(store.list()), (std::vector<std::string>{"other"}));
}

TEST_F(MessageEntry, BlanksAtBothEndsAreKept) {
    store.enter(day, "  padded  ");
    EXPECT_EQ(shown(store.list(), day), "  padded  ");
}

TEST_F(MessageEntry, KeysTheDataFileCouldNotReadBackAreRefused) {
    struct t_case {
        t_block_key key;
        std::string text;
        std::string error;
    };
    // The first five keys have a part out of range, such as 29 February in 1998, which is no leap
    // year. The case with 60 has an empty text, so a deletion has its key checked too. The last
    // two keys are good, and the line break in the text is what gets them refused.
    const std::vector<t_case> cases = {
        {{1998, 2, 29, -1, -1}, "x", not_a_date_text},
        {{1998, 13, -1, -1, -1}, "x", not_a_date_text},
        {{0, -1, -1, -1, -1}, "x", not_a_date_text},
        {{1998, 3, 23, 24, -1}, "x", not_a_date_text},
        {{1998, 3, 23, 11, 60}, "", not_a_date_text},
        {no_block_key, "x", no_block_text},
        {day, "two\nlines", line_break_text},
        {day, "cr\r", line_break_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            store.enter(c.key, c.text);
            ADD_FAILURE() << "accepted";
        } catch (const t_entry_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(texts(store.list()), (std::vector<std::string>{"other"}));
    }
    // A refused entry writes no log line either.
    EXPECT_FALSE(file_exists(dir.file("vellamor.log")));
}

TEST(MessageLog, LinesAreAppendedAndTheFileCreated) {
    test_support::temp_dir dir;
    const std::string log = dir.file("vellamor.log");
    struct t_case {
        t_block_key key;
        const char* text;
        const char* line;
    };
    // Each key part is padded to four places, and two blanks stand before the text. With " both
    // ends " three blanks follow the 0, two from the format and one from the text; an empty text
    // leaves the two at the line's end.
    const std::vector<t_case> cases = {
        {{1998, 3, 23, 11, 15}, "Dentist", "  23/03/1998 10:02:03  1998   3  23  11  15  Dentist"},
        {{1998, 3, 23, -1, -1}, "Day", "  23/03/1998 10:02:03  1998   3  23  -1  -1  Day"},
        {{1998, 3, 23, -1, -1}, "", "  23/03/1998 10:02:03  1998   3  23  -1  -1  "},
        {{1998, 3, 23, 9, 0}, " both ends ",
         "  23/03/1998 10:02:03  1998   3  23   9   0   both ends "},
    };
    ASSERT_FALSE(file_exists(log));
    std::string expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(log_line(c.key, c.text, "23/03/1998 10:02:03"), c.line);
        append_log(log, c.key, c.text, "23/03/1998 10:02:03");
        // The expectation grows with each case, so a call that overwrote the file would fail from
        // the second case on.
        expected += std::string(c.line) + "\r\n";
        EXPECT_EQ(read_file(log), expected);
    }
}

TEST(MessageLog, LogThatCannotBeWrittenRaisesWithItsPath) {
    test_support::temp_dir dir;
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("log_dir"))));
    struct t_case {
        std::string path;
        int error;
    };
    // A directory cannot be opened for writing, and a missing parent is not created. The two give
    // different system errors, and the message must carry the matching one.
    const std::vector<t_case> cases = {
        {dir.file("log_dir"), EISDIR},
        {dir.file("missing/vellamor.log"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            append_log(c.path, day, "x", "now");
            ADD_FAILURE() << "no error";
        } catch (const t_file_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.path), std::string::npos) << what;
            EXPECT_NE(what.find(std::strerror(c.error)), std::string::npos) << what;
        }
    }
}

// A log that is a named pipe nobody reads from once hung the entry in open(); now the entry
// ends with an error that says what the file is.
TEST(MessageLog, ALogThatIsANamedPipeGivesAnErrorInsteadOfHanging) {
    test_support::temp_dir dir;
    const std::string log = dir.file("vellamor.log");
    ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    const std::string expected =
        "Cannot write the log \"" + log + "\": File access denied (a named pipe is not a regular file)";
    // Runs in a child process, because a hang in open() would otherwise stall the whole test run.
    // The exit status tells the outcomes apart: 0 for the expected text, 2 for another text, 1
    // when append_log raised nothing.
    const int status = test_support::run_in_child([&] {
        try {
            append_log(log, day, "x", "now");
        } catch (const t_file_error& e) {
            return std::string(e.what()) == expected ? 0 : 2;
        }
        return 1;
    }, 10);
    EXPECT_TRUE(test_support::exited_with(status, 0)) << status;
}

TEST(MessageLog, DateTimeTextIsTheLocalDateAndTime) {
    // The last field, 500, is not passed to the platform function, so the text must not depend on
    // it; the second and the day must change it.
    const t_local_time t{1998, 3, 23, 11, 15, 42, 500};
    EXPECT_EQ(log_date_time_text(t), platform::date_time_text(1998, 3, 23, 11, 15, 42));
    EXPECT_NE(log_date_time_text(t), log_date_time_text({1998, 3, 23, 11, 15, 43, 0}));
    EXPECT_NE(log_date_time_text(t), log_date_time_text({1998, 3, 24, 11, 15, 42, 0}));
}
