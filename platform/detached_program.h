#pragma once

#include <string>
#include <vector>

#include <QString>

namespace platform {

// Starts program (a name looked up on the PATH, or a path) with the given arguments, handed
// over as the bytes they are, and does not wait for it; the program is no child of ours. False
// when it could not be started.
bool start_detached(const QString& program, const std::vector<std::string>& arguments);

}  // namespace platform
