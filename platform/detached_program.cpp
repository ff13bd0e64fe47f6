#include "platform/detached_program.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

namespace platform {

bool start_detached(const QString& program, const std::vector<std::string>& arguments) {
    const QString found = program.contains(QLatin1Char('/'))
                              ? program
                              : QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return false;
    std::vector<std::string> words{QFile::encodeName(found).toStdString()};
    if (::access(words.front().c_str(), X_OK) != 0) return false;
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Everything is made ready before the fork: the child may only make system calls.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The go-between ends at once, so the program is left to the system, not to us.
        ::close(report[0]);
        ::setsid();
        const pid_t program_pid = ::fork();
        if (program_pid == 0) {
            ::execv(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        if (program_pid < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when the program has started.
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == 0;
}

}  // namespace platform
