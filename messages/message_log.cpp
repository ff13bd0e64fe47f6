/*
 * Checks entries and appends them to a text log. log_line lays out one entry, append_log ends it
 * with CR LF, and append_log_lines opens, writes and closes the file for single entries and
 * batches alike. The append functions do not call check_entry, so callers run it beforehand.
 */
#include "messages/message_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>

#include "messages/data_file.h"
#include "model/decimal_text.h"
#include "platform/input_file.h"
#include "platform/regional.h"
#include "platform/safe_write.h"

void check_entry(const t_block_key& centre_key, const std::string& text) {
    const auto refuse = [](const char* why) {
        return t_entry_error(QCoreApplication::translate("t_message_log", why).toStdString());
    };
    // Comes first, so that a missing block gets its own message whatever key_is_real says of it.
    if (centre_key == no_block_key) throw refuse(no_block_text);
    if (!key_is_real(centre_key)) throw refuse(not_a_date_text);
    // A lone CR or LF is refused too, since an entry is one line; empty text passes, as a deletion
    // is entered that way.
    if (text.find_first_of("\r\n") != std::string::npos) throw refuse(line_break_text);
}

std::string log_line(const t_block_key& k, const std::string& text,
                     const std::string& date_time_text) {
    // No blank is added before the numbers: the year's width of 6 already sets 2024 off by two.
    return "  " + date_time_text + key_numbers_text(k) + "  " + text;
}

void append_log(const std::string& log_file_name, const t_block_key& centre_key,
                const std::string& text, const std::string& date_time_text) {
    append_log_lines(log_file_name, log_line(centre_key, text, date_time_text) + "\r\n");
}

void append_log_lines(const std::string& log_file_name, const std::string& bytes) {
    const char* const action = QT_TRANSLATE_NOOP("t_file_error", "Cannot write the log");
    // Opening without blocking keeps a named pipe that nobody reads from hanging the entry;
    // the flag goes again at once, so that the writes themselves wait as usual.
    const int fd = ::open(log_file_name.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                          platform::private_file_mode);
    if (fd < 0) {
        // Copied at once, because stat may overwrite errno.
        const int err = errno;
        struct stat st {};
        // ENXIO is what a write-only, non-blocking open gives for a pipe without a reader, but
        // other file types can give it too, hence the stat.
        if (err == ENXIO && ::stat(log_file_name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            throw t_file_error(action, log_file_name, err,
                               platform::not_regular_file_reason(st.st_mode));
        throw t_file_error(action, log_file_name, err);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Bytes written before a failure stay in the log.
    if (const int err = platform::write_all(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        throw t_file_error(action, log_file_name, err);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) throw t_file_error(action, log_file_name, errno);
}

std::string log_date_time_text(const t_local_time& t) {
    return platform::date_time_text(t.yr, t.mth, t.day, t.hr, t.min, t.sec);
}
