#pragma once

#include <string>

#include <QString>

namespace platform {

// The program keeps file paths as the bytes the system gives. Qt takes file names as text and
// encodes them as UTF-8, so a path whose bytes are not UTF-8 (a Latin-1 directory name, say)
// cannot be named to Qt directly.

// A name under which Qt opens, creates or renames the file at path. A path that survives the
// trip through text is returned as text; otherwise its directory is held open for the rest of
// the run and reached as /proc/self/fd/N/, followed by the file's base name.
QString qt_file_path(const std::string& path);

// The path as text for the user to read; bytes that are not UTF-8 show as replacement marks.
QString display_path(const std::string& path);

}  // namespace platform
