#include "messages/data_file.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "messages/text_encoding.h"
#include "model/decimal_text.h"
#include "platform/input_file.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

// The texts of the data file, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_data_file)
};

// Why a line could not be read, in the user's language.
std::string reason_text(const std::string& error_text) {
    if (error_text == invalid_numeric_text) return texts::tr("Invalid numeric input").toStdString();
    if (error_text == invalid_date_text)
        return texts::tr("Invalid argument to date encode").toStdString();
    if (error_text == invalid_time_text)
        return texts::tr("Invalid argument to time encode").toStdString();
    return error_text;
}

constexpr char ctrl_z = 0x1A;
// The longest run of characters read as one number.
constexpr std::size_t max_number_run = 32;

t_file_error too_large(const std::string& path, std::uint64_t size) {
    return t_file_error(
        QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path, EFBIG,
        platform::fill_in(texts::tr("%1 (%2 bytes; a message file may hold at most %3 MiB)"),
                          {std::strerror(EFBIG), std::to_string(size),
                           std::to_string(max_data_file_size >> 20)}));
}

// The data file, read in chunks, so that its text is never held whole. Records that lie wholly
// inside the chunk are read from it directly (read_messages); the rest, and every odd case, one
// byte at a time. It counts lines as it goes, a line ending with CR LF, CR or LF.
class t_data_reader {
public:
    t_data_reader(platform::t_input_file& file, const std::string& path)
        : file_(file), path_(path), buffer_(data_file_chunk_size) {}

    // The next byte, or -1 at the end of the file.
    int peek() {
        if (pos_ == len_ && !refill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    int get() {
        if (pos_ == len_ && !refill()) return -1;
        const char c = buffer_[pos_++];
        if (c == '\n' || (c == '\r' && peek() != '\n')) ++line_;
        return static_cast<unsigned char>(c);
    }
    // Appends the bytes up to, not including, the next CR or LF (or the end of the file).
    void read_text(std::string& out) {
        for (;;) {
            if (pos_ == len_ && !refill()) return;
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

    // The bytes read but not yet taken, and whether the file has no more behind them.
    const char* unread() const { return buffer_.data() + pos_; }
    std::size_t unread_size() const { return len_ - pos_; }
    bool at_file_end() const { return file_end_; }
    // Takes n unread bytes that hold the given number of line ends.
    void take(std::size_t n, int lines) {
        pos_ += n;
        line_ += lines;
    }
    // The bytes from offset up to the next byte, where they are still in the chunk.
    std::string_view taken_since(std::uint64_t offset) const {
        if (offset < start_ || offset > start_ + pos_) return {};
        return {buffer_.data() + (offset - start_),
                static_cast<std::size_t>(start_ + pos_ - offset)};
    }

    // Keeps the unread bytes and reads more behind them; false when no more came (the end of
    // the file, or a chunk full of one unfinished line).
    bool refill() {
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
            start_ += pos_;
            len_ -= pos_;
            pos_ = 0;
        }
        if (file_end_ || len_ == buffer_.size()) return false;
        const long got = file_.read(buffer_.data() + len_, buffer_.size() - len_);
        if (got < 0)
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path_, errno);
        if (got == 0) file_end_ = true;
        len_ += static_cast<std::size_t>(got);
        // A file that grows while it is read is held to the same limit.
        if (start_ + len_ > max_data_file_size) throw too_large(path_, start_ + len_);
        return got > 0;
    }

    // Every byte from offset to the end of the file.
    std::string rest_from(std::uint64_t offset) {
        std::string rest;
        std::vector<char> chunk(1 << 16);
        for (;;) {
            if (offset + rest.size() > max_data_file_size)
                throw too_large(path_, offset + rest.size());
            const long got = file_.read_at(offset + rest.size(), chunk.data(), chunk.size());
            if (got < 0)
                throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), path_, errno);
            if (got == 0) return rest;
            rest.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }

private:
    platform::t_input_file& file_;
    const std::string& path_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t start_ = 0;  // the offset of buffer_[0]
    int line_ = 1;
    bool file_end_ = false;
};

// The backup is a copy for the user; a failure to write it is reported but does not stop
// the messages from loading. After the first failure nothing more is written. It replaces the
// old backup only once it is complete, so that a run cut short leaves the old one whole.
class t_backup_writer {
public:
    t_backup_writer(const std::string& path, std::uint64_t expected_size) : path_(path) {
        try {
            file_ = std::make_unique<platform::t_safe_file_writer>(path, expected_size,
                                                                   platform::own_file_rules);
        } catch (const platform::t_safe_write_error& e) {
            fail(QT_TRANSLATE_NOOP("t_file_error", "Cannot create the backup"), e);
        }
    }
    void write(std::string_view bytes) {
        if (!file_ || bytes.empty()) return;
        try {
            file_->write(bytes);
        } catch (const platform::t_safe_write_error& e) {
            fail(QT_TRANSLATE_NOOP("t_file_error", "Cannot write the backup"), e);
        }
    }
    void close() {
        if (!file_) return;
        try {
            file_->commit();
        } catch (const platform::t_safe_write_error& e) {
            fail(QT_TRANSLATE_NOOP("t_file_error", "Cannot write the backup"), e);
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

// A record read straight from the chunk: one line as save_messages writes it, or with other
// blanks between the numbers.
struct t_quick_record {
    t_block_key key;
    std::string_view raw;   // from the character that ended the fifth number to the line end
    std::size_t size = 0;   // the whole record with its line end
    bool as_written = false;  // the bytes are those the backup writes for it
};

enum class t_quick { read, needs_more, slow };

// The shortest decimal text, as the backup writes a number: no plus sign, no leading zeros.
bool plain_number(std::string_view run) {
    if (run[0] == '-') return run.size() > 1 && run[1] != '0';
    return run[0] != '+' && (run[0] != '0' || run.size() == 1);
}

// Reads the record at the start of [p, end), the rest of the file being more when file_end is
// false. It gives up (slow) wherever the byte-by-byte reader might see anything else than one
// plain record on one line: a line end among the numbers, a record that runs into the end of
// the file, a number that is no number or as long as a run may be; it reads nothing then. A
// record it reads it reads exactly as that reader would.
t_quick quick_record(const char* p, const char* end, bool file_end, t_quick_record& r) {
    static constexpr std::size_t widths[5] = {6, 4, 4, 4, 4};
    const t_quick at_end = file_end ? t_quick::slow : t_quick::needs_more;
    const char* const begin = p;
    std::int32_t* fields[5] = {&r.key.yr, &r.key.mth, &r.key.day, &r.key.hr, &r.key.qtr_hr};
    bool as_written = true;
    for (std::size_t f = 0; f < 5; ++f) {
        const char* const gap = p;
        bool blanks = true;
        for (; p != end && static_cast<unsigned char>(*p) <= 32; ++p) {
            if (*p == '\r' || *p == '\n') return t_quick::slow;
            blanks = blanks && *p == ' ';
        }
        const char* const run = p;
        while (p != end && static_cast<unsigned char>(*p) > 32) ++p;
        if (p == end) return at_end;
        const std::string_view digits(run, static_cast<std::size_t>(p - run));
        if (digits.size() >= max_number_run) return t_quick::slow;
        const std::optional<std::int32_t> number = parse_decimal_int32(digits);
        if (!number) return t_quick::slow;
        *fields[f] = *number;
        const std::size_t pad = digits.size() < widths[f] ? widths[f] - digits.size() : 0;
        as_written = as_written && blanks && static_cast<std::size_t>(run - gap) == pad &&
                     plain_number(digits);
    }
    const char* const text = p;
    while (p != end && *p != '\r' && *p != '\n') ++p;
    // The line end, and with a CR the byte after it, must be in the chunk.
    if (p == end || (*p == '\r' && p + 1 == end)) return at_end;
    r.raw = std::string_view(text, static_cast<std::size_t>(p - text));
    if (p[0] == '\r' && p[1] == '\n') {
        p += 2;
    } else {
        ++p;
        as_written = false;
    }
    r.size = static_cast<std::size_t>(p - begin);
    r.as_written = as_written;
    return t_quick::read;
}

// The message of a record: the raw text without its first character, in UTF-8.
t_list_itm record_item(std::string_view raw, const t_block_key& key) {
    if (!raw.empty()) raw.remove_prefix(1);
    std::string text = text_encoding::is_valid_utf8(raw) ? std::string(raw)
                                                         : text_encoding::windows_1252_to_utf8(raw);
    return t_list_itm(std::move(text), key.yr, key.mth, key.day, key.hr, key.qtr_hr);
}

// The line the backup holds for a record: the numbers in their widths, the raw text, CR LF.
void write_backup_line(t_backup_writer& backup, const t_block_key& key, std::string_view raw) {
    char numbers[max_key_numbers_size];
    backup.write(std::string_view(numbers, write_key_numbers(key, numbers)));
    backup.write(raw);
    backup.write("\r\n");
}

}  // namespace

t_file_error::t_file_error(const std::string& action, const std::string& path, int error_number)
    : t_file_error(action, path, error_number, std::strerror(error_number)) {}

t_file_error::t_file_error(const std::string& action, const std::string& path, int error_number,
                           const std::string& reason)
    : std::runtime_error(platform::fill_in(
          texts::tr("%1 \"%2\": %3"),
          {QCoreApplication::translate("t_file_error", action.c_str()).toStdString(), path,
           reason})),
      path_(path),
      error_number_(error_number) {}

std::string t_load_result::report(const std::string& dat_file_name) const {
    std::string text;
    if (stopped) {
        text = platform::fill_in(
            texts::tr("The message file \"%1\" could not be read from line %2 on: %3. The "
                      "messages before that line were loaded; that line and the ones after it are "
                      "kept in the file unchanged."),
            {dat_file_name, std::to_string(line), reason_text(error_text)});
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
    std::vector<t_list_itm> items;
    bool reserved = false;
    // Where a run of records begins whose bytes are also their backup lines: the backup takes
    // them as they were read, in one piece, before the chunk that holds them moves on.
    std::uint64_t copy_from = 0;
    const auto copy_run = [&] {
        backup.write(in.taken_since(copy_from));
        copy_from = in.offset();
    };
    const auto keep = [&](t_list_itm item) {
        items.push_back(std::move(item));
        // Once the first records show how long a line is, the list takes room for the whole
        // file at once instead of growing in steps.
        if (!reserved && items.size() == 4096) {
            reserved = true;
            const double per_byte =
                static_cast<double>(items.size()) / static_cast<double>(in.offset());
            items.reserve(
                static_cast<std::size_t>(per_byte * static_cast<double>(file.size()) * 1.05) + 64);
        }
    };
    for (;;) {
        t_quick got = t_quick::needs_more;
        while (in.unread_size() > 0 && *in.unread() != ctrl_z) {
            t_quick_record r;
            got = quick_record(in.unread(), in.unread() + in.unread_size(), in.at_file_end(), r);
            if (got != t_quick::read) break;
            if (!key_is_real(r.key)) {
                got = t_quick::slow;
                break;
            }
            const t_date_time start = key_to_date_time(r.key);
            if (r.as_written) {
                in.take(r.size, 1);
            } else {
                copy_run();
                write_backup_line(backup, r.key, r.raw);
                in.take(r.size, 1);
                copy_from = in.offset();
            }
            if (oldest < start) keep(record_item(r.raw, r.key));
        }
        // The chunk is used up or ends inside a record: the run so far goes to the backup
        // before the chunk moves, and the quick way goes on in the next one.
        if (got != t_quick::slow && (in.unread_size() == 0 || *in.unread() != ctrl_z)) {
            copy_run();
            if (in.refill()) continue;
        }
        // What is left goes one byte at a time: the end of the file, an end-of-file mark, a
        // record the quick way does not read.
        copy_run();
        if (in.peek() < 0) break;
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
        copy_from = in.offset();

        write_backup_line(backup, key, raw);
        if (oldest < start) keep(record_item(raw, key));
    }
    // The backup is a whole copy of the data file, also of the part that was not loaded.
    backup.write(result.kept_tail);
    backup.close();
    result.backup_error = backup.error();
    if (items.capacity() - items.size() > items.size() / 8 + 64) items.shrink_to_fit();
    list.assign(std::move(items));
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
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot open"), dat_file_name,
                               file.error_number(), file.reason());
        if (file.result() == platform::t_input_file::outcome::opened) {
            if (file.size() > max_data_file_size) throw too_large(dat_file_name, file.size());
            try {
                result = read_messages(file, dat_file_name, bak_file_name, expiry_days, now, list);
            } catch (const std::bad_alloc&) {
                // The memory the list took is given back before the error is made; the backup's
                // temporary file is gone with the writer, so the old backup stays.
                list = t_mess_list{};
                throw t_file_error(
                    QT_TRANSLATE_NOOP("t_file_error", "Cannot read"), dat_file_name, ENOMEM,
                    platform::fill_in(texts::tr("%1 (there is not enough memory for its messages)"),
                                      {std::strerror(ENOMEM)}));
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
    save_messages(dat_file_name, *list.items_snapshot(), kept_tail);
}

void save_messages(const std::string& dat_file_name, const std::vector<t_list_itm>& list,
                   const std::string& kept_tail) {
    // The size, for the space a rewrite in place claims first; a number wider than its column
    // makes a line longer, which the writer allows for.
    std::uint64_t expected = kept_tail.size();
    for (const t_list_itm& item : list) expected += 25 + item.mess.size();
    try {
        platform::t_safe_file_writer file(dat_file_name, expected, platform::own_file_rules);
        for (const t_list_itm& item : list) {
            file.write(key_numbers_text(item.key()));
            file.write(" ");
            file.write(item.mess);
            file.write("\r\n");
        }
        file.write(kept_tail);
        file.commit();
    } catch (const platform::t_safe_write_error& e) {
        throw t_file_error(QT_TRANSLATE_NOOP("t_file_error", "Cannot save the messages to"),
                           dat_file_name, e.error_number(), e.what());
    }
}
