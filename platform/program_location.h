#pragma once

#include <string>

namespace platform {

// The directory of the running executable, with a trailing '/'. It does not depend on the
// working directory.
std::string executable_dir();

}  // namespace platform
