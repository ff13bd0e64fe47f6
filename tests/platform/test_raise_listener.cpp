#include "platform/raise_listener.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/child_process.h"
#include "tests/x_session.h"

namespace {

// A connected socket to the listener under name, or -1.
int connect_to(const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    const socklen_t length = platform::socket_address(name, address);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the peer of a connection saw: its answer, or that it was closed without one.
enum class t_seen { answer, closed, nothing };
t_seen wait_for_end(int fd, int timeout_ms = 10000) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return t_seen::nothing;
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, 0);
    return n > 0 ? t_seen::answer : t_seen::closed;
}

// Waits, handling events, until the child ends; its wait status, or -1 when it did not end.
int wait_for_child(pid_t pid, int timeout_ms = 30000) {
    int status = -1;
    const bool ended = QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout_ms);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return status;
}

pid_t fork_child(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        ::_exit(body());
    }
    return pid;
}

class RaiseListener : public testing::Test {
protected:
    // A socket file of this test's own, so that tests running side by side never meet; in
    // /tmp, where another user may make one too.
    const std::string name = "/tmp/vellamoor-test-" + std::to_string(::getpid()) + "-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    ~RaiseListener() override { ::unlink((name + "-taken").c_str()); }

    bool listen(platform::t_raise_listener& listener) {
        return listener.listen(name, &owner, [this] { ++raised; });
    }
    // Asks from another thread while this one handles the listener's events.
    bool ask(int timeout_ms = 5000) {
        std::atomic<int> answer{-1};
        std::thread asker([&] { answer = platform::ask_to_raise(name, timeout_ms) ? 1 : 0; });
        (void)QTest::qWaitFor([&] { return answer != -1; }, timeout_ms + 5000);
        asker.join();
        return answer == 1;
    }

    QObject owner;
    int raised = 0;
};

TEST_F(RaiseListener, AnAskerOfThisUserIsAnsweredOnceItIsRaised) {
    platform::t_raise_listener listener;
    ASSERT_TRUE(listen(listener));
    EXPECT_TRUE(ask());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(ask());
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(listener.open_connections(), 0u);

    // The name is this listener's for as long as it lives.
    platform::t_raise_listener second;
    EXPECT_FALSE(listen(second));
    // No owner, no raise, and no answer that says otherwise.
    {
        platform::t_raise_listener gone;
        auto owner_of_gone = std::make_unique<QObject>();
        const std::string other = name + "-gone";
        ASSERT_TRUE(gone.listen(other, owner_of_gone.get(), [this] { ++raised; }));
        owner_of_gone.reset();
        std::atomic<int> answer{-1};
        std::thread asker([&] { answer = platform::ask_to_raise(other, 2000) ? 1 : 0; });
        (void)QTest::qWaitFor([&] { return answer != -1; }, 7000);
        asker.join();
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(raised, 2);
    }
}

// The socket file is its user's alone; where anyone could connect all the same (its mode
// opened, as a name of the abstract namespace once was open to all), a peer of another user is
// dropped before a byte of it is read (it once raised the window at will), and an asker does
// not talk to a listener of another user.
TEST_F(RaiseListener, AnotherUserIsNeitherServedNorAsked) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a peer of another user";
    platform::t_raise_listener listener;
    ASSERT_TRUE(listen(listener));
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    const pid_t peer = fork_child([&] {
        if (!test_support::become_unprivileged()) return 10;
        const int fd = connect_to(name);
        if (fd < 0) return 11;
        if (::send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6) return 12;
        const t_seen seen = wait_for_end(fd);
        return seen == t_seen::closed ? 0 : seen == t_seen::answer ? 13 : 14;
    });
    const int status = wait_for_child(peer);
    EXPECT_TRUE(test_support::exited_with(status, 0)) << status;
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(listener.open_connections(), 0u);

    // Another user's listener under a name that only this user's should have.
    const std::string taken = name + "-taken";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t squatter = fork_child([&] {
        ::close(ready[0]);
        if (!test_support::become_unprivileged()) return 10;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        const socklen_t length = platform::socket_address(taken, address);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0)
            return 11;
        if (::write(ready[1], "r", 1) != 1) return 12;
        const int c = ::accept(fd, nullptr, nullptr);
        char request[16];
        if (c < 0 || ::recv(c, request, sizeof request, 0) <= 0) return 0;
        return ::send(c, "raised\n", 7, MSG_NOSIGNAL) == 7 ? 13 : 14;
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(platform::ask_to_raise(taken, 3000));
    EXPECT_TRUE(test_support::exited_with(wait_for_child(squatter), 0));
}

// What is no request of the program's is dropped: a line without an end (it once grew the
// memory without bound), a connection that says nothing or stops halfway (such ones once stayed
// for ever), any other line. None of them raises anything, and the listener serves on.
TEST_F(RaiseListener, WhatIsNoRequestIsDropped) {
    platform::t_raise_listener::t_limits limits;
    limits.idle_timeout_ms = 300;
    platform::t_raise_listener listener(limits);
    ASSERT_TRUE(listen(listener));
    // The most a line without an end may send before the listener hangs up; the socket's
    // buffers take a little of it.
    constexpr std::size_t flood_limit = std::size_t(64) << 20;
    struct t_case {
        const char* name;
        std::function<t_seen(int fd)> peer;
    };
    const t_case cases[] = {
        {"a line without an end",
         [&](int fd) {
             const std::string chunk(1 << 16, 'r');
             std::size_t sent = 0;
             while (sent < flood_limit) {
                 const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                 if (n < 0) return errno == EPIPE || errno == ECONNRESET ? t_seen::closed : t_seen::answer;
                 sent += static_cast<std::size_t>(n);
             }
             return t_seen::nothing;
         }},
        {"nothing at all", [](int fd) { return wait_for_end(fd); }},
        {"half a request",
         [](int fd) {
             return ::send(fd, "rai", 3, MSG_NOSIGNAL) == 3 ? wait_for_end(fd) : t_seen::nothing;
         }},
        {"another line",
         [](int fd) {
             return ::send(fd, "open /etc/shadow\n", 17, MSG_NOSIGNAL) == 17 ? wait_for_end(fd)
                                                                            : t_seen::nothing;
         }},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> seen{-1};
        std::thread peer([&] {
            const int fd = connect_to(name);
            seen = fd < 0 ? -2 : static_cast<int>(c.peer(fd));
            if (fd >= 0) ::close(fd);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen != -1; }, 30000));
        peer.join();
        EXPECT_EQ(seen, static_cast<int>(t_seen::closed));
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return listener.open_connections() == 0; }, 10000));
    }
    EXPECT_TRUE(ask());
    EXPECT_EQ(raised, 1);
}

// 20 000 connections that say nothing once took every descriptor the listener's process had,
// and the listener stopped for good. Now it keeps only a few of them and still answers. The
// peers live in child processes, as many as their file limit needs to hold them all; the
// listener's own process is held to 4 096 descriptors, so that a listener that kept them all
// would run out.
TEST_F(RaiseListener, TwentyThousandIdleConnectionsLeaveItAnswering) {
    platform::t_raise_listener listener;
    ASSERT_TRUE(listen(listener));
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    rlimit held = own;
    held.rlim_cur = std::min<rlim_t>(own.rlim_cur, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &held), 0);

    constexpr int wanted = 20000;
    // Each child raises its own limit as far as it may and keeps some descriptors spare.
    const int per_child = static_cast<int>(std::min<rlim_t>(wanted, own.rlim_max - 64));
    ASSERT_GT(per_child, 0);
    int report[2], done[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> children;
    for (int first = 0; first < wanted; first += per_child) {
        const int count = std::min(per_child, wanted - first);
        children.push_back(fork_child([&] {
            ::close(report[0]);
            ::close(done[1]);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
            std::vector<int> fds;
            for (int i = 0; i < count; ++i) {
                const int fd = connect_to(name);
                if (fd >= 0) fds.push_back(fd);
            }
            const int connected = static_cast<int>(fds.size());
            if (::write(report[1], &connected, sizeof connected) != sizeof connected) return 11;
            char byte;
            // Held open until the test is done with them.
            [[maybe_unused]] const ssize_t n = ::read(done[0], &byte, 1);
            return 0;
        }));
    }
    ::close(report[1]);
    ::close(done[0]);
    // The children connect while this thread's event loop lets the listener take the
    // connections.
    std::atomic<int> connected{0};
    std::atomic<std::size_t> reports{0};
    std::thread reader([&] {
        int n = 0;
        while (reports < children.size() && ::read(report[0], &n, sizeof n) == sizeof n) {
            connected += n;
            ++reports;
        }
    });
    (void)QTest::qWaitFor([&] { return reports == children.size(); }, 120000);
    // Children that are stuck end here, and with them the reader's wait.
    if (reports != children.size()) {
        for (pid_t pid : children) ::kill(pid, SIGKILL);
    }
    reader.join();
    EXPECT_EQ(connected, wanted) << "connections the listener did not take";
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener.open_connections() <= 16; }, 10000));
    EXPECT_TRUE(ask());
    EXPECT_EQ(raised, 1);
    ::close(done[1]);

    for (pid_t pid : children) EXPECT_TRUE(test_support::exited_with(wait_for_child(pid), 0));
    ::close(report[0]);
    ::setrlimit(RLIMIT_NOFILE, &own);
}

// When the system cannot hand the listener a connection (here: no descriptor is left), the
// connection waits and is served once descriptors are free again; such a failure once closed the
// listener for good.
TEST_F(RaiseListener, ItListensOnAfterTheSystemRanOutOfDescriptors) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers need descriptors of their own to look at memory, so they "
                    "report errors that are none in a process that has none left";
#endif
    platform::t_raise_listener listener;
    ASSERT_TRUE(listen(listener));
    int go[2], sent[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(sent), 0);
    const pid_t asker = fork_child([&] {
        ::close(go[1]);
        ::close(sent[0]);
        char byte;
        if (::read(go[0], &byte, 1) != 1) return 10;
        const int fd = connect_to(name);
        if (fd < 0 || ::send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6) return 11;
        if (::write(sent[1], "s", 1) != 1) return 12;
        return wait_for_end(fd, 20000) == t_seen::answer ? 0 : 13;
    });
    ::close(go[0]);
    ::close(sent[1]);

    // Every descriptor number below the limit is taken: the lowest free one becomes the limit.
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit none_left = own;
    none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none_left), 0);
    const bool out_of_descriptors = ::dup(0) < 0 && errno == EMFILE;
    char byte = 'g';
    const bool started = ::write(go[1], &byte, 1) == 1;
    const bool request_sent = ::read(sent[0], &byte, 1) == 1;
    // The connection waits in the queue; the listener tries to take it and cannot.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ::setrlimit(RLIMIT_NOFILE, &own);

    EXPECT_TRUE(out_of_descriptors);
    EXPECT_TRUE(started && request_sent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 10000));
    EXPECT_TRUE(test_support::exited_with(wait_for_child(asker), 0));
    ::close(go[1]);
    ::close(sent[0]);
}

}  // namespace
