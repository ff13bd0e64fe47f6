#include "messages/data_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "messages/text_encoding.h"
#include "platform/input_file.h"
#include "model/decimal_text.h"
#include "platform/safe_write.h"

namespace {

constexpr char ctrl_z = 0x1A;
// The longest run of characters read as one number.
constexpr std::size_t max_number_run = 32;

t_file_error too_large(const std::string& path, std::uint64_t size) {
    return t_file_error("Cannot read", path, EFBIG,
                        std::string(std::strerror(EFBIG)) + " (" + std::to_string(size) +
                            " bytes; a message file may hold at most " +
                            std::to_string(max_data_file_size >> 20) + " MiB)");
}

// The data file, read in chunks and handed out one byte at a time, so that its text is never
// held whole; it counts lines as it goes, a line ending with CR LF, CR or LF.
class t_data_reader {
public:
    t_data_reader(platform::t_input_file& file, const std::string& path)
        : file_(file), path_(path), buffer_(1 << 16) {}

    // The next byte, or -1 at the end of the file.
    int peek() {
        if (pos_ == len_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    int get() {
        if (pos_ == len_ && !fill()) return -1;
        const char c = buffer_[pos_++];
        if (c == '\n' || (c == '\r' && peek() != '\n')) ++line_;
        return static_cast<unsigned char>(c);
    }
    // Appends the bytes up to, not including, the next CR or LF (or the end of the file).
    void read_text(std::string& out) {
        for (;;) {
            if (pos_ == len_ && !fill()) return;
            const char* from = buffer_.data() + pos_;
            const char* to = buffer_.data() + len_;
            const char* stop = from;
            while (stop != to && *stop != '\r' && *stop != '\n') ++stop;
            out.append(from, static_cast<std::size_t>(stop - from));
            pos_ += static_cast<std::size_t>(stop - from);
            if (stop != to) return;
        }
    }
    // The offset of the next byte and the 1-based line it lies on.
    std::uint64_t offset() const { return start_ + pos_; }
    int line() const { return line_; }

    // Every byte from offset to the end of the file.
    std::string rest_from(std::uint64_t offset) {
        std::string rest;
        for (;;) {
            if (offset + rest.size() > max_data_file_size)
                throw too_large(path_, offset + rest.size());
            const long got = file_.read_at(offset + rest.size(), buffer_.data(), buffer_.size());
            if (got < 0) throw t_file_error("Cannot read", path_, errno);
            if (got == 0) return rest;
            rest.append(buffer_.data(), static_cast<std::size_t>(got));
        }
    }

private:
    bool fill() {
        start_ += len_;
        pos_ = len_ = 0;
        const long got = file_.read(buffer_.data(), buffer_.size());
        if (got < 0) throw t_file_error("Cannot read", path_, errno);
        len_ = static_cast<std::size_t>(got);
        // A file that grows while it is read is held to the same limit.
        if (start_ + len_ > max_data_file_size) throw too_large(path_, start_ + len_);
        return len_ > 0;
    }

    platform::t_input_file& file_;
    const std::string& path_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t start_ = 0;  // the offset of buffer_[0]
    int line_ = 1;
};

// The backup is a copy for the user; a failure to write it is reported but does not stop
// the messages from loading. After the first failure nothing more is written. It replaces the
// old backup only once it is complete, so that a run cut short leaves the old one whole.
class t_backup_writer {
public:
    t_backup_writer(const std::string& path, std::uint64_t expected_size) : path_(path) {
        try {
            file_ = std::make_unique<platform::t_safe_file_writer>(path, expected_size);
        } catch (const platform::t_safe_write_error& e) {
            fail("Cannot create the backup", e);
        }
    }
    void write(std::string_view bytes) {
        if (!file_ || bytes.empty()) return;
        try {
            file_->write(bytes);
        } catch (const platform::t_safe_write_error& e) {
            fail("Cannot write the backup", e);
        }
    }
    void close() {
        if (!file_) return;
        try {
            file_->commit();
        } catch (const platform::t_safe_write_error& e) {
            fail("Cannot write the backup", e);
        }
        file_.reset();
    }
    const std::string& error() const { return error_; }

private:
    void fail(const char* action, const platform::t_safe_write_error& e) {
        file_.reset();
        if (error_.empty())
            error_ = t_file_error(action, path_, e.error_number(), e.what()).what();
    }
    std::string path_;
    std::unique_ptr<platform::t_safe_file_writer> file_;
    std::string error_;
};

// Reads one number: blanks and control characters, line ends included, are skipped; the end
// of the file there gives 0. The character after the number is not consumed.
bool read_integer(t_data_reader& in, std::int32_t& value) {
    while (in.peek() >= 0 && in.peek() <= 32) in.get();
    if (in.peek() < 0) {
        value = 0;
        return true;
    }
    char run[max_number_run];
    std::size_t len = 0;
    while (len < max_number_run && in.peek() > 32) run[len++] = static_cast<char>(in.get());
    const std::optional<std::int32_t> number = parse_decimal_int32(std::string_view(run, len));
    if (!number) return false;
    value = *number;
    return true;
}

}  // namespace

t_file_error::t_file_error(const std::string& action, const std::string& path, int error_number)
    : t_file_error(action, path, error_number, std::strerror(error_number)) {}

t_file_error::t_file_error(const std::string& action, const std::string& path, int error_number,
                           const std::string& reason)
    : std::runtime_error(action + " \"" + path + "\": " + reason),
      path_(path),
      error_number_(error_number) {}

std::string t_load_result::report(const std::string& dat_file_name) const {
    std::string text;
    if (stopped) {
        text = "The message file \"" + dat_file_name + "\" could not be read from line " +
               std::to_string(line) + " on: " + error_text +
               ". The messages before that line were loaded; that line and the ones after it "
               "are kept in the file unchanged.";
    }
    if (!backup_error.empty()) {
        if (!text.empty()) text += "\n";
        text += backup_error;
    }
    return text;
}

std::string data_line(const t_block_key& key, const std::string& text) {
    return key_numbers_text(key) + " " + text;
}

namespace {

// The load proper, from a data file that is open and within the size limit.
t_load_result read_messages(platform::t_input_file& file, const std::string& dat_file_name,
                            const std::string& bak_file_name, int expiry_days, t_date_time now,
                            t_mess_list& list) {
    t_load_result result;
    t_data_reader in(file, dat_file_name);
    t_backup_writer backup(bak_file_name, file.size());
    const t_date_time oldest = now - expiry_days;
    while (in.peek() >= 0) {
        if (in.peek() == ctrl_z) {
            // The end-of-file mark of old editors: what follows is not read, but kept.
            result.kept_tail = in.rest_from(in.offset());
            break;
        }
        const std::uint64_t record_start = in.offset();
        const int record_line = in.line();
        while (in.peek() >= 0 && in.peek() <= 32) in.get();
        const int first_line = in.peek() >= 0 ? in.line() : record_line;

        t_block_key key;
        std::int32_t* fields[5] = {&key.yr, &key.mth, &key.day, &key.hr, &key.qtr_hr};
        bool numeric = true;
        for (std::int32_t* field : fields) {
            if (!read_integer(in, *field)) {
                numeric = false;
                break;
            }
        }
        t_date_time start = 0;
        if (numeric) {
            try {
                start = key_to_date_time(key);
            } catch (const t_convert_error& e) {
                result.error_text = e.what();
            }
        } else {
            result.error_text = invalid_numeric_text;
        }
        if (!result.error_text.empty()) {
            result.stopped = true;
            result.line = first_line;
            result.kept_tail = in.rest_from(record_start);
            break;
        }

        // A line ends at CR, with one LF after it skipped; a bare LF, as a file edited on this
        // system may have, ends it too, so that such a file does not run into one message.
        std::string raw;
        in.read_text(raw);
        if (in.peek() == '\r') in.get();
        if (in.peek() == '\n') in.get();

        backup.write(key_numbers_text(key));
        backup.write(raw);
        backup.write("\r\n");
        if (oldest < start) {
            if (!raw.empty()) raw.erase(0, 1);
            // A long line grew its buffer in steps; the list keeps no more than the text.
            if (raw.capacity() - raw.size() > 64) raw.shrink_to_fit();
            std::string text = text_encoding::is_valid_utf8(raw)
                                   ? std::move(raw)
                                   : text_encoding::windows_1252_to_utf8(raw);
            list.append(t_list_itm(std::move(text), key.yr, key.mth, key.day, key.hr, key.qtr_hr));
        }
    }
    // The backup is a whole copy of the data file, also of the part that was not loaded.
    backup.write(result.kept_tail);
    backup.close();
    result.backup_error = backup.error();
    return result;
}

}  // namespace

t_load_result load_messages(const std::string& dat_file_name, const std::string& bak_file_name,
                            int expiry_days, t_date_time now, t_mess_list& list) {
    list = t_mess_list{};
    t_load_result result;
    {
        platform::t_input_file file(dat_file_name);
        if (file.result() == platform::t_input_file::outcome::refused)
            throw t_file_error("Cannot open", dat_file_name, file.error_number(), file.reason());
        if (file.result() == platform::t_input_file::outcome::opened) {
            if (file.size() > max_data_file_size) throw too_large(dat_file_name, file.size());
            try {
                result = read_messages(file, dat_file_name, bak_file_name, expiry_days, now, list);
            } catch (const std::bad_alloc&) {
                // The memory the list took is given back before the error is made; the backup's
                // temporary file is gone with the writer, so the old backup stays.
                list = t_mess_list{};
                throw t_file_error("Cannot read", dat_file_name, ENOMEM,
                                   std::string(std::strerror(ENOMEM)) +
                                       " (there is not enough memory for its messages)");
            } catch (...) {
                list = t_mess_list{};
                throw;
            }
        }
    }
    // What saves cut short by a kill left beside the two files goes, now that the data file
    // has been read.
    platform::remove_leftovers(dat_file_name);
    platform::remove_leftovers(bak_file_name);
    return result;
}

void save_messages(const std::string& dat_file_name, const t_mess_list& list,
                   const std::string& kept_tail) {
    // The size, for the space a rewrite in place claims first; a number wider than its column
    // makes a line longer, which the writer allows for.
    std::uint64_t expected = kept_tail.size();
    for (const t_list_itm& item : list) expected += 25 + item.mess.size();
    try {
        platform::t_safe_file_writer file(dat_file_name, expected);
        for (const t_list_itm& item : list) {
            file.write(key_numbers_text(item.key()));
            file.write(" ");
            file.write(item.mess);
            file.write("\r\n");
        }
        file.write(kept_tail);
        file.commit();
    } catch (const platform::t_safe_write_error& e) {
        throw t_file_error("Cannot save the messages to", dat_file_name, e.error_number(),
                           e.what());
    }
}
