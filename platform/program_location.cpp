#include "platform/program_location.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace platform {

namespace {

// The kernel's name of the running executable, as the bytes the file system holds; empty when
// it cannot tell.
std::string executable_path() {
    std::string path(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::string executable_dir() {
    // The directory is kept as bytes: a name that is not valid UTF-8 would not survive a trip
    // through QString, and the program would then look for its files somewhere else.
    std::string path = executable_path();
    std::string dir;
    const std::size_t slash = path.rfind('/');
    if (!path.empty() && path.front() == '/' && slash != std::string::npos) {
        dir = path.substr(0, slash + 1);
    } else {
        dir = QFile::encodeName(QDir::cleanPath(QCoreApplication::applicationDirPath())).toStdString();
        if (dir.empty() || dir.back() != '/') dir += '/';
    }
    return dir;
}

std::string data_home() {
    // A relative XDG_DATA_HOME is no base folder at all and is passed over, as the XDG base
    // directory rules ask.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string home_dir = home && home[0] == '/' ? home : "";
        if (home_dir.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
                home_dir = pw->pw_dir;
        }
        if (home_dir.empty()) return {};
        while (home_dir.size() > 1 && home_dir.back() == '/') home_dir.pop_back();
        base = home_dir + (home_dir == "/" ? "" : "/") + ".local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base == "/" ? base : base + "/";
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string make_private_folder(const std::string& dir) {
    if (dir.empty() || dir.front() != '/')
        return QCoreApplication::translate("t_program_location", "not an absolute path")
            .toStdString();
    // Each folder on the way down is made in turn, so the missing ones above dir are private too.
    std::size_t at = 1;
    for (;;) {
        const std::size_t slash = dir.find('/', at);
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && part.back() != '/' && !is_directory(part)) {
            if (::mkdir(part.c_str(), 0700) == 0) {
                // The mode is the one asked for, whatever the umask takes away.
                ::chmod(part.c_str(), 0700);
            } else if (errno != EEXIST) {
                return std::strerror(errno);
            }
            if (!is_directory(part)) return std::strerror(ENOTDIR);
        }
        if (slash == std::string::npos || slash + 1 >= dir.size()) break;
        at = slash + 1;
    }
    return {};
}

}  // namespace platform
