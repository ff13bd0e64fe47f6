/*
 * Turns calendar blocks into day counts and into the titles shown for them. A key's unset fields
 * are filled with the start of the period, the result is tested as a real date and time, and only
 * then encoded as days and a fraction. The titles depend on shared state: the clock style, the
 * month and day names and the outermost title, which start out as am/pm and English and can be
 * replaced by the setters. A title built before a setter runs keeps the old wording.
 */
#include "model/block_key.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "model/decimal_text.h"
#include "model/local_clock.h"

bool twenty_four_hour = false;

namespace {

std::string month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
std::string day_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string format(const char* fmt, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Day of the year, counted from 1, of a valid date.
int day_of_year(int yr, int mth, int day) {
    // For 1 March 2024 this is 1 + 31 + 29 = 61.
    int n = day;
    for (int m = 1; m < mth; ++m) n += days_in_month(yr, m);
    return n;
}

bool date_is_real(int yr, int mth, int day) {
    return yr >= 1 && yr <= 9999 && mth >= 1 && mth <= 12 && day >= 1 &&
           day <= days_in_month(yr, mth);
}

bool time_is_real(int hr, int min) { return hr >= 0 && hr <= 23 && min >= 0 && min <= 59; }

int or_default(std::int32_t field, int dflt) { return field == -1 ? dflt : field; }

}  // namespace

bool is_leap_year(int yr) { return yr % 4 == 0 && (yr % 100 != 0 || yr % 400 == 0); }

int days_in_month(int yr, int mth) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month that does not exist has no days, so no day number from 1 up can fit in it.
    if (mth < 1 || mth > 12) return 0;
    return mth == 2 && is_leap_year(yr) ? 29 : lengths[mth - 1];
}

t_date_time encode_date(int yr, int mth, int day) {
    // The whole years before yr give 365 days each plus their leap days. For 30 December 1899, c
    // is 1898: 692770 + 474 - 18 + 4 + 364 - 693594 = 0, the day the count starts from.
    const long long c = yr - 1;
    return static_cast<double>(c * 365 + c / 4 - c / 100 + c / 400 + day_of_year(yr, mth, day) -
                               693594);
}

t_date_time encode_time(int hr, int min, int sec, int msec) {
    return (hr * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / 86400000.0;
}

t_date_time key_to_date_time(const t_block_key& key) {
    // An unset field stands for the start of its period, so a key with only the year 2024 gives 1
    // January 2024, 00:00.
    const int yr = or_default(key.yr, 1);
    const int mth = or_default(key.mth, 1);
    const int day = or_default(key.day, 1);
    const int hr = or_default(key.hr, 0);
    const int min = or_default(key.qtr_hr, 0);
    if (!date_is_real(yr, mth, day)) throw t_convert_error(invalid_date_text);
    if (!time_is_real(hr, min)) throw t_convert_error(invalid_time_text);
    return encode_date(yr, mth, day) + encode_time(hr, min);
}

bool key_is_real(const t_block_key& key) {
    // The defaults must stay the same as in key_to_date_time, or the two would disagree on which
    // keys are real.
    return date_is_real(or_default(key.yr, 1), or_default(key.mth, 1), or_default(key.day, 1)) &&
           time_is_real(or_default(key.hr, 0), or_default(key.qtr_hr, 0));
}

int day_of_week(t_date_time t) {
    // Day number 1 is 1 January of year 1, a Monday; day 0 of t_date_time is day 693594. The
    // date part of a negative date-time is its integer part: -1.5 is noon on 29 December 1899.
    const long long day_number = static_cast<long long>(std::trunc(t)) + 693594;
    // Day 0 gives 693594 % 7 = 6 and so 7, a Saturday. In C++ the remainder of a negative number
    // is not positive, hence the step of 7 that brings it back to 0..6.
    long long r = day_number % 7;
    if (r < 0) r += 7;
    return static_cast<int>(r) + 1;
}

void read_time_format(const std::string& itime) {
    twenty_four_hour = parse_decimal_int32(itime) == 1;
}

std::string hour_title(int hr) {
    if (twenty_four_hour) return format("%.2d00", hr);
    if (hr == 0) return "12 am";
    if (hr >= 1 && hr <= 11) return format("%d am", hr);
    if (hr == 12) return "12 pm";
    if (hr >= 13 && hr <= 23) return format("%d pm", hr - 12);
    return "ERROR";
}

// Quarter past midnight is "0015" or "12:15 am", and 13:45 is "1345" or "1:45 pm".
std::string qtr_hr_title(int hr, int qtr_hr) {
    if (twenty_four_hour) return format("%.2d%.2d", hr, qtr_hr);
    if (hr == 0) return "12:" + format("%.2d", qtr_hr) + " am";
    if (hr >= 1 && hr <= 11) return format("%d:%.2d am", hr, qtr_hr);
    if (hr == 12) return "12:" + format("%.2d", qtr_hr) + " pm";
    if (hr >= 13 && hr <= 23) return format("%d:%.2d pm", hr - 12, qtr_hr);
    return "ERROR";
}

std::string short_month_name(int mth) {
    return mth >= 1 && mth <= 12 ? month_names[mth - 1] : std::string();
}

std::string short_day_name(int dow) { return dow >= 1 && dow <= 7 ? day_names[dow - 1] : std::string(); }

// The English names have their own tables here because month_names and day_names may already hold
// those of an earlier call.
void set_regional_names(const std::string (&months)[12], const std::string (&days)[7]) {
    static const char* const english_months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const english_days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 12; ++i) month_names[i] = months[i].empty() ? english_months[i] : months[i];
    for (int i = 0; i < 7; ++i) day_names[i] = days[i].empty() ? english_days[i] : days[i];
}

namespace {

std::string years = "Years";

}  // namespace

const std::string& years_title() { return years; }

void set_years_title(const std::string& title) { years = title.empty() ? "Years" : title; }

std::string day_title(int yr, int mth, int day) {
    // encode_date makes no check of its own, so a date that does not exist has to be stopped here.
    if (!date_is_real(yr, mth, day)) throw t_convert_error(invalid_date_text);
    return short_day_name(day_of_week(encode_date(yr, mth, day))) + " " + std::to_string(day);
}

t_block_key now_key() {
    const t_local_time t = local_now();
    // Integer division drops the minutes past the quarter: 44 / 15 is 2, so the block starts at
    // 30.
    return {t.yr, t.mth, t.day, t.hr, (t.min / 15) * 15};
}

t_level key_level(const t_block_key& key) {
    // The deepest field is tested first, so the first one set decides; the fields above it are not
    // looked at.
    if (key.qtr_hr != -1) return level_qtr_hr;
    if (key.hr != -1) return level_hr;
    if (key.day != -1) return level_day;
    if (key.mth != -1) return level_mth;
    if (key.yr != -1) return level_yr;
    return -1;
}
