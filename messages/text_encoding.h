#pragma once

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

}  // namespace text_encoding
