#include "platform/detached_program.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

namespace platform {

namespace {

// Only calls that are safe between fork and exec run in the children.
[[noreturn]] void run_program(const char* path, char* const* argv) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    execv(path, argv);
    _exit(127);
}

// The watcher: a process of its own, no longer a child of the program, that waits for the
// started program and writes its wait status into the pipe.
[[noreturn]] void watch(const char* path, char* const* argv, int fd) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ign, nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fd);
        run_program(path, argv);
    }
    int status = 0x7f00;  // what a failed exec gives: exit status 127
    if (pid > 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    const char* p = reinterpret_cast<const char*>(&status);
    size_t left = sizeof status;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    _exit(0);
}

}  // namespace

bool t_detached_program::start(const QString& program, const QStringList& arguments, QObject* context,
                             std::function<void(bool)> done) {
    std::vector<std::string> bytes;
    for (const QString& a : arguments) bytes.push_back(QFile::encodeName(a).toStdString());
    return start(program, bytes, context, std::move(done));
}

bool t_detached_program::start(const QString& program, const std::vector<std::string>& arguments,
                             QObject* context, std::function<void(bool)> done) {
    const QString path = program.contains(QLatin1Char('/')) ? program
                                                            : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || ::access(QFile::encodeName(path).constData(), X_OK) != 0) return false;

    // Everything the children need is made before the fork: after it, only the calls that are
    // safe in a copy of a threaded process are made.
    std::vector<std::string> strings;
    strings.push_back(QFile::encodeName(path).toStdString());
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t first = fork();
    if (first < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (first == 0) {
        // The first child leaves at once, so the watcher it leaves behind is nobody's child
        // here and the system reaps it; a new session keeps the program apart from ours.
        ::close(fds[0]);
        setsid();
        const pid_t watcher = fork();
        if (watcher == 0) watch(strings[0].c_str(), argv.data(), fds[1]);
        _exit(watcher < 0 ? 1 : 0);
    }
    ::close(fds[1]);
    int status = 0;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(fds[0]);
        return false;
    }
    new t_detached_program(fds[0], context, std::move(done));
    return true;
}

t_detached_program::t_detached_program(int fd, QObject* context, std::function<void(bool)> done)
    : QObject(context), fd_(fd), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      done_(std::move(done)) {
    connect(notifier_, &QSocketNotifier::activated, this, [this] { report(); });
}

t_detached_program::~t_detached_program() {
    if (fd_ >= 0) ::close(fd_);
}

void t_detached_program::report() {
    notifier_->setEnabled(false);
    int status = -1;
    char* p = reinterpret_cast<char*>(&status);
    size_t got = 0;
    while (got < sizeof status) {
        const ssize_t n = ::read(fd_, p + got, sizeof status - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd_);
    fd_ = -1;
    const bool ok = got == sizeof status && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::function<void(bool)> done = std::move(done_);
    deleteLater();
    if (done) done(ok);
}

}  // namespace platform
