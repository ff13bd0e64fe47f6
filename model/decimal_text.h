#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/block_key.h"

// A signed decimal in 32 bits: an optional sign and at least one digit, nothing else (no blanks,
// no base prefix). Nothing when the text is not such a number or does not fit.
std::optional<std::int32_t> parse_decimal_int32(std::string_view text);

// The five numbers of a block key as the data file and the log write them: right-aligned in
// fields 6, 4, 4, 4 and 4 characters wide (wider where a number needs it).
std::string key_numbers_text(const t_block_key& k);
// The same written to out, which has room for max_key_numbers_size characters; returns how
// many it wrote.
inline constexpr std::size_t max_key_numbers_size = 5 * 11;
std::size_t write_key_numbers(const t_block_key& k, char* out);
