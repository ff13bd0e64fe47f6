#include "platform/program_location.h"

#include <climits>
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

}  // namespace platform
