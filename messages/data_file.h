#pragma once

#include <stdexcept>
#include <string>

#include "messages/mess_list.h"
#include "model/block_key.h"

// A file that could not be opened, read, written or closed. what() is the text the user is
// shown: what was being done, the file's path and the system's text for the error.
class t_file_error : public std::runtime_error {
public:
    t_file_error(const std::string& action, const std::string& path, int error_number);
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }

private:
    std::string path_;
    int error_number_;
};

inline const char* const invalid_numeric_text = "Invalid numeric input";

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
// expiry_days days before now, and copies the file to the backup on the way. A missing data
// file gives an empty list and leaves the backup alone.
// Throws t_file_error when the data file exists but cannot be read; the list is then empty,
// the backup untouched, and the data file must not be replaced by this run's list.
t_load_result load_messages(const std::string& dat_file_name, const std::string& bak_file_name,
                            int expiry_days, t_date_time now, t_mess_list& list);

// Writes the list, in list order, and then kept_tail to the data file. The new file is written
// beside the old one and renamed over it only when complete, so a failing save (t_file_error)
// leaves the previous data file as it was.
void save_messages(const std::string& dat_file_name, const t_mess_list& list,
                   const std::string& kept_tail = {});
