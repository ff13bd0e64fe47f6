/*
 * Follows a message store through load, entry and save, with a data file and a backup in a
 * temporary directory made for each test. The fixture counts the change notices, so the tests can
 * tell which calls alter the list. A load that stops or fails decides what a later save writes and
 * to which file.
 */
#include "messages/message_store.h"

#include <string>

#include <QDir>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/message_log.h"
#include "tests/test_support.h"

using test_support::file_exists;
using test_support::read_file;
using test_support::write_file;

namespace {

// Long before every key the tests use, so that nothing expires.
constexpr t_date_time long_ago = -600000.0;

// The order of the members matters: the directory must exist before the paths made from it, and
// the paths before the store that is built with them. The counter is set before the constructor's
// body registers the listener that raises it.
class MessageStore : public ::testing::Test {
protected:
    MessageStore() {
        store.on_messages_change([this] { ++changes; });
    }

    // The files beside the data file that hold a run's messages.
    QStringList unsaved_files() const {
        return QDir(QString::fromStdString(dir.path()))
            .entryList({QStringLiteral("vellamor.dat.unsaved-*")}, QDir::Files | QDir::System);
    }

    test_support::temp_dir dir;
    std::string dat = dir.file("vellamor.dat");
    std::string bak = dir.file("vellamor.bak");
    t_message_store store{dat, bak};
    int changes = 0;
};

TEST_F(MessageStore, LoadEnterAndSaveTellTheListenersOfEveryChange) {
    write_file(dat, "  2027   1  -1  -1  -1 first\r\n");
    EXPECT_EQ(store.load(1, long_ago), "");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.list().size(), 1u);
    EXPECT_EQ(read_file(bak), "  2027   1  -1  -1  -1 first\r\n");

    store.enter({2027, 2, -1, -1, -1}, "second");
    EXPECT_EQ(changes, 2);
    // An empty text removes the message of its key, so the list goes from two items back to one
    // and the listeners are told.
    store.enter({2027, 1, -1, -1, -1}, "");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(store.list().size(), 1u);

    // A refused entry changes nothing and tells nobody.
    EXPECT_THROW(store.enter({2027, 3, -1, -1, -1}, "two\nlines"), t_entry_error);
    EXPECT_EQ(changes, 3);

    store.save();
    // Saving leaves the list as it is, so no notice goes out.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(read_file(dat), "  2027   2  -1  -1  -1 second\r\n");
    EXPECT_EQ(store.save_file_name(), dat);
}

TEST_F(MessageStore, TheLinesOfAStoppedLoadAreReportedAndWrittenBack) {
    const std::string good = "  2027   1  -1  -1  -1 first\r\n";
    // Month 13 stops the load. The valid line after it is not loaded either and is kept with the
    // bad one as raw text.
    const std::string rest = "  2027  13  -1  -1  -1 bad month\r\n  2027   2  -1  -1  -1 after\r\n";
    write_file(dat, good + rest);
    const std::string report = store.load(1, long_ago);
    EXPECT_NE(report.find("Invalid argument to date encode"), std::string::npos) << report;
    EXPECT_NE(report.find(dat), std::string::npos) << report;
    EXPECT_EQ(store.list().size(), 1u);
    store.enter({2026, 5, -1, -1, -1}, "new");
    store.save();
    // The list is written in its own order, so the entry for 2026 stays behind the one for 2027,
    // and the kept lines follow last.
    EXPECT_EQ(read_file(dat), good + "  2026   5  -1  -1  -1 new\r\n" + rest);
}

TEST_F(MessageStore, AnUnreadableDataFileIsNeverReplaced) {
    // A data file that is a directory cannot be read.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dat)));
    const std::string report = store.load(1, long_ago);
    EXPECT_NE(report.find("Messages entered now will be saved to \""), std::string::npos) << report;
    EXPECT_NE(store.save_file_name(), dat);
    // rfind with position 0 looks at the start only, so a result of 0 means that the name begins
    // with this prefix.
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
    // Neither loading a missing data file nor the rescue creates it.
    EXPECT_FALSE(file_exists(dat));
}

TEST_F(MessageStore, AFailedSaveThrowsAndKeepsTheList) {
    ASSERT_EQ(store.load(1, long_ago), "");
    store.enter({2027, 1, -1, -1, -1}, "still here");
    // The directory takes the data file's place after the load, so the save is the first call to
    // meet it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dat)));
    EXPECT_THROW(store.save(), t_file_error);
    EXPECT_EQ(store.list().size(), 1u);
}

}  // namespace
