/*
 * Converts between 32-bit numbers and decimal text without streams or locale. Parsing and writing
 * both carry the magnitude in 64 bits, because that of -2147483648 does not fit in 32.
 */
#include "model/decimal_text.h"

std::optional<std::int32_t> parse_decimal_int32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so a long text is refused before the 64-bit sum can overflow.
        // 2147483648 itself passes here, as it is valid after a minus sign.
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    if (!negative && magnitude > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

namespace {

// v in decimal, right-aligned in width characters with blanks before it, as "%*d" writes it.
char* write_field(std::int32_t v, std::size_t width, char* out) {
    // Eleven characters hold the longest number, -2147483648. Digits are collected lowest first
    // with the sign last, then copied out backwards.
    char digits[11];
    std::size_t n = 0;
    // The magnitude in 64 bits, so that the smallest 32-bit number has one.
    std::int64_t m = v < 0 ? -static_cast<std::int64_t>(v) : v;
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0) digits[n++] = '-';
    for (std::size_t pad = n; pad < width; ++pad) *out++ = ' ';
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace

std::size_t write_key_numbers(const t_block_key& k, char* out) {
    // Each call continues where the last one ended, and no terminating zero is written: year 2024,
    // month 3 and the rest -1 give "  2024   3  -1  -1  -1".
    char* end = write_field(k.yr, 6, out);
    end = write_field(k.mth, 4, end);
    end = write_field(k.day, 4, end);
    end = write_field(k.hr, 4, end);
    end = write_field(k.qtr_hr, 4, end);
    return static_cast<std::size_t>(end - out);
}

std::string key_numbers_text(const t_block_key& k) {
    char buf[max_key_numbers_size];
    return std::string(buf, write_key_numbers(k, buf));
}
