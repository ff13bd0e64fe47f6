#pragma once

// What the fuzz targets share: a folder of their own for the files they write, the writing of
// an input into a file, and the check whose failure stops the run with what went wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <stdlib.h>

// The target's name, defined once by each target: its folder and its failures carry it.
extern const char* const fuzz_target_name;

// A folder of the target's own under $TMPDIR (a memory file system when scripts/fuzz runs the
// targets), made at the first call; with its trailing '/'.
inline const std::string& work_dir() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/" + fuzz_target_name + ".XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern + "/";
    }();
    return dir;
}

inline void write_all(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

// A property every input must keep; a failure names it and stops the run.
inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", fuzz_target_name, what);
        std::abort();
    }
}
