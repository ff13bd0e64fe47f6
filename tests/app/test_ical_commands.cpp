/*
 * Runs the calendar import and export commands without a window, by putting recording callbacks in
 * place of the user's dialogs. A test sets the chosen paths and answers in the fixture, calls a
 * command, then compares the returned result, the recorded questions and messages, the message
 * list and the files on disk. The callbacks, the import target and the tests share the fixture's
 * state, so what one command adds is still held when the next one in the same test runs. The later
 * tests check the wording of the skipped and changed lines on plans built by hand, and compare the
 * import's text limit with the edit line's.
 */
#include "app/ical/ical_commands.h"

#include <string>
#include <vector>

#include <sys/stat.h>

#include <QLineEdit>
#include <gtest/gtest.h>

#include "tests/app/test_window.h"

#include "messages/ical_import.h"
#include "messages/data_file.h"
#include "messages/message_log.h"
#include "messages/message_store.h"
#include "tests/messages/ical_helpers.h"
#include "tests/test_support.h"

namespace {

using ical_test::calendar;
using ical_test::event;
using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// With the seven Expiry Days set in the fixture, this moment decides what counts as old: an event
// on 2 January 2027 is eight days back and is skipped, one in February is added.
const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

// The user's part in the dialogs: the files chosen, the answer given, and what was shown.
class IcalCommands : public testing::Test {
protected:
    // The callbacks capture this and read the answers when they are called, not when they are set
    // up, so a test can change save_as, open_path, answer_yes or cancel between two commands.
    IcalCommands() {
        // An empty path stands for a dialog the user cancelled, here and in open_file.
        dialogs.save_file = [this](const QString& suggested) {
            suggested_paths.push_back(suggested.toStdString());
            return QString::fromStdString(save_as);
        };
        dialogs.open_file = [this](const QString& start_dir) {
            start_dirs.push_back(start_dir.toStdString());
            return QString::fromStdString(open_path);
        };
        dialogs.confirm = [this](const QString& text) {
            questions.push_back(text.toStdString());
            return answer_yes;
        };
        dialogs.message = [this](const QString& text) { messages.push_back(text.toStdString()); };
        // The outer function runs once per progress display and hands back the one that takes each
        // fraction. Returning false from the inner one asks the work to stop.
        dialogs.progress = [this](const QString&) -> t_progress_fn {
            ++progress_runs;
            return [this](double fraction) {
                fractions.push_back(fraction);
                return !cancel;
            };
        };
        // The target only points at the store, so a test can aim the same target at another store
        // by changing this pointer.
        target.store = &store;
        target.expiry_days = 7;
    }

    // Each call overwrites the same in.ics, so a second call imports from the same path. Returns
    // the number of messages added, 0 when nothing was.
    std::size_t import_file(const std::string& text) {
        open_path = dir.file("in.ics");
        write_file(open_path, text);
        return import_ical_command(target, dialogs);
    }

    ical_test::zone paris{"Europe/Paris"};
    // The expected log lines carry the time of now, so the clock has to stand still there while
    // the import writes them.
    test_support::fixed_clock clock{now};
    temp_dir dir;
    // Built from paths in dir, so dir must stay declared above it. Members are destroyed in
    // reverse order, which also ends the store before its folder.
    t_message_store store{dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log")};
    // A reference to the store's own list, so a test sees what an import added without asking the
    // store again.
    const t_mess_list& list = store.list();
    t_import_target target;
    t_ical_dialogs dialogs;
    std::string save_as;
    std::string open_path;
    bool answer_yes = true;
    bool cancel = false;
    int progress_runs = 0;
    std::vector<double> fractions;
    std::vector<std::string> suggested_paths;
    std::vector<std::string> start_dirs;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

// Three events to add, one with an alarm, and four skipped for three reasons.
std::string mixed_calendar() {
    // The events of 24 December and 2 January are more than seven days before now, and the last
    // has no DTSTART. "Earlier note" is skipped only if the store already holds it. The doubled
    // backslash puts \, in the file, which must read back as a plain comma. DTEND is exclusive, so
    // 1 May to 1 June is exactly the month of May.
    return calendar(event("DTSTART:20270201T101700\nSUMMARY:Dentist\nBEGIN:VALARM\n"
                          "ACTION:DISPLAY\nTRIGGER:-PT30M\nDESCRIPTION:Dentist\nEND:VALARM\n") +
                    event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\\, flat 2\n") +
                    event("DTSTART;VALUE=DATE:20270501\nDTEND;VALUE=DATE:20270601\n"
                          "SUMMARY:May away\n") +
                    event("DTSTART;VALUE=DATE:20261224\nSUMMARY:Christmas Eve\n") +
                    event("DTSTART:20270102T090000\nSUMMARY:Old meeting\n") +
                    event("DTSTART;VALUE=DATE:20270315\nSUMMARY:Earlier note\n") +
                    event("SUMMARY:No start at all\n"));
}

TEST_F(IcalCommands, ImportAsksOnceSayingWhatIsAddedAndSkippedThenAddsAndLogsEach) {
    // The note must be in the data file and loaded before the import, or the event with the same
    // text on 15 March would be added as a fourth message.
    write_file(store.dat_file_name(), data_line({2027, 3, 15, -1, -1}, "Earlier note") + "\r\n");
    // load returns the error text, so an empty string means success.
    ASSERT_EQ(store.load(target.expiry_days, now_date_time()), "");
    EXPECT_EQ(import_file(mixed_calendar()), 3u);
    ASSERT_EQ(questions.size(), 1u);
    // The dentist at 10:17 without an end goes on the quarter-hour from 10:15.
    EXPECT_EQ(questions[0], "Add 3 messages from \"" + open_path +
                                "\"?\n\nChanged to fit the calendar:\n"
                                "1 event shortened or lengthened to its block (a quarter-hour or "
                                "an hour)\n"
                                "1 alarm left out (reminders come from Options > Reminders)\n"
                                "\nSkipped (4):\n"
                                "2 older than the Expiry Days, which the next start would drop "
                                "anyway\n"
                                "1 already here with the same text on the same block\n"
                                "1 without a usable start");
    EXPECT_TRUE(messages.empty());
    // In a key, -1 marks the parts a larger block does not use: day 1 without an hour is the whole
    // day, and month 5 without a day is the whole month.
    const std::vector<t_import_item> added = {{{2027, 2, 1, 10, 15}, "Dentist"},
                                              {{2027, 3, 1, -1, -1}, "Rent, flat 2"},
                                              {{2027, 5, -1, -1, -1}, "May away"}};
    // The held note stays first although 15 March is later than the dentist's 1 February:
    // additions go to the end of the list, in the order of the file.
    std::vector<t_import_item> expected = {{{2027, 3, 15, -1, -1}, "Earlier note"}};
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(ical_test::items_of(list), expected);
    // Each is in the log as an entry would be, at the moment of the import.
    std::string log;
    // The whole log is compared, so this also shows that the loaded note got no entry of its own.
    for (const t_import_item& i : added)
        log += log_line(i.key, i.text, log_date_time_text(now)) + "\r\n";
    EXPECT_EQ(read_file(store.log_file_name()), log);
    EXPECT_EQ(progress_runs, 1);
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.back(), 1.0);
}

TEST_F(IcalCommands, NoCancelAndACancelledFileDialogAddNothing) {
    // Answering No comes after the planning, so the question has been asked once by then. The
    // later steps must leave that count at 1.
    answer_yes = false;
    EXPECT_EQ(import_file(mixed_calendar()), 0u);
    EXPECT_EQ(questions.size(), 1u);
    // Cancel in the progress display: no question at all.
    answer_yes = true;
    cancel = true;
    EXPECT_EQ(import_file(mixed_calendar()), 0u);
    EXPECT_EQ(questions.size(), 1u);
    // Cancel in the file dialog, which opens in the folder the target names.
    cancel = false;
    open_path.clear();
    target.start_dir = dir.file("calendars");
    // Called directly because import_file would fill open_path again and so undo the cancel.
    EXPECT_EQ(import_ical_command(target, dialogs), 0u);
    ASSERT_FALSE(start_dirs.empty());
    EXPECT_EQ(start_dirs.back(), dir.file("calendars"));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(messages.empty());
    // The log is not even created when nothing is added.
    EXPECT_FALSE(file_exists(store.log_file_name()));
}

TEST_F(IcalCommands, ASecondImportOfTheSameFileSaysThereIsNothingToAdd) {
    const std::string text = calendar(event("DTSTART:20270201T101700\nSUMMARY:Dentist\n") +
                                      event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n"));
    EXPECT_EQ(import_file(text), 2u);
    // The first import's messages are now in the store, so both events count as already here. With
    // nothing left to add, a message takes the place of the question, and the question count stays
    // at 1.
    EXPECT_EQ(import_file(text), 0u);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Nothing to add from \"" + open_path +
                               "\".\n\nSkipped:\n"
                               "2 already here with the same text on the same block");
}

TEST_F(IcalCommands, ABadFileIsNamedInABoxAndAddsNothing) {
    struct t_case {
        const char* name;
        std::string contents;  // empty: the file is made otherwise, or not at all
        const char* says;
    };
    const std::string good = calendar(event("DTSTART:20270201T101700\nSUMMARY:Dentist\n"));
    const std::vector<t_case> cases = {
        {"notes.txt", "Dentist on Monday\n", "is not an iCalendar file."},
        {"cut.ics", good.substr(0, good.size() - 20), "in the middle of a calendar."},
        {"missing.ics", "", "cannot be read: No such file or directory."},
        {"folder.ics", "", "cannot be read: Is a directory."},
        {"pipe.ics", "",
         "cannot be read: File access denied (a named pipe is not a regular file)."},
    };
    ASSERT_EQ(::mkdir(dir.file("folder.ics").c_str(), 0700), 0);
    // Opening a named pipe to read normally waits for a writer, and none comes here, so the
    // command has to refuse the pipe by its type or the test would hang.
    ASSERT_EQ(::mkfifo(dir.file("pipe.ics").c_str(), 0600), 0);
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of 1 below belongs to this file alone.
        messages.clear();
        open_path = dir.file(c.name);
        // The folder and the pipe already exist and must not be written to, and missing.ics must
        // stay missing.
        if (!c.contents.empty()) write_file(open_path, c.contents);
        EXPECT_EQ(import_ical_command(target, dialogs), 0u);
        ASSERT_EQ(messages.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the quoted path.
        EXPECT_EQ(messages[0].rfind("\"" + open_path + "\"", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(file_exists(store.log_file_name()));
}

TEST_F(IcalCommands, ALogThatCannotBeWrittenIsReportedAndTheMessagesStay) {
    // The log's folder does not exist, so writing the log fails while the rest of the import can
    // go on.
    t_message_store unlogged(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                             dir.file("no such folder/vellamor.log"));
    target.store = &unlogged;
    // The count is still 1: a failed log does not take back the message.
    EXPECT_EQ(import_file(calendar(event("DTSTART:20270201T101700\nSUMMARY:Dentist\n"))), 1u);
    EXPECT_EQ(unlogged.list().size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(unlogged.log_file_name()), std::string::npos) << messages[0];
}

TEST_F(IcalCommands, ExportOffersVellamoorIcsAndWritesWhatAnImportReadsBack) {
    // One block each of a quarter-hour, a whole month and an hour, with a comma, a semicolon and a
    // letter outside ASCII in the texts, which the file must carry through unchanged.
    const t_mess_list source = ical_test::list_of({{{2027, 2, 1, 10, 15}, "Dentist"},
                                                   {{2027, 3, -1, -1, -1}, "March, all of it"},
                                                   {{2027, 3, 1, 9, -1}, "Caf\u00e9; at nine"}});
    save_as = dir.file("out.ics");
    EXPECT_TRUE(export_ical_command(source, dir.path(), dialogs));
    EXPECT_EQ(suggested_paths, std::vector<std::string>{dir.file("vellamoor.ics")});
    EXPECT_EQ(messages, std::vector<std::string>{"Exported 3 messages to \"" + save_as + "\"."});
    // Planned against an empty list, so nothing can be skipped as already here, and all the dates
    // lie after now, so nothing is expired.
    const t_import_plan back = plan_ical_import(read_file(save_as), save_as, {}, 7, now);
    EXPECT_EQ(back.to_add, ical_test::items_of(source));
    EXPECT_TRUE(back.skipped.empty());
    // A second export replaces the file.
    EXPECT_TRUE(export_ical_command(ical_test::list_of({{{2027, 4, 1, -1, -1}, "April"}}),
                                    dir.path(), dialogs));
    // One event, not four: the three of the first export are gone.
    EXPECT_EQ(plan_ical_import(read_file(save_as), save_as, {}, 7, now).to_add.size(), 1u);
}

TEST_F(IcalCommands, ExportCancelledOrUnwritableLeavesNoFile) {
    const t_mess_list source = ical_test::list_of({{{2027, 2, 1, 10, 15}, "Dentist"}});
    // A cancelled dialog returns false silently, while a failed write returns false and shows one
    // message.
    save_as.clear();
    EXPECT_FALSE(export_ical_command(source, dir.path(), dialogs));
    EXPECT_TRUE(messages.empty());
    save_as = dir.file("no such folder/out.ics");
    EXPECT_FALSE(export_ical_command(source, dir.path(), dialogs));
    ASSERT_EQ(messages.size(), 1u);
    // Only the start is compared, leaving the reason after the colon open.
    EXPECT_EQ(messages[0].rfind("Unable to write to " + save_as + ": ", 0), 0u) << messages[0];
    EXPECT_FALSE(file_exists(save_as));
}

}  // namespace

namespace {

struct t_line_case {
    t_skip_reason reason;
    const char* one;
    const char* two;
};

// Each count says what it counts, one or several: the skipped events and what the messages
// cannot keep.
TEST(IcalCommandTexts, EveryLineAgreesWithItsCount) {
    using r = t_skip_reason;
    const std::vector<t_line_case> skipped = {
        {r::expired, "1 older than the Expiry Days, which the next start would drop anyway",
         "2 older than the Expiry Days, which the next start would drop anyway"},
        {r::too_many_repeats,
         "1 repeating event with more than 2000 times; only its first 2000 are added",
         "2 repeating events with more than 2000 times each; only the first 2000 of each are "
         "added"},
        {r::rule_refused,
         "1 repeating by a rule the calendar cannot follow (every second or minute, or on a day "
         "that never comes); only its own time is added",
         "2 repeating by rules the calendar cannot follow (every second or minute, or on a day "
         "that never comes); only their own times are added"},
        {r::too_costly,
         "1 repeating in a way that takes too long to work out; only the times found are added",
         "2 repeating in ways that take too long to work out; only the times found are added"},
        {r::nested, "1 event inside another part of the file than the calendar",
         "2 events inside other parts of the file than the calendar"},
    };
    // The same plan is given a second entry of the same reason, so the count comes from the
    // entries themselves. One reason makes one line, with no separator after it.
    for (const t_line_case& c : skipped) {
        t_import_plan p;
        p.skipped.push_back({c.reason, no_block_key, ""});
        EXPECT_EQ(skipped_lines(p, "|"), c.one);
        p.skipped.push_back({c.reason, no_block_key, ""});
        EXPECT_EQ(skipped_lines(p, "|"), c.two);
    }

    t_import_plan one, two;
    // All eight counts are set alike, so each line appears and their order is checked as well. A
    // count of 0 gives no line, as the empty plan at the end shows.
    for (auto [plan, n] : {std::pair<t_import_plan*, std::size_t>{&one, 1}, {&two, 2}})
        plan->notes = {n, n, n, n, n, n, n, n};
    EXPECT_EQ(changed_lines(one, "|"),
              "1 event shortened or lengthened to its block (a quarter-hour or an hour)|"
              "1 event of several days, kept on its first day|1 description left out|"
              "1 location left out|1 list of attendees left out|"
              "1 alarm left out (reminders come from Options > Reminders)|"
              "1 event in a time zone the calendar does not know, read as local time|"
              "1 message shares its block with another");
    EXPECT_EQ(changed_lines(two, "|"),
              "2 events shortened or lengthened to their blocks (a quarter-hour or an hour)|"
              "2 events of several days, kept on their first day|2 descriptions left out|"
              "2 locations left out|2 lists of attendees left out|"
              "2 alarms left out (reminders come from Options > Reminders)|"
              "2 events in time zones the calendar does not know, read as local time|"
              "2 messages share their block with another");
    EXPECT_EQ(changed_lines(t_import_plan{}, "|"), "");
}

}  // namespace

namespace {

// The longest text an import keeps is the longest the edit line shows and takes.
TEST(IcalCommandTexts, TheLongestImportedTextIsWhatTheEditLineHolds) {
    const temp_dir dir;
    // The program's files must be in the folder before the window is opened on it.
    ASSERT_TRUE(test_support::install_program(dir));
    test_support::test_window form(dir.path());
    // QLineEdit cuts a text longer than its maxLength, so a larger import limit would let in
    // messages that lose their end when shown for editing.
    EXPECT_EQ(form.MessageEdit()->maxLength(), static_cast<int>(max_message_length));
}

}  // namespace
