#include "platform/native_path.h"

#include <fcntl.h>
#include <map>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

namespace platform {

namespace {

bool survives_as_text(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// One descriptor per directory, opened once; the program has a handful of directories at most.
int directory_descriptor(const std::string& dir) {
    static std::map<std::string, int> open_dirs;
    const auto found = open_dirs.find(dir);
    if (found != open_dirs.end()) return found->second;
    const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) open_dirs.emplace(dir, fd);
    return fd;
}

}  // namespace

QString qt_file_path(const std::string& path) {
    if (survives_as_text(path)) return QFile::decodeName(QByteArray::fromStdString(path));
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const int fd = survives_as_text(base) ? directory_descriptor(dir) : -1;
    // Without a way in, the nearest text is used, and the file operation reports what it finds.
    if (fd < 0) return display_path(path);
    return QStringLiteral("/proc/self/fd/%1/").arg(fd) + QFile::decodeName(QByteArray::fromStdString(base));
}

QString display_path(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace platform
