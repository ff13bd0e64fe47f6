#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// Writes the marks of list's joining messages to path through a safe write, or removes the
// file when there are none. Throws t_file_error.
void save_joining_marks(const std::string& path, const t_mess_list& list);

// The places in list of the messages the file at path marks; nothing when there is no file.
// Lines that name no message of the list are passed over. Throws t_file_error when the file
// exists but cannot be read or is not such a file.
std::vector<std::size_t> read_joining_marks(const std::string& path, const t_mess_list& list);
