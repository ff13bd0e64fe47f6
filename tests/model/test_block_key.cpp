/*
 * Checks how a block key, a year with optional month, day, hour and quarter-hour fields, is turned
 * into a serial date-time, a title or a level, and how the current moment is turned into a key.
 * Most tests run a table of cases through one function and compare the result with a fixed value.
 * The clock style and the regional names outlive the call that sets them, so the tests that change
 * them also put them back.
 */
#include <gtest/gtest.h>

#include "model/block_key.h"
#include "tests/test_support.h"

namespace {

struct conversion_case {
    t_block_key key;
    double expected;
};

// A field of -1 counts as the start of its range, so {1998, 3, -1, -1, -1} gives the same number
// as 1 March 1998. The whole part counts days from 30 December 1899 and the fraction is the time
// of day: 11:15 is 11.25 / 24 = 0.46875.
TEST(KeyToDateTime, ConvertsTheStartOfEachBlock) {
    const conversion_case cases[] = {
        {{1998, -1, -1, -1, -1}, 35796.0},
        {{1998, 3, -1, -1, -1}, 35855.0},
        {no_block_key, -693593.0},
        {{2000, 2, 29, -1, -1}, 36585.0},
        {{1899, 12, 30, -1, -1}, 0.0},
        {{1, 1, 1, -1, -1}, -693593.0},
        {{1998, 3, 23, 11, 15}, 35877.46875},
        {{1998, 3, 23, 11, -1}, 35877.0 + 11.0 / 24.0},
        {{9999, 12, 31, 23, 45}, 2958465.0 + (23 * 60 + 45) / 1440.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.yr << "-" << c.key.mth << "-" << c.key.day);
        // This comparison allows a few units in the last place, which fractions such as 11 / 24
        // need because they have no exact binary form.
        EXPECT_DOUBLE_EQ(key_to_date_time(c.key), c.expected);
        EXPECT_TRUE(key_is_real(c.key));
    }
}

// The last field holds minutes, not a quarter's index: 45 must add 45 minutes, giving 705 after
// midnight. Subtracting the large day number costs some low bits, hence the tolerance.
TEST(KeyToDateTime, QuarterHourFieldIsAMinute) {
    const double t = key_to_date_time({1998, 3, 23, 11, 45});
    const double minutes = (t - 35877.0) * 1440.0;
    EXPECT_NEAR(minutes, 11 * 60 + 45, 1e-6);
}

struct failure_case {
    t_block_key key;
    const char* text;
};

// A field of -1 means unset, but -2 is an error, and so is a zero year, month or day. Each key
// that fails to convert must also be refused by key_is_real.
TEST(KeyToDateTime, FailsWithTheUsersText) {
    const failure_case cases[] = {
        {{1900, 2, 29, -1, -1}, "Invalid argument to date encode"},
        {{1998, 2, 29, -1, -1}, "Invalid argument to date encode"},
        {{1998, 13, 1, -1, -1}, "Invalid argument to date encode"},
        {{1998, 9, 31, -1, -1}, "Invalid argument to date encode"},
        {{0, 0, 0, 0, 0}, "Invalid argument to date encode"},
        {{10000, 1, 1, -1, -1}, "Invalid argument to date encode"},
        {{1998, 1, 1, 24, -1}, "Invalid argument to time encode"},
        {{1998, 1, 1, 0, 60}, "Invalid argument to time encode"},
        {{1998, 1, 1, -2, -1}, "Invalid argument to time encode"},
        // The date is tested first.
        {{1998, 2, 30, 24, 99}, "Invalid argument to date encode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.yr << "-" << c.key.mth << "-" << c.key.day
                                        << " " << c.key.hr << ":" << c.key.qtr_hr);
        try {
            key_to_date_time(c.key);
            // Reached only when the conversion returns normally; without it a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << "no error raised";
        } catch (const t_convert_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_FALSE(key_is_real(c.key));
    }
}

// The style flag is shared by all tests in the program, so it goes back to the 12-hour style after
// each test, even one that failed.
class TitleStyle : public testing::Test {
protected:
    void TearDown() override { twenty_four_hour = false; }
};

// Only the 12-hour style checks the range. Hours 24 and -1 give "ERROR" there, while the 24-hour
// style formats them as they are, "2400" and "-0100".
TEST_F(TitleStyle, HourTitles) {
    struct row {
        int hr;
        const char* twelve;
        const char* twenty_four;
    };
    const row rows[] = {
        {0, "12 am", "0000"}, {1, "1 am", "0100"},   {7, "7 am", "0700"},
        {11, "11 am", "1100"}, {12, "12 pm", "1200"}, {13, "1 pm", "1300"},
        {23, "11 pm", "2300"}, {24, "ERROR", "2400"}, {-1, "ERROR", "-0100"},
    };
    for (const auto& r : rows) {
        twenty_four_hour = false;
        EXPECT_EQ(hour_title(r.hr), r.twelve) << r.hr;
        twenty_four_hour = true;
        EXPECT_EQ(hour_title(r.hr), r.twenty_four) << r.hr;
    }
}

// The minute is padded to two digits and need not be a quarter: 9 and 5 give "9:05 am" or "0905".
TEST_F(TitleStyle, QuarterHourTitles) {
    struct row {
        int hr, min;
        const char* twelve;
        const char* twenty_four;
    };
    const row rows[] = {
        {0, 0, "12:00 am", "0000"},  {0, 45, "12:45 am", "0045"},  {9, 5, "9:05 am", "0905"},
        {9, 15, "9:15 am", "0915"},  {12, 30, "12:30 pm", "1230"}, {13, 15, "1:15 pm", "1315"},
        {23, 45, "11:45 pm", "2345"},
    };
    for (const auto& r : rows) {
        twenty_four_hour = false;
        EXPECT_EQ(qtr_hr_title(r.hr, r.min), r.twelve);
        twenty_four_hour = true;
        EXPECT_EQ(qtr_hr_title(r.hr, r.min), r.twenty_four);
    }
}

TEST_F(TitleStyle, TimeFormatSettingChoosesTheStyle) {
    struct row {
        const char* itime;
        bool twenty_four;
    };
    // The text is read as a whole number and only the value 1 selects 24 hours, so "01" and "+1"
    // count but "1x" does not. 4294967297 is 2^32 + 1, which would pass for 1 if it wrapped to 32
    // bits.
    const row rows[] = {{"1", true}, {"0", false}, {"2", false}, {"", false}, {"x1", false}, {"1x", false},
                        {"01", true}, {"+1", true}, {"4294967297", false}};
    for (const auto& r : rows) {
        // Starting from the opposite style shows that the call really sets the flag, for false as
        // well as for true.
        twenty_four_hour = !r.twenty_four;
        read_time_format(r.itime);
        EXPECT_EQ(twenty_four_hour, r.twenty_four) << '"' << r.itime << '"';
    }
}

TEST(DayOfWeek, SundayIsOne) {
    EXPECT_EQ(day_of_week(35877.0), 2);  // Monday 23 March 1998
    EXPECT_EQ(day_of_week(0.0), 7);      // Saturday 30 December 1899
    EXPECT_EQ(day_of_week(0.75), 7);     // the time of day does not matter
    EXPECT_EQ(day_of_week(-693593.0), 2);  // 1 January of year 1 was a Monday
    EXPECT_EQ(day_of_week(encode_date(2026, 12, 20)), 1);
    // The fraction counts forward from the whole day even when the number is negative: -1.5 is
    // noon on day -1, Friday 29 December 1899. Rounding down to -2 would give Thursday, 5.
    EXPECT_EQ(day_of_week(-1.5), 6);     // before 1899 the fraction still belongs to its day
}

TEST(DayTitle, WeekdayAndDayNumber) {
    EXPECT_EQ(day_title(1998, 3, 23), "Mon 23");
    EXPECT_EQ(day_title(2000, 2, 29), "Tue 29");
    EXPECT_EQ(day_title(2026, 12, 1), "Tue 1");
    try {
        day_title(1998, 9, 31);
        ADD_FAILURE() << "no error raised";
    } catch (const t_convert_error& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
}

TEST(RegionalNames, EnglishStandsInForMissingNames) {
    std::string months[12] = {"janv.", "", "mars", "", "", "", "", "", "", "", "", "déc."};
    std::string days[7] = {"", "lun.", "", "", "", "", "sam."};
    set_regional_names(months, days);
    EXPECT_EQ(short_month_name(1), "janv.");
    EXPECT_EQ(short_month_name(2), "Feb");
    EXPECT_EQ(short_month_name(12), "déc.");
    EXPECT_EQ(short_day_name(1), "Sun");
    EXPECT_EQ(short_day_name(2), "lun.");
    EXPECT_EQ(short_day_name(7), "sam.");

    // The names persist between calls. Passing only empty ones shows that the French names are
    // replaced, and leaves English in place for later tests.
    std::string none_m[12];
    std::string none_d[7];
    set_regional_names(none_m, none_d);
    const char* english_m[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* english_d[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(short_month_name(m), english_m[m - 1]);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(short_day_name(d), english_d[d - 1]);
}

TEST(NowKey, RoundsTheMinuteDownToAQuarter) {
    struct row {
        t_local_time now;
        t_block_key expected;
    };
    const row rows[] = {
        {{2026, 1, 1, 0, 7, 59, 999}, {2026, 1, 1, 0, 0}},
        {{2026, 12, 31, 23, 59, 0, 0}, {2026, 12, 31, 23, 45}},
        {{2026, 6, 15, 14, 44, 0, 0}, {2026, 6, 15, 14, 30}},
        {{2026, 6, 15, 14, 45, 0, 0}, {2026, 6, 15, 14, 45}},
    };
    for (const auto& r : rows) {
        // now_key takes no argument, so the clock must be fixed before it is called. Seconds and
        // milliseconds are dropped with the odd minutes: 0:07:59.999 becomes 0:00.
        test_support::fixed_clock clock(r.now);
        EXPECT_EQ(now_key(), r.expected);
    }
}

TEST(KeyLevel, DeepestSetField) {
    EXPECT_EQ(key_level(no_block_key), -1);
    EXPECT_EQ(key_level({1998, -1, -1, -1, -1}), level_yr);
    EXPECT_EQ(key_level({1998, 3, -1, -1, -1}), level_mth);
    EXPECT_EQ(key_level({1998, 3, 23, -1, -1}), level_day);
    EXPECT_EQ(key_level({1998, 3, 23, 11, -1}), level_hr);
    EXPECT_EQ(key_level({1998, 3, 23, 11, 15}), level_qtr_hr);
}

}  // namespace
