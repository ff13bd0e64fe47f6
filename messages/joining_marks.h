#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "messages/data_file.h"
#include "messages/mess_list.h"

// Which messages came from outside (an import, a sync) and join their blocks, kept in a file
// of its own beside the data file, whose format stays as it is. Each line names one such
// message by its block, a check of its text and which of the messages with that block and text
// it is, counted in list order from 0:
//
//   Vellamoor joining messages 1
//   0 2026 12 21 10 0 89abcdef01234567
//
// The file holds no message text.

// The file beside a data file: "vellamor.dat" gives "vellamor.shared".
std::string joining_marks_file_name(const std::string& data_file_name);

// The largest marks file that is read. A line of marks is at most 31 bytes longer than the
// message's line in the data file, which is 25 bytes long at least, so the marks of the largest
// data file take less than three times its size; a larger file is none this program wrote.
inline constexpr std::uint64_t max_joining_marks_size = 3 * max_data_file_size;

// Writes the marks of the joining messages among items (a list's, in list order) to path through
// a safe write, or removes the file when there are none. Throws t_file_error.
void save_joining_marks(const std::string& path, const std::vector<t_list_itm>& items);
void save_joining_marks(const std::string& path, const t_mess_list& list);

// The marks of a file, read but not yet matched to the messages of a list. Reading them needs
// no message, so it can go on beside the load of the data file.
class t_joining_marks {
public:
    t_joining_marks();
    ~t_joining_marks();
    t_joining_marks(t_joining_marks&&) noexcept;
    t_joining_marks& operator=(t_joining_marks&&) noexcept;

    // The places in list of the messages the marks name, ascending; lines that name no message
    // of the list are passed over. Once only.
    std::vector<std::size_t> places_in(const t_mess_list& list);

private:
    friend t_joining_marks read_joining_marks(const std::string& path);
    struct t_data;
    std::unique_ptr<t_data> data_;
};

// The marks of the file at path; none when there is no file. Throws t_file_error, whose text
// names the cause, when the file exists but cannot be read or is not such a file.
t_joining_marks read_joining_marks(const std::string& path);
// The places in list of the messages the file at path marks.
std::vector<std::size_t> read_joining_marks(const std::string& path, const t_mess_list& list);

// Reads the marks of the file at path on a thread of its own from its construction on.
class t_joining_marks_reader {
public:
    explicit t_joining_marks_reader(std::string path);
    // Waits for the reading.
    ~t_joining_marks_reader();
    t_joining_marks_reader(const t_joining_marks_reader&) = delete;
    t_joining_marks_reader& operator=(const t_joining_marks_reader&) = delete;
    // The marks, once they are read; throws what read_joining_marks threw.
    t_joining_marks take();

private:
    // Made before the thread that fills them.
    t_joining_marks marks_;
    std::exception_ptr failure_;
    std::thread thread_;
};

// Where a marks file that could not be read is kept, so that no save writes over it: beside it,
// stamped with the local time of when, "vellamor.shared.unreadable-20270301-101500".
std::string unreadable_marks_name(const std::string& path, std::time_t when);
// Moves the file at path to aside, which must not exist yet. A file that is gone is no
// failure. Throws t_file_error.
void keep_marks_aside(const std::string& path, const std::string& aside);
