#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text_encoding {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Every byte as its Windows-1252 character, in UTF-8. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// so no byte is lost and the conversion can be undone.
std::string windows_1252_to_utf8(std::string_view bytes);

// Text read from a file: kept as it is when it is UTF-8, otherwise taken as Windows-1252,
// the code page of files written on single-byte systems.
std::string text_from_file(std::string_view bytes);

// Turns UTF-16 text into UTF-8 a piece at a time: a piece may end inside a character, whose
// rest comes with the next piece. A half of a surrogate pair without the other half, and an
// odd byte at the end, become U+FFFD.
class t_utf16_decoder {
public:
    explicit t_utf16_decoder(bool big_endian);
    // Appends the UTF-8 of the characters that bytes complete.
    void decode(std::string_view bytes, std::string& out);
    // Appends what a character cut off at the end of the text leaves.
    void finish(std::string& out);

private:
    bool big_endian_;
    int odd_ = -1;           // the first byte of a code unit whose second is still to come
    std::uint32_t high_ = 0; // a high surrogate waiting for its low one
};

}  // namespace text_encoding
