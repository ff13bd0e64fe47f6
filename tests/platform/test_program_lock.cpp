#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/program_lock.h"
#include "tests/child_process.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::exited_with;
using test_support::file_exists;
using test_support::read_file;
using test_support::run_in_child;
using test_support::temp_dir;
using test_support::write_file;

// The type, the owner, the link count and the bytes of what a name stands for, the name itself
// (a link is not followed), so that a change to any of them shows.
std::string state_of(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
                        std::to_string(st.st_nlink);
    if (S_ISREG(st.st_mode)) state += " " + read_file(path);
    if (S_ISLNK(st.st_mode)) {
        char text[256] = {};
        state += " -> " + std::string(text, static_cast<std::size_t>(
                                                 std::max<ssize_t>(0, ::readlink(path.c_str(), text, sizeof text))));
    }
    return state;
}

TEST(ProgramLock, OneHolderPerDirectoryUntilItGoes) {
    temp_dir dir;
    temp_dir other;
    auto first = std::make_unique<platform::t_program_lock>(dir.path());
    ASSERT_TRUE(first->try_lock());
    EXPECT_TRUE(first->locked());
    EXPECT_TRUE(file_exists(dir.file("vellamor.lock")));

    platform::t_program_lock second(dir.path());
    EXPECT_FALSE(second.try_lock());
    EXPECT_FALSE(second.locked());
    // Another directory is another matter.
    platform::t_program_lock elsewhere(other.path());
    EXPECT_TRUE(elsewhere.try_lock());
    EXPECT_NE(elsewhere.socket_path(true), second.socket_path(true));
    EXPECT_EQ(first->socket_path(true), second.socket_path(true));
    EXPECT_FALSE(first->socket_path(true).empty());

    first.reset();
    EXPECT_FALSE(file_exists(dir.file("vellamor.lock")));
    EXPECT_TRUE(second.try_lock());
}

TEST(ProgramLock, ALeftOverLockFileWithoutOwnerIsTaken) {
    temp_dir dir;
    test_support::write_file(dir.file("vellamor.lock"), "99999999\n");
    platform::t_program_lock lock(dir.path());
    EXPECT_TRUE(lock.try_lock());
}

TEST(ProgramLock, ADirectoryWithoutRoomForTheLockIsNobodysLock) {
    temp_dir dir;
    platform::t_program_lock lock(dir.path() + "no such directory/");
    EXPECT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.locked());
}

// A lock file of the program's is a regular file of this user's with one name that holds
// nothing but a process number. Anything else in its place is not the program's: the lock is
// refused with a text that names it, and it and what it points at are left exactly as they were
// (a link to another file once had that file cut to the process number).
TEST(ProgramLock, WhatIsNotTheProgramsLockFileIsRefusedAndLeftAlone) {
    struct t_case {
        const char* name;
        std::function<bool(const std::string& lock, const std::string& victim)> make;
        const char* reason;
        bool needs_root;
    };
    const t_case cases[] = {
        {"link to a file",
         [](const std::string& lock, const std::string& victim) {
             write_file(victim, "important\n");
             return ::symlink("victim", lock.c_str()) == 0;
         },
         "is a symbolic link", false},
        {"link to nothing yet",
         [](const std::string& lock, const std::string&) {
             return ::symlink("victim", lock.c_str()) == 0;
         },
         "is a symbolic link", false},
        {"second name of a file",
         [](const std::string& lock, const std::string& victim) {
             write_file(victim, "12345\n");
             return ::link(victim.c_str(), lock.c_str()) == 0;
         },
         "has more than one name", false},
        {"file of other bytes",
         [](const std::string& lock, const std::string&) {
             write_file(lock, "important\n");
             return true;
         },
         "holds something other than a process number", false},
        {"named pipe",
         [](const std::string& lock, const std::string&) { return ::mkfifo(lock.c_str(), 0644) == 0; },
         "is a named pipe", false},
        {"folder",
         [](const std::string& lock, const std::string&) { return ::mkdir(lock.c_str(), 0755) == 0; },
         "is a folder", false},
        {"another user's file",
         [](const std::string& lock, const std::string&) {
             write_file(lock, "12345\n");
             return ::chown(lock.c_str(), 65534, 65534) == 0;
         },
         "belongs to another user", true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && ::geteuid() != 0) {
            std::fprintf(stderr, "skipped \"%s\": only root can give a file to another user\n", c.name);
            continue;
        }
        temp_dir dir;
        const std::string lock_name = dir.file("vellamor.lock");
        const std::string victim = dir.file("victim");
        ASSERT_TRUE(c.make(lock_name, victim));
        const std::string lock_before = state_of(lock_name);
        const std::string victim_before = state_of(victim);
        {
            platform::t_program_lock lock(dir.path());
            try {
                lock.try_lock();
                ADD_FAILURE() << "the lock was taken";
            } catch (const platform::t_lock_refused& e) {
                const std::string text = e.what();
                EXPECT_NE(text.find("\"" + lock_name + "\""), std::string::npos) << text;
                EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            }
            EXPECT_FALSE(lock.locked());
        }
        EXPECT_EQ(state_of(lock_name), lock_before);
        EXPECT_EQ(state_of(victim), victim_before);
    }
}

// In a folder where no file can be made, the lock is taken on the folder itself: two copies
// there once both ran, and the one that closed last wiped what the other had saved.
TEST(ProgramLock, AFolderWithoutRoomForALockFileIsLockedAllTheSame) {
    temp_dir top;
    const std::string folder = top.file("locked");
    ASSERT_TRUE(test_support::make_locked_folder(top.path(), folder));
    const std::string data = folder + "/vellamor.dat";
    write_file(data, "");
    ASSERT_EQ(::chmod(data.c_str(), 0666), 0);
    ASSERT_TRUE(test_support::lock_folder(folder));

    // The first copy holds the lock until the test lets it go; the second one tries meanwhile.
    // Each end of the two pipes is open in one process only, so that a copy that dies ends the
    // wait on it.
    int go[2], held[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(held), 0);
    std::fflush(nullptr);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::alarm(20);
        ::close(go[1]);
        ::close(held[0]);
        if (!test_support::become_unprivileged()) ::_exit(10);
        platform::t_program_lock lock(folder + "/");
        char c = lock.try_lock() && lock.locked() ? 'h' : 'n';
        if (::write(held[1], &c, 1) != 1 || c != 'h') ::_exit(11);
        ::_exit(::read(go[0], &c, 1) == 0 ? 0 : 12);
    }
    ::close(go[0]);
    ::close(held[1]);
    char c = 0;
    const bool first_holds = ::read(held[0], &c, 1) == 1 && c == 'h';
    const int second_status = run_in_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        platform::t_program_lock lock(folder + "/");
        return lock.try_lock() ? 1 : 0;
    });
    // Closing the pipe lets the first copy go (a write would raise SIGPIPE if it had ended).
    ::close(go[1]);
    ::close(held[0]);
    int first_status = 0;
    while (::waitpid(first, &first_status, 0) < 0 && errno == EINTR) {
    }
    test_support::unlock_folder(folder);

    EXPECT_TRUE(first_holds);
    EXPECT_TRUE(exited_with(first_status, 0)) << first_status;
    EXPECT_TRUE(exited_with(second_status, 0)) << "a second copy got the lock: " << second_status;
    EXPECT_FALSE(file_exists(folder + "/vellamor.lock"));
    // Once the first copy is gone, the next one takes the lock.
    const int third_status = run_in_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        platform::t_program_lock lock(folder + "/");
        return lock.try_lock() && lock.locked() ? 0 : 1;
    });
    EXPECT_TRUE(exited_with(third_status, 0)) << third_status;
}

TEST(ProgramLock, TheHolderIsAskedToRaiseItsWindow) {
    temp_dir dir;
    platform::t_program_lock owner(dir.path());
    ASSERT_TRUE(owner.try_lock());
    QObject context;
    int raised = 0;
    owner.listen_for_raise(&context, [&raised] { ++raised; });

    // The asking copy waits for its answer, so it runs beside the owner's event loop.
    std::atomic<int> asked{-1};
    std::thread asker([&dir, &asked] {
        const platform::t_program_lock other(dir.path());
        asked = other.ask_owner_to_raise() ? 1 : 0;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1 && asked != -1; }, 10000));
    asker.join();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(raised, 1);
}

// The raise socket is a file in a folder that only its user may enter, so that nobody can take
// its name before the owner, as anyone could take a name of the abstract namespace; the file
// goes with the owner.
TEST(ProgramLock, TheRaiseSocketIsAFileOnlyItsUserCanReach) {
    temp_dir dir;
    auto owner = std::make_unique<platform::t_program_lock>(dir.path());
    ASSERT_TRUE(owner->try_lock());
    // Another process takes first the name under which a copy once listened: a name of the
    // abstract namespace, which anyone on the machine may take.
    const std::string name = "vellamoor-" + std::to_string(::geteuid()) + "-" +
                             QCryptographicHash::hash(QByteArray::fromStdString(dir.path()),
                                                      QCryptographicHash::Sha256)
                                 .toHex()
                                 .left(32)
                                 .toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);
    ASSERT_EQ(::listen(squatter, 4), 0);

    QObject context;
    int raised = 0;
    owner->listen_for_raise(&context, [&raised] { ++raised; });
    std::atomic<int> asked{-1};
    std::thread asker([&dir, &asked] {
        const platform::t_program_lock other(dir.path());
        asked = other.ask_owner_to_raise() ? 1 : 0;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked != -1; }, 10000));
    asker.join();
    ::close(squatter);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(raised, 1);

    const std::string path = owner->socket_path();
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    const std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    owner.reset();
    EXPECT_NE(::lstat(path.c_str(), &st), 0);
}

TEST(ProgramLock, NobodyToAskWhenNoCopyListens) {
    temp_dir dir;
    const platform::t_program_lock lock(dir.path());
    EXPECT_FALSE(lock.ask_owner_to_raise(500));
}

}  // namespace
