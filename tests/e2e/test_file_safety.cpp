#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "model/local_clock.h"
#include "tests/e2e/program_under_x.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// The installed program under a window manager of its own, for what only the real program
// shows: whether it gets as far as its windows at all.
class ProgramFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
        ASSERT_TRUE(test_support::install_program(program));
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    void start() {
        process.setProcessEnvironment(x.environment());
        process.start(QString::fromStdString(program.file("vellamoor")), {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // True once a visible window of the program's, with a name matching the pattern when one
    // is given, is on the screen.
    bool window_appears(const QString& name_pattern = {}) {
        const QString pid = QString::number(process.processId());
        QStringList args{QStringLiteral("search"), QStringLiteral("--all"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid};
        if (!name_pattern.isEmpty()) args << QStringLiteral("--name") << name_pattern;
        return QTest::qWaitFor([&] {
            return process.state() == QProcess::Running &&
                   !x.run(QStringLiteral("xdotool"), args).empty();
        }, 20000);
    }

    void stop_with_sigterm() {
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    test_support::x_session x;
    temp_dir program;
    QProcess process;
};

// A named pipe or a link to /dev/zero in the data file's place once hung the start (no window,
// SIGTERM ignored) or filled the memory; now it is refused, the program runs, and the special
// file is left as it was, with nothing made beside it.
TEST_F(ProgramFiles, ASpecialDataFileIsRefusedAndTheProgramRuns) {
    const std::string dat = program.file("vellamor.dat");
    struct t_case {
        const char* name;
        bool (*make)(const std::string&);
        mode_t type;
    };
    const t_case cases[] = {
        {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         S_IFIFO},
        {"link to /dev/zero",
         [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }, S_IFLNK},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(dat.c_str());
        ASSERT_TRUE(c.make(dat));
        start();
        ASSERT_TRUE(window_appears());
        stop_with_sigterm();
        struct stat st {};
        ASSERT_EQ(::lstat(dat.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_TRUE(QDir(QString::fromStdString(program.path()))
                        .entryList({QStringLiteral("vellamor.dat.*"), QStringLiteral("vellamor.bak")},
                                   QDir::Files | QDir::System)
                        .isEmpty());
        EXPECT_TRUE(file_exists(program.file("vellamor.ini")));
    }
}

// Under a file-size limit below the data file's size the backup cannot be written. That once
// ended the program (SIGXFSZ, exit 153) with the backup cut; now the write fails, the failure is
// reported in an error box, and the backup of the start before is whole.
TEST_F(ProgramFiles, AFileSizeLimitMakesTheBackupFailWithAnErrorBox) {
    std::string data;
    for (int i = 0; data.size() < 100000; ++i)
        data += data_line({2100, 1 + i % 12, 1 + i % 28, -1, -1}, "message " + std::to_string(i)) +
                "\r\n";
    write_file(program.file("vellamor.dat"), data);
    write_file(program.file("vellamor.bak"), "the backup of the start before\r\n");
    process.setChildProcessModifier([] {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 65536;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    start();
    ASSERT_TRUE(window_appears(QStringLiteral("^Error$")));
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(read_file(program.file("vellamor.bak")), "the backup of the start before\r\n");
    EXPECT_TRUE(read_file(program.file("vellamor.dat")) == data);
    EXPECT_TRUE(QDir(QString::fromStdString(program.path()))
                    .entryList({QStringLiteral("vellamor.bak.*")}, QDir::Files)
                    .isEmpty());
}

// A data file and a settings file that the user may not write (another user's, read-only) in a
// folder the user may write were once replaced by the running program, and became the user's.
// Now the save after an entry says so in an error box, a request to end puts the run's messages
// in a file beside the data file, and both files keep their owner, their mode and their bytes.
// Run as root, the test runs the program as "nobody"; as another user, the files are that
// user's own, read-only.
TEST(ProtectedFiles, AreNeitherReplacedNorLost) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    temp_dir program;
    ASSERT_TRUE(test_support::install_program(program));
    const std::string dat = program.file("vellamor.dat");
    const std::string ini = program.file("vellamor.ini");
    const std::string data = data_line({local_now().yr + 2, 1, 1, -1, -1}, "Kept") + "\r\n";
    write_file(dat, data);
    write_file(ini, test_support::settings_with_next_year_at_centre());
    for (const std::string& f : {dat, ini}) ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(program.path().c_str(), 0777), 0);
    const auto state_of = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return std::to_string(st.st_ino) + " " + std::to_string(st.st_uid) + " " +
               std::to_string(st.st_mode) + " " + read_file(path);
    };
    const std::string dat_before = state_of(dat);
    const std::string ini_before = state_of(ini);

    temp_dir home;
    test_support::program_under_x p(x, program);
    ASSERT_TRUE(p.run_unprivileged(home));
    ASSERT_TRUE(p.start());
    const std::string window = p.wait_for_window();
    ASSERT_FALSE(window.empty());
    const auto error_box = [&] {
        const std::string found = x.run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), p.pid(), QStringLiteral("--name"),
                                         QStringLiteral("^Error$")});
        return found.substr(0, found.find('\n'));
    };
    ASSERT_TRUE(p.enter(window, "entered now"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !error_box().empty(); }, 20000))
        << "the failed save said nothing";
    EXPECT_EQ(state_of(dat), dat_before);

    // A request to end closes the box that is open, and the close may open another one (the
    // save that fails again, the settings): the requests go on until the program has ended.
    for (int request = 0; request < 6 && p.process.state() != QProcess::NotRunning; ++request) {
        ::kill(static_cast<pid_t>(p.process.processId()), SIGTERM);
        p.process.waitForFinished(3000);
    }
    ASSERT_EQ(p.process.state(), QProcess::NotRunning) << "the program did not end";
    EXPECT_EQ(state_of(dat), dat_before);
    EXPECT_EQ(state_of(ini), ini_before);
    const QStringList unsaved = QDir(QString::fromStdString(program.path()))
                                    .entryList({QStringLiteral("vellamor.dat.unsaved-*")}, QDir::Files);
    ASSERT_EQ(unsaved.size(), 1);
    const std::string rescued = read_file(program.file(unsaved[0].toStdString()));
    EXPECT_NE(rescued.find(data), std::string::npos) << rescued;
    EXPECT_NE(rescued.find(" entered now\r\n"), std::string::npos) << rescued;
}

}  // namespace
