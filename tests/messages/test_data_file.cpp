/*
 * Tests how the message data file is read, backed up and saved, including what happens when the
 * system refuses a step. A load fills the list and writes the backup. Its result carries the text
 * it did not read, which has to be handed to the next save or those lines would be lost.
 * reference_load works out the same results from the whole file in memory, and the reader that
 * works in chunks is compared with it. Tests that kill a process, limit its memory or change its
 * user do so in a child, so the test process keeps its own state.
 */
#include "messages/data_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <gtest/gtest.h>

#include "messages/text_encoding.h"
#include "model/decimal_text.h"
#include "model/local_clock.h"
#include "tests/child_process.h"
#include "tests/test_support.h"

using test_support::file_exists;
using test_support::read_file;
using test_support::write_file;

namespace {

struct t_entry {
    t_block_key key;
    std::string text;
};

// EXPECT_EQ on whole vectors needs this operator. It is found through the type of its arguments,
// so it has to stay in the same namespace as t_entry.
bool operator==(const t_entry& a, const t_entry& b) { return a.key == b.key && a.text == b.text; }

// Google Test prints the entries of a failed comparison with this operator, which it also finds
// through the argument's type.
std::ostream& operator<<(std::ostream& os, const t_entry& e) {
    return os << "(" << e.key.yr << "," << e.key.mth << "," << e.key.day << "," << e.key.hr
              << "," << e.key.qtr_hr << ") '" << e.text << "'";
}

std::vector<t_entry> contents(const t_mess_list& list) {
    std::vector<t_entry> out;
    for (const t_list_itm& i : list) out.push_back({i.key(), i.mess});
    return out;
}

t_mess_list make_list(const std::vector<t_entry>& entries) {
    t_mess_list list;
    for (const auto& e : entries)
        list.append(t_list_itm(e.text, e.key.yr, e.key.mth, e.key.day, e.key.hr, e.key.qtr_hr));
    return list;
}

// Long before every key the tests use, so that nothing expires.
constexpr t_date_time long_ago = -600000.0;

// The directory is declared first because both paths are made from it.
class DataFile : public ::testing::Test {
protected:
    test_support::temp_dir dir;
    std::string dat = dir.file("vellamor.dat");
    std::string bak = dir.file("vellamor.bak");

    t_load_result load(t_mess_list& list, int expiry_days = 7, t_date_time now = long_ago) {
        return load_messages(dat, bak, expiry_days, now, list);
    }
};

const std::string dentist = "  1998   3  23  -1  -1 Dentist\r\n";

}  // namespace

TEST_F(DataFile, SavedLinesAreFixedWidth) {
    struct t_case {
        t_block_key key;
        const char* text;
        const char* line;
    };
    // The year is padded to six columns and the other numbers to four, then come one blank and the
    // text as it is. That makes 6 + 4 * 4 + 1 = 23 characters before the text. A number wider than
    // its column is written in full, as the seven-digit year shows.
    const std::vector<t_case> cases = {
        {{1998, 3, 23, -1, -1}, "Dentist", "  1998   3  23  -1  -1 Dentist"},
        {{1998, 3, 23, -1, -1}, "", "  1998   3  23  -1  -1 "},
        {{1998, 3, 23, 11, 15}, "  two blanks", "  1998   3  23  11  15   two blanks"},
        {{1998, 3, 23, 11, 15}, "trailing  ", "  1998   3  23  11  15 trailing  "},
        {{1998, -1, -1, -1, -1}, "Y", "  1998  -1  -1  -1  -1 Y"},
        {{1234567, 12, 31, 23, 45}, "wide", "1234567  12  31  23  45 wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        save_messages(dat, make_list({{c.key, c.text}}));
        // data_line gives the line without its end; the save adds the CR LF.
        EXPECT_EQ(data_line(c.key, c.text), c.line);
        EXPECT_EQ(read_file(dat), std::string(c.line) + "\r\n");
    }
    EXPECT_EQ(dentist.size(), 32u);  // 30 characters and CR LF
    // Saving an empty list empties the file instead of leaving the old lines in it.
    save_messages(dat, make_list({}));
    EXPECT_EQ(read_file(dat), "");
}

TEST_F(DataFile, LoadReadsLines) {
    struct t_case {
        const char* name;
        std::string bytes;
        std::vector<t_entry> messages;
        std::string error;  // empty: the whole file loads
        int line;
    };
    const t_block_key d{1998, 3, 23, -1, -1};
    const std::string date_error = invalid_date_text;
    const std::string time_error = invalid_time_text;
    const std::string numeric = invalid_numeric_text;
    // Numbers may be set apart by blanks, control characters or line ends, but one character alone
    // separates the last number from the text, so three blanks there give a text that begins with
    // two. Blanks or an empty line at the very end begin a record without numbers. Its fields
    // count as zero, which is no date, so the load stops there.
    const std::vector<t_case> cases = {
        {"fixed width", dentist, {{d, "Dentist"}}, "", 0},
        {"single blanks", "1998 3 23 -1 -1 Dentist\r\n", {{d, "Dentist"}}, "", 0},
        {"tabs and odd spacing", "\t1998\t\t3   23 \t -1\t-1\tDentist\r\n", {{d, "Dentist"}}, "",
         0},
        {"empty text", "  1998   3  23  -1  -1 \r\n", {{d, ""}}, "", 0},
        {"ends after the fifth number", "  1998   3  23  -1  -1\r\n", {{d, ""}}, "", 0},
        {"two leading blanks", "  1998   3  23  -1  -1   two\r\n", {{d, "  two"}}, "", 0},
        {"trailing blanks", "  1998   3  23  -1  -1 end  \r\n", {{d, "end  "}}, "", 0},
        {"no line end at the end", "  1998   3  23  -1  -1 Dentist", {{d, "Dentist"}}, "", 0},
        {"empty lines between", "\r\n" + dentist + "\r\n\r\n" + dentist,
         {{d, "Dentist"}, {d, "Dentist"}}, "", 0},
        {"numbers across line ends", "1998\r\n3\r\n23 -1 -1 x\r\n", {{d, "x"}}, "", 0},
        {"CR without LF ends a line", "1998 3 23 -1 -1 a\r1998 3 23 11 15 b\r\n",
         {{d, "a"}, {{1998, 3, 23, 11, 15}, "b"}}, "", 0},
        {"bare LF ends a line", "1998 3 23 -1 -1 a\n1998 3 23 11 15 b\n",
         {{d, "a"}, {{1998, 3, 23, 11, 15}, "b"}}, "", 0},
        {"plus sign", "+1998 +3 23 -1 -1 p\r\n", {{d, "p"}}, "", 0},
        {"Ctrl-Z ends the file", dentist + "\x1A" + "junk 12a\r\n", {{d, "Dentist"}}, "", 0},
        {"blanks after the last line end", dentist + dentist + "   ",
         {{d, "Dentist"}, {d, "Dentist"}}, date_error, 3},
        {"tab after the last line end", dentist + "\t", {{d, "Dentist"}}, date_error, 2},
        {"empty line after the last line end", dentist + "\r\n", {{d, "Dentist"}}, date_error,
         2},
        {"letters in a number", dentist + "  1998  12a  23  -1  -1 x\r\n" + dentist,
         {{d, "Dentist"}}, numeric, 2},
        {"double minus", "--1 3 23 -1 -1 x\r\n", {}, numeric, 1},
        {"lone minus", "1998 - 23 -1 -1 x\r\n", {}, numeric, 1},
        {"above 32 bits", "2147483648 3 23 -1 -1 x\r\n", {}, numeric, 1},
        {"run longer than 32", std::string(40, '1') + " 3 23 -1 -1 x\r\n", {}, numeric, 1},
        {"below 32 bits is a number but no date", "-2147483648 3 23 -1 -1 x\r\n", {},
         date_error, 1},
        {"month 13", dentist + "  1998  13   1  -1  -1 x\r\n", {{d, "Dentist"}}, date_error, 2},
        {"day 0", "  1998   3   0  -1  -1 x\r\n", {}, date_error, 1},
        {"29 February 1998", "  1998   2  29  -1  -1 x\r\n", {}, date_error, 1},
        {"hour 24", "  1998   3  23  24  -1 x\r\n", {}, time_error, 1},
        {"minute 60", "  1998   3  23  10  60 x\r\n", {}, time_error, 1},
        {"end of file inside the numbers", dentist + "  1998   3", {{d, "Dentist"}}, date_error,
         2},
        {"failing record after empty lines", dentist + "\r\n\r\n  1998  13   1  -1  -1 x\r\n",
         {{d, "Dentist"}}, date_error, 4},
        {"UTF-8 text", "1998 3 23 -1 -1 Caf\xC3\xA9 \xE2\x82\xAC\r\n",
         {{d, "Caf\xC3\xA9 \xE2\x82\xAC"}}, "", 0},
        {"Windows-1252 text", "1998 3 23 -1 -1 Caf\xE9 \x80 \x93q\x94 \x81\r\n",
         {{d, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81"}}, "", 0},
        {"text after a bare LF is a new line", "1998 3 23 -1 -1 a\nb\r\n", {{d, "a"}}, numeric, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dat, c.bytes);
        t_mess_list list;
        const t_load_result r = load(list);
        EXPECT_EQ(contents(list), c.messages);
        // Ctrl-Z ends the reading without an error, so it does not count as a stop.
        EXPECT_EQ(r.stopped, !c.error.empty());
        EXPECT_EQ(r.error_text, c.error);
        if (!c.error.empty()) {
            EXPECT_EQ(r.line, c.line);
        }
        // The backup is written for the loads that stop as well.
        EXPECT_TRUE(r.backup_error.empty());
    }
}

// What a load gives, worked out from the file's rules on the whole file at once: the reader
// the chunked one must agree with.
struct t_reference_load {
    std::vector<t_entry> messages;
    // The records that were read, with their numbers in the fixed widths, followed by the unread
    // rest byte for byte.
    std::string backup;
    std::string error;
    // Stays 0 when no line stops the load.
    int line = 0;
    // The bytes from the point where reading ended, empty when the whole file was read.
    std::string kept_tail;
};

t_reference_load reference_load(const std::string& b, t_date_time oldest) {
    t_reference_load r;
    std::size_t i = 0;
    int line = 1;
    const auto step = [&] {
        // A CR with an LF behind it is not counted, because the LF will be. CR LF, a lone CR and a
        // lone LF therefore each add one line.
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 == b.size() || b[i + 1] != '\n'))) ++line;
        ++i;
    };
    // Every byte up to 32 counts as a blank, control characters included. Without the cast, bytes
    // above 127 would be negative where char is signed and would be taken for blanks too.
    const auto blank = [&] { return i < b.size() && static_cast<unsigned char>(b[i]) <= 32; };
    while (i < b.size()) {
        // The mark counts as the end only when it is the first byte of a record. Its value, 26, is
        // below 32, so behind a blank it would be skipped as a blank, and inside a text it is
        // ordinary text.
        if (b[i] == 0x1A) {
            r.kept_tail = b.substr(i);
            break;
        }
        // Taken before the blanks are skipped, so the kept text of a failing record includes the
        // empty lines in front of it.
        const std::size_t record_start = i;
        const int record_line = line;
        while (blank()) step();
        // A record is named by the line of its first number, or where it began if it has none.
        const int first_line = i < b.size() ? line : record_line;
        std::int32_t f[5];
        bool numeric = true;
        for (std::int32_t& v : f) {
            while (blank()) step();
            // Numbers missing at the end of the file count as 0. "1998   3" becomes {1998, 3, 0,
            // 0, 0}, and day 0 gives the date error.
            if (i == b.size()) {
                v = 0;
                continue;
            }
            // A number takes at most 32 characters. Of 40 ones the first 32 are read and are too
            // large, but of 33 zeros the first 32 make a valid 0 and the last one is left for the
            // text.
            const std::size_t from = i;
            while (i < b.size() && i - from < 32 && !blank()) step();
            const std::optional<std::int32_t> n = parse_decimal_int32(b.substr(from, i - from));
            if (!n) {
                numeric = false;
                break;
            }
            v = *n;
        }
        const t_block_key key{f[0], f[1], f[2], f[3], f[4]};
        if (numeric && !key_is_real(key)) {
            // The conversion is called here for the wording of its error, which tells a bad date
            // from a bad time. A key that converts without throwing is accepted as a record.
            try {
                key_to_date_time(key);
            } catch (const t_convert_error& e) {
                r.error = e.what();
            }
        }
        if (!numeric || !r.error.empty()) {
            if (!numeric) r.error = invalid_numeric_text;
            r.line = first_line;
            // Starting at the record and not at the bad number keeps its earlier fields too.
            r.kept_tail = b.substr(record_start);
            break;
        }
        // The separator behind the last number is still part of this raw text. The backup
        // therefore keeps a tab as a tab, while the message drops that one character, whatever it
        // is.
        const std::size_t from = i;
        while (i < b.size() && b[i] != '\r' && b[i] != '\n') ++i;
        const std::string raw = b.substr(from, i - from);
        // Two single steps take a CR LF pair as one line end, and going through step keeps the
        // line count right. The loop before can advance directly because it stops at any line end.
        if (i < b.size() && b[i] == '\r') step();
        if (i < b.size() && b[i] == '\n') step();
        // The record goes into the backup before its age is looked at, so expired messages are
        // backed up as well.
        r.backup += key_numbers_text(key) + raw + "\r\n";
        // The comparison is strict: a message that begins exactly at the limit has expired.
        if (oldest < key_to_date_time(key))
            r.messages.push_back(
                {key, text_encoding::text_from_file(raw.empty() ? raw : raw.substr(1))});
    }
    r.backup += r.kept_tail;
    return r;
}

// Files of every kind of record, large enough that records straddle the reader's chunks, and
// one line longer than a chunk: the list, the backup, the stop and the kept lines are what the
// rules give.
TEST_F(DataFile, ChunkedReadingAgreesWithTheRules) {
    // A fixed seed builds the same files in each run.
    std::mt19937 rng(2024);
    const auto random_key = [&] {
        // Years run from 1990 to 2099, so the load at a moment in 2040 meets both expired and
        // current messages.
        t_block_key k{1990 + static_cast<int>(rng() % 110), -1, -1, -1, -1};
        // The level tells how many of the finer fields are set. The rest stay -1, so these keys
        // have no gaps, and the day is drawn from the real length of its month.
        const int level = static_cast<int>(rng() % 5);
        if (level >= level_mth) k.mth = 1 + static_cast<int>(rng() % 12);
        if (level >= level_day) k.day = 1 + static_cast<int>(rng() % days_in_month(k.yr, k.mth));
        if (level >= level_hr) k.hr = static_cast<int>(rng() % 24);
        if (level >= level_qtr_hr) k.qtr_hr = 15 * static_cast<int>(rng() % 4);
        return k;
    };
    const auto random_text = [&] {
        // UTF-8 and Windows-1252 bytes are mixed on purpose, and some pieces look like numbers or
        // like the end mark, which must not be taken as such inside a text.
        static const char* const pieces[] = {"Dentist", " ", "  ", "\t", "Caf\xC3\xA9", "Caf\xE9",
                                             "\x93q\x94", "x", "\x1A", "12", "-1", "end  "};
        std::string t;
        const int n = static_cast<int>(rng() % 6);
        for (int k = 0; k < n; ++k) t += pieces[rng() % (sizeof pieces / sizeof *pieces)];
        return t;
    };
    // The numbers as save_messages writes them, or with fields spaced, signed or padded
    // otherwise.
    const auto numbers = [&](const t_block_key& k) {
        // "\x01" is here because control characters separate numbers just as blanks do, and the
        // line ends spread one record over several lines.
        static const char* const gaps[] = {" ", "  ", "   ", "    ", "\t", " \t ", "\r\n", "\n",
                                           "\x01"};
        static const std::size_t widths[] = {6, 4, 4, 4, 4};
        // About one record in three may be written oddly; the others get form 7, the plain fixed
        // width.
        const bool odd = rng() % 3 == 0;
        std::string out;
        std::size_t f = 0;
        for (int v : {k.yr, k.mth, k.day, k.hr, k.qtr_hr}) {
            std::string digits = std::to_string(v);
            // Form 4 puts a random gap in place of the padding. A sign or an added zero still
            // leaves room for a blank: "+1998" takes five of six columns and "+45" three of four,
            // so two numbers never run together.
            const unsigned form = odd ? rng() % 8 : 7;
            if (form == 0 && v >= 0) digits = "+" + digits;
            if (form == 1 && v >= 0) digits = "0" + digits;
            if (form == 2 && v == 0) digits = "-0";
            if (form == 4)
                out += gaps[rng() % (sizeof gaps / sizeof *gaps)];
            else if (digits.size() < widths[f])
                out += std::string(widths[f] - digits.size(), ' ');
            out += digits;
            ++f;
        }
        return out;
    };
    // CR LF stands here three times to be drawn more often, and the last entry adds an empty line.
    static const char* const line_ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "\r\n\r\n"};
    const t_date_time now = to_date_time({2040, 6, 1, 12, 0, 0, 0});
    for (int file = 0; file < 12; ++file) {
        SCOPED_TRACE(file);
        std::string bytes;
        while (bytes.size() < 700000) {
            const t_block_key k = random_key();
            bytes += numbers(k);
            // A line may end right after its numbers.
            if (rng() % 8 != 0) bytes += " " + random_text();
            if (file % 4 == 1 && bytes.size() > 300000 && bytes.size() < 301000)
                bytes += " " + std::string(300000, 'L');
            // More characters than a number may have: the rest of them begins the text.
            if (file % 4 == 0 && bytes.size() > 400000 && bytes.size() < 400100)
                bytes += "\r\n  2041   1   1   1 " + std::string(33, '0') + " 15 x";
            bytes += line_ends[rng() % (sizeof line_ends / sizeof *line_ends)];
        }
        // Some files end in a mark or a line that stops the load, with lines after it.
        if (file % 4 == 2) bytes += "\x1A" "after the mark\r\n";
        if (file % 4 == 3) bytes += "  2041  13   1  -1  -1 bad month\r\n" + dentist;
        // This applies to files 5 and 11. File 5 stops at these blanks with a date error, while
        // file 11 has already stopped at month 13, so there the blanks are just part of the kept
        // text.
        if (file % 6 == 5) bytes += "   ";
        write_file(dat, bytes);
        t_mess_list list;
        const t_load_result got = load(list, 7, now);
        // Times are counted in days, so now - 7 is the same limit that the load works out from its
        // seven days.
        const t_reference_load want = reference_load(bytes, now - 7);
        // Most of each file is read before anything stops the load.
        ASSERT_GT(want.backup.size() - want.kept_tail.size(), bytes.size() / 2);
        EXPECT_EQ(contents(list), want.messages);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of several hundred
        // thousand bytes.
        EXPECT_TRUE(read_file(bak) == want.backup);
        EXPECT_EQ(got.stopped, !want.error.empty());
        EXPECT_EQ(got.error_text, want.error);
        EXPECT_EQ(got.line, want.line);
        EXPECT_TRUE(got.kept_tail == want.kept_tail);
        EXPECT_TRUE(read_file(dat) == bytes);
    }
}

// A line end that the first piece read ends in, or that the next one begins with, ends the line
// as anywhere else; so does a line end split over two pieces.
TEST_F(DataFile, LineEndsAtTheEndOfAPieceReadAreReadAsAnywhere) {
    const std::string numbers = "  2041   3  23  -1  -1 ";
    for (const std::string end : {"\r\n", "\r", "\n"}) {
        // The line end begins at five places, from three bytes before the end of the first piece
        // to one byte after the start of the next. When it begins at the last byte of the piece,
        // CR LF is split between the two.
        for (std::size_t at = data_file_chunk_size - 3; at <= data_file_chunk_size + 1; ++at) {
            SCOPED_TRACE(testing::Message() << "line end " << end.size() << " at " << at);
            const std::string bytes = numbers + std::string(at - numbers.size(), 'a') + end +
                                      dentist + "  1998  13   1  -1  -1 bad\r\n";
            write_file(dat, bytes);
            t_mess_list list;
            const t_load_result got = load(list);
            const t_reference_load want = reference_load(bytes, long_ago);
            EXPECT_EQ(contents(list), want.messages);
            EXPECT_EQ(list.size(), 2u);
            EXPECT_TRUE(read_file(bak) == want.backup);
            EXPECT_EQ(got.line, 3);
            EXPECT_EQ(got.kept_tail, want.kept_tail);
        }
    }
}

TEST_F(DataFile, ExpiryAtLoading) {
    struct t_case {
        t_block_key key;
        int expiry_days;
        bool kept;
    };
    // A message's age is counted from the moment its block begins. With seven days the limit is 23
    // March, 12:00, so March 1998 and the year 1998 are gone although both are still running,
    // while April is kept. With 29 days the limit is 1 March, 12:00, so the block of 1 March,
    // which began at midnight, goes and that of 2 March stays.
    const std::vector<t_case> cases = {
        {{1998, 3, 23, -1, -1}, 7, false},
        {{1998, 3, 23, 12, -1}, 7, false},  // began exactly seven days before
        {{1998, 3, 23, 12, 15}, 7, true},
        {{1998, 3, 23, 13, -1}, 7, true},
        {{1998, 3, -1, -1, -1}, 7, false},
        {{1998, 4, -1, -1, -1}, 7, true},
        {{1998, -1, -1, -1, -1}, 7, false},
        {{1999, -1, -1, -1, -1}, 7, true},
        {{1998, 3, 30, 12, -1}, 0, false},  // begins at this very moment
        {{1998, 3, 30, 12, 15}, 0, true},
        {{1998, 3, 1, -1, -1}, 29, false},
        {{1998, 3, 2, -1, -1}, 29, true},
    };
    const t_date_time now = to_date_time({1998, 3, 30, 12, 0, 0, 0});
    // One load applies a single number of days to the whole file, so each number gets a file with
    // its own cases.
    for (int expiry : {0, 7, 29}) {
        SCOPED_TRACE(expiry);
        std::vector<t_entry> all, kept;
        for (const auto& c : cases) {
            if (c.expiry_days != expiry) continue;
            all.push_back({c.key, "m"});
            if (c.kept) kept.push_back({c.key, "m"});
        }
        save_messages(dat, make_list(all));
        const std::string saved = read_file(dat);
        t_mess_list list;
        load(list, expiry, now);
        EXPECT_EQ(contents(list), kept);
        EXPECT_EQ(read_file(bak), saved);  // expired lines are in the backup too
        EXPECT_EQ(read_file(dat), saved);  // loading never changes the data file
    }
}

TEST_F(DataFile, SaveThenLoadReproducesListAndBackup) {
    // Two texts share one key, and both must come back in their order; nothing is merged on the
    // way.
    const std::vector<t_entry> entries = {
        {{1998, 3, 23, -1, -1}, "Dentist"},
        {{1998, 3, 23, -1, -1}, "Dentist again"},
        {{1998, 3, 23, 11, 15}, "  blanks both ends  "},
        {{1998, 12, -1, -1, -1}, ""},
        {{1999, -1, -1, -1, -1},
         "Z\xC3\xBCrich \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\x89"},
        {{2000, 2, 29, 23, 45}, "tab\tinside"},
    };
    save_messages(dat, make_list(entries));
    const std::string saved = read_file(dat);
    // The text is written as its UTF-8 bytes.
    EXPECT_NE(saved.find("  1999  -1  -1  -1  -1 Z\xC3\xBCrich \xE2\x80\x94"), std::string::npos);
    write_file(bak, "old backup");
    t_mess_list list;
    const t_load_result r = load(list);
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(r.kept_tail.empty());
    EXPECT_EQ(contents(list), entries);
    // The old backup is replaced completely, and since each line already has the fixed widths, the
    // copy equals the data file.
    EXPECT_EQ(read_file(bak), saved);
    save_messages(dat, list, r.kept_tail);
    EXPECT_EQ(read_file(dat), saved);
}

TEST_F(DataFile, BackupOfAnOddlySpacedFileHoldsTheNumbersInTheirWidths) {
    write_file(dat, "1998 3 23 -1 -1 Dentist\r\n\r\n1998\t3\t23\t11\t15\tx\r\n");
    t_mess_list list;
    load(list);
    // The gaps between the numbers become padding and the empty line disappears, but the tab
    // behind the fifth number stays because it belongs to the raw text.
    EXPECT_EQ(read_file(bak), dentist + "  1998   3  23  11  15\tx\r\n");
}

TEST_F(DataFile, MissingAndEmptyDataFile) {
    // The list starts with an item to show that a load clears it even when there is no data file.
    t_mess_list list = make_list({{{1998, 3, 23, -1, -1}, "left over"}});
    t_load_result r = load(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(r.stopped);
    EXPECT_FALSE(file_exists(bak));

    write_file(bak, "old backup");
    load(list);
    // A missing data file leaves the backup alone, so the last copy of the messages survives. An
    // empty data file is different: it is backed up like any other and replaces the old backup.
    EXPECT_EQ(read_file(bak), "old backup");

    write_file(dat, "");
    r = load(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(file_exists(bak));
    EXPECT_EQ(read_file(bak), "");
}

// A line that stops the load keeps the messages before it, and neither the backup nor the
// data file after the run's save lose the lines from it on.
TEST_F(DataFile, StoppedLoadLosesNothing) {
    const std::string good2 = "  1998   4   1  10  30 later\r\n";
    struct t_case {
        const char* name;
        std::string bad;
        std::string error;
    };
    const std::vector<t_case> cases = {
        {"not a number", "  1998  x3  23  -1  -1 bad\r\n", invalid_numeric_text},
        {"not a date", "  1998  13  23  -1  -1 bad\r\n", invalid_date_text},
        {"blanks at the end", "   ", invalid_date_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing follows the blanks in the last case. A valid line after them would be read as an
        // ordinary record with blanks in front, and the load would not stop.
        const std::string tail = c.bad + (c.bad == "   " ? "" : good2);
        const std::string original = dentist + tail;
        write_file(dat, original);
        t_mess_list list;
        const t_load_result r = load(list);
        EXPECT_EQ(contents(list), (std::vector<t_entry>{{{1998, 3, 23, -1, -1}, "Dentist"}}));
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.error_text, c.error);
        EXPECT_EQ(r.line, 2);
        EXPECT_EQ(r.kept_tail, tail);
        EXPECT_EQ(read_file(bak), original);
        // Stopping does not touch the data file; the kept lines are written again by the save.
        EXPECT_EQ(read_file(dat), original);
        const std::string report = r.report(dat);
        EXPECT_NE(report.find(dat), std::string::npos);
        EXPECT_NE(report.find("line 2"), std::string::npos);
        EXPECT_NE(report.find(c.error), std::string::npos);

        // The run adds a message; at close the list and then the kept lines are written.
        list.append(t_list_itm("new", 1998, 5, 1, -1, -1));
        save_messages(dat, list, r.kept_tail);
        EXPECT_EQ(read_file(dat), dentist + "  1998   5   1  -1  -1 new\r\n" + tail);

        // The next start stops at the same line and keeps it again.
        t_mess_list again;
        const t_load_result r2 = load(again);
        EXPECT_EQ(again.size(), 2u);
        EXPECT_EQ(r2.error_text, c.error);
        EXPECT_EQ(r2.line, 3);
        EXPECT_EQ(r2.kept_tail, tail);
    }
}

TEST_F(DataFile, TextAfterCtrlZIsKept) {
    // The mark has a string literal of its own because a hex escape runs on over hex digits, and
    // the "a" and "f" of "after" are such digits.
    const std::string original = dentist + "\x1A" + "after the mark\r\n";
    write_file(dat, original);
    t_mess_list list;
    const t_load_result r = load(list);
    // The mark is a regular end, so there is no error to report, yet the text from it on still has
    // to travel through kept_tail to the save.
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(read_file(bak), original);
    save_messages(dat, list, r.kept_tail);
    EXPECT_EQ(read_file(dat), original);
}

TEST_F(DataFile, UnreadableDataFileStopsBeforeTheBackup) {
    // A directory in the file's place makes reading fail for any user, root included, which a
    // change of permissions would not do.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dat)));
    write_file(bak, "old backup");
    t_mess_list list = make_list({{{1998, 3, 23, -1, -1}, "left over"}});
    try {
        load(list);
        FAIL() << "no error";
    } catch (const t_file_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(dat), std::string::npos) << what;
        EXPECT_NE(what.find(std::strerror(EISDIR)), std::string::npos) << what;
    }
    // The list is emptied even though the load throws, so nothing left over from before can be
    // taken for the file's messages.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(read_file(bak), "old backup");
}

TEST_F(DataFile, BackupThatCannotBeWrittenIsReportedAndTheMessagesLoad) {
    write_file(dat, dentist);
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(bak)));
    t_mess_list list;
    const t_load_result r = load(list);
    EXPECT_EQ(list.size(), 1u);
    // Unlike a data file that cannot be read, a failed backup does not throw. It is passed on in
    // the result, and the messages are loaded all the same.
    EXPECT_NE(r.backup_error.find(bak), std::string::npos) << r.backup_error;
    EXPECT_NE(r.backup_error.find(std::strerror(EISDIR)), std::string::npos) << r.backup_error;
    EXPECT_NE(r.report(dat).find(r.backup_error), std::string::npos);
}

TEST_F(DataFile, FailedSaveLeavesTheOldFileWhole) {
    const std::string old = dentist + dentist;
    write_file(dat, old);
    std::vector<t_entry> many;
    // 200 lines of 26 bytes make 5200 bytes, well past the limit of 100 set below, while the old
    // file has 64.
    for (int i = 0; i < 200; ++i) many.push_back({{1998, 3, 23, -1, -1}, "x"});
    const t_mess_list list = make_list(many);

    // A file size limit makes the write itself fail, also for a user whom permissions
    // do not stop.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the size limit raises SIGXFSZ, which would end the process. With the signal
    // ignored, the write fails with EFBIG instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering the soft limit alone lets the process raise it again without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string what;
    try {
        save_messages(dat, list);
    } catch (const t_file_error& e) {
        what = e.what();
    }
    // The limit and the handler are put back before the checks below, because they hold for the
    // whole process and the other tests write larger files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_NE(what.find(dat), std::string::npos) << what;
    EXPECT_NE(what.find(std::strerror(EFBIG)), std::string::npos) << what;
    EXPECT_EQ(read_file(dat), old);
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 1);
}

TEST_F(DataFile, SaveToAPathThatCannotHoldTheFileRaises) {
    struct t_case {
        const char* name;
        std::string path;
        int error;
    };
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("a_directory"))));
    // The file inside shows that a failed save does not clear away a directory standing in its
    // path.
    write_file(dir.file("a_directory/inside"), "kept");
    const std::vector<t_case> cases = {
        {"data file is a directory", dir.file("a_directory"), EISDIR},
        {"directory missing", dir.file("missing/vellamor.dat"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            save_messages(c.path, make_list({{{1998, 3, 23, -1, -1}, "x"}}));
            ADD_FAILURE() << "no error";
        } catch (const t_file_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.path), std::string::npos) << what;
            EXPECT_NE(what.find(std::strerror(c.error)), std::string::npos) << what;
            // The system's error number has to come through with the exception, not just its text.
            EXPECT_EQ(e.error_number(), c.error);
        }
    }
    EXPECT_EQ(read_file(dir.file("a_directory/inside")), "kept");
    // Only files directly in the folder are counted, so 0 means that neither failed save left a
    // temporary file there.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 0);
}

TEST_F(DataFile, SaveKeepsTheFilePermissions) {
    write_file(dat, dentist);
    // With the usual umask of 022 a new file would get 0644, so 0640 afterwards shows that the
    // mode was carried over.
    ASSERT_EQ(chmod(dat.c_str(), 0640), 0);
    save_messages(dat, make_list({{{1998, 3, 23, -1, -1}, "x"}}));
    struct stat st {};
    ASSERT_EQ(stat(dat.c_str(), &st), 0);
    // The mask leaves out the bits that hold the file's type.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

namespace {

using test_support::exited_with;
using test_support::run_in_child;

#if defined(__SANITIZE_ADDRESS__)
// The tests that limit memory skip themselves when this is true, since AddressSanitizer reserves a
// huge range of addresses of its own.
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question to __has_feature sits in an #if of its own because a preprocessor that does not
// know it could not parse the call, even behind a defined() that is false.
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

// count messages far in the future, about 40 bytes each.
std::string many_lines(int count) {
    // Days run from 1 to 28, so the date is real in each month, February included.
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += data_line({2100, 1 + i % 12, 1 + i % 28, -1, -1}, "message " + std::to_string(i)) +
                 "\r\n";
    return bytes;
}

// QDir::System also lists special files and broken links, which QDir::Files would leave out, so
// nothing left behind goes unseen. Sorting by name allows a comparison with a fixed list.
QStringList names_in(const std::string& dir) {
    return QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::System, QDir::Name);
}

// A start cut short while it writes the backup (here by a file-size limit, which ends the
// process as a kill would) leaves the backup of the start before whole.
TEST_F(DataFile, AStartCutShortWhileWritingTheBackupLeavesTheOldBackupWhole) {
    const std::string data = many_lines(5000);
    // The data has to be larger than the limit of 65536 bytes set in the child, or the backup
    // would be finished before the cut.
    ASSERT_GT(data.size(), 150000u);
    write_file(dat, data);
    write_file(bak, "the backup of the start before\r\n");
    const int status = run_in_child([&] {
        // Exit code 10 says that the limit could not be set, which keeps a failed set-up apart
        // from the expected death by signal.
        if (!test_support::limit_file_size(65536, true)) return 10;
        t_mess_list list;
        load(list);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(read_file(bak), "the backup of the start before\r\n");
    EXPECT_TRUE(read_file(dat) == data);

    // The next start writes it whole and removes what the cut one left.
    t_mess_list list;
    load(list);
    EXPECT_EQ(list.size(), 5000u);
    EXPECT_TRUE(read_file(bak) == data);
    // The cut start left a partly written file under another name; after a whole load none is
    // left.
    EXPECT_EQ(names_in(dir.path()), (QStringList{"vellamor.bak", "vellamor.dat"}));
}

// The temporary file of a save cut short by a kill is removed at the next start, once the data
// file has been read; files of the user's with similar names stay.
TEST_F(DataFile, WhatACutSaveLeftIsRemovedAtTheNextStart) {
    write_file(dat, dentist);
    write_file(dir.file("vellamor.dat.backup"), "the user's own copy");
    // 5000 lines of about 30 bytes come to some 150,000 bytes, so the save in the child passes the
    // limit of 65536 partway.
    std::vector<t_entry> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back({{2100, 1, 1, -1, -1}, "x" + std::to_string(i)});
    const t_mess_list big = make_list(entries);
    // The save is cut twice to show that several leftovers are removed, not just the latest.
    for (int cut = 0; cut < 2; ++cut) {
        const int status = run_in_child([&] {
            if (!test_support::limit_file_size(65536, true)) return 10;
            save_messages(dat, big);
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    }
    EXPECT_EQ(read_file(dat), dentist);
    // The four names are the data file, the user's copy and one temporary file from each cut save.
    // There is no backup yet because nothing has been loaded.
    ASSERT_EQ(names_in(dir.path()).size(), 4) << names_in(dir.path()).join(" ").toStdString();

    t_mess_list list;
    load(list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(names_in(dir.path()),
              (QStringList{"vellamor.bak", "vellamor.dat", "vellamor.dat.backup"}));
    EXPECT_EQ(read_file(dir.file("vellamor.dat.backup")), "the user's own copy");
}

// A data file and a backup that are symbolic links stay links: the files they point at are
// written.
TEST_F(DataFile, LinkedFilesAreWrittenThroughTheirLinks) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("store"))));
    const std::string real_dat = dir.file("store/messages.dat");
    const std::string real_bak = dir.file("store/messages.bak");
    write_file(real_dat, dentist);
    write_file(real_bak, "old backup");
    // One link is relative and the other absolute. The relative one counts from the folder the
    // link is in, not from the working directory.
    ASSERT_EQ(::symlink("store/messages.dat", dat.c_str()), 0);
    ASSERT_EQ(::symlink(real_bak.c_str(), bak.c_str()), 0);

    t_mess_list list;
    load(list);
    list.append(t_list_itm("new", 1998, 5, 1, -1, -1));
    save_messages(dat, list);

    struct stat st {};
    // lstat looks at the link itself; stat would follow it and describe the file it points at.
    ASSERT_EQ(::lstat(dat.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(bak.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(real_dat), dentist + "  1998   5   1  -1  -1 new\r\n");
    EXPECT_EQ(read_file(real_bak), dentist);
    // The folder of the real files must be free of temporary files too.
    EXPECT_EQ(names_in(dir.file("store")), (QStringList{"messages.bak", "messages.dat"}));
}

// In a folder where no new file can be made but the files are writable, the backup and the
// save rewrite the files in place, so the run's messages are saved.
TEST_F(DataFile, AFolderThatIsNotWritableStillGetsTheMessagesSaved) {
    const std::string locked = dir.file("locked");
    ASSERT_TRUE(test_support::make_locked_folder(dir.path(), locked));
    const std::string locked_dat = locked + "/vellamor.dat";
    const std::string locked_bak = locked + "/vellamor.bak";
    const std::string old = dentist + "  1998   4   1  10  30 later\r\n";
    write_file(locked_dat, old);
    // The old backup is far longer than the 62 bytes that replace it, so a rewrite in place that
    // did not also shorten the file would leave a tail of "b".
    write_file(locked_bak, std::string(5000, 'b'));
    // The child runs as another user when the test is run as root, so everyone gets the right to
    // write the files themselves.
    ASSERT_EQ(::chmod(locked_dat.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked_bak.c_str(), 0666), 0);
    // The folder is locked last, because after this no file could be put into it.
    ASSERT_TRUE(test_support::lock_folder(locked));
    const int status = run_in_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        t_mess_list list;
        const t_load_result r = load_messages(locked_dat, locked_bak, 7, long_ago, list);
        // The load must report no backup error here, since the backup can be rewritten in place.
        if (!r.backup_error.empty() || list.size() != 2) return 11;
        list.append(t_list_itm("entered in this run", 1998, 5, 1, -1, -1));
        save_messages(locked_dat, list);
        return 0;
    });
    test_support::unlock_folder(locked);
    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_EQ(read_file(locked_bak), old);
    EXPECT_EQ(read_file(locked_dat), old + "  1998   5   1  -1  -1 entered in this run\r\n");
    EXPECT_EQ(names_in(locked), (QStringList{"vellamor.bak", "vellamor.dat"}));
}

// A data file the user may not write (another user's, read-only) in a folder the user may write
// was once replaced by the save and became the user's. Now the save fails with "File access
// denied" and the file keeps its owner, its mode and its bytes; the load and the backup work as
// ever. Run as root, the test saves as "nobody"; run as another user, the file is that user's
// own, read-only.
TEST_F(DataFile, AFileTheUserMayNotWriteIsNotReplaced) {
    // Anyone may create and rename files in this folder, so a save that swaps in a new file would
    // succeed. The refusal has to come from the mode of the file itself.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    write_file(dat, dentist);
    ASSERT_EQ(::chmod(dat.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(dat.c_str(), &before), 0);
    const int status = run_in_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        t_mess_list list;
        load_messages(dat, bak, 7, long_ago, list);
        // The message must load even though the file is read-only. The child's exit codes tell the
        // failures apart: 10 for the set-up, 11 for the load, 12 for a wrong error text and 13 for
        // a save that did not throw.
        if (list.size() != 1) return 11;
        list.append(t_list_itm("entered in this run", 1998, 5, 1, -1, -1));
        try {
            save_messages(dat, list);
        } catch (const t_file_error& e) {
            return std::string(e.what()) ==
                           "Cannot save the messages to \"" + dat + "\": File access denied"
                       ? 0
                       : 12;
        }
        return 13;
    });
    EXPECT_TRUE(exited_with(status, 0)) << status;
    struct stat after {};
    ASSERT_EQ(::stat(dat.c_str(), &after), 0);
    EXPECT_EQ(read_file(dat), dentist);
    // The same inode number shows that this is still the same file, not a new one with equal
    // bytes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(read_file(bak), dentist);
    EXPECT_EQ(names_in(dir.path()), (QStringList{"vellamor.bak", "vellamor.dat"}));
}

// A named pipe or a device in the data file's place neither blocks the load nor feeds it
// without end: it is refused like a file that cannot be read, before the backup is touched.
TEST_F(DataFile, SpecialFilesAreRefusedWithoutBlocking) {
    struct t_case {
        const char* name;
        // Run inside the loop and not while the table is built, since both cases use the same path
        // and each must find it free.
        std::function<bool()> make;
        const char* reason;
    };
    const std::vector<t_case> cases = {
        {"named pipe", [&] { return ::mkfifo(dat.c_str(), 0644) == 0; },
         "File access denied (a named pipe is not a regular file)"},
        {"link to /dev/zero", [&] { return ::symlink("/dev/zero", dat.c_str()) == 0; },
         "File access denied (a character device is not a regular file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(dat.c_str());
        ASSERT_TRUE(c.make());
        write_file(bak, "old backup");
        const std::string expected = "Cannot open \"" + dat + "\": " + c.reason;
        // A plain open of a pipe for reading waits for a writer that never comes. In a child, a
        // load that hangs or grows does not take the test process with it.
        const int status = run_in_child([&] {
            // A reader that took in /dev/zero would soon fail here instead of filling the
            // machine's memory.
            if (!test_support::limit_memory_to_now_plus(std::size_t{1} << 30)) return 10;
            // The leftover item shows that the list is emptied on a refusal as well.
            t_mess_list list = make_list({{{1998, 3, 23, -1, -1}, "left over"}});
            try {
                load(list);
            } catch (const t_file_error& e) {
                return std::string(e.what()) == expected && list.empty() ? 0 : 12;
            }
            return 11;
        }, 10);
        EXPECT_TRUE(exited_with(status, 0)) << status;
        EXPECT_EQ(read_file(bak), "old backup");
    }
    EXPECT_EQ(names_in(dir.path()), (QStringList{"vellamor.bak", "vellamor.dat"}));
}

// A data file beyond the size limit is refused without being read, and nothing is written.
TEST_F(DataFile, AFileBeyondTheSizeLimitIsRefusedAndLeftAlone) {
    write_file(dat, dentist);
    // truncate makes the file longer without data being written by the test. The limit is 256 MiB,
    // 268435456 bytes, so one more gives the 268435457 in the expected message.
    ASSERT_EQ(::truncate(dat.c_str(), static_cast<off_t>(max_data_file_size + 1)), 0);
    write_file(bak, "old backup");
    t_mess_list list;
    try {
        load(list);
        ADD_FAILURE() << "no error";
    } catch (const t_file_error& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Cannot read \"" + dat +
                "\": File too large (268435457 bytes; a message file may hold at most 256 MiB)");
        EXPECT_EQ(e.error_number(), EFBIG);
    }
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(read_file(bak), "old backup");
    struct stat st {};
    ASSERT_EQ(::stat(dat.c_str(), &st), 0);
    // The size is checked instead of the content, so the test need not read the large file back.
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), max_data_file_size + 1);
    EXPECT_EQ(names_in(dir.path()), (QStringList{"vellamor.bak", "vellamor.dat"}));
}

// Running out of memory while loading ends in the error for a file that cannot be read, with
// the list empty and every file as it was.
TEST_F(DataFile, RunningOutOfMemoryWhileLoadingLeavesEveryFileAsItWas) {
    if (address_sanitizer) GTEST_SKIP() << "the sanitizer's memory cannot be limited";
    // A million lines make a file of about 39 MB. The test relies on the list needing more than
    // the 48 MiB allowed below, since each item holds its key and a string object besides the
    // characters.
    const std::string data = many_lines(1000000);
    write_file(dat, data);
    write_file(bak, "old backup");
    const std::string expected = "Cannot read \"" + dat +
                                 "\": Cannot allocate memory (there is not enough memory for its "
                                 "messages)";
    const int status = run_in_child([&] {
        if (!test_support::limit_memory_to_now_plus(std::size_t{48} << 20)) return 10;
        t_mess_list list;
        try {
            load(list);
        } catch (const t_file_error& e) {
            // The memory runs out when part of the file may already be in the list, and that part
            // has to be dropped before the error reaches the caller.
            return std::string(e.what()) == expected && list.empty() ? 0 : 12;
        }
        return 11;
    });
    EXPECT_TRUE(exited_with(status, 0)) << status;
    // The old backup must survive, although the load fails partway and not at the start.
    EXPECT_EQ(read_file(bak), "old backup");
    EXPECT_TRUE(read_file(dat) == data);
    EXPECT_EQ(names_in(dir.path()), (QStringList{"vellamor.bak", "vellamor.dat"}));
}

// Loading holds the file's text once: in the list, never also whole in a buffer beside it.
TEST_F(DataFile, LoadingHoldsTheTextOnlyOnce) {
    if (address_sanitizer) GTEST_SKIP() << "the sanitizer's memory cannot be limited";
    const std::size_t megabyte = std::size_t{1} << 20;
    std::string data;
    // 48 lines of 1 MiB each, so that the text outweighs whatever else the list needs for its
    // items.
    for (int i = 0; i < 48; ++i)
        data +=
            data_line({2100, 1 + i % 12, 1, -1, -1}, std::string(megabyte, 'a' + i % 26)) + "\r\n";
    write_file(dat, data);
    const int status = run_in_child([&] {
        // The child may use half as much again as the file's size, about 72 MiB. The list needs
        // some 48 MiB, and a second whole copy beside it would need about 96, so such a load would
        // fail here.
        if (!test_support::limit_memory_to_now_plus(data.size() * 3 / 2)) return 10;
        t_mess_list list;
        load(list);
        return list.size() == 48 ? 0 : 11;
    });
    EXPECT_TRUE(exited_with(status, 0)) << status;
    // The lines are already in the fixed widths, so the backup must equal the data byte for byte,
    // even with lines this long.
    EXPECT_TRUE(read_file(bak) == data);
}

}  // namespace
