#include <atomic>
#include <thread>

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/program_lock.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::file_exists;
using test_support::temp_dir;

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
    EXPECT_NE(elsewhere.server_name(), second.server_name());
    EXPECT_EQ(first->server_name(), second.server_name());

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

TEST(ProgramLock, NobodyToAskWhenNoCopyListens) {
    temp_dir dir;
    const platform::t_program_lock lock(dir.path());
    EXPECT_FALSE(lock.ask_owner_to_raise(500));
}

}  // namespace
