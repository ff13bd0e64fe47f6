#include <csignal>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/close_signals.h"
#include "tests/x_session.h"

namespace {

// A close signal that arrives before anyone listens is kept and handed on once the program
// listens; each signal is handed on once.
TEST(CloseSignals, SignalsBeforeListeningAreKept) {
    platform::install_close_signals();
    EXPECT_FALSE(platform::close_signal_arrived());
    ASSERT_EQ(::raise(SIGTERM), 0);  // the process survives it
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_TRUE(platform::close_signal_arrived());

    QObject owner;
    int calls = 0;
    platform::connect_close_signals(&owner, [&] { ++calls; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 5000));
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 3; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
}

}  // namespace
