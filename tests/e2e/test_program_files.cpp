/*
 * Runs the real program in a folder of its own and checks which files it leaves there after a
 * close signal. Each test first writes the data and settings files it needs, then calls start,
 * which returns once the program answers requests, and then stop_with, which waits for its end.
 * The files are compared after that, because the program saves while closing. Dates are built from
 * the current year, so the expected results do not age.
 */
#include <csignal>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "model/local_clock.h"
#include "platform/program_lock.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// The built program with the files it ships, copied into a fresh directory of its own.
class InstalledProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test_support::install_program(program)); }

    // Starts the program from another working directory and waits until it has read its files:
    // it answers a second copy's request only from its event loop, which runs once the window
    // has loaded everything and is shown.
    void start() {
        process.setProgram(QString::fromStdString(program.file("vellamoor")));
        process.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
        // This object plays the second copy: it asks the running program to raise its window until
        // the request is answered.
        const platform::t_program_lock other_copy(program.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return other_copy.ask_owner_to_raise(500); }, 10000));
    }

    void stop_with(int signo) {
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signo), 0);
        ASSERT_TRUE(process.waitForFinished(10000));
        // A process killed by the signal itself would count as a crash exit, so this shows that
        // the program caught the signal and closed in its own way.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    }

    // Members are destroyed in reverse order, so the process, declared last, is ended before the
    // folder objects it works in go away.
    temp_dir program;
    temp_dir elsewhere;
    QProcess process;
};

// Builds a line as the data file holds it, with the program's own formatter and a CR LF ending, so
// files can be compared byte for byte.
std::string line(const t_block_key& k, const std::string& text) { return data_line(k, text) + "\r\n"; }

TEST_F(InstalledProgram, KeepsItsFilesBesideTheExecutableAndSavesOnSigterm) {
    const t_local_time now = local_now();
    const t_block_key future{now.yr + 1, 6, 15, 9, 30};
    // January 2 of last year is at least 364 days back, far beyond the 7 expiry days, so this
    // entry must be gone after the run.
    const t_block_key old_day{now.yr - 1, 1, 2, -1, -1};
    const std::string data = line(future, "Dentist") + line(old_day, "long gone") +
                             line({now.yr + 2, -1, -1, -1, -1}, "  two leading blanks ");
    write_file(program.file("vellamor.dat"), data);
    // The file is partial on purpose: it has an unknown key and an unknown section that must
    // survive, and lacks keys the program has to add.
    write_file(program.file("vellamor.ini"),
               "[Options]\r\nGraphics Level=2\r\nMy Own Key=kept\r\n[Mine]\r\nA=1\r\n");

    start();
    stop_with(SIGTERM);

    // The backup still has the expired entry, so it holds the data as it was before the run
    // removed anything.
    EXPECT_EQ(read_file(program.file("vellamor.bak")), data);
    EXPECT_EQ(read_file(program.file("vellamor.dat")),
              line(future, "Dentist") + line({now.yr + 2, -1, -1, -1, -1}, "  two leading blanks "));
    const std::string ini = read_file(program.file("vellamor.ini"));
    const char* in_order[] = {"[Options]", "Graphics Level=2", "My Own Key=kept", "Hints=",
                              "Expiry Days=7", "[Mine]", "[Window]", "X=", "State=", "[Top Block]",
                              "Centre X=", "Size Y="};
    // Each search begins where the last piece was found, so the pieces must appear in the listed
    // order. Added keys such as "Hints=" thus belong before "[Mine]", and added sections after it.
    size_t at = 0;
    for (const char* piece : in_order) {
        const size_t found = ini.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " in\n" << ini;
        at = found;
    }
    // Nothing was written where the program was started from.
    EXPECT_TRUE(QDir(QString::fromStdString(elsewhere.path())).isEmpty());
}

// Without a settings file the program lays out its own order, with "[Window]" ahead of
// "[Options]"; in the test above the existing "[Options]" stays first.
TEST_F(InstalledProgram, FirstStartWritesEveryFileInOrder) {
    start();
    EXPECT_FALSE(file_exists(program.file("vellamor.bak")));  // no data file, no backup
    stop_with(SIGINT);
    EXPECT_EQ(read_file(program.file("vellamor.dat")), "");
    const std::string ini = read_file(program.file("vellamor.ini"));
    EXPECT_LT(ini.find("[Window]"), ini.find("[Options]"));
    EXPECT_LT(ini.find("[Options]"), ini.find("[Top Block]"));
    EXPECT_NE(ini.find("Background Colour=16776960"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Background Bitmap File=" + program.file("jade.bmp")), std::string::npos) << ini;
}

TEST_F(InstalledProgram, LinesAfterABadLineSurviveTheRun) {
    const t_local_time now = local_now();
    const std::string good = line({now.yr + 1, 3, -1, -1, -1}, "first");
    // Month 13 makes this line invalid. It must stay in place, unchanged, between its two valid
    // neighbours, both dated next year so that expiry leaves them alone.
    const std::string bad = "  2030  13   1  -1  -1 month thirteen\r\n";
    const std::string later = line({now.yr + 1, 4, -1, -1, -1}, "after the bad line");
    write_file(program.file("vellamor.dat"), good + bad + later);
    start();
    stop_with(SIGTERM);
    EXPECT_EQ(read_file(program.file("vellamor.dat")), good + bad + later);
    EXPECT_EQ(read_file(program.file("vellamor.bak")), good + bad + later);
}

}  // namespace
