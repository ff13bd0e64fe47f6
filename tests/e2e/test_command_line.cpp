/*
 * Runs the installed program as a separate process with command-line options and judges it by exit
 * code, output text and the files it leaves behind. Each test first writes the data, settings or
 * calendar files it needs, then starts one or more runs, then compares bytes on disk with what was
 * written or expected. Since the runs share no memory, whatever one passes to the next must go
 * through the files in the program's directory. The working directory is kept apart from it, which
 * shows where a relative file name ends up. Two tests also check that a lock held by a running
 * window, or one that is a symbolic link, makes commands stop without touching the data.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <QLocale>

#include "display/centred_view.h"
#include "messages/data_file.h"
#include "model/block_key.h"
#include "model/local_clock.h"
#include "platform/ini_file.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"
#include "tests/x_session.h"
#include "program_version_number.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

using t_run = test_support::t_program_result;

// The directory in program supplies the executable and its own files, while relative names in args
// resolve against working_dir. Passing the same program again continues from the files the last
// run left.
t_run run(const temp_dir& program, const QStringList& args, const temp_dir& working_dir) {
    return test_support::run_without_display(program, args, working_dir.path(), 30000);
}

// Builds the expected bytes of a data file: data_line gives no line end, so each item gets CR LF
// here, the last one too. Items keep the order given, and an empty list gives an empty string.
std::string data_of(const std::vector<std::pair<t_block_key, std::string>>& items) {
    std::string bytes;
    for (const auto& [key, text] : items) bytes += data_line(key, text) + "\r\n";
    return bytes;
}

// googletest builds a new fixture for each test, so directories and their files never carry over
// from one test to another.
class CommandLineProgram : public testing::Test {
protected:
    // A failed assertion here is fatal, and googletest then skips the test body, so no test runs
    // against a half-installed program.
    void SetUp() override {
        ASSERT_TRUE(test_support::install_program(program));
        ASSERT_TRUE(test_support::install_program(other));
    }

    temp_dir program;
    // A second installation with no data file of its own, so what an import adds there can be
    // compared with the whole file.
    temp_dir other;
    temp_dir work;
    // Read once per test, so the input and the expected text agree even if the year turns during
    // the run. Keys built on it lie ahead of the date the test starts.
    const int next_year = local_now().yr + 1;
};

TEST_F(CommandLineProgram, ExportThenImportElsewhereGivesTheSameMessagesOnce) {
    // The keys hold year, month, day, hour and minute, with -1 for a part that is not set: year,
    // 3, -1, -1, -1 is the whole of March. The items mix these widths and are not in date order,
    // and one text has a non-ASCII letter and a semicolon, which iCalendar text must escape.
    const std::string data = data_of({{{next_year, 2, 1, 10, 15}, "Dentist"},
                                      {{next_year, 3, -1, -1, -1}, "March, all of it"},
                                      {{next_year + 1, -1, -1, -1, -1}, "The year"},
                                      {{next_year, 3, 1, 9, -1}, "Caf\u00e9; at nine"},
                                      {{next_year, 12, 31, -1, -1}, "Last day"}});
    write_file(program.file("vellamor.dat"), data);
    // A relative name is taken from the working directory.
    const t_run exported =
        run(program, {QStringLiteral("--export"), QStringLiteral("all.ics")}, work);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(exported.out, "Exported 5 messages to all.ics\n");
    EXPECT_TRUE(exported.err.empty()) << exported.err;
    // rfind with position 0 can match only at the very start, so this tests a prefix; a match
    // further on gives npos and fails.
    EXPECT_EQ(read_file(work.file("all.ics")).rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    // An export only reads: the data file must be the same to the byte.
    EXPECT_EQ(read_file(program.file("vellamor.dat")), data);

    const QStringList import = {QStringLiteral("--import"),
                                QString::fromStdString(work.file("all.ics"))};
    const t_run first = run(other, import, work);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.out, "Added 5 messages from " + work.file("all.ics") + "\n");
    // Equal bytes show that order, unset parts, the accent and the semicolon all came through the
    // calendar file unchanged.
    EXPECT_EQ(read_file(other.file("vellamor.dat")), data);
    // One log line per message, as an entry writes it: the five numbers, two blanks, the text.
    const std::string log = read_file(other.file("vellamor.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
    // With an empty text the line ends in the single separator after the numbers. Cutting that
    // last character leaves the bare numbers, to which the log's two blanks are added.
    const std::string numbers = data_line({next_year, 2, 1, 10, 15}, "");
    EXPECT_NE(log.find(numbers.substr(0, numbers.size() - 1) + "  Dentist\r\n"),
              std::string::npos)
        << log;

    // The same file again, in a new process: duplicates can be recognised only from what the first
    // import stored.
    const t_run second = run(other, import, work);
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(second.out, "Added 0 messages from " + work.file("all.ics") +
                              "; skipped 5 already here with the same text on the same block\n");
    EXPECT_EQ(read_file(other.file("vellamor.dat")), data);
    // Skipped messages leave no log lines, so the log still holds the five from the first import.
    EXPECT_EQ(read_file(other.file("vellamor.log")), log);
}

// Two events of one file on one block both stay events over separate runs of the program: the
// import marks them beside the data file, and the next run's export sends both, while a text
// the user replaced by typing stays history.
TEST_F(CommandLineProgram, EventsSharingABlockBothGoOutAgainAfterAnImport) {
    const t_block_key ten{next_year, 3, 1, 10, 0};
    // Two texts typed on one block: the later line, Stand-up, is the current one and Lunch is its
    // history.
    write_file(program.file("vellamor.dat"), data_of({{ten, "Lunch"}, {ten, "Stand-up"}}));
    const std::string day = std::to_string(next_year) + "0301";
    // The start times have no Z and no zone, so they are local times and fall on the same block as
    // ten in whatever zone the test runs. A Z would make them UTC and move them in most zones.
    write_file(work.file("in.ics"),
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
               "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + day +
                   "T100000\r\nDTEND:" + day + "T101500\r\nSUMMARY:Team meeting\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + day +
                   "T100000\r\nDTEND:" + day + "T101500\r\nSUMMARY:Budget\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n");
    const t_run imported =
        run(program, {QStringLiteral("--import"), QString::fromStdString(work.file("in.ics"))}, work);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_TRUE(file_exists(program.file("vellamor.shared")));
    const t_run exported =
        run(program, {QStringLiteral("--export"), QStringLiteral("out.ics")}, work);
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // Of four texts on the block three go out: Stand-up and the two imported events. Without the
    // marks in vellamor.shared, the count would not be three.
    EXPECT_EQ(exported.out, "Exported 3 messages to out.ics\n");
    const std::string out = read_file(work.file("out.ics"));
    // The CR LF in each pattern makes the match cover the summary to its end, so a longer text
    // with the same start does not pass.
    for (const char* summary : {"SUMMARY:Stand-up\r\n", "SUMMARY:Team meeting\r\n", "SUMMARY:Budget\r\n"})
        EXPECT_NE(out.find(summary), std::string::npos) << summary;
    EXPECT_EQ(out.find("SUMMARY:Lunch"), std::string::npos);
}

// The page is drawn without a display: the program needs none for it.
TEST_F(CommandLineProgram, PdfOfTheStoredViewWithoutADisplay) {
    write_file(program.file("vellamor.dat"),
               data_of({{{next_year, 2, 1, -1, -1}, "Dentist at nine"}}));
    // The stored view is computed by the program's own function around the message's day, so that
    // the page is sure to show the message. The result is dereferenced unchecked, so the key must
    // be one that has a view.
    const t_view_geometry v = *centred_view({next_year, 2, 1, -1, -1}, 632, 341);
    const std::string point = QLocale::system().decimalPoint().toStdString();
    // Formats with the system locale's decimal point, so a half is written with a comma where the
    // locale uses one.
    const auto real = [&](double d) { return platform::format_ini_real(d, point); };
    write_file(program.file("vellamor.ini"),
               "[Top Block]\r\nCentre X=" + real(v.cen_x) + "\r\nCentre Y=" + real(v.cen_y) +
                   "\r\nPos X=" + real(v.pos_x) + "\r\nPos Y=" + real(v.pos_y) +
                   "\r\nSize X=" + real(v.size_x) + "\r\nSize Y=" + real(v.size_y) + "\r\n");
    const t_run r = run(program, {QStringLiteral("--pdf"), QStringLiteral("week.pdf")}, work);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Only the fixed start is compared, since the rest describes the view; the count below then
    // holds the output to a single line.
    EXPECT_EQ(r.out.rfind("Exported the view to week.pdf (Day: ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    const std::string text = pdf_tools::text(work.file("week.pdf"));
    EXPECT_NE(text.find("Dentist at nine"), std::string::npos) << text;
    // Drawing the page makes no entry, so no log may appear.
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));
}

TEST_F(CommandLineProgram, ErrorsExitNonZeroWithAClearMessage) {
    write_file(work.file("notes.ics"), "Dentist on Monday\n");
    // Exit code 1 stands for a file that could not be used, 2 for a command line that could not be
    // understood. Messages are compared whole, so a change of wording in the program must be made
    // here too.
    const struct {
        QStringList args;
        int exit_code;
        std::string err;
    } cases[] = {
        {{QStringLiteral("--import"), QString::fromStdString(work.file("notes.ics"))}, 1,
         "vellamoor: \"" + work.file("notes.ics") + "\" is not an iCalendar file.\n"},
        {{QStringLiteral("--import"), QString::fromStdString(work.file("none.ics"))}, 1,
         "vellamoor: \"" + work.file("none.ics") +
             "\" cannot be read: No such file or directory.\n"},
        {{QStringLiteral("--export")}, 2,
         "vellamoor: --export needs a file name (see vellamoor --help)\n"},
        {{QStringLiteral("--colour")}, 2,
         "vellamoor: unknown option '--colour' (see vellamoor --help)\n"},
    };
    // The checks inside do not stop the loop, so one failing case still lets the others run, and
    // the trace names the arguments that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const t_run r = run(program, c.args, work);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.empty());
    }
    // Checked after the loop, this covers all the cases at once, as they share one program
    // directory: a failed command must not create a data file or a log.
    EXPECT_FALSE(file_exists(program.file("vellamor.dat")));
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));

    const t_run version = run(program, {QStringLiteral("--version")}, work);
    EXPECT_EQ(version.exit_code, 0);
    // The macro is joined to its neighbours as adjacent literals, so it must expand to a string
    // literal.
    EXPECT_EQ(version.out, "Vellamoor " VELLAMOOR_VERSION "\n");
    const t_run help = run(program, {QStringLiteral("--help")}, work);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--import FILE.ics"), std::string::npos);
}

TEST_F(CommandLineProgram, ARunningWindowMakesTheCommandsRefuse) {
    const std::string data = data_of({{{next_year, 2, 1, -1, -1}, "Kept"}});
    write_file(program.file("vellamor.dat"), data);
    // A start given as a date without a time becomes a whole-day message, the key with hour and
    // minute -1 expected at the end.
    write_file(work.file("in.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                    "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20261201T000000Z\r\n"
                                    "DTSTART;VALUE=DATE:" + std::to_string(next_year) +
                                    "0301\r\nSUMMARY:Rent\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // If an assertion returns early, the destructor kills the process, so no window outlives the
    // test.
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the real window program run without an X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(env);
    window.start(QString::fromStdString(program.file("vellamoor")), {});
    ASSERT_TRUE(window.waitForStarted(10000));
    // The backup is written once the window holds the lock and reads its files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file_exists(program.file("vellamor.bak")); }, 20000));

    const QStringList import = {QStringLiteral("--import"),
                                QString::fromStdString(work.file("in.ics"))};
    const t_run refused = run(program, import, work);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "vellamoor: Vellamoor is running on the files in " + program.path() +
                               "; close it first, nothing was done.\n");
    const t_run refused_export =
        run(program, {QStringLiteral("--export"), QStringLiteral("out.ics")}, work);
    EXPECT_EQ(refused_export.exit_code, 1);
    // A refusal must come before the output file is opened, or an empty file would be left here.
    EXPECT_FALSE(file_exists(work.file("out.ics")));
    const t_run refused_pdf =
        run(program, {QStringLiteral("--pdf"), QStringLiteral("out.pdf")}, work);
    EXPECT_EQ(refused_pdf.exit_code, 1);
    EXPECT_FALSE(file_exists(work.file("out.pdf")));
    EXPECT_EQ(read_file(program.file("vellamor.dat")), data);

    window.terminate();
    // The window must have ended before the next run, or the import would be refused again.
    ASSERT_TRUE(window.waitForFinished(10000));
    // The very arguments refused before now succeed, which shows that the running window was the
    // reason and not the calendar file.
    const t_run added = run(program, import, work);
    EXPECT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(read_file(program.file("vellamor.dat")),
              data + data_line({next_year, 3, 1, -1, -1}, "Rent") + "\r\n");
}

// A lock file that is a link to another file once had that file cut to the program's process
// number. Now neither command runs, the error names the lock file, and the link and the file it
// points at stay as they were.
TEST_F(CommandLineProgram, ALockFileThatIsALinkIsRefusedAndItsTargetLeftAlone) {
    const std::string data = data_of({{{next_year, 2, 1, -1, -1}, "Kept"}});
    write_file(program.file("vellamor.dat"), data);
    write_file(program.file("victim"), "important\n");
    // The target is a relative name, resolved from the link's own directory, so it means the file
    // written just above.
    ASSERT_EQ(::symlink("victim", program.file("vellamor.lock").c_str()), 0);
    write_file(work.file("in.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                    "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20261201T000000Z\r\n"
                                    "DTSTART;VALUE=DATE:" + std::to_string(next_year) +
                                    "0301\r\nSUMMARY:Rent\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const QStringList commands[] = {
        {QStringLiteral("--export"), QString::fromStdString(work.file("x.ics"))},
        {QStringLiteral("--import"), QString::fromStdString(work.file("in.ics"))},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const t_run r = run(program, args, work);
        EXPECT_EQ(r.exit_code, 1);
        // Compares only the start of the message, up to the words that name the cause.
        EXPECT_EQ(r.err.rfind("vellamoor: The lock file \"" + program.file("vellamor.lock") +
                                  "\" is a symbolic link",
                              0),
                  0u)
            << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(read_file(program.file("victim")), "important\n");
    // readlink adds no terminating zero. The zeroed array and the size less one keep the text
    // terminated for the string comparison; the expected 6 is the length of "victim".
    char link[64] = {};
    EXPECT_EQ(::readlink(program.file("vellamor.lock").c_str(), link, sizeof link - 1), 6);
    EXPECT_STREQ(link, "victim");
    EXPECT_FALSE(file_exists(work.file("x.ics")));
    EXPECT_EQ(read_file(program.file("vellamor.dat")), data);
    // With the lock refused, neither command got as far as writing a backup, a log or an export.
    EXPECT_FALSE(file_exists(program.file("vellamor.bak")));
    EXPECT_FALSE(file_exists(program.file("vellamor.log")));
}

}  // namespace
