#include "messages/text_encoding.h"

#include <string>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

using namespace text_encoding;

TEST(TextEncoding, Utf8Validity) {
    struct t_case {
        std::string bytes;
        bool valid;
    };
    const std::vector<t_case> cases = {
        {"", true},
        {"plain ASCII \t\x1A", true},
        {"Caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x8E\x89", true},
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
        {"Caf\xE9", false},               // Windows-1252 e acute
        {"\x80", false},                  // lone continuation byte
        {"\xC0\x80", false},              // overlong NUL
        {"\xC1\xBF", false},              // overlong
        {"\xE0\x80\x80", false},          // overlong
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE2\x82", false},              // cut short
        {"\xE2\x28\xAC", false},          // bad continuation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
        // Qt's decoder agrees wherever the text is valid.
        if (c.valid) {
            EXPECT_EQ(QString::fromUtf8(c.bytes.data(), c.bytes.size()).toStdString(), c.bytes);
        }
    }
}

TEST(TextEncoding, Windows1252ToUtf8) {
    struct t_case {
        std::string bytes;
        std::u16string chars;
    };
    const std::vector<t_case> cases = {
        {"abc", u"abc"},
        {"\x80", u"\u20AC"},
        {"\x85", u"\u2026"},
        {"\x8A\x8C\x8E\x9A\x9C\x9E\x9F", u"\u0160\u0152\u017D\u0161\u0153\u017E\u0178"},
        {"\x91\x92\x93\x94\x96\x97\x99", u"\u2018\u2019\u201C\u201D\u2013\u2014\u2122"},
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"\xA0\xE9\xFF", u"\u00A0\u00E9\u00FF"},
    };
    for (const auto& c : cases) {
        const std::string utf8 = windows_1252_to_utf8(c.bytes);
        EXPECT_TRUE(is_valid_utf8(utf8));
        EXPECT_EQ(QString::fromUtf8(utf8.data(), utf8.size()).toStdU16String(), c.chars);
    }
    // Every byte gives one character, so nothing is lost.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString decoded = QString::fromStdString(windows_1252_to_utf8(all));
    EXPECT_EQ(decoded.size(), 256);
}

TEST(TextEncoding, FileTextIsKeptWhenUtf8) {
    EXPECT_EQ(text_from_file("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(text_from_file("Caf\xE9"), "Caf\xC3\xA9");
}

// UTF-16 in either byte order, read in pieces cut anywhere (inside a code unit, between the
// halves of a surrogate pair), gives the same UTF-8 as the whole; broken pairs and an odd byte
// at the end become U+FFFD.
TEST(TextEncoding, Utf16InPiecesOfAnySize) {
    struct t_case {
        std::u16string units;
        std::string odd_tail;  // a byte after the last whole unit
        std::string utf8;
    };
    const std::vector<t_case> cases = {
        {u"BEGIN:VCALENDAR\r\n", "", "BEGIN:VCALENDAR\r\n"},
        {u"Caf\u00e9 \u20ac", "", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {u"cake \U0001F382!", "", "cake \xF0\x9F\x8E\x82!"},
        {std::u16string(u"a") + char16_t(0xD83C) + u"b", "", "a\xEF\xBF\xBD" "b"},
        {std::u16string(u"a") + char16_t(0xDF82) + u"b", "", "a\xEF\xBF\xBD" "b"},
        {std::u16string(u"end") + char16_t(0xD83C), "", "end\xEF\xBF\xBD"},
        {u"odd", "x", "odd\xEF\xBF\xBD"},
        {std::u16string(u"nul") + char16_t(0) + u"!", "", std::string("nul\0!", 5)},
    };
    for (const t_case& c : cases) {
        for (bool big_endian : {false, true}) {
            std::string bytes;
            for (char16_t u : c.units) {
                const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
                bytes += big_endian ? hi : lo;
                bytes += big_endian ? lo : hi;
            }
            bytes += c.odd_tail;
            for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
                SCOPED_TRACE(c.utf8 + (big_endian ? " BE " : " LE ") + std::to_string(piece));
                t_utf16_decoder decoder(big_endian);
                std::string out;
                for (std::size_t at = 0; at < bytes.size(); at += piece)
                    decoder.decode(std::string_view(bytes).substr(at, piece), out);
                decoder.finish(out);
                EXPECT_EQ(out, c.utf8);
            }
        }
    }
}
