#pragma once

#include <QByteArray>
#include <QString>

#include "platform/input_file.h"

namespace platform {

// Reads at most limit bytes of a regular file into data, setting truncated when the file holds
// more; false when nothing of that name exists or it could not be read. The file is opened as
// input_file opens it, so that neither a named pipe (whose open waits for a writer) nor an
// endless device such as /dev/zero can stall the caller.
bool read_regular_file(const QString& path, qint64 limit, QByteArray& data, bool& truncated);
// The same for a name given as the bytes the system uses, which need not be UTF-8; with
// t_links::refuse a symbolic link in its place is not followed and the read fails.
bool read_regular_file(const QByteArray& name, qint64 limit, QByteArray& data, bool& truncated,
                       t_links links = t_links::follow);

}  // namespace platform
