#pragma once

#include <QtGlobal>
#include <stdexcept>
#include <string>

#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/local_clock.h"

// An entry the program will not store; what() is the text the user is shown.
class t_entry_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The refusals in English; what() gives them in the user's language.
inline const char* const not_a_date_text =
    QT_TRANSLATE_NOOP("t_message_log", "This block is not a real date; nothing was stored.");
inline const char* const no_block_text =
    QT_TRANSLATE_NOOP("t_message_log", "There is no block at the centre; nothing was stored.");
inline const char* const line_break_text =
    QT_TRANSLATE_NOOP("t_message_log", "A message cannot hold a line break; nothing was stored.");

// Throws t_entry_error when text may not be entered on the block of centre_key: a key the
// data file could not read back (not a real date, or no block at all), or a text with a line
// break.
void check_entry(const t_block_key& centre_key, const std::string& text);

// One line of the log without its CR LF: two blanks, the date-time text, the five numbers in
// widths 6, 4, 4, 4, 4, two blanks, the text.
std::string log_line(const t_block_key& centre_key, const std::string& text,
                     const std::string& date_time_text);

// Appends the log line and CR LF to the log, creating the file when it is missing.
// Throws t_file_error (messages/data_file.h) when the log cannot be written.
void append_log(const std::string& log_file_name, const t_block_key& centre_key,
                const std::string& text, const std::string& date_time_text);

// Appends lines, each with its CR LF, in one write, as append_log appends one.
void append_log_lines(const std::string& log_file_name, const std::string& lines);

// The local date and time in the user's formats, as the log shows them.
std::string log_date_time_text(const t_local_time& t);
