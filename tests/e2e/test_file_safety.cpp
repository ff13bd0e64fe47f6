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

}  // namespace
