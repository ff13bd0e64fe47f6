#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// What reading a file the program does not own came to.
enum class t_read_status {
    read,         // data holds the file, or its first limit bytes when truncated is set
    missing,      // nothing of that name exists
    not_regular,  // a folder, a device, a pipe or a socket: never read, never waited on
    failed,       // it exists but could not be opened or read
};

// Reads at most limit bytes of a regular file. The file is opened without blocking and is
// checked to be a regular file on the opened descriptor itself, so that neither a named pipe
// (whose open waits for a writer) nor an endless device such as /dev/zero can stall the
// caller, even when the name is swapped for one between a check and the open.
t_read_status read_regular_file(const QString& path, qint64 limit, QByteArray& data, bool& truncated);
// The same for a name given as the bytes the system uses, which need not be UTF-8.
t_read_status read_regular_file(const QByteArray& name, qint64 limit, QByteArray& data, bool& truncated);

}  // namespace platform
