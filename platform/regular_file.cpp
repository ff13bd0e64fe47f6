#include "platform/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace platform {

t_read_status read_regular_file(const QString& path, qint64 limit, QByteArray& data, bool& truncated) {
    return read_regular_file(QFile::encodeName(path), limit, data, truncated);
}

t_read_status read_regular_file(const QByteArray& name, qint64 limit, QByteArray& data, bool& truncated) {
    data.clear();
    truncated = false;
    if (name.isEmpty()) return t_read_status::missing;
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? t_read_status::missing : t_read_status::failed;
    if (!S_ISREG(st.st_mode)) return t_read_status::not_regular;

    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? t_read_status::missing : t_read_status::failed;
    // The name may have been replaced between the check and the open: judge what was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return t_read_status::not_regular;
    }
    const qint64 wanted = limit + 1;
    data.resize(static_cast<qsizetype>(qMin<qint64>(wanted, qMax<qint64>(st.st_size + 1, 4096))));
    qint64 got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got >= wanted) break;
            data.resize(static_cast<qsizetype>(qMin<qint64>(wanted, got * 2)));
        }
        const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            data.clear();
            return t_read_status::failed;
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    data.truncate(static_cast<qsizetype>(got));
    truncated = got > limit;
    if (truncated) data.truncate(static_cast<qsizetype>(limit));
    return t_read_status::read;
}

}  // namespace platform
