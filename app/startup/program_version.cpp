#include "app/startup/program_version.h"

// The build defines the version for this file alone, so a new number rebuilds only this file.
#ifndef VELLAMOOR_VERSION
#error "VELLAMOOR_VERSION is set by the build"
#endif

const char* const program_version = VELLAMOOR_VERSION;

namespace {

std::string spaced(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

}  // namespace

std::string spaced_version_text(const std::string& version) {
    return spaced("Version") + "    " + spaced(version);
}
