#include "platform/close_signals.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace platform {

namespace {

int signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t signal_arrived = 0;

extern "C" void on_close_signal(int signo) {
    signal_arrived = 1;
    const char byte = static_cast<char>(signo);
    // Only async-signal-safe work here: the loop reads the byte and does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &byte, 1);
}

}  // namespace

void install_close_signals() {
    if (signal_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return;
        for (int fd : signal_pipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        for (int fd : signal_pipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    struct sigaction sa {};
    sa.sa_handler = on_close_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &sa, nullptr);
}

bool close_signal_arrived() { return signal_arrived != 0; }

void connect_close_signals(QObject* owner, std::function<void()> on_signal) {
    if (signal_pipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [on_signal] {
        // One call per signal; the pipe is non-blocking, so an empty pipe ends the loop.
        char byte;
        while (::read(signal_pipe[0], &byte, 1) == 1) on_signal();
    });
}

}  // namespace platform
