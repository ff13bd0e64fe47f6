/*
 * Takes the version string from the build and letter-spaces version text for display.
 */
#include "app/startup/program_version.h"

#include "program_version_number.h"

const char* const program_version = VELLAMOOR_VERSION;

namespace {

std::string spaced(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // Still empty only before the first character, so no blank leads the result.
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

}  // namespace

std::string spaced_version_text(const std::string& version) {
    return spaced("Version") + "    " + spaced(version);
}
