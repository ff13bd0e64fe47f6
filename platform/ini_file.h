#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QLocale>

namespace platform {

// Raised when an INI file cannot be written; what() is "Unable to write to <path>".
class t_ini_write_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text value that is read back, in bytes of UTF-8.
inline constexpr std::size_t ini_max_text = 1023;

// An INI file read and written by section and key. The file is UTF-8. Section and key names
// match without regard to ASCII case. Writing changes only the values written: the file keeps its
// own order of sections and keys, its other keys and sections and its comments; new sections and
// keys follow in the order in which they are first written. Nothing reaches the disk before
// update().
class t_ini_file {
public:
    // Reads file_name if it exists. A missing file reads as empty; so does one that exists but
    // cannot be read or is no regular file (a named pipe, a device, a directory), and update()
    // then refuses to replace it, so its contents are never lost. NUL bytes in the file are
    // dropped, so that nothing after one is lost.
    explicit t_ini_file(std::string file_name, const QLocale& locale = QLocale::system());
    ~t_ini_file();
    t_ini_file(const t_ini_file&) = delete;
    t_ini_file& operator=(const t_ini_file&) = delete;

    const std::string& file_name() const { return file_name_; }
    bool exists() const { return exists_; }
    bool readable() const { return readable_; }

    // The value as stored, cut to ini_max_text bytes at a character boundary; default_value when
    // the key is missing, the empty text when it is present without a value.
    std::string read_string(const std::string& section, const std::string& key,
                            const std::string& default_value) const;
    // A whole number in the integer value form (see parse_ini_integer); default_value when the key
    // is missing or its value is not a whole number.
    std::int32_t read_integer(const std::string& section, const std::string& key,
                              std::int32_t default_value) const;
    // An integer other than 0 is true.
    bool read_bool(const std::string& section, const std::string& key,
                   bool default_value) const;

    // Line breaks cannot be stored in a value: the text is cut at the first one.
    void write_string(const std::string& section, const std::string& key, const std::string& value);
    void write_integer(const std::string& section, const std::string& key, std::int32_t value);
    void write_bool(const std::string& section, const std::string& key, bool value);
    void write_float(const std::string& section, const std::string& key, double value);

    // The real value forms in this file's locale: written with its decimal separator, read with
    // any (see parse_ini_real).
    std::string float_to_text(double value) const;
    std::optional<double> text_to_float(std::string_view text) const;

    // Writes the whole file through platform::safe_write: through a symbolic link to its target,
    // complete or not at all, rewritten in place where the folder allows no new file. Throws
    // t_ini_write_error.
    void update();

private:
    struct data;
    std::string file_name_;
    std::string decimal_point_;
    bool exists_ = false;
    bool readable_ = true;
    bool had_signature_ = false;
    std::string trailing_comment_;
    std::unique_ptr<data> data_;
};

// Integer value form: a text of more than two characters that starts with "0x" or "0X", or a text
// that starts with "$", is hexadecimal (at most 32 bits, which are taken as a signed number);
// anything else must be a signed decimal whole number within 32 bits.
std::optional<std::int32_t> parse_ini_integer(std::string_view text);

// Real value form: up to 15 significant digits; fixed notation without trailing zeros (and without
// a decimal separator for whole numbers) when the decimal exponent lies in -5..14, otherwise
// scientific notation such as 1.5E20 or 1.5E-6. Infinities and NaN are written as INF, -INF and
// NAN, which read back as no number.
std::string format_ini_real(double value, const std::string& decimal_point);
// Accepts an optional sign, digits with at most one decimal separator (at least one digit), and
// an optional exponent of E or e, an optional sign and digits. Surrounding blanks are ignored.
// The separator may be decimal_point, a point or a comma: a file written under a locale with
// another separator reads the same, and no number is ever written with digit grouping. No number,
// or one beyond the range of a double (too large or too small), gives nothing.
std::optional<double> parse_ini_real(std::string_view text, const std::string& decimal_point);

// text cut to at most max_bytes without splitting a UTF-8 sequence.
std::string truncate_utf8(std::string text, std::size_t max_bytes);

}  // namespace platform
