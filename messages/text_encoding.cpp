/*
 * Checks bytes for strict UTF-8 and converts Windows-1252 and UTF-16 input to UTF-8. A whole text
 * goes through text_from_file, which converts only when the UTF-8 check fails. UTF-16 goes through
 * a decoder whose state carries an unfinished code unit and an unpaired high surrogate from one
 * decode call to the next, so finish must follow the last piece. Both conversions write their
 * characters with append_utf8.
 */
#include "messages/text_encoding.h"

#include <cstdint>

namespace text_encoding {

namespace {

// The code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Does no check of its own: callers pass neither surrogates nor values above 0x10FFFF. Each byte
// after the first carries six bits, so 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr std::uint32_t replacement_character = 0xFFFD;

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to the
        // rejection below, as does a stray continuation byte.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            // E0 9F BF would give U+07FF, which fits in two bytes; hence the higher lower bound.
            if (b == 0xE0) lo = 0xA0;       // overlong
            if (b == 0xED) hi = 0x9F;       // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;       // overlong
            if (b == 0xF4) hi = 0x8F;       // above U+10FFFF
        } else {
            return false;
        }
        // Must come before the reads of the following bytes; a sequence cut off by the end of the
        // input is invalid.
        if (n - i < len) return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < lo || second > hi) return false;
        for (std::size_t k = 2; k < len; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (c < 0x80 || c > 0xBF) return false;
        }
        i += len;
    }
    return true;
}

std::string windows_1252_to_utf8(std::string_view bytes) {
    std::string out;
    // Only an estimate: ASCII stays one byte, while 0x80 grows to three.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            append_utf8(out, cp1252_high[b - 0x80]);
        else
            append_utf8(out, b);
    }
    return out;
}

std::string text_from_file(std::string_view bytes) {
    // UTF-8 has to be tried first, because the Windows-1252 conversion accepts every byte string
    // and would never reject one.
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return windows_1252_to_utf8(bytes);
}

t_utf16_decoder::t_utf16_decoder(bool big_endian) : big_endian_(big_endian) {}

void t_utf16_decoder::decode(std::string_view bytes, std::string& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The first byte of a unit is stored even when its second is in the same piece, so a split
        // between pieces needs no special case.
        if (odd_ < 0) {
            odd_ = static_cast<unsigned char>(bytes[i++]);
            continue;
        }
        const auto second = static_cast<unsigned char>(bytes[i++]);
        const std::uint32_t unit = big_endian_ ? (static_cast<std::uint32_t>(odd_) << 8 | second)
                                               : (static_cast<std::uint32_t>(second) << 8 |
                                                  static_cast<std::uint32_t>(odd_));
        odd_ = -1;
        if (high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // Each half gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = U+1F600.
                append_utf8(out, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
                high_ = 0;
                continue;
            }
            // Only the waiting half is replaced. The current unit is still handled below, since it
            // may be an ordinary character or the start of a new pair.
            append_utf8(out, replacement_character);
            high_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            append_utf8(out, replacement_character);
        else
            append_utf8(out, unit);
    }
}

void t_utf16_decoder::finish(std::string& out) {
    // Gives one replacement character even when both a high surrogate and an odd byte are left
    // over. The resets let the decoder start on another text.
    if (high_ != 0 || odd_ >= 0) append_utf8(out, replacement_character);
    high_ = 0;
    odd_ = -1;
}

}  // namespace text_encoding
