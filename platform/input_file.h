#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

#include <QtGlobal>

namespace platform {

// Whether a symbolic link in a file's place is followed to its target, or refused like any other
// thing that is no regular file (the program's side files, which no user puts elsewhere).
enum class t_links { follow, refuse };

// The reason given for a symbolic link that is not followed.
inline constexpr const char* link_refused_reason = QT_TRANSLATE_NOOP(
    "t_input_file", "File access denied (a symbolic link, which is not followed)");
// The same in the user's language.
std::string link_refused_text();

// A file opened for reading only when it is a regular file, links followed. It is opened
// without blocking, so that a named pipe in its place cannot hang the program, and then
// checked: a named pipe, a device, a socket or a directory is refused, since a device such as
// /dev/zero would feed the reader without end.
class t_input_file {
public:
    enum class outcome { opened, missing, refused };

    explicit t_input_file(const std::string& path, t_links links = t_links::follow);
    ~t_input_file();
    t_input_file(const t_input_file&) = delete;
    t_input_file& operator=(const t_input_file&) = delete;

    outcome result() const { return result_; }
    // For a refused file: the errno and the system's text for it; for a file that is no regular
    // file, "File access denied" and what it is.
    int error_number() const { return error_number_; }
    const std::string& reason() const { return reason_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }

    // Up to n bytes from the current position, 0 at the end, -1 with errno set on a failure;
    // a read that a signal interrupts is repeated.
    long read(char* buffer, std::size_t n);
    // The same from a given offset, leaving the current position alone.
    long read_at(std::uint64_t offset, char* buffer, std::size_t n);

private:
    int fd_ = -1;
    outcome result_ = outcome::refused;
    int error_number_ = 0;
    std::string reason_;
    std::uint64_t size_ = 0;
};

// The reason given for a file that exists but is not a regular file, from its st_mode:
// "Is a directory" for a directory, otherwise "File access denied (a named pipe is not a regular
// file)" and the like.
std::string not_regular_file_reason(mode_t mode);

}  // namespace platform
