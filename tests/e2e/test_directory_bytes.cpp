#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

#include <QTest>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "model/local_clock.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

extern char** environ;

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// Qt names files and programs by text only, so this test starts the program and copies it with
// the system's own calls, which take the directory name as it is.
class ProgramInALatin1Directory : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        ASSERT_TRUE(fs::create_directory(dir));
        for (const char* name : {"vellamoor", "jade.bmp", "Vellamor.hlp"}) {
            std::error_code error;
            fs::copy_file(fs::path(VELLAMOOR_BUILD_DIR) / name, dir + name, error);
            ASSERT_FALSE(error) << name << ": " << error.message();
        }
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The temporary directory's own clean-up names files as text and cannot reach these.
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    void start() {
        std::vector<std::string> env_text{"QT_QPA_PLATFORM=offscreen"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env_text.emplace_back(*e);
        std::vector<char*> env;
        for (std::string& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::string program = dir + "vellamoor";
        char* argv[] = {program.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
    }

    // Sends signo and waits for the end; the exit status, or -1 when it did not end.
    int stop_with(int signo) {
        ::kill(pid, signo);
        int status = 0;
        const bool ended = QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
        if (!ended) return -1;
        pid = -1;
        return status;
    }

    temp_dir base;
    // "café" in Latin-1: the é is the single byte 0xE9, which is no UTF-8.
    std::string dir = base.path() + "caf\xE9/";
    pid_t pid = -1;
};

TEST_F(ProgramInALatin1Directory, ReadsAndWritesItsFilesThere) {
    const t_local_time now = local_now();
    const std::string data = data_line({now.yr + 1, 6, 15, -1, -1}, "Dentist") + "\r\n";
    write_file(dir + "vellamor.dat", data);
    write_file(dir + "vellamor.ini", "[Options]\r\nGraphics Level=2\r\nExpiry Days=9\r\n");

    start();
    // The backup is written while the messages load, after the settings were read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file_exists(dir + "vellamor.bak"); }, 20000));
    const int status = stop_with(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(read_file(dir + "vellamor.bak"), data);
    EXPECT_EQ(read_file(dir + "vellamor.dat"), data);
    const std::string ini = read_file(dir + "vellamor.ini");
    // The stored settings were read and written back, with the new ones beside them.
    EXPECT_NE(ini.find("Graphics Level=2"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Expiry Days=9"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Window]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Background Bitmap File=" + dir + "jade.bmp"), std::string::npos) << ini;
    // Nothing went anywhere else: the directory holds the program's files and no stray ones.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
