#pragma once

// The options a benchmark takes before Google Benchmark's own, read the same way by each: a value
// that cannot be taken is named on standard error with the program's name, and the arguments
// left are Google Benchmark's.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace bench_options {

// An option's reading of its value: true when taken; false after saying what is wrong.
using t_take = std::function<bool(const std::string& option, const char* value)>;

// Takes out of argv every option that takes a value and is named in known, leaving the rest in
// their order. False when a value was refused.
inline bool take(int& argc, char** argv, const std::function<bool(const std::string&)>& known,
                 const t_take& read) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 < argc && known(arg)) {
            if (!read(arg, argv[++i])) return false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return true;
}

// "WxH", each side from smallest to 20 000 pixels.
inline bool area(const char* program, const char* value, int smallest, int& width, int& height) {
    if (std::sscanf(value, "%dx%d", &width, &height) == 2 && width >= smallest &&
        height >= smallest && width <= 20000 && height <= 20000)
        return true;
    std::fprintf(stderr, "%s: invalid area \"%s\"\n", program, value);
    return false;
}

// A whole number from low to high; what names it in the error.
inline bool whole(const char* program, const char* what, const char* value, long low, long high,
                  long& out) {
    char* end = nullptr;
    out = std::strtol(value, &end, 10);
    if (end != value && *end == '\0' && out >= low && out <= high) return true;
    std::fprintf(stderr, "%s: invalid %s \"%s\"\n", program, what, value);
    return false;
}

}  // namespace bench_options
