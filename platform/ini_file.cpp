#include "platform/ini_file.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "model/decimal_text.h"
#include "platform/input_file.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

// SimpleIni is used header-only: its implementation is compiled here, once, and the char
// version needs no character conversion because the file is UTF-8 and so are our strings.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace platform {


namespace {

constexpr char utf8_signature[] = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool is_comment_line(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

bool is_entry_line(std::string_view trimmed) {
    if (trimmed.empty() || is_comment_line(trimmed)) return false;
    return trimmed.front() == '[' || trimmed.find('=') != std::string_view::npos;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// SimpleIni keeps a comment only in front of a section or key, and one block at the very start
// of the file. The comment lines it would drop (those after the last entry) are collected here
// and written back at the end of the file.
std::string trailing_comment(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::size_t first = 0;
    bool any_entry = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (is_entry_line(trim(lines[i]))) {
            first = i + 1;
            any_entry = true;
        }
    }
    if (!any_entry) {
        // The leading block of comment lines is the file comment, which SimpleIni keeps.
        while (first < lines.size() && !lines[first].empty() &&
               (lines[first].front() == ';' || lines[first].front() == '#'))
            ++first;
    }
    std::string kept;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view t = trim(lines[i]);
        if (is_comment_line(t)) {
            kept.append(t);
            kept.push_back('\n');
        }
    }
    return kept;
}

// Names match as the INI access matches them: ASCII letters without regard to case.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<std::int32_t> parse_hex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

struct t_ini_file::data {
    CSimpleIniA ini{true, true, false};
};

std::optional<std::int32_t> parse_ini_integer(std::string_view text) {
    text = trim(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parse_hex(text.substr(2));
    if (!text.empty() && text[0] == '$') return parse_hex(text.substr(1));
    return parse_decimal_int32(text);
}

std::string format_ini_real(double value, const std::string& decimal_point) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // Fifteen significant digits, d.dddddddddddddde±x, rounded by the standard library.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e_at = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_at);
    int exponent = 0;
    std::from_chars(sci.data() + e_at + (sci[e_at + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exponent);

    std::string result;
    if (mantissa.front() == '-') {
        result = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const int whole = exponent + 1;
            if (n <= whole) {
                result += digits;
                result.append(static_cast<std::size_t>(whole - n), '0');
            } else {
                result += digits.substr(0, static_cast<std::size_t>(whole));
                result += decimal_point;
                result += digits.substr(static_cast<std::size_t>(whole));
            }
        } else {
            result += "0";
            result += decimal_point;
            result.append(static_cast<std::size_t>(-exponent - 1), '0');
            result += digits;
        }
    } else {
        result += digits.substr(0, 1);
        if (n > 1) {
            result += decimal_point;
            result += digits.substr(1);
        }
        result += "E";
        result += std::to_string(exponent);
    }
    return result;
}

std::optional<double> parse_ini_real(std::string_view text, const std::string& decimal_point) {
    text = trim(text);
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain.push_back('-');
        ++i;
    }
    int mantissa_digits = 0;
    bool seen_point = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain.push_back(c);
            ++mantissa_digits;
            ++i;
        } else if (!seen_point && (c == '.' || c == ',')) {
            plain.push_back('.');
            seen_point = true;
            ++i;
        } else if (!seen_point && !decimal_point.empty() &&
                   text.substr(i, decimal_point.size()) == decimal_point) {
            plain.push_back('.');
            seen_point = true;
            i += decimal_point.size();
        } else {
            break;
        }
    }
    if (mantissa_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') plain.push_back('-');
            ++i;
        }
        int exponent_digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            plain.push_back(text[i]);
            ++exponent_digits;
            ++i;
        }
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string truncate_utf8(std::string text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t cut = max_bytes;
    // A UTF-8 sequence is at most four bytes: back up over at most three continuation bytes.
    for (int back = 0; back < 3 && cut > 0 &&
                       (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
         ++back)
        --cut;
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = max_bytes;
    text.resize(cut);
    return text;
}

t_ini_file::t_ini_file(std::string file_name, const QLocale& locale)
    : file_name_(std::move(file_name)),
      decimal_point_(locale.decimalPoint().toStdString()),
      data_(std::make_unique<data>()) {
    data_->ini.SetSpaces(false);
    // Only a regular file is read: a named pipe or a device in its place would block the
    // program or feed it without end.
    platform::t_input_file file(file_name_);
    exists_ = file.result() != platform::t_input_file::outcome::missing;
    if (file.result() != platform::t_input_file::outcome::opened) {
        readable_ = !exists_;
        return;
    }
    std::string cleaned;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const long got = file.read(chunk.data(), chunk.size());
        if (got < 0) {
            readable_ = false;
            return;
        }
        if (got == 0) break;
        cleaned.append(chunk.data(), static_cast<std::size_t>(got));
    }
    // A NUL byte would end what the parser reads, and every section and key after it would be
    // lost at the next save; the bytes have no meaning in the file, so they go.
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '\0'), cleaned.end());
    // A UTF-8 signature anywhere but at the start is an invisible stray character. Left in, it
    // can reach the start of the file on the next save and turn the line after it into a
    // section header, so it goes now.
    for (std::size_t at = cleaned.find(utf8_signature, 1); at != std::string::npos;
         at = cleaned.find(utf8_signature, at))
        cleaned.erase(at, sizeof utf8_signature - 1);
    std::string_view text(cleaned);
    had_signature_ = text.substr(0, 3) == utf8_signature;
    if (data_->ini.LoadData(text.data(), text.size()) < 0) {
        data_->ini.Reset();
        readable_ = false;
        return;
    }
    if (had_signature_) text.remove_prefix(3);
    trailing_comment_ = trailing_comment(text);
}

t_ini_file::~t_ini_file() = default;

std::string t_ini_file::read_string(const std::string& section, const std::string& key,
                                  const std::string& default_value) const {
    const char* v = data_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return default_value;
    return truncate_utf8(v, ini_max_text);
}

std::int32_t t_ini_file::read_integer(const std::string& section, const std::string& key,
                                    std::int32_t default_value) const {
    const char* v = data_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return default_value;
    return parse_ini_integer(v).value_or(default_value);
}

bool t_ini_file::read_bool(const std::string& section, const std::string& key,
                         bool default_value) const {
    return read_integer(section, key, default_value ? 1 : 0) != 0;
}

void t_ini_file::write_string(const std::string& section, const std::string& key,
                            const std::string& value) {
    const std::string one_line = value.substr(0, value.find_first_of("\r\n"));
    // Replacing a key re-creates it, so the spelling the file already uses is passed back in.
    std::string spelling = key;
    CSimpleIniA::TNamesDepend keys;
    if (data_->ini.GetAllKeys(section.c_str(), keys)) {
        for (const CSimpleIniA::Entry& e : keys) {
            if (same_name(e.pItem, key)) {
                spelling = e.pItem;
                break;
            }
        }
    }
    data_->ini.SetValue(section.c_str(), spelling.c_str(), one_line.c_str(), nullptr, true);
}

void t_ini_file::write_integer(const std::string& section, const std::string& key,
                             std::int32_t value) {
    write_string(section, key, std::to_string(value));
}

void t_ini_file::write_bool(const std::string& section, const std::string& key, bool value) {
    write_string(section, key, value ? "1" : "0");
}

void t_ini_file::write_float(const std::string& section, const std::string& key, double value) {
    write_string(section, key, float_to_text(value));
}

std::string t_ini_file::float_to_text(double value) const {
    return format_ini_real(value, decimal_point_);
}

std::optional<double> t_ini_file::text_to_float(std::string_view text) const {
    return parse_ini_real(text, decimal_point_);
}

void t_ini_file::update() {
    const t_ini_write_error failure(platform::fill_in(
        QCoreApplication::translate("t_ini_file", "Unable to write to %1"), {file_name_}));
    // A file that exists but could not be read is not replaced: its contents would be lost.
    if (exists_ && !readable_) throw failure;
    std::string text;
    if (data_->ini.Save(text, had_signature_) < 0) throw failure;
    if (!trailing_comment_.empty()) {
        text += "\n";
        text += trailing_comment_;
    }
    try {
        platform::safe_write(file_name_, text, platform::own_file_rules);
    } catch (const platform::t_safe_write_error&) {
        throw failure;
    }
    exists_ = true;
}

}  // namespace platform
