/*
 * Runs the installed program with --sync against a real local calendar server and checks its exit
 * status, its output, the files in its folder and the requests the server counted. Two program
 * folders stand for two machines with one account, so what one run sends, a run in the other
 * folder should receive. Each test gets a fresh server and fresh folders, which is why the
 * expected counts can be exact. Within a test the order of the runs matters, as each starts from
 * the files and the calendar that the one before left.
 */
#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "model/local_clock.h"
#include "platform/program_lock.h"
#include "tests/radicale_server.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

using t_run = test_support::t_program_result;

// Returns without waiting for the program, unlike sync_in, so that the caller can kill it while it
// works.
void start(QProcess& p, const temp_dir& program) {
    p.setProcessEnvironment(test_support::without_display());
    p.setWorkingDirectory(QString::fromStdString(program.path()));
    p.start(QString::fromStdString(program.file("vellamoor")), {QStringLiteral("--sync")});
}

t_run sync_in(const temp_dir& program) {
    return test_support::run_without_display(program, {QStringLiteral("--sync")}, program.path(),
                                             60000);
}

// The lines of a data file in sorted order: the server gives its events in an order of its own.
std::vector<std::string> sorted_lines(const std::string& bytes) {
    // An ending \r\n adds no empty line: "a\r\nb\r\n" gives {"a", "b"}. A last line without an
    // ending still counts, so a cut-off file shows up as a difference.
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        lines.push_back(bytes.substr(pos, end - pos));
        // Without this break, end + 2 would wrap round to 1 and the loop would read the text
        // again.
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class SyncCommand : public testing::Test {
protected:
    void SetUp() override {
        // The server comes first because set_up writes its address into the settings.
        ASSERT_TRUE(server.start()) << server.error();
        for (temp_dir* d : {&laptop, &desktop}) {
            ASSERT_TRUE(test_support::install_program(*d));
            set_up(*d, "wonderland");
        }
    }
    // The password comes from a file through the password command, never on a command line.
    void set_up(const temp_dir& d, const std::string& password) {
        // The second line checks that only the first line of the command's output is taken as the
        // password: with both, the login would fail.
        write_file(d.file("password"), password + "\nsecond line\n");
        write_file(d.file("vellamor.ini"), "[Sync]\r\nServer=" + server.url() +
                                               "/\r\nUser=alice\r\nPassword Command=cat \"" +
                                               d.file("password") + "\"\r\n");
    }
    // Gives n different messages, the same bytes on each call within a test, so a result can be
    // compared with a new call. The day stays between 1 and 28 and so exists in every month: d =
    // 28 gives month 5, day 1, hour 4. A larger n only appends: data_with(5) starts with
    // data_with(3).
    std::string data_with(int n) const {
        std::string bytes;
        for (int d = 1; d <= n; ++d)
            bytes += data_line({next_year, 1 + d % 12, 1 + d % 28, d % 24, -1},
                               "Meeting " + std::to_string(d)) +
                     "\r\n";
        return bytes;
    }

    test_support::t_radicale_server server;
    temp_dir laptop, desktop;
    const int next_year = local_now().yr + 1;
};

TEST_F(SyncCommand, TwoFoldersShareTheirMessagesThroughTheServer) {
    write_file(laptop.file("vellamor.dat"), data_with(3));
    const t_run first = sync_in(laptop);
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.out, "Synced with Vellamoor: 0 received, 3 sent, 0 conflicts\n");
    const t_run second = sync_in(desktop);
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(second.out, "Synced with Vellamoor: 3 received, 0 sent, 0 conflicts\n");
    EXPECT_EQ(sorted_lines(read_file(desktop.file("vellamor.dat"))), sorted_lines(data_with(3)));
    // The state sits beside the data file and holds no password.
    const std::string state = read_file(desktop.file("vellamor.sync"));
    EXPECT_NE(state.find("Meeting 1"), std::string::npos);
    // The password file itself is left out, being the one place where the password belongs.
    for (const temp_dir* d : {&laptop, &desktop})
        for (const char* f : {"vellamor.sync", "vellamor.ini", "vellamor.log"})
            EXPECT_EQ(read_file(d->file(f)).find("wonderland"), std::string::npos) << f;
}

TEST_F(SyncCommand, FailuresExitNonZeroWithOneLineAndChangeNoFile) {
    write_file(laptop.file("vellamor.dat"), data_with(2));
    struct t_case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    // The cases run in this order on one folder. The dead server has to come last, as nothing
    // starts it again, and its set_up first puts back the right password and command.
    const std::vector<t_case> cases = {
        {"no server", [&] { write_file(laptop.file("vellamor.ini"), "[Options]\r\n"); },
         "no calendar server is set up"},
        {"wrong password", [&] { set_up(laptop, "looking-glass"); }, "refused the password"},
        {"failing password command",
         [&] {
             write_file(laptop.file("vellamor.ini"),
                        "[Sync]\r\nServer=" + server.url() +
                            "\r\nUser=alice\r\nPassword Command=false\r\n");
         },
         "\"Password Command\" (false) failed"},
        {"server down", [&] { set_up(laptop, "wonderland"); server.kill(); },
         "refused the connection"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Read after arrange, which rewrites the settings, so that only a change made by the run
        // counts.
        const std::string ini = read_file(laptop.file("vellamor.ini"));
        const t_run r = sync_in(laptop);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // The first line break is also the last character, so there is exactly one line. Empty
        // output would pass here, as both sides wrap to the same value, but it fails the check for
        // the reason above.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.find("looking-glass"), std::string::npos);
        EXPECT_EQ(read_file(laptop.file("vellamor.dat")), data_with(2));
        EXPECT_EQ(read_file(laptop.file("vellamor.ini")), ini);
        EXPECT_FALSE(test_support::file_exists(laptop.file("vellamor.sync")));
        EXPECT_FALSE(test_support::file_exists(laptop.file("vellamor.log")));
        EXPECT_FALSE(test_support::file_exists(laptop.file("vellamor.bak")));
    }
}

TEST_F(SyncCommand, IsRefusedWhileAWindowHoldsTheFiles) {
    // The test itself holds the lock in the window's place, so no display is needed.
    platform::t_program_lock window(laptop.path());
    ASSERT_TRUE(window.try_lock());
    const t_run r = sync_in(laptop);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("close it first"), std::string::npos) << r.err;
    // No request at all: the refusal comes before the server is contacted.
    EXPECT_EQ(server.count("REPORT") + server.count("PROPFIND"), 0u);
}

// A data file emptied by hand would delete every event: the sync holds, says how to go ahead,
// and --accept-removals makes the deletions.
TEST_F(SyncCommand, ManyRemovalsWaitForAcceptRemovals) {
    write_file(laptop.file("vellamor.dat"), data_with(8));
    ASSERT_EQ(sync_in(laptop).exit_code, 0);
    ASSERT_EQ(sync_in(laptop).exit_code, 0);
    write_file(laptop.file("vellamor.dat"), "");
    // The server's counts start afresh here.
    server.mark();
    const t_run held = sync_in(laptop);
    EXPECT_EQ(held.exit_code, 1);
    EXPECT_NE(held.err.find("Sync held: the sync would delete 8 of the 8 events"), std::string::npos) << held.err;
    EXPECT_NE(held.err.find("--accept-removals"), std::string::npos) << held.err;
    EXPECT_EQ(server.count("DELETE"), 0u);
    const t_run made = test_support::run_without_display(
        laptop, {QStringLiteral("--sync"), QStringLiteral("--accept-removals")}, laptop.path(), 60000);
    EXPECT_EQ(made.exit_code, 0) << made.err;
    // The held run made no deletions, so all 8 belong to this run.
    EXPECT_EQ(server.count("DELETE"), 8u);
    const t_run desktop_run = sync_in(desktop);
    // Nothing to receive shows that the calendar is really empty.
    EXPECT_EQ(desktop_run.out, "Synced with Vellamoor: 0 received, 0 sent, 0 conflicts\n");
}

// A first sync of a folder that holds messages with a calendar that holds events says on a
// second line that it kept both.
TEST_F(SyncCommand, AFirstSyncOfTwoFullSidesSaysItKeptBoth) {
    write_file(laptop.file("vellamor.dat"), data_with(3));
    ASSERT_EQ(sync_in(laptop).exit_code, 0);
    // The first 3 of these 5 messages are the laptop's own, so only 2 are new to the server.
    write_file(desktop.file("vellamor.dat"), data_with(5));
    const t_run r = sync_in(desktop);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Compares the first line with its line break. Were there no line break, the length would wrap
    // to 0 and the empty string would not match.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "Synced with Vellamoor: 0 received, 2 sent, 0 conflicts\n");
    EXPECT_NE(r.out.find("\nFirst sync with \"Vellamoor\": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 already on both sides; nothing is removed on either side\n"), std::string::npos) << r.out;
}

TEST_F(SyncCommand, KilledMidSyncLosesAndDoublesNothing) {
    write_file(laptop.file("vellamor.dat"), data_with(60));
    ASSERT_EQ(sync_in(laptop).exit_code, 0);  // makes the calendar and sends the first messages
    // The 60 messages already synced stay and 40 new ones follow, which makes 100 in all.
    write_file(laptop.file("vellamor.dat"), data_with(60) + [&] {
        std::string more;
        for (int d = 1; d <= 40; ++d)
            more += data_line({next_year, 1 + d % 12, 1 + d % 28, -1, -1},
                              "Trip " + std::to_string(d)) + "\r\n";
        return more;
    }());
    server.mark();
    QProcess p;
    start(p, laptop);
    // Killed as soon as the server has taken a few of the new events.
    const QDeadlineTimer deadline(30000);
    // The deadline keeps the test from hanging if the events never arrive.
    while (server.count("PUT") < 3 && !deadline.hasExpired() && p.state() != QProcess::NotRunning)
        QThread::msleep(2);
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(10000);
    // Counted once the process has ended, so the number no longer grows. Between 3 and 39 means
    // that the kill fell in the middle of the sending; at 40 it would have come too late to prove
    // anything.
    const std::size_t sent_before_kill = server.count("PUT");
    EXPECT_GE(sent_before_kill, 3u);
    EXPECT_LT(sent_before_kill, 40u);

    const t_run again = sync_in(laptop);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    const t_run other = sync_in(desktop);
    EXPECT_EQ(other.exit_code, 0) << other.err;
    // 60 + 40 = 100: a lost event would make it fewer, one sent twice would make it more.
    EXPECT_EQ(other.out, "Synced with Vellamoor: 100 received, 0 sent, 0 conflicts\n");
    EXPECT_EQ(sorted_lines(read_file(laptop.file("vellamor.dat"))),
              sorted_lines(read_file(desktop.file("vellamor.dat"))));
    // A last run with nothing to do shows that the interrupted sync left no work behind.
    const t_run settled = sync_in(laptop);
    EXPECT_EQ(settled.out, "Synced with Vellamoor: 0 received, 0 sent, 0 conflicts\n");
}

}  // namespace
