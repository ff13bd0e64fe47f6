/*
 * Tests the command line in two layers: parsing alone, driven by a table of arguments, and whole
 * commands run on temporary program folders. The command tests write data, settings or calendar
 * files, run one or more commands in turn, then compare the exit code, the two output streams and
 * the exact bytes left on disk. What one run leaves in a folder is the input of the next, so the
 * order of runs inside a test matters. Exit code 0 stands for success, 1 for a command that failed
 * and 2 for arguments that could not be understood. The sync command is only parsed here, not run.
 */
#include "app/startup/command_line.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QLocale>

#include "app/print/agenda_page.h"
#include "app/print/view_pdf.h"
#include "display/centred_view.h"
#include "messages/data_file.h"
#include "messages/ical_import.h"
#include "messages/message_log.h"
#include "platform/ini_file.h"
#include "platform/program_lock.h"
#include "tests/messages/ical_helpers.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"
#include "program_version_number.h"

namespace {

using ical_test::calendar;
using ical_test::event;
using t_action = t_command_line::t_action;
using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// The moment every expected log stamp and expiry is measured from: noon on 10 January 2027. Event
// dates below are picked relative to it, so moving it changes which imported events count as too
// old.
const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

// One row of the parsing table. The layout and accept_removals have no column, since the loop
// works out what to expect of them from the arguments themselves.
struct t_parse_case {
    std::vector<std::string> args;
    t_action action;
    // Both texts are compared on every row, so an empty string here demands that the parser leaves
    // the field empty; it does not mean "don't care".
    const char* file;
    const char* error;
};

TEST(CommandLine, ArgumentsNameOneCommand) {
    // An invalid row expects an empty file even when a good name came first: "--pdf a.pdf b.pdf"
    // reports 'b.pdf' and gives no file. An empty name counts as a missing one. "-platform
    // offscreen" must still open the window without an error, while the misspelt "--exprot" is
    // refused. "--layout" is accepted only after "--pdf", and "--accept" is not taken as short for
    // "--accept-removals".
    const std::vector<t_parse_case> cases = {
        {{}, t_action::window, "", ""},
        {{"-platform", "offscreen"}, t_action::window, "", ""},
        {{"--export", "out.ics"}, t_action::export_ics, "out.ics", ""},
        {{"--import", "/tmp/in.ics"}, t_action::import_ics, "/tmp/in.ics", ""},
        {{"--pdf", "week.pdf"}, t_action::export_pdf, "week.pdf", ""},
        {{"--pdf"}, t_action::invalid, "", "--pdf needs a file name"},
        {{"--pdf", "a.pdf", "b.pdf"}, t_action::invalid, "", "unexpected argument 'b.pdf'"},
        {{"--pdf", "a.pdf", "--layout", "agenda"}, t_action::export_pdf, "a.pdf", ""},
        {{"--pdf", "a.pdf", "--layout", "view"}, t_action::export_pdf, "a.pdf", ""},
        {{"--pdf", "a.pdf", "--layout"}, t_action::invalid, "", "--layout needs view or agenda"},
        {{"--pdf", "a.pdf", "--layout", "list"}, t_action::invalid, "",
         "--layout takes view or agenda, not 'list'"},
        {{"--pdf", "a.pdf", "--layout", "agenda", "x"}, t_action::invalid, "",
         "unexpected argument 'x'"},
        {{"--export", "a.ics", "--layout", "agenda"}, t_action::invalid, "",
         "unexpected argument '--layout'"},
        {{"--help"}, t_action::help, "", ""},
        {{"-h"}, t_action::help, "", ""},
        {{"--version"}, t_action::version, "", ""},
        {{"--export"}, t_action::invalid, "", "--export needs a file name"},
        {{"--import", ""}, t_action::invalid, "", "--import needs a file name"},
        {{"--import", "a.ics", "b.ics"}, t_action::invalid, "", "unexpected argument 'b.ics'"},
        {{"--version", "x"}, t_action::invalid, "", "unexpected argument 'x'"},
        {{"--exprot", "a.ics"}, t_action::invalid, "", "unknown option '--exprot'"},
        {{"--sync"}, t_action::sync, "", ""},
        {{"--sync", "--accept-removals"}, t_action::sync, "", ""},
        {{"--sync", "--accept-removals", "x"}, t_action::invalid, "", "unexpected argument 'x'"},
        {{"--sync", "--accept"}, t_action::invalid, "", "unexpected argument '--accept'"},
    };
    for (const t_parse_case& c : cases) {
        const t_command_line line = parse_command_line(c.args);
        // The empty argument list has no first element to show, so it gets a label of its own.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.error, c.error);
        // The layout is expected to stay set even when a later argument spoils the line: "--pdf
        // a.pdf --layout agenda x" is invalid but still gives agenda. "--export a.ics --layout
        // agenda" has the same word in fourth place and must give view, hence the test of the
        // first argument.
        const bool agenda = c.args.size() > 3 && c.args[0] == "--pdf" && c.args[3] == "agenda";
        EXPECT_EQ(line.layout, agenda ? t_print_layout::agenda : t_print_layout::view);
        // Unlike the layout, this flag must be off on an invalid line: "--sync --accept-removals
        // x" expects false. A caller that looked at the flag alone would then not accept removals
        // on a mistyped command.
        EXPECT_EQ(line.accept_removals, c.args.size() >= 2 && c.args[1] == "--accept-removals" &&
                                            c.action == t_action::sync);
    }
}

// A program directory and the command runs on it, with what they printed.
class CommandLineRun : public testing::Test {
protected:
    // Parses and runs in one step, returning the exit code. Both streams are emptied first, so out
    // and err hold only what the latest run printed and a test must check them before its next
    // run.
    int run(std::vector<std::string> args, const temp_dir& folder) {
        out.str({});
        err.str({});
        return run_command_line(parse_command_line(args), folder.path(), out, err);
    }

    // Builds the exact bytes of a data file, one line per item in the order given, each ended by
    // CR LF. Tests compare whole files with it, so order, spacing and line ends all count.
    static std::string data_of(const std::vector<t_import_item>& items) {
        std::string bytes;
        for (const t_import_item& i : items) bytes += data_line(i.key, i.text) + "\r\n";
        return bytes;
    }

    ical_test::zone paris{"Europe/Paris"};
    // Expected log lines are stamped with the same constant, so the byte comparison of the log
    // holds only while this clock is in force; as a member it lasts for the whole test.
    test_support::fixed_clock clock{now};
    // A fresh folder for every test, holding the program's own files. Calendar and PDF files go
    // into the other folder, so checks on the program's files are not disturbed by them.
    temp_dir program;
    temp_dir work;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CommandLineRun, HelpAndVersionPrintAndBadArgumentsFail) {
    EXPECT_EQ(run({"--version"}, program), 0);
    EXPECT_EQ(out.str(), "Vellamoor " VELLAMOOR_VERSION "\n");
    EXPECT_EQ(run({"--help"}, program), 0);
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // text starts with the prefix. The rest of the help may change freely. The same idiom is used
    // below for messages that end in a reason.
    EXPECT_EQ(out.str().rfind("Usage: vellamoor [--export FILE.ics | --import FILE.ics", 0), 0u);
    EXPECT_EQ(run({"--import"}, program), 2);
    EXPECT_EQ(err.str(), "vellamoor: --import needs a file name (see vellamoor --help)\n");
    // The usage error goes to err alone; a script reading the normal output gets nothing.
    EXPECT_TRUE(out.str().empty());
}

TEST_F(CommandLineRun, ExportThenImportIntoAnEmptyDirectoryGivesTheSameMessages) {
    // A key is year, month, day, hour, minute, with -1 from the first part that is not given:
    // {2027, 3, -1, -1, -1} is the whole of March. The items cover a year, a month, a day, an hour
    // and a minute, so each size of block makes the round trip. The comma, the semicolon and the
    // accented letter test text that iCalendar must escape or encode.
    const std::vector<t_import_item> items = {{{2027, 2, 1, 10, 15}, "Dentist"},
                                              {{2027, 3, -1, -1, -1}, "March, all of it"},
                                              {{2028, -1, -1, -1, -1}, "The year"},
                                              {{2027, 3, 1, 9, -1}, "Caf\u00e9; at nine"},
                                              {{2027, 3, 1, 9, -1}, "Caf\u00e9; at nine"},
                                              {{2028, 12, 31, -1, -1}, "Last day"}};
    // The first of the two identical messages is hidden by the second and stays out.
    std::vector<t_import_item> shown = items;
    // Six items less the one at index 3 leaves five, the count both commands must print.
    shown.erase(shown.begin() + 3);
    write_file(program.file("vellamor.dat"), data_of(items));
    const std::string ics = work.file("all.ics");
    ASSERT_EQ(run({"--export", ics}, program), 0) << err.str();
    EXPECT_EQ(out.str(), "Exported 5 messages to " + ics + "\n");
    EXPECT_TRUE(err.str().empty());
    // The export changed none of the program's files.
    EXPECT_EQ(read_file(program.file("vellamor.dat")), data_of(items));
    EXPECT_FALSE(file_exists(program.file("vellamor.bak")));
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));

    // A second, empty folder makes every event new, and shows that an import creates the data file
    // and the log when there are none.
    temp_dir empty;
    ASSERT_EQ(run({"--import", ics}, empty), 0) << err.str();
    EXPECT_EQ(out.str(), "Added 5 messages from " + ics + "\n");
    EXPECT_EQ(read_file(empty.file("vellamor.dat")), data_of(shown));
    // One log line per added message, in the order of the data file. The second import below must
    // leave this text as it is, so skipped events are not logged.
    std::string log;
    for (const t_import_item& i : shown)
        log += log_line(i.key, i.text, log_date_time_text(now)) + "\r\n";
    EXPECT_EQ(read_file(empty.file("vellamor.log")), log);

    // A second import finds every event already there and changes nothing.
    ASSERT_EQ(run({"--import", ics}, empty), 0) << err.str();
    EXPECT_EQ(out.str(), "Added 0 messages from " + ics +
                             "; skipped 5 already here with the same text on the same block\n");
    EXPECT_EQ(read_file(empty.file("vellamor.dat")), data_of(shown));
    EXPECT_EQ(read_file(empty.file("vellamor.log")), log);
}

// An export that cannot write every message the calendar shows fails, and says how many it
// left out and why: here the file of which messages came from outside cannot be read, so each
// block shows only its last one; or a message has an empty text. The export changes no file.
TEST_F(CommandLineRun, AnExportThatLeavesMessagesOutFailsAndCountsThem) {
    // Three messages on one block, 10:00 on 1 March 2027. With all of them shown the export would
    // hold three; with only the last, it holds one and counts two as hidden.
    const std::string three_imported = "  2027   3   1  10   0 Meeting\r\n"
                                       "  2027   3   1  10   0 Budget\r\n"
                                       "  2027   3   1  10   0 Review\r\n";
    write_file(program.file("vellamor.dat"), three_imported);
    write_file(program.file("vellamor.shared"), "Vellamoor joining messages 9\n");
    const std::string ics = work.file("out.ics");
    // The file is written, yet the exit code is 1 and the report goes to err, so a script cannot
    // take a partial export for a complete one.
    EXPECT_EQ(run({"--export", ics}, program), 1);
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_EQ(err.str().rfind("vellamoor: Exported 1 message to " + ics +
                                  "; 2 messages hidden behind a later one on the same block left out",
                              0),
              0u)
        << err.str();
    EXPECT_NE(err.str().find("Cannot read \"" + program.file("vellamor.shared") +
                             "\": Its first line is not \"Vellamoor joining messages 1\""),
              std::string::npos)
        << err.str();
    // The file that could not be read must be left as it was, not replaced by a new one.
    EXPECT_EQ(read_file(program.file("vellamor.shared")), "Vellamoor joining messages 9\n");

    // The second message has nothing after its key, so one of the two can be exported and one is
    // left out.
    write_file(program.file("vellamor.dat"), "  2027   3   1  10   0 Meeting\r\n"
                                             "  2027   3   2  -1  -1 \r\n");
    // With the unreadable file gone, the empty text is the only cause left, and the whole of err
    // can be compared instead of its start.
    std::remove(program.file("vellamor.shared").c_str());
    EXPECT_EQ(run({"--export", ics}, program), 1);
    EXPECT_EQ(err.str(), "vellamoor: Exported 1 message to " + ics +
                             "; 1 message left out (an empty text, or a block that is no date of "
                             "the calendar)\n");
}

TEST_F(CommandLineRun, ImportKeepsTheSettingsExpiryDays) {
    const std::string ics = work.file("old.ics");
    // Christmas 2026 is 16 days before the clock's date and the rent is in the future. Without a
    // settings file 16 days is already too old; with the 30 days set further down it is not, so
    // the same calendar gives one message, then two.
    write_file(ics, calendar(event("DTSTART;VALUE=DATE:20261225\nSUMMARY:Christmas\n") +
                             event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n")));
    ASSERT_EQ(run({"--import", ics}, program), 0) << err.str();
    EXPECT_EQ(out.str(), "Added 1 message from " + ics +
                             "; skipped 1 older than the Expiry Days, which the next start "
                             "would drop anyway\n");
    temp_dir keeps_longer;
    write_file(keeps_longer.file("vellamor.ini"), "[Options]\r\nExpiry Days=30\r\n");
    ASSERT_EQ(run({"--import", ics}, keeps_longer), 0) << err.str();
    EXPECT_EQ(out.str(), "Added 2 messages from " + ics + "\n");
}

// What follows an end-of-file mark in the data file is the user's, and stays after the added
// messages in the data file and, at the next import, in the backup, as the window keeps it.
TEST_F(CommandLineRun, ImportKeepsWhatFollowsAnEndOfFileMark) {
    const std::string kept = data_of({{{2027, 2, 1, -1, -1}, "Kept"}});
    // The byte 0x1A is the end-of-file mark. The space after it also ends the hex escape in this
    // literal: a digit or a letter from a to f there would be read as part of it. The second line
    // looks like a message on purpose, since nothing after the mark may be taken for one.
    const std::string tail = "\x1a notes after the mark\r\n  2027   9   9  -1  -1 and more\r\n";
    write_file(program.file("vellamor.dat"), kept + tail);
    const std::string ics = work.file("rent.ics");
    write_file(ics, calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n")));
    ASSERT_EQ(run({"--import", ics}, program), 0) << err.str();
    // The new message goes between the old ones and the mark. Appended at the very end, it would
    // lie behind the mark and not be read at the next load.
    const std::string after = kept + data_of({{{2027, 3, 1, -1, -1}, "Rent"}}) + tail;
    EXPECT_EQ(read_file(program.file("vellamor.dat")), after);
    // The backup is the data file as it stood before this import, tail included.
    EXPECT_EQ(read_file(program.file("vellamor.bak")), kept + tail);

    // The same calendar file now holds a different event, so the second import has something to
    // add and must replace the backup with the state after the first.
    write_file(ics, calendar(event("DTSTART;VALUE=DATE:20270401\nSUMMARY:Tax\n")));
    ASSERT_EQ(run({"--import", ics}, program), 0) << err.str();
    EXPECT_EQ(read_file(program.file("vellamor.bak")), after);
    EXPECT_EQ(read_file(program.file("vellamor.dat")),
              kept + data_of({{{2027, 3, 1, -1, -1}, "Rent"}, {{2027, 4, 1, -1, -1}, "Tax"}}) +
                  tail);
}

TEST_F(CommandLineRun, ABadFileOrDataFileFailsNamingItAndChangesNothing) {
    const std::string dat = data_of({{{2027, 2, 1, -1, -1}, "Kept"}});
    write_file(program.file("vellamor.dat"), dat);
    const std::string good = calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n"));
    const struct {
        const char* name;
        // Empty contents mean that no file is written at all, which is how the last case gets a
        // name that does not exist.
        std::string contents;
        // A fragment looked for anywhere in the message, after the check that the message starts
        // with the quoted path.
        const char* says;
    } cases[] = {
        {"notes.txt", "Rent is due\n", "is not an iCalendar file."},
        {"cut.ics", good.substr(0, good.size() - 16), "in the middle of a calendar."},
        {"missing.ics", "", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work.file(c.name);
        if (!c.contents.empty()) write_file(path, c.contents);
        EXPECT_EQ(run({"--import", path}, program), 1);
        EXPECT_TRUE(out.str().empty());
        EXPECT_EQ(err.str().rfind("vellamoor: \"" + path + "\"", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        // Checked after each case, because all of them share one program folder and a change made
        // by one would spoil the next.
        EXPECT_EQ(read_file(program.file("vellamor.dat")), dat);
        EXPECT_FALSE(file_exists(program.file("vellamor.log")));
    }
    // The parent folder does not exist, so the output file cannot be created. Only the start of
    // the message is fixed, as a reason follows it.
    const std::string unwritable = work.file("no such folder/out.ics");
    EXPECT_EQ(run({"--export", unwritable}, program), 1);
    EXPECT_EQ(err.str().rfind("vellamoor: Unable to write to " + unwritable, 0), 0u) << err.str();

    // A data file with a line that cannot be read is left for the window to show.
    const std::string broken = dat + "  2027  xx   1  -1  -1 Bad line\r\n";
    write_file(program.file("vellamor.dat"), broken);
    write_file(work.file("good.ics"), good);
    EXPECT_EQ(run({"--import", work.file("good.ics")}, program), 1);
    EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();
    EXPECT_EQ(read_file(program.file("vellamor.dat")), broken);
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));
}

// The settings file of a window whose 632 x 341 calendar area showed the key's block at its
// level's size.
std::string ini_with_view_on(const t_block_key& key) {
    // The result is dereferenced without a test, so the key must be one that centred_view can
    // place in that area.
    const t_view_geometry v = *centred_view(key, 632, 341, now.yr);
    // The decimal point comes from the system's locale and not from a fixed ".", so the settings
    // text follows the machine the test runs on.
    const std::string point = QLocale::system().decimalPoint().toStdString();
    const auto real = [&](double d) { return platform::format_ini_real(d, point); };
    return "[Top Block]\r\nCentre X=" + real(v.cen_x) + "\r\nCentre Y=" + real(v.cen_y) +
           "\r\nPos X=" + real(v.pos_x) + "\r\nPos Y=" + real(v.pos_y) +
           "\r\nSize X=" + real(v.size_x) + "\r\nSize Y=" + real(v.size_y) + "\r\n";
}

TEST_F(CommandLineRun, PdfWritesTheStoredViewWithItsMessages) {
    // The first two messages fall on Monday and Tuesday of one week; the third is more than six
    // months later. A PDF that ignored the stored view and printed the whole list would contain
    // the August text.
    const std::string dat = data_of({{{2027, 2, 1, -1, -1}, "Dentist at nine"},
                                     {{2027, 2, 2, -1, -1}, "Rent"},
                                     {{2027, 8, 20, -1, -1}, "Far away in August"}});
    write_file(program.file("vellamor.dat"), dat);
    // The stored view is the only thing that tells the command what to print, as no date is given
    // on the command line.
    write_file(program.file("vellamor.ini"), ini_with_view_on({2027, 2, 1, -1, -1}));
    const std::string pdf = work.file("week.pdf");
    ASSERT_EQ(run({"--pdf", pdf}, program), 0) << err.str();
    // The expected heading comes from the program's own function, so the test ties the PDF and the
    // printed report to it without fixing its wording.
    const std::string heading = page_heading({2027, 2, 1, -1, -1}, 2027);
    EXPECT_EQ(out.str(), "Exported the view to " + pdf + " (" + heading + "; " +
                             page_description(default_pdf_page()) + ")\n");
    const std::string text = pdf_tools::text(pdf);
    for (const std::string& want : {std::string("Dentist at nine"), std::string("Rent"), heading})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    EXPECT_EQ(text.find("Far away"), std::string::npos);
    // The program's own files are as they were.
    EXPECT_EQ(read_file(program.file("vellamor.dat")), dat);
    EXPECT_FALSE(file_exists(program.file("vellamor.bak")));
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));

    // The agenda of the same view: the week of the centre day, upright, every message whole.
    const std::string agenda_pdf = work.file("agenda.pdf");
    ASSERT_EQ(run({"--pdf", agenda_pdf, "--layout", "agenda"}, program), 0) << err.str();
    // One message is enough here: the title must equal the one the command makes from the full
    // data file, so it may depend on the week but not on which messages are listed.
    t_mess_list list;
    list.append(t_list_itm("Dentist at nine", 2027, 2, 1, -1, -1));
    const std::string title = make_agenda(list, {2027, 2, 1, -1, -1}, 2027).title;
    EXPECT_EQ(title.rfind("Agenda: ", 0), 0u) << title;
    EXPECT_EQ(out.str(), "Exported the agenda to " + agenda_pdf + " (" + title + "; 1 page; " +
                             page_description(default_pdf_page(t_print_layout::agenda)) + ")\n");
    const std::string agenda_text = pdf_tools::text(agenda_pdf);
    for (const std::string& want : {std::string("Dentist at nine"), std::string("Rent"), title,
                                    std::string("Page 1 of 1")})
        EXPECT_NE(agenda_text.find(want), std::string::npos) << want << " in\n" << agenda_text;
    EXPECT_EQ(agenda_text.find("Far away"), std::string::npos);
    // A width less than the height is what shows that the agenda page is upright.
    double w = 0, h = 0;
    ASSERT_TRUE(pdf_tools::page_size(agenda_pdf, w, h));
    EXPECT_LT(w, h);

    const std::string unwritable = work.file("no such folder/week.pdf");
    EXPECT_EQ(run({"--pdf", unwritable}, program), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(err.str().rfind("vellamoor: Unable to write to " + unwritable + ": ", 0), 0u)
        << err.str();
}

TEST_F(CommandLineRun, TheCommandsRefuseWhileACopyRunsOnTheFiles) {
    const std::string dat = data_of({{{2027, 2, 1, -1, -1}, "Kept"}});
    write_file(program.file("vellamor.dat"), dat);
    write_file(work.file("in.ics"),
               calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n")));
    // The test itself plays the running copy. The lock is held until this object goes out of scope
    // at the end of the test, and must hold back a second lock taken in the same process on the
    // same folder.
    platform::t_program_lock running(program.path());
    ASSERT_TRUE(running.try_lock());
    EXPECT_EQ(run({"--import", work.file("in.ics")}, program), 1);
    EXPECT_EQ(err.str(), "vellamoor: Vellamoor is running on the files in " + program.path() +
                             "; close it first, nothing was done.\n");
    // Export and PDF change none of the program's files, yet they are refused too. The missing
    // output files show that the lock is tried before any output is opened.
    EXPECT_EQ(run({"--export", work.file("out.ics")}, program), 1);
    EXPECT_FALSE(file_exists(work.file("out.ics")));
    EXPECT_EQ(run({"--pdf", work.file("out.pdf")}, program), 1);
    EXPECT_FALSE(file_exists(work.file("out.pdf")));
    EXPECT_EQ(read_file(program.file("vellamor.dat")), dat);
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));
}

}  // namespace

namespace {

// An event with a 100 MB summary adds one message of what the edit line holds, and importing
// it again adds nothing: the data file stays small and loads.
TEST_F(CommandLineRun, AHugeSummaryIsCutToWhatAMessageHolds) {
    const std::string ics = work.file("huge.ics");
    write_file(ics, calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:" +
                                   std::string(100u << 20, 'b') + "\n")));
    ASSERT_EQ(run({"--import", ics}, program), 0) << err.str();
    EXPECT_EQ(out.str(), "Added 1 message from " + ics + "\n");
    // This holds only if the text is cut before it is compared with the messages already there.
    // Comparing the full summary with the stored, shortened one would find no match and add a
    // second copy.
    ASSERT_EQ(run({"--import", ics}, program), 0) << err.str();
    EXPECT_EQ(out.str(), "Added 0 messages from " + ics +
                             "; skipped 1 already here with the same text on the same block\n");
    const std::string expected =
        data_line({2027, 3, 1, -1, -1}, std::string(max_message_length, 'b')) + "\r\n";
    EXPECT_EQ(read_file(program.file("vellamor.dat")), expected);
}

// Messages that would take the data file over the size a load reads are refused before
// anything changes, with the reason.
TEST_F(CommandLineRun, AnImportThatWouldOverfillTheDataFileIsRefused) {
    // Two messages that leave a little less room than one message of the greatest length.
    const std::size_t room = 1000;
    // Works back from the wanted size: half the bytes, less the key part of a line and 2 for CR
    // LF. With a limit of 256 MiB, 268,435,456 bytes, each line comes to 134,217,228 bytes and
    // both together leave exactly 1000 free.
    const std::size_t text =
        (max_data_file_size - room) / 2 - data_line({2027, 3, 2, -1, -1}, "").size() - 2;
    std::string data = data_line({2027, 3, 2, -1, -1}, std::string(text, 'a')) + "\r\n";
    data += data;
    // Confirms the arithmetic, which would be off if the limit were odd or the line format added
    // bytes for a non-empty text.
    ASSERT_EQ(data.size(), max_data_file_size - room);
    write_file(program.file("vellamor.dat"), data);
    const std::string ics = work.file("long.ics");
    write_file(ics, calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:" +
                                   std::string(max_message_length, 'c') + "\n")));
    EXPECT_EQ(run({"--import", ics}, program), 1);
    EXPECT_EQ(err.str(), "vellamoor: This message would make \"" + program.file("vellamor.dat") +
                             "\" larger than 256 MiB, the largest data file the program loads; "
                             "nothing was added.\n");
    // Compared inside EXPECT_TRUE so that a failure does not try to print two strings of about 256
    // MiB.
    EXPECT_TRUE(read_file(program.file("vellamor.dat")) == data);
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));
}

// Two users of one system install: each command works on its user's own folder, made at the
// first use, and one user's running copy does not hold back the other.
TEST_F(CommandLineRun, ASystemInstallWorksOnEachUsersOwnFolder) {
    temp_dir prefix;
    // The share folder under the prefix is what makes this a system install. The bin folder is
    // only named, not created, which lets the end of the test check that no command made it.
    ASSERT_TRUE(std::filesystem::create_directories(prefix.path() + "share/vellamoor"));
    const t_program_files ann = find_program_files(prefix.path() + "bin/", work.path() + "ann/");
    const t_program_files bob = find_program_files(prefix.path() + "bin/", work.path() + "bob/");
    ASSERT_EQ(ann.layout, t_program_files::t_layout::system);
    // An empty string means success. Ann's folder has to exist before a lock can be taken in it;
    // Bob's is deliberately not made, so that his import has to make it.
    ASSERT_EQ(make_user_dir(ann), "");
    platform::t_program_lock ann_running(ann.user_dir);
    ASSERT_TRUE(ann_running.try_lock());

    write_file(work.file("in.ics"), calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n")));
    const t_command_line import = parse_command_line({"--import", work.file("in.ics")});
    // The helper run() takes a single program folder, so commands on a found set of files are run
    // directly and the streams are emptied by hand.
    out.str({});
    err.str({});
    EXPECT_EQ(run_command_line(import, ann, out, err), 1);
    EXPECT_EQ(err.str(), "vellamoor: Vellamoor is running on the files in " + ann.user_dir +
                             "; close it first, nothing was done.\n");
    EXPECT_FALSE(file_exists(ann.dat_file_name));

    err.str({});
    EXPECT_EQ(run_command_line(import, bob, out, err), 0) << err.str();
    EXPECT_EQ(read_file(bob.dat_file_name), data_line({2027, 3, 1, -1, -1}, "Rent") + "\r\n");
    EXPECT_TRUE(file_exists(bob.log_file_name));
    struct stat st {};
    ASSERT_EQ(::stat(bob.user_dir.c_str(), &st), 0);
    // The mask keeps only the permission bits, dropping the file type. Reading, writing and
    // entering are for the owner alone, so one user's messages are closed to the other.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nothing was written beside the program.
    EXPECT_FALSE(file_exists(prefix.path() + "bin"));
    EXPECT_FALSE(file_exists(prefix.path() + "share/vellamoor/vellamor.dat"));
}

// A user's folder that cannot be made ends the command with the reason, before anything else.
TEST_F(CommandLineRun, AUsersFolderThatCannotBeMadeEndsTheCommand) {
    temp_dir prefix;
    ASSERT_TRUE(std::filesystem::create_directories(prefix.path() + "share/vellamoor"));
    // An ordinary file sits where a folder is needed, so making "blocked/vellamoor/" below it
    // fails with "Not a directory", whichever user runs the test.
    write_file(work.file("blocked"), "");
    const t_program_files files =
        find_program_files(prefix.path() + "bin/", work.path() + "blocked/");
    write_file(work.file("in.ics"), calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n")));
    out.str({});
    err.str({});
    EXPECT_EQ(run_command_line(parse_command_line({"--import", work.file("in.ics")}), files, out, err),
              1);
    EXPECT_EQ(err.str(), "vellamoor: Cannot make the folder \"" + work.path() +
                             "blocked/vellamoor/\" for your files: Not a directory\n");
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
