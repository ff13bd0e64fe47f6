// The files beside the data file, as the installed program treats them: made readable by their
// owner alone, never followed through a link, refused before the data file changes, and never
// read whole when they are too large to be the program's.
#include <string>

#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages/data_file.h"
#include "model/local_clock.h"
#include "tests/hostile_server.h"
#include "tests/test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::t_hostile_scenario;
using test_support::t_hostile_server;
using test_support::temp_dir;
using test_support::write_file;

const int next_year = local_now().yr + 1;

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class SideFiles : public testing::Test {
protected:
    void SetUp() override {
        t_hostile_scenario scenario;
        const std::string y = std::to_string(next_year);
        scenario.events.push_back(
            {"/cal/a.ics", "\"1\"",
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hostile//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
             "DTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + y + "0301\r\nDTEND;VALUE=DATE:" +
                 y + "0302\r\nSUMMARY:From the server\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
             {}, {}, 0});
        server = std::make_unique<t_hostile_server>(scenario);
        ASSERT_TRUE(server->start()) << server->error();
        ASSERT_TRUE(test_support::install_program(program));
        write_file(program.file("password"), "wonderland\n");
        write_file(program.file("vellamor.ini"), "[Sync]\r\nServer=" + server->calendar_url() +
                                                     "\r\nUser=alice\r\nPassword Command=cat \"" +
                                                     program.file("password") + "\"\r\n");
        ASSERT_EQ(::chmod(program.file("vellamor.ini").c_str(), 0644), 0);
        write_file(program.file("vellamor.dat"), data);
    }
    test_support::t_program_result run(const QStringList& args) {
        return test_support::run_without_display(program, args, program.path(), 60000);
    }

    std::unique_ptr<t_hostile_server> server;
    temp_dir program;
    const std::string data = data_line({next_year, 2, 1, -1, -1}, "Kept") + "\r\n";
};

// A portable copy's folder is often readable by everyone: what the program makes there is its
// owner's alone; what was there keeps its mode, and a document exported is as open as the
// umask allows.
TEST_F(SideFiles, APortableCopysFilesAreItsOwnersAlone) {
    const mode_t mask = ::umask(022);
    const test_support::t_program_result first = run({QStringLiteral("--sync")});
    const test_support::t_program_result second = run({QStringLiteral("--sync")});
    ::umask(mask);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    ASSERT_EQ(second.exit_code, 0) << second.err;
    for (const char* name : {"vellamor.sync", "vellamor.log", "vellamor.shared"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(file_exists(program.file(name)));
        EXPECT_EQ(mode_of(program.file(name)), 0600u);
    }
    // The data file and the settings were there before: they keep their modes.
    EXPECT_EQ(mode_of(program.file("vellamor.dat")), 0644u);
    EXPECT_EQ(mode_of(program.file("vellamor.ini")), 0644u);

    temp_dir other;
    ASSERT_TRUE(test_support::install_program(other));
    write_file(other.file("vellamor.ini"), "[Options]\r\nHints=1\r\n");
    ASSERT_EQ(::chmod(other.file("vellamor.ini").c_str(), 0644), 0);
    const test_support::t_program_result exported = test_support::run_without_display(
        other, {QStringLiteral("--export"), QString::fromStdString(other.file("x.ics"))},
        other.path(), 60000);
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(mode_of(other.file("vellamor.ini")), 0644u);
    EXPECT_EQ(mode_of(other.file("x.ics")), 0644u);
}

// A side file follows the lock file's rules: a link is not followed, anything but a regular
// file is refused, and the refusal comes before the data file changes.
TEST_F(SideFiles, ASideFileThatCannotBeWrittenChangesNothing) {
    write_file(program.file("victim"), "important\n");
    ASSERT_EQ(::symlink("victim", program.file("vellamor.sync").c_str()), 0);
    const test_support::t_program_result linked = run({QStringLiteral("--sync")});
    EXPECT_EQ(linked.exit_code, 1);
    EXPECT_NE(linked.err.find("a symbolic link, which is not followed"), std::string::npos)
        << linked.err;
    EXPECT_EQ(read_file(program.file("victim")), "important\n");
    EXPECT_TRUE(read_file(program.file("vellamor.dat")) == data);
    ASSERT_EQ(::unlink(program.file("vellamor.sync").c_str()), 0);

    const std::string ics = program.file("in.ics");
    write_file(ics, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\n"
                    "UID:1@test\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:" +
                        std::to_string(next_year) +
                        "0301\r\nSUMMARY:Rent\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(::mkfifo(program.file("vellamor.shared").c_str(), 0600), 0);
    const test_support::t_program_result piped =
        run({QStringLiteral("--import"), QString::fromStdString(ics)});
    EXPECT_EQ(piped.exit_code, 1);
    EXPECT_NE(piped.err.find("named pipe"), std::string::npos) << piped.err;
    EXPECT_TRUE(read_file(program.file("vellamor.dat")) == data);
}

// A sync state far larger than any the program writes is refused by its size, unread, and
// made afresh.
TEST_F(SideFiles, AHugeSyncStateIsRefusedUnreadAndMadeAfresh) {
    write_file(program.file("vellamor.sync"), "garbage");
    ASSERT_EQ(::truncate(program.file("vellamor.sync").c_str(), off_t{600} << 20), 0);
    const test_support::t_program_result r = run({QStringLiteral("--sync")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(read_file(program.file("vellamor.log")).find("is larger than 512 MiB"),
              std::string::npos)
        << read_file(program.file("vellamor.log"));
    EXPECT_LT(read_file(program.file("vellamor.sync")).size(), 100000u);
}

}  // namespace
