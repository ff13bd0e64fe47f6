#pragma once

#include <string>

namespace platform {

// The directory of the running executable, with a trailing '/'. It does not depend on the
// working directory.
std::string executable_dir();

// The folder under which programs keep their users' own files, with a trailing '/':
// $XDG_DATA_HOME when it names an absolute path, otherwise the home folder's .local/share/
// ($HOME, or the home of the user's account when HOME is unset). Empty when no home is known.
// Kept as the system's bytes.
std::string data_home();

// True when path names a folder (through symbolic links).
bool is_directory(const std::string& path);

// Makes the folder dir and every missing folder above it, each with mode 0700; folders that
// exist keep their modes. Returns an empty string when dir is a folder afterwards, otherwise
// the system's reason.
std::string make_private_folder(const std::string& dir);

}  // namespace platform
