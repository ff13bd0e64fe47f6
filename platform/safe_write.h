#pragma once

#include <sys/types.h>

#include <QtGlobal>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/input_file.h"

namespace platform {

// The reason given for a file the user may not write, in English; what() is in the user's
// language.
inline constexpr const char* access_denied_reason =
    QT_TRANSLATE_NOOP("t_safe_write", "File access denied");

// A file that could not be written. what() is the system's text for the failure (for example
// "No space left on device"), "File access denied" where the user may not write; the caller
// names the file and the operation around it.
class t_safe_write_error : public std::runtime_error {
public:
    t_safe_write_error(std::string path, int error_number);
    t_safe_write_error(std::string path, int error_number, const std::string& reason);
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }

private:
    std::string path_;
    int error_number_;
};

// What a writer does with what stands in the file's place, and how it makes a new file.
struct t_write_rules {
    // A symbolic link is followed to its target, or refused like anything that is no regular
    // file.
    t_links links = t_links::follow;
    // A new file is readable and writable by its owner alone (as the umask allows), as the
    // program's own files are: they hold the messages, the settings and the account. Otherwise
    // a new file is as open as the umask allows, as a document the user exports is.
    bool private_file = false;
};
// The data file, its backup and the settings: a user may keep them elsewhere through a link.
inline constexpr t_write_rules own_file_rules{t_links::follow, true};
// The files beside the data file that only the program reads (the sync state, the marks of the
// shared blocks, the typed text kept over a close): never followed elsewhere, as the lock file.
inline constexpr t_write_rules side_file_rules{t_links::refuse, true};

// Why a side file could not be written at path, before anything is written anywhere: a link,
// something that is no regular file, a file the user may not write. Empty when nothing is there
// or a regular file the user may write.
std::string side_file_refusal(const std::string& path);

// Replaces the contents of a file so that it holds either its old or its new bytes, never a
// part of them.
//
// A symbolic link is followed to its final target, which is written; the link stays a link
// (unless the rules refuse links: then the write fails and nothing changes).
// The bytes go to a private temporary file beside the target, named TARGET.XXXXXX, which is
// flushed to the disk, given the target's permissions and renamed over it; the directory is
// then flushed too. When no temporary file can be made there (a folder that is not writable,
// holding a file that is), the target is rewritten in place instead, its space claimed first so
// that a full disk or a file-size limit is found before anything is overwritten; only when that
// fails too does the write fail. A target that exists but is not a regular file is refused, and
// so is one that the user may not write (EACCES, "File access denied"), wherever it lies: it
// keeps its owner, its mode and its bytes.
//
// Every failure throws safe_write_error, and no temporary file is left behind. Until commit()
// the target is as it was (except when rewriting in place); a writer destroyed without a
// commit leaves the target unchanged and removes its temporary file.
class t_safe_file_writer {
public:
    // expected_size: how many bytes will be written, if known; it is the space claimed before
    // a rewrite in place.
    explicit t_safe_file_writer(const std::string& path, std::uint64_t expected_size = 0,
                                t_write_rules rules = {});
    ~t_safe_file_writer();
    t_safe_file_writer(const t_safe_file_writer&) = delete;
    t_safe_file_writer& operator=(const t_safe_file_writer&) = delete;

    void write(std::string_view bytes);
    void commit();

    // True when the target is being rewritten in place.
    bool in_place() const { return in_place_; }

private:
    void flush_buffer();
    [[noreturn]] void fail(int error_number);
    void discard() noexcept;

    std::string path_;
    std::string target_;
    std::string temp_name_;
    int fd_ = -1;
    bool in_place_ = false;
    bool created_target_ = false;
    mode_t mode_ = 0600;
    bool keep_owner_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    std::uint64_t written_ = 0;
    std::string buffer_;
};

// Writes size bytes to fd: 0, or the errno of the failing write. A write that a signal
// interrupts or that takes only part of the bytes is continued.
int write_all(int fd, const char* data, std::size_t size);

// The whole file at once through a safe_file_writer.
void safe_write(const std::string& path, std::string_view bytes, t_write_rules rules = {});

// The mode of a new file the program makes for itself with open(): 0600, or 0666 for a
// document; the umask applies on top.
inline constexpr mode_t private_file_mode = 0600;

// The file that path names after following symbolic links, the link's own directory giving
// meaning to a relative link. A path that is no link is returned as it is, and so is a link
// whose target does not exist yet (that target is where a write creates the file). Throws
// safe_write_error (ELOOP) for a loop of links.
std::string final_target(const std::string& path);

// Removes what writes to path that were cut short (the program killed during a save) left
// beside its final target: private (mode 0600) regular files of this user named TARGET.XXXXXX,
// six letters or digits. Returns how many were removed.
int remove_leftovers(const std::string& path);

}  // namespace platform
