#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// Runs body in a forked child and returns the child's wait status: body's result as the exit
// code, 98 when it threw. A child still running after timeout_s seconds is ended by SIGALRM, so
// a call that hangs fails the test instead of stopping it.
inline int run_in_child(const std::function<int()>& body, unsigned timeout_s = 20) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(timeout_s);
        int rc = 98;
        try {
            rc = body();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(rc);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

inline bool exited_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The user "nobody", whom permissions stop: tests running as root take it on in a child to see
// what a folder that is not writable does. For another user there is nothing to do.
inline bool become_unprivileged() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// A folder inside the test's directory that "nobody" can enter but not write; the test's
// directory is opened for entering. The test puts its files in, then calls lock_folder.
inline bool make_locked_folder(const std::string& parent, const std::string& folder) {
    return ::chmod(parent.c_str(), 0755) == 0 && ::mkdir(folder.c_str(), 0755) == 0;
}

// Run as root, the folder is locked for "nobody", whom become_unprivileged makes the child;
// run as another user, the folder is made read-only for that user too.
inline bool lock_folder(const std::string& folder) {
    return ::geteuid() == 0 || ::chmod(folder.c_str(), 0555) == 0;
}

// Undoes lock_folder so that the folder can be removed.
inline void unlock_folder(const std::string& folder) { ::chmod(folder.c_str(), 0755); }

// Limits this process's address space to what it maps now plus extra bytes, so that a reader
// that would take in memory without end fails soon instead of filling the machine's memory.
// The address sanitizer's shadow memory cannot live under such a limit: there it does nothing.
inline bool limit_memory_to_now_plus(std::size_t extra) {
#if defined(__SANITIZE_ADDRESS__)
    (void)extra;
    return true;
#else
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) return false;
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + extra;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

// Limits the size of files this process may write, with SIGXFSZ left at its default (the
// process is ended, as a kill would end it) or ignored (the write fails with EFBIG).
inline bool limit_file_size(rlim_t bytes, bool end_the_process) {
    std::signal(SIGXFSZ, end_the_process ? SIG_DFL : SIG_IGN);
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace test_support
