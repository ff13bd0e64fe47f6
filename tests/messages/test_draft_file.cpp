/*
 * Exercises the one-line draft file: write_draft puts a block key and its text on disk, read_draft
 * brings them back, and content that is no valid line comes back as nullopt. Each test has its own
 * temp_dir and a single path, so steps within a test depend on their order: what one step leaves
 * at the path is what the next one meets.
 */
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/draft_file.h"
#include "tests/test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

TEST(DraftFile, KeepsTheBlockAndTheTextAsTyped) {
    temp_dir dir;
    const std::string path = dir.file("vellamor.draft");
    // The keys run from a quarter-hour to a whole year; -1 fills the fields finer than the block.
    const t_draft drafts[] = {
        {{2027, 1, 4, 10, 15}, "Dentist?"},
        {{2027, 1, 4, -1, -1}, "  blanks at both ends  "},
        {{2030, 12, -1, -1, -1}, "Caf\xC3\xA9 M\xC3\xBCller"},
        {{2027, -1, -1, -1, -1}, "x"},
    };
    for (const t_draft& d : drafts) {
        write_draft(path, d);
        // Comparing raw bytes pins the format on disk, which a round trip alone would not.
        EXPECT_EQ(read_file(path), data_line(d.key, d.text) + "\r\n");
        EXPECT_EQ(read_draft(path), d) << d.text;
    }
    // A line break cannot end the one line early.
    write_draft(path, t_draft{{2027, 1, 4, -1, -1}, "one\r\ntwo"});
    // CR and LF each become one blank, hence two between the words.
    EXPECT_EQ(read_draft(path), (t_draft{{2027, 1, 4, -1, -1}, "one  two"}));
    // No draft: no file.
    write_draft(path, std::nullopt);
    EXPECT_FALSE(file_exists(path));
    // Deleting a draft that is already gone must not throw.
    write_draft(path, std::nullopt);
    EXPECT_FALSE(file_exists(path));
}

TEST(DraftFile, WhatIsNoDraftGivesNone) {
    temp_dir dir;
    const std::string path = dir.file("vellamor.draft");
    EXPECT_EQ(read_draft(path), std::nullopt);  // missing
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"empty", ""},
        {"no text", "  2027   1   4  -1  -1 \r\n"},
        {"no blank before the text", "  2027   1   4  -1  -1"},
        {"a date that does not exist", "  2027   2  30  -1  -1 Lunch\r\n"},
        {"a number that is none", "  2027   x   4  -1  -1 Lunch\r\n"},
        {"four numbers", "  2027   1   4 Lunch\r\n"},
    };
    for (const auto& f : files) {
        write_file(path, f.bytes);
        EXPECT_EQ(read_draft(path), std::nullopt) << f.name;
    }
    // Bytes that are not UTF-8 read as the single-byte code page, as the data file's do.
    write_file(path, "  2027   1   4  -1  -1 Caf\xE9\r\n");
    EXPECT_EQ(read_draft(path), (t_draft{{2027, 1, 4, -1, -1}, "Caf\xC3\xA9"}));
    // A second line is not read.
    write_file(path, "  2027   1   4  -1  -1 one\r\n  2027   1   5  -1  -1 two\r\n");
    EXPECT_EQ(read_draft(path), (t_draft{{2027, 1, 4, -1, -1}, "one"}));
    // A folder in its place is no draft, and is not removed.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // mkdir fails while a file has the name, so the last draft is unlinked first.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(read_draft(path), std::nullopt);
    EXPECT_THROW(write_draft(path, t_draft{{2027, 1, 4, -1, -1}, "a"}), t_file_error);
    write_draft(path, std::nullopt);
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
}

TEST(DraftFile, AWriteThatFailsSaysWhere) {
    temp_dir dir;
    const std::string path = dir.file("missing folder/vellamor.draft");
    try {
        write_draft(path, t_draft{{2027, 1, 4, -1, -1}, "a"});
        // Without this the test would pass when write_draft throws nothing.
        FAIL() << "no error";
    } catch (const t_file_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

}  // namespace
