#include <csignal>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "model/local_clock.h"
#include "platform/program_lock.h"
#include "tests/e2e/program_under_x.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// Every file and folder under root with its bytes (folders: empty) and its mode.
std::map<std::string, std::pair<std::string, unsigned>> tree_of(const std::string& root) {
    std::map<std::string, std::pair<std::string, unsigned>> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        tree[path.substr(root.size())] = {entry.is_regular_file() ? read_file(path) : std::string(),
                                          static_cast<unsigned>(st.st_mode)};
    }
    return tree;
}

unsigned mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The built program laid out as a system install in a folder nobody may write: bin/vellamoor
// and share/vellamoor/. The tests run as root too, whom modes do not stop, so what shows that
// nothing is written there is the tree itself, compared before and after.
class SystemInstall : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::install_system_program(prefix));
        set_writable(false);
        before = tree_of(prefix.path());
    }
    void TearDown() override { set_writable(true); }

    void set_writable(bool writable) {
        for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
            fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write,
                            writable ? fs::perm_options::add : fs::perm_options::remove);
        fs::permissions(prefix.path(), fs::perms::owner_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove);
    }

    QProcessEnvironment environment_for(const std::string& data_home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data_home));
        return env;
    }

    // Runs the installed program without a window; returns its exit code and keeps its output.
    int run(const std::string& program, const QStringList& args, const std::string& data_home) {
        QProcess p;
        p.setProcessEnvironment(environment_for(data_home));
        p.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
        p.start(QString::fromStdString(program), args);
        if (!p.waitForFinished(20000)) return -1;
        output = p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    // Starts the window of the installed program for the user whose data folder is data_home
    // and waits until it owns that user's files.
    void start(QProcess& p, const std::string& data_home) {
        p.setProcessEnvironment(environment_for(data_home));
        p.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
        p.start(QString::fromStdString(executable), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        const platform::t_program_lock owner(data_home + "vellamoor/");
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner.ask_owner_to_raise(500); }, 20000));
    }

    static void stop(QProcess& p) {
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    temp_dir prefix;
    temp_dir home;
    temp_dir elsewhere;
    const std::string executable = prefix.path() + "bin/vellamoor";
    std::map<std::string, std::pair<std::string, unsigned>> before;
    std::string output;
};

// Each user's files are in their own data folder, made private at the first start; one copy
// runs on one user's files, and two users of the install do not see each other's copy.
TEST_F(SystemInstall, EachUserHasTheirOwnFolderAndTheirOwnLock) {
    const std::string ann = home.path() + "ann/data/";
    const std::string bob = home.path() + "bob/data/";
    QProcess ann_window;
    start(ann_window, ann);
    EXPECT_EQ(mode_of(ann + "vellamoor"), 0700u);
    EXPECT_EQ(mode_of(ann), 0700u);
    EXPECT_TRUE(file_exists(ann + "vellamoor/vellamor.lock"));

    // Ann's running window holds her files against a command; Bob's are free.
    const QStringList export_args{QStringLiteral("--export"),
                                  QString::fromStdString(elsewhere.file("out.ics"))};
    EXPECT_EQ(run(executable, export_args, ann), 1);
    EXPECT_EQ(output, "vellamoor: Vellamoor is running on the files in " + ann +
                          "vellamoor/; close it first, nothing was done.\n");
    EXPECT_EQ(run(executable, export_args, bob), 0) << output;
    EXPECT_EQ(output, "Exported 0 messages to " + elsewhere.file("out.ics") + "\n");

    // Bob's window runs beside Ann's, on his own files.
    QProcess bob_window;
    start(bob_window, bob);
    stop(bob_window);
    stop(ann_window);
    for (const std::string& user : {ann, bob}) {
        EXPECT_EQ(read_file(user + "vellamoor/vellamor.dat"), "") << user;
        EXPECT_NE(read_file(user + "vellamoor/vellamor.ini").find("[Top Block]"), std::string::npos);
        EXPECT_FALSE(file_exists(user + "vellamoor/vellamor.lock")) << user;
    }
    EXPECT_EQ(tree_of(prefix.path()), before);
    EXPECT_TRUE(QDir(QString::fromStdString(elsewhere.path())).entryList(QDir::NoDotAndDotDot |
                                                                          QDir::AllEntries) ==
                QStringList{QStringLiteral("out.ics")});
}

// The same program in a folder of its own is a portable copy: its files stay beside it,
// whatever XDG_DATA_HOME says.
TEST_F(SystemInstall, APortableCopyKeepsItsFilesBesideItself) {
    temp_dir portable;
    ASSERT_TRUE(test_support::install_program(portable));
    const t_local_time now = local_now();
    write_file(elsewhere.file("in.ics"),
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
               "UID:1@test\r\nDTSTAMP:20200101T000000Z\r\nDTSTART;VALUE=DATE:" +
                   std::to_string(now.yr + 1) + "0301\r\nSUMMARY:Rent\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n");
    const std::string data_home = home.path() + "data/";
    EXPECT_EQ(run(portable.file("vellamoor"),
                  {QStringLiteral("--import"), QString::fromStdString(elsewhere.file("in.ics"))},
                  data_home),
              0)
        << output;
    EXPECT_EQ(read_file(portable.file("vellamor.dat")),
              data_line({now.yr + 1, 3, 1, -1, -1}, "Rent") + "\r\n");
    EXPECT_FALSE(file_exists(data_home));
}

// A user's data folder that cannot be made ends the program with the reason, and nothing is
// written anywhere.
TEST_F(SystemInstall, AUsersFolderThatCannotBeMadeIsReported) {
    write_file(home.file("blocked"), "");
    EXPECT_EQ(run(executable, {QStringLiteral("--export"), QStringLiteral("x.ics")},
                  home.path() + "blocked/"),
              1);
    EXPECT_EQ(output, "vellamoor: Cannot make the folder \"" + home.path() +
                          "blocked/vellamoor/\" for your files: Not a directory\n");
    EXPECT_EQ(read_file(home.file("blocked")), "");
    EXPECT_EQ(tree_of(prefix.path()), before);
}

// As a user would: under a real window manager, a message typed into the window of a system
// install lands in the user's data file, and F1 opens the shipped help.
TEST_F(SystemInstall, AMessageEnteredLandsInTheUsersDataFileAndTheHelpOpens) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    const std::string data_home = home.path() + "data/";
    ASSERT_TRUE(fs::create_directories(data_home + "vellamoor"));
    write_file(data_home + "vellamoor/vellamor.ini", test_support::settings_with_next_year_at_centre());

    test_support::program_under_x program(x, prefix);
    program.process.setProgram(QString::fromStdString(executable));
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data_home));
    program.process.setProcessEnvironment(env);
    program.process.setWorkingDirectory(QString::fromStdString(elsewhere.path()));
    ASSERT_TRUE(program.start());
    const std::string window = program.wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(program.enter(window, "kept in my own folder"));

    // The entry is on the block at the centre, a block of next year.
    const std::string dat = data_home + "vellamoor/vellamor.dat";
    const std::string year = std::to_string(local_now().yr + 1);
    const auto saved = [&] {
        const std::string bytes = read_file(dat);
        const std::string tail = " kept in my own folder\r\n";
        return bytes.rfind("  " + year + " ", 0) == 0 && bytes.size() > tail.size() &&
               bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0 &&
               bytes.find('\n') == bytes.size() - 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(saved, 5000)) << read_file(dat);
    const std::string expected = read_file(dat);
    EXPECT_NE(read_file(data_home + "vellamoor/vellamor.log").find("kept in my own folder"),
              std::string::npos);

    x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F1")});
    std::string help;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        help = x.run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      program.pid(), QStringLiteral("--name"), QStringLiteral("^Vellamoor Help")});
        return !help.empty();
    }, 20000));

    ASSERT_TRUE(program.stop_with(SIGTERM));
    EXPECT_EQ(read_file(dat), expected);
    EXPECT_EQ(tree_of(prefix.path()), before);
    EXPECT_TRUE(QDir(QString::fromStdString(elsewhere.path())).isEmpty());
}

}  // namespace
