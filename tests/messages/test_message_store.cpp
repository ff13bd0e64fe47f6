#include "messages/message_store.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/ical_import.h"
#include "messages/joining_marks.h"
#include "messages/message_log.h"
#include "tests/test_support.h"

using test_support::file_exists;
using test_support::read_file;
using test_support::write_file;

namespace {

// Long before every key the tests use, so that nothing expires.
constexpr t_date_time long_ago = -600000.0;

class MessageStore : public ::testing::Test {
protected:

    // The files beside the data file that hold a run's messages.
    QStringList unsaved_files() const {
        return QDir(QString::fromStdString(dir.path()))
            .entryList({QStringLiteral("vellamor.dat.unsaved-*")}, QDir::Files | QDir::System);
    }

    test_support::temp_dir dir;
    std::string dat = dir.file("vellamor.dat");
    std::string bak = dir.file("vellamor.bak");
    t_message_store store{dat, bak, dir.file("vellamor.log")};
    int changes = 0;
    const t_store_listener counts = store.listen([this] { ++changes; });
};

TEST_F(MessageStore, LoadEnterAndSaveTellTheListenersOfEveryChange) {
    write_file(dat, "  2027   1  -1  -1  -1 first\r\n");
    EXPECT_EQ(store.load(1, long_ago), "");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.list().size(), 1u);
    EXPECT_EQ(read_file(bak), "  2027   1  -1  -1  -1 first\r\n");

    store.enter({2027, 2, -1, -1, -1}, "second");
    EXPECT_EQ(changes, 2);
    store.enter({2027, 1, -1, -1, -1}, "");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(store.list().size(), 1u);

    // A refused entry changes nothing and tells nobody.
    EXPECT_THROW(store.enter({2027, 3, -1, -1, -1}, "two\nlines"), t_entry_error);
    EXPECT_EQ(changes, 3);

    store.save();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(read_file(dat), "  2027   2  -1  -1  -1 second\r\n");
    EXPECT_EQ(store.save_file_name(), dat);
}

TEST_F(MessageStore, TheLinesOfAStoppedLoadAreReportedAndWrittenBack) {
    const std::string good = "  2027   1  -1  -1  -1 first\r\n";
    const std::string rest = "  2027  13  -1  -1  -1 bad month\r\n  2027   2  -1  -1  -1 after\r\n";
    write_file(dat, good + rest);
    const std::string report = store.load(1, long_ago);
    EXPECT_NE(report.find("Invalid argument to date encode"), std::string::npos) << report;
    EXPECT_NE(report.find(dat), std::string::npos) << report;
    EXPECT_EQ(store.list().size(), 1u);
    store.enter({2026, 5, -1, -1, -1}, "new");
    store.save();
    EXPECT_EQ(read_file(dat), good + "  2026   5  -1  -1  -1 new\r\n" + rest);
}

TEST_F(MessageStore, AnUnreadableDataFileIsNeverReplaced) {
    // A data file that is a directory cannot be read.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dat)));
    const std::string report = store.load(1, long_ago);
    EXPECT_NE(report.find("Messages entered now will be saved to \""), std::string::npos) << report;
    EXPECT_NE(store.save_file_name(), dat);
    EXPECT_EQ(store.save_file_name().rfind(dat + ".unsaved-", 0), 0u) << store.save_file_name();
    EXPECT_NE(report.find(store.save_file_name()), std::string::npos) << report;

    // Nothing to put in the file beside it: no file is made.
    store.save();
    EXPECT_TRUE(unsaved_files().isEmpty());

    store.enter({2027, 1, -1, -1, -1}, "kept");
    store.save();
    ASSERT_EQ(unsaved_files().size(), 1);
    EXPECT_EQ(read_file(store.save_file_name()), "  2027   1  -1  -1  -1 kept\r\n");

    // Once the file is there, emptying the list empties it too.
    store.enter({2027, 1, -1, -1, -1}, "");
    store.save();
    EXPECT_EQ(read_file(store.save_file_name()), "");
}

TEST_F(MessageStore, ARescueWritesAFileBesideTheDataFile) {
    ASSERT_EQ(store.load(1, long_ago), "");
    store.enter({2027, 1, -1, -1, -1}, "rescued");
    const std::string path = store.rescue();
    EXPECT_EQ(path.rfind(dat + ".unsaved-", 0), 0u) << path;
    EXPECT_EQ(read_file(path), "  2027   1  -1  -1  -1 rescued\r\n");
    EXPECT_FALSE(file_exists(dat));
}

TEST_F(MessageStore, AFailedSaveThrowsAndKeepsTheList) {
    ASSERT_EQ(store.load(1, long_ago), "");
    store.enter({2027, 1, -1, -1, -1}, "still here");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dat)));
    EXPECT_THROW(store.save(), t_file_error);
    EXPECT_EQ(store.list().size(), 1u);
}

// Every operation and its inverse, over the list and the bytes the data file gets: the inverse
// puts back exactly the file there was before.
TEST_F(MessageStore, EveryChangeIsLoggedToldAndTakenBackByItsInverse) {
    const std::string before = "  2027   1   5  -1  -1 Dentist\r\n"
                               "  2027   1   5  -1  -1 Dentist at 3\r\n"
                               "  2027   2  -1  -1  -1 Rent\r\n"
                               "  2027   1   5  -1  -1 bring the card\r\n"
                               "\x1a kept after the mark\r\n";
    const t_block_key day{2027, 1, 5, -1, -1};
    const t_block_key hour{2027, 1, 6, 9, -1};
    struct t_case {
        const char* name;
        std::function<t_message_change()> op;
        std::size_t removed, added;
        std::string after;  // the data file after the operation, before the mark's tail
        std::string log;    // the texts of the log lines it wrote, one per line
    };
    const std::vector<t_case> cases = {
        {"a text on a block with messages", [&] { return store.enter(day, "moved to 4"); }, 0, 1,
         "  2027   1   5  -1  -1 Dentist\r\n  2027   1   5  -1  -1 Dentist at 3\r\n"
         "  2027   2  -1  -1  -1 Rent\r\n  2027   1   5  -1  -1 bring the card\r\n"
         "  2027   1   5  -1  -1 moved to 4\r\n",
         "moved to 4\n"},
        {"an empty text deletes all of the block's", [&] { return store.enter(day, ""); }, 3, 0,
         "  2027   2  -1  -1  -1 Rent\r\n", "\n"},
        {"an import", [&] { return store.add({{hour, "Standup"}, {day, "Dentist"}}); }, 0, 2,
         "  2027   1   5  -1  -1 Dentist\r\n  2027   1   5  -1  -1 Dentist at 3\r\n"
         "  2027   2  -1  -1  -1 Rent\r\n  2027   1   5  -1  -1 bring the card\r\n"
         "  2027   1   6   9  -1 Standup\r\n  2027   1   5  -1  -1 Dentist\r\n",
         "Standup\nDentist\n"},
    };
    const std::string tail = "\x1a kept after the mark\r\n";
    std::vector<t_message_change> told;
    const t_store_listener follows = store.listen([&](const t_message_change& ch) { told.push_back(ch); });
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dat, before);
        ASSERT_EQ(store.load(1, long_ago), "");
        std::remove(store.log_file_name().c_str());
        told.clear();

        const t_message_change change = c.op();
        EXPECT_EQ(change.removed.size(), c.removed);
        EXPECT_EQ(change.added.size(), c.added);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().added.size(), c.added);
        store.save();
        EXPECT_EQ(read_file(dat), c.after + tail);
        // Each log line ends in two blanks and the text.
        std::string texts;
        const std::string log = read_file(store.log_file_name());
        for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = log.substr(at, end - at);
            texts += line.substr(line.rfind("  ") + 2) + "\n";
        }
        EXPECT_EQ(texts, c.log);

        // Taken back, the file is as it was, the mark's tail included; made again, as after.
        const t_message_change back = store.revert(change);
        EXPECT_EQ(back.removed.size(), c.added);
        EXPECT_EQ(back.added.size(), c.removed);
        store.save();
        EXPECT_EQ(read_file(dat), before);
        store.apply(change);
        store.save();
        EXPECT_EQ(read_file(dat), c.after + tail);
    }
}

// Taking a change back after others were made elsewhere restores what it removed and removes
// what it added, and leaves the other changes alone.
TEST_F(MessageStore, TakingBackAfterAChangeFromElsewhereTouchesOnlyItsOwnMessages) {
    write_file(dat, "  2027   1   5  -1  -1 A\r\n  2027   1   5  -1  -1 B\r\n"
                    "  2027   2  -1  -1  -1 C\r\n");
    ASSERT_EQ(store.load(1, long_ago), "");
    const t_message_change deleted = store.enter({2027, 1, 5, -1, -1}, "");
    // From elsewhere: a message in front of all, and C goes.
    t_message_change outside;
    outside.added.push_back({0, t_list_itm("first", 2027, 3, -1, -1, -1)});
    outside.removed.push_back({0, t_list_itm("C", 2027, 2, -1, -1, -1)});
    store.apply(outside);
    const t_message_change added = store.enter({2027, 4, -1, -1, -1}, "D");

    store.revert(deleted);
    store.revert(added);
    store.save();
    EXPECT_EQ(read_file(dat), "  2027   1   5  -1  -1 A\r\n  2027   1   5  -1  -1 B\r\n"
                              "  2027   3  -1  -1  -1 first\r\n");
    // A change whose messages are gone already does nothing and tells nobody.
    int told = 0;
    const t_store_listener follows = store.listen([&] { ++told; });
    EXPECT_TRUE(store.revert(added).empty());
    EXPECT_EQ(told, 0);
}

// Read from its start, the log gives the messages as they are, also after a change was taken
// back: a block that lost a message is logged empty and then with each message it still holds.
TEST_F(MessageStore, TakingBackAnEntryLogsTheBlockAsItIsLeft) {
    const t_block_key day{2027, 1, 5, -1, -1};
    write_file(dat, "  2027   1   5  -1  -1 Dentist\r\n  2027   1   5  -1  -1 Dentist at 3\r\n");
    ASSERT_EQ(store.load(1, long_ago), "");
    const t_message_change entry = store.enter(day, "Dentist at 4");
    std::remove(store.log_file_name().c_str());
    store.revert(entry);
    std::vector<std::string> texts;
    const std::string log = read_file(store.log_file_name());
    for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string l = log.substr(at, end - at);
        EXPECT_NE(l.find("  2027   1   5  -1  -1  "), std::string::npos) << l;
        texts.push_back(l.substr(l.rfind("  -1  ") + 6));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"", "Dentist", "Dentist at 3"}));
}

// With texts that another calendar keeps, an empty entry deletes the block's other messages,
// one kept message for each text named, and the log says what the block still holds; a block
// with nothing to delete tells its listeners nothing.
TEST_F(MessageStore, AnEmptyEntryLeavesWhatAnotherCalendarKeeps) {
    const t_block_key day{2027, 1, 6, -1, -1};
    write_file(dat, "  2027   1   6  -1  -1 Choir\r\n  2027   1   6  -1  -1 Choir\r\n"
                    "  2027   1   6  -1  -1 Bring music\r\n");
    ASSERT_EQ(store.load(1, long_ago), "");
    store.keep_on_deletion([&](const t_block_key& k) {
        return k == day ? std::vector<std::string>{"Choir"} : std::vector<std::string>();
    });
    std::remove(store.log_file_name().c_str());
    changes = 0;
    const t_message_change change = store.enter(day, "");
    ASSERT_EQ(change.removed.size(), 2u);
    EXPECT_EQ(change.removed[0].item.mess, "Choir");
    EXPECT_EQ(change.removed[1].item.mess, "Bring music");
    ASSERT_EQ(store.list().size(), 1u);
    EXPECT_EQ(store.list()[0].mess, "Choir");
    const std::string log = read_file(store.log_file_name());
    EXPECT_NE(log.find("  -1  \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  -1  Choir\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Bring music"), std::string::npos) << log;
    EXPECT_EQ(changes, 1);

    store.keep_on_deletion(nullptr);
    const t_message_change nothing = store.enter({2027, 1, 7, -1, -1}, "");
    EXPECT_TRUE(nothing.empty());
    EXPECT_EQ(changes, 1);
}

// A listener is told while its handle lives: a handle that goes (or is moved, or takes itself
// out while it is told) takes it out, and one that outlives the store is harmless.
TEST_F(MessageStore, AListenerLeavesWithItsHandle) {
    ASSERT_EQ(store.load(1, long_ago), "");
    const t_block_key day{2027, 2, 1, -1, -1};
    int first = 0, second = 0;
    t_store_listener moved;
    {
        t_store_listener a = store.listen([&] { ++first; });
        store.enter(day, "One");
        moved = std::move(a);
    }
    store.enter(day, "Two");
    EXPECT_EQ(first, 2);
    moved.reset();
    store.enter(day, "Three");
    EXPECT_EQ(first, 2);

    t_store_listener self;
    self = store.listen([&] {
        ++second;
        self.reset();
    });
    store.enter(day, "Four");
    store.enter(day, "Five");
    EXPECT_EQ(second, 1);

    t_store_listener outlives;
    {
        t_message_store other(dir.file("other.dat"), dir.file("other.bak"), dir.file("other.log"));
        outlives = other.listen([&] { ++second; });
    }
    outlives.reset();
    EXPECT_EQ(second, 1);
}

TEST_F(MessageStore, ALogThatCannotBeWrittenIsReportedAfterTheChange) {
    t_message_store unlogged(dat, bak, dir.file("no such folder/vellamor.log"));
    ASSERT_EQ(unlogged.load(1, long_ago), "");
    EXPECT_THROW(unlogged.enter({2027, 1, -1, -1, -1}, "kept"), t_log_error);
    EXPECT_EQ(unlogged.list().size(), 1u);
    EXPECT_THROW(unlogged.add({{{2027, 2, -1, -1, -1}, "also"}}), t_log_error);
    EXPECT_EQ(unlogged.list().size(), 2u);
}

}  // namespace

namespace {

// The room an import needs is counted as the save writes it: numbers wider than their columns,
// long texts, the lines a stopped load keeps; an import is refused exactly when the file would
// grow past the ceiling, and then nothing changes.
// Two events an import puts on one block both stay shown, over a save and a load; the data file
// keeps its own format, and which messages came from outside lies in a file beside it.
TEST_F(MessageStore, ImportedEventsOnOneBlockAllStayShownOverARestart) {
    ASSERT_EQ(store.load(1, long_ago), "");
    const t_block_key ten{2027, 3, 1, 10, 0};
    store.enter(ten, "Lunch");
    store.enter(ten, "Stand-up");
    store.add({{ten, "Meeting"}, {ten, "Budget"}});
    EXPECT_EQ(store.list().shown_texts(ten, ";"), "Budget;Meeting;Stand-up");
    store.save();
    const std::string lines = "  2027   3   1  10   0 Lunch\r\n"
                              "  2027   3   1  10   0 Stand-up\r\n"
                              "  2027   3   1  10   0 Meeting\r\n"
                              "  2027   3   1  10   0 Budget\r\n";
    EXPECT_EQ(read_file(dat), lines);
    const std::string marks = dir.file("vellamor.shared");
    ASSERT_TRUE(file_exists(marks));
    EXPECT_EQ(read_file(marks).find("Budget"), std::string::npos) << "no text in the marks";

    t_message_store again{dat, bak, dir.file("vellamor.log")};
    ASSERT_EQ(again.load(1, long_ago), "");
    EXPECT_EQ(again.list().shown_texts(ten, ";"), "Budget;Meeting;Stand-up");
    EXPECT_FALSE(again.list().is_shown(0));  // "Lunch" was replaced by typing: history

    // A text typed on the block replaces all it showed; with nothing from outside shown any
    // more, the marks file goes at the next save.
    again.enter(ten, "All moved to 11");
    EXPECT_EQ(again.list().shown_texts(ten, ";"), "All moved to 11");
    again.enter(ten, "");
    again.save();
    EXPECT_FALSE(file_exists(marks));
}

// The same text imported twice beside a typed one: the marks name which of the equal messages
// came from outside, so the typed one stays replaced.
TEST_F(MessageStore, TheMarksTellEqualMessagesApart) {
    ASSERT_EQ(store.load(1, long_ago), "");
    const t_block_key day{2027, 3, 2, -1, -1};
    store.enter(day, "Trip");
    store.enter(day, "Trip to Hamburg");
    store.add({{day, "Trip"}});
    ASSERT_EQ(store.list().shown_texts(day, ";"), "Trip;Trip to Hamburg");
    store.save();
    t_message_store again{dat, bak, dir.file("vellamor.log")};
    ASSERT_EQ(again.load(1, long_ago), "");
    EXPECT_FALSE(again.list().is_shown(0));
    EXPECT_TRUE(again.list().is_shown(1));
    EXPECT_TRUE(again.list().is_shown(2));
}

// Marks that cannot be read lose no message: the load says so, and each block shows its last.
TEST_F(MessageStore, UnreadableMarksAreReportedAndLoseNothing) {
    write_file(dat, "  2027   3   1  10   0 Meeting\r\n  2027   3   1  10   0 Budget\r\n");
    const std::string marks = dir.file("vellamor.shared");
    write_file(marks, "something else\n");
    const std::string report = store.load(1, long_ago);
    EXPECT_NE(report.find(marks), std::string::npos) << report;
    EXPECT_EQ(store.list().size(), 2u);
    EXPECT_EQ(store.list().shown_texts({2027, 3, 1, 10, 0}, ";"), "Budget");
}

// The marks of the largest data file the program loads can take far more than 64 MiB: a file
// that large is read, and only one larger than any data file's marks is refused, with a reason
// that says so. Lines that name no message (here one empty line of 65 MiB) are passed over.
TEST_F(MessageStore, MarksAsLargeAsTheLargestDataFileNeedsAreRead) {
    const t_block_key ten{2027, 3, 1, 10, 0};
    t_mess_list imported;
    imported.append(joining_item("Meeting", ten));
    imported.append(joining_item("Budget", ten));
    save_messages(dat, imported);
    const std::string marks = dir.file("vellamor.shared");
    save_joining_marks(marks, imported);
    const std::string lines = read_file(marks);
    const std::size_t header_end = lines.find('\n') + 1;

    const auto padded = [&](std::uint64_t size) {
        // A file of that size, mostly a hole that reads as zero bytes.
        write_file(marks, lines.substr(0, header_end));
        ASSERT_EQ(truncate(marks.c_str(), static_cast<off_t>(size - (lines.size() - header_end) - 1)),
                  0);
        std::FILE* f = std::fopen(marks.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        std::fputc('\n', f);
        std::fputs(lines.c_str() + header_end, f);
        std::fclose(f);
    };
    padded(std::uint64_t{65} << 20);
    EXPECT_EQ(store.load(1, long_ago), "");
    EXPECT_EQ(store.list().shown_texts(ten, ";"), "Budget;Meeting");

    padded(max_joining_marks_size + 1);
    t_message_store again{dat, bak, dir.file("vellamor.log")};
    const std::string report = again.load(1, long_ago);
    EXPECT_NE(report.find("more than the 768 MiB that the marks of the largest data file can take"),
              std::string::npos)
        << report;
    EXPECT_EQ(again.list().shown_texts(ten, ";"), "Budget");
}

// A marks file that cannot be read is never written over or removed by a save: the first save
// moves it aside under the name the load reported, then writes the marks of this run, and no
// later save touches it. So the user can bring the events back from it.
TEST_F(MessageStore, AMarksFileThatCannotBeReadIsKeptAsideAndNeverWrittenOver) {
    const std::string unreadable = "Vellamoor joining messages 9\n0 2027 3 1 10 0 1234\n";
    for (const bool import_after : {false, true}) {
        const test_support::temp_dir here;
        const std::string data = here.file("vellamor.dat"), marks = here.file("vellamor.shared");
        write_file(data, "  2027   3   1  10   0 Meeting\r\n  2027   3   1  10   0 Budget\r\n");
        write_file(marks, unreadable);
        t_message_store s{data, here.file("vellamor.bak"), here.file("vellamor.log")};
        const std::string report = s.load(1, long_ago);
        EXPECT_EQ(report, s.marks_problem());
        const std::size_t quote = report.find("The next save moves it to \"");
        ASSERT_NE(quote, std::string::npos) << report;
        const std::size_t from = quote + 27;
        const std::string aside = report.substr(from, report.find('"', from) - from);
        EXPECT_EQ(aside.rfind(marks + ".unreadable-", 0), 0u) << aside;
        EXPECT_NE(report.find("Its first line is not \"Vellamoor joining messages 1\""),
                  std::string::npos)
            << report;
        EXPECT_EQ(read_file(marks), unreadable) << "the load leaves the file alone";

        // Without imported messages a save would remove the marks file, with them replace it.
        if (import_after) s.add({{{2027, 3, 2, 9, 0}, "Imported"}});
        s.save();
        EXPECT_EQ(read_file(aside), unreadable);
        EXPECT_EQ(file_exists(marks), import_after);
        if (import_after) {
            EXPECT_NE(read_file(marks), unreadable);
        }
        s.enter({2027, 3, 3, -1, -1}, "Typed");
        s.save();
        EXPECT_EQ(read_file(aside), unreadable);
        EXPECT_EQ(s.list().size(), import_after ? 4u : 3u);
    }
}

// A snapshot keeps the messages as they were when it was taken, whatever changes after, and a
// snapshot written after a newer one leaves the newer one in the files.
TEST_F(MessageStore, SnapshotsAreWrittenAsTakenAndNeverOverANewerOne) {
    ASSERT_EQ(store.load(1, long_ago), "");
    const t_block_key day{2027, 3, 1, -1, -1};
    store.enter(day, "Dentist");
    const t_save_snapshot older = store.snapshot();
    store.enter(day, "");
    store.add({{{2027, 3, 2, 10, 0}, "Meeting"}});
    const t_save_snapshot newer = store.snapshot();
    store.enter(day, "Doctor");

    t_message_store::write(older);
    EXPECT_EQ(read_file(dat), data_line(day, "Dentist") + "\r\n");
    EXPECT_FALSE(file_exists(dir.file("vellamor.shared")));
    t_message_store::write(newer);
    t_message_store::write(older);
    EXPECT_EQ(read_file(dat), data_line({2027, 3, 2, 10, 0}, "Meeting") + "\r\n");
    EXPECT_TRUE(file_exists(dir.file("vellamor.shared")));
    store.save();
    EXPECT_EQ(read_file(dat), data_line({2027, 3, 2, 10, 0}, "Meeting") + "\r\n" +
                                  data_line(day, "Doctor") + "\r\n");
}

TEST(MessageStoreRoom, TheSizeCountedIsTheSizeSavedAndTheCeilingHolds) {
    const test_support::temp_dir dir;
    t_message_store store(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log"));
    test_support::write_file(dir.file("vellamor.dat"),
                             data_line({2027, 3, 1, -1, -1}, "Dentist") + "\r\n" + "garbage\r\n");
    store.load(7, encode_date(2027, 1, 10));
    store.add({{{2027, 12, 31, 23, 45}, "Late"},
               {{123456789, -1, -1, -1, -1}, "A wide year"},
               {{2027, 3, 1, 10, 15}, std::string(40000, 'x')},
               {{2027, 3, 1, 10, 30}, ""}});
    store.save();
    EXPECT_EQ(store.saved_size(), test_support::read_file(dir.file("vellamor.dat")).size());

    const std::uint64_t room = max_data_file_size - store.saved_size();
    const std::size_t line = data_line({2027, 4, 1, -1, -1}, "").size() + 2;
    std::vector<t_import_item> items = {{{2027, 4, 1, -1, -1}, std::string(room - line, 'f')}};
    EXPECT_NO_THROW(store.check_room(items));
    items.push_back({{2027, 4, 2, -1, -1}, "one more"});
    const std::size_t before = store.list().size();
    try {
        store.add(std::move(items));
        FAIL() << "no refusal";
    } catch (const t_entry_error& e) {
        EXPECT_EQ(e.what(), "These 2 messages would make \"" + dir.file("vellamor.dat") +
                                "\" larger than 256 MiB, the largest data file the program "
                                "loads; nothing was added.");
    }
    EXPECT_EQ(store.list().size(), before);
}

}  // namespace
