#include "model/decimal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DecimalText, ReadsSignedDecimalsThatFitThirtyTwoBits) {
    struct row {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const row rows[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-15", -15},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parse_decimal_int32(r.text), r.value);
    }
}

TEST(DecimalText, WritesTheKeyInFixedWidthFields) {
    EXPECT_EQ(key_numbers_text({2026, 12, 21, 9, 2}), "  2026  12  21   9   2");
    EXPECT_EQ(key_numbers_text({2027, -1, -1, -1, -1}), "  2027  -1  -1  -1  -1");
    // A number wider than its field widens it instead of being cut.
    EXPECT_EQ(key_numbers_text({-2147483647 - 1, 12345, 0, 0, 0}), "-214748364812345   0   0   0");
}

}  // namespace
