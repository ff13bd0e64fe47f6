#include "messages/data_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages/text_encoding.h"

namespace {

constexpr char ctrl_z = 0x1A;
// The longest run of characters read as one number.
constexpr std::size_t max_number_run = 32;

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string numbers_text(const t_block_key& k) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6d%4d%4d%4d%4d", static_cast<int>(k.yr),
                  static_cast<int>(k.mth), static_cast<int>(k.day), static_cast<int>(k.hr),
                  static_cast<int>(k.qtr_hr));
    return buf;
}

// The whole file; false when it does not exist.
bool read_whole_file(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw t_file_error("Cannot open", path, errno);
    }
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw t_file_error("Cannot read", path, err);
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (::close(fd) != 0) throw t_file_error("Cannot read", path, errno);
    return true;
}

// 0, or the errno of the failing write.
int write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// Fills the freshly made temporary file: the old file's permissions, the bytes, on the disk.
// 0, or the errno of the first failure.
int fill_temp_file(int fd, const std::string& dat_file_name, const std::string& bytes) {
    struct stat st {};
    mode_t mode;
    if (::stat(dat_file_name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return errno;
    if (const int err = write_all(fd, bytes)) return err;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

// The backup is a copy for the user; a failure to write it is reported but does not stop
// the messages from loading. After the first failure nothing more is written.
class t_backup_writer {
public:
    explicit t_backup_writer(const std::string& path) : path_(path) {
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) fail("Cannot create the backup", errno);
    }
    ~t_backup_writer() {
        if (file_) std::fclose(file_);
    }
    void write(const std::string& bytes) {
        if (!file_ || bytes.empty()) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            fail("Cannot write the backup", errno);
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    void close() {
        if (!file_) return;
        const int rc = std::fclose(file_);
        file_ = nullptr;
        if (rc != 0) fail("Cannot write the backup", errno);
    }
    const std::string& error() const { return error_; }

private:
    void fail(const char* action, int err) {
        if (error_.empty()) error_ = t_file_error(action, path_, err).what();
    }
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

// A signed decimal in 32 bits: an optional sign and at least one digit, nothing else.
bool parse_integer(const char* s, std::size_t len, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < len && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == len) return false;
    std::int64_t magnitude = 0;
    for (; i < len; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > 2147483648LL) return false;
    }
    if (!negative && magnitude > 2147483647LL) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// Reads one number at pos: blanks and control characters, line ends included, are skipped;
// the end of the file there gives 0. The character after the number is not consumed.
bool read_integer(const std::string& buf, std::size_t& pos, std::int32_t& value) {
    const std::size_t n = buf.size();
    while (pos < n && is_blank(buf[pos])) ++pos;
    if (pos == n) {
        value = 0;
        return true;
    }
    const std::size_t start = pos;
    while (pos < n && pos - start < max_number_run && !is_blank(buf[pos])) ++pos;
    return parse_integer(buf.data() + start, pos - start, value);
}

// The 1-based line of pos, a line ending with CR LF, CR or LF.
int line_of(const std::string& buf, std::size_t pos) {
    int line = 1;
    for (std::size_t i = 0; i < pos && i < buf.size(); ++i) {
        if (buf[i] == '\n')
            ++line;
        else if (buf[i] == '\r' && (i + 1 >= buf.size() || buf[i + 1] != '\n'))
            ++line;
    }
    return line;
}

}  // namespace

t_file_error::t_file_error(const std::string& action, const std::string& path, int error_number)
    : std::runtime_error(action + " \"" + path + "\": " + std::strerror(error_number)),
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
    return numbers_text(key) + " " + text;
}

t_load_result load_messages(const std::string& dat_file_name, const std::string& bak_file_name,
                            int expiry_days, t_date_time now, t_mess_list& list) {
    list = t_mess_list{};
    t_load_result result;
    std::string buf;
    if (!read_whole_file(dat_file_name, buf)) return result;

    t_backup_writer backup(bak_file_name);
    const std::size_t n = buf.size();
    const t_date_time oldest = now - expiry_days;
    std::size_t pos = 0;
    while (pos < n) {
        if (buf[pos] == ctrl_z) {
            // The end-of-file mark of old editors: what follows is not read, but kept.
            result.kept_tail = buf.substr(pos);
            break;
        }
        const std::size_t record_start = pos;
        t_block_key key;
        std::int32_t* fields[5] = {&key.yr, &key.mth, &key.day, &key.hr, &key.qtr_hr};
        bool numeric = true;
        for (std::int32_t* field : fields) {
            if (!read_integer(buf, pos, *field)) {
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
            std::size_t first = record_start;
            while (first < n && is_blank(buf[first])) ++first;
            result.line = line_of(buf, first < n ? first : record_start);
            result.kept_tail = buf.substr(record_start);
            break;
        }

        const std::size_t text_start = pos;
        // A line ends at CR, with one LF after it skipped; a bare LF, as a file edited on this
        // system may have, ends it too, so that such a file does not run into one message.
        std::size_t text_end = buf.find_first_of("\r\n", text_start);
        if (text_end == std::string::npos) text_end = n;
        pos = text_end;
        if (pos < n && buf[pos] == '\r') ++pos;
        if (pos < n && buf[pos] == '\n') ++pos;

        const std::string raw = buf.substr(text_start, text_end - text_start);
        backup.write(numbers_text(key) + raw + "\r\n");
        if (oldest < start) {
            const std::string text = raw.empty() ? std::string()
                                                 : text_encoding::text_from_file(
                                                       std::string_view(raw).substr(1));
            list.append(t_list_itm(text, key.yr, key.mth, key.day, key.hr, key.qtr_hr));
        }
    }
    // The backup is a whole copy of the data file, also of the part that was not loaded.
    backup.write(result.kept_tail);
    backup.close();
    result.backup_error = backup.error();
    return result;
}

void save_messages(const std::string& dat_file_name, const t_mess_list& list,
                   const std::string& kept_tail) {
    const char* const action = "Cannot save the messages to";
    std::string bytes;
    for (const t_list_itm& item : list) {
        bytes += data_line(item.key(), item.mess);
        bytes += "\r\n";
    }
    bytes += kept_tail;

    std::string temp_name = dat_file_name + ".XXXXXX";
    const int fd = ::mkstemp(temp_name.data());
    if (fd < 0) throw t_file_error(action, dat_file_name, errno);
    if (const int err = fill_temp_file(fd, dat_file_name, bytes)) {
        ::close(fd);
        ::unlink(temp_name.c_str());
        throw t_file_error(action, dat_file_name, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp_name.c_str());
        throw t_file_error(action, dat_file_name, err);
    }
    if (::rename(temp_name.c_str(), dat_file_name.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_name.c_str());
        throw t_file_error(action, dat_file_name, err);
    }
    // The rename is lasting only once the directory itself is on the disk.
    const std::size_t slash = dat_file_name.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : dat_file_name.substr(0, slash + 1);
    const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        const bool synced = ::fsync(dir_fd) == 0 || errno == EINVAL;
        const int err = errno;
        ::close(dir_fd);
        if (!synced) throw t_file_error(action, dat_file_name, err);
    }
}
