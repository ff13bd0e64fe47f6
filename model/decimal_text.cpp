#include "model/decimal_text.h"

#include <cstdio>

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
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    if (!negative && magnitude > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string key_numbers_text(const t_block_key& k) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6d%4d%4d%4d%4d", static_cast<int>(k.yr),
                  static_cast<int>(k.mth), static_cast<int>(k.day), static_cast<int>(k.hr),
                  static_cast<int>(k.qtr_hr));
    return buf;
}
