#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "messages/mess_list.h"
#include "model/block_key.h"

// A file that could not be opened, read, written or closed. what() is the text the user is
// shown, in the user's language: what was being done, the file's path and the system's text for
// the error. action is the English text of what was being done, marked for translation with
// QT_TRANSLATE_NOOP("t_file_error", ...).
class t_file_error : public std::runtime_error {
public:
    t_file_error(const std::string& action, const std::string& path, int error_number);
    // The same with the system's text replaced by a fuller one.
    t_file_error(const std::string& action, const std::string& path, int error_number,
                 const std::string& reason);
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }

private:
    std::string path_;
    int error_number_;
};

inline const char* const invalid_numeric_text = "Invalid numeric input";

// The largest data file that is loaded: far more than a lifetime of messages, and little
// enough that loading it cannot exhaust the memory of an ordinary desktop.
inline constexpr std::uint64_t max_data_file_size = std::uint64_t{256} << 20;

// The data file is read in pieces of this many bytes.
inline constexpr std::size_t data_file_chunk_size = std::size_t{1} << 18;

// What a load did besides filling the list.
struct t_load_result {
    // A line could not be read as a message, and the load stopped there.
    bool stopped = false;
    std::string error_text;  // "Invalid numeric input", "Invalid argument to date encode", ...
    int line = 0;            // 1-based line of the data file where that record starts
    // The bytes of the data file that are not in the list: from the start of the failing
    // record, or from an end-of-file mark (Ctrl-Z), to the end. save_messages writes them
    // back after the list, so that nothing the user wrote is lost.
    std::string kept_tail;
    // Set when the backup could not be written; the messages were loaded all the same.
    std::string backup_error;

    // The text to show the user, empty when there is nothing to say.
    std::string report(const std::string& dat_file_name) const;
};

// One line of the data file without its CR LF: the five numbers in widths 6, 4, 4, 4, 4,
// one blank, the text.
std::string data_line(const t_block_key& key, const std::string& text);

// Fills list (emptied first) with the messages of the data file whose block began less than
// expiry_days days before now, and copies the file to the backup on the way; the new backup
// replaces the old one only once it is complete. A missing data file gives an empty list and
// leaves the backup alone. The data file is read in chunks, never held whole. Once it has been
// read, what interrupted saves left beside the data file and the backup is removed.
// Throws t_file_error when the data file exists but cannot be read: when it is no regular file
// (a named pipe, a device, a directory), is larger than max_data_file_size, fails to read, or
// needs more memory than there is. The list is then empty, the backup untouched, and the data
// file must not be replaced by this run's list.
t_load_result load_messages(const std::string& dat_file_name, const std::string& bak_file_name,
                            int expiry_days, t_date_time now, t_mess_list& list);

// Writes the list, in list order, and then kept_tail to the data file, through
// platform::safe_file_writer: a data file that is a symbolic link is written through the link,
// and a failing save (t_file_error) leaves the previous data file as it was, except where the
// folder allows no new file and the file is rewritten in place (the backup then holds the
// previous contents).
void save_messages(const std::string& dat_file_name, const t_mess_list& list,
                   const std::string& kept_tail = {});
// The same for the items of a list, in list order.
void save_messages(const std::string& dat_file_name, const std::vector<t_list_itm>& items,
                   const std::string& kept_tail = {});
