/*
 * Checks both directions between numbers and text: reading one signed 32-bit decimal and writing
 * the five numbers of a key into padded fields. Fixed examples show the edges, and a random
 * comparison with snprintf covers the mix of widths and signs.
 */
#include "model/decimal_text.h"

#include <cstdio>
#include <random>

#include <gtest/gtest.h>

namespace {

TEST(DecimalText, ReadsSignedDecimalsThatFitThirtyTwoBits) {
    struct row {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The whole text must be one number, so spaces, a lone sign or trailing characters give no
    // value. The negative range reaches one further than the positive: -2147483648 is read but
    // 2147483648 is not.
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

// The fields are those of the C library's "%6d%4d%4d%4d%4d", for numbers of every width and
// both signs.
TEST(DecimalText, TheKeyFieldsAreThoseOfPrintf) {
    // The fixed seed produces the same keys on every run, so a failure can be repeated.
    std::mt19937 rng(9);
    const std::int32_t edges[] = {0, -1, 9, 10, -9, -10, 99, 999, -999, 1000, 9999, 10000,
                                  99999, -99999, 100000, -100000, INT32_MAX, INT32_MIN};
    for (int i = 0; i < 2000; ++i) {
        std::int32_t f[5];
        for (std::int32_t& v : f) {
            // One third of the numbers are width edges, one third lie from -1000 to 1000 and the
            // rest span all 32 bits. Purely random values would seldom be short.
            const unsigned pick = rng() % 3;
            v = pick == 0 ? edges[rng() % (sizeof edges / sizeof *edges)]
                : pick == 1 ? static_cast<std::int32_t>(rng() % 2001) - 1000
                            : static_cast<std::int32_t>(rng());
        }
        // Five numbers of at most 11 characters need 55 and a terminator, so 64 is enough.
        char want[64];
        std::snprintf(want, sizeof want, "%6d%4d%4d%4d%4d", f[0], f[1], f[2], f[3], f[4]);
        ASSERT_EQ(key_numbers_text({f[0], f[1], f[2], f[3], f[4]}), want);
    }
}

}  // namespace
