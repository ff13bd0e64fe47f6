/*
 * Reads a regular file into memory through t_input_file, stopping one byte past the limit so that
 * a longer file can be told from one that just fits.
 */
#include "platform/regular_file.h"

#include <QFile>

#include "platform/input_file.h"

namespace platform {

bool read_regular_file(const QString& path, qint64 limit, QByteArray& data, bool& truncated) {
    return read_regular_file(QFile::encodeName(path), limit, data, truncated);
}

bool read_regular_file(const QByteArray& name, qint64 limit, QByteArray& data, bool& truncated,
                       t_links links) {
    data.clear();
    truncated = false;
    if (name.isEmpty()) return false;
    t_input_file file(name.toStdString(), links);
    if (file.result() != t_input_file::outcome::opened) return false;
    // With a limit of 10, a 25-byte file yields 11 bytes; 11 > 10 sets truncated and the data is
    // cut to 10.
    const qint64 wanted = limit + 1;
    const qint64 size = static_cast<qint64>(file.size());
    // The spare byte lets the end be seen without growing the buffer; the 4096 floor serves files
    // whose reported size is 0.
    data.resize(static_cast<qsizetype>(qMin<qint64>(wanted, qMax<qint64>(size + 1, 4096))));
    qint64 got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got >= wanted) break;
            data.resize(static_cast<qsizetype>(qMin<qint64>(wanted, got * 2)));
        }
        const long n = file.read(data.data() + got, static_cast<std::size_t>(data.size() - got));
        if (n < 0) {
            data.clear();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    data.truncate(static_cast<qsizetype>(got));
    truncated = got > limit;
    if (truncated) data.truncate(static_cast<qsizetype>(limit));
    return true;
}

}  // namespace platform
