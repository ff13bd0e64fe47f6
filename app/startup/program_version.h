#pragma once

#include <string>

// The program's version, "1.02" say: the one number set in the build, which --version, the
// About box, the package and its metadata all show.
extern const char* const program_version;

// The version as the About box spells it out: "V e r s i o n    1 . 0 2", every character
// followed by a blank but the last, four blanks before the number.
std::string spaced_version_text(const std::string& version);
