#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// One block of the calendar: a year, a month, a day, an hour or a quarter-hour.
// Fields deeper than the block's level hold -1; qtr_hr is the starting minute.
struct t_block_key {
    std::int32_t yr = -1;
    std::int32_t mth = -1;
    std::int32_t day = -1;
    std::int32_t hr = -1;
    std::int32_t qtr_hr = -1;

    friend bool operator==(const t_block_key& a, const t_block_key& b) {
        return a.yr == b.yr && a.mth == b.mth && a.day == b.day && a.hr == b.hr &&
               a.qtr_hr == b.qtr_hr;
    }
    friend bool operator!=(const t_block_key& a, const t_block_key& b) { return !(a == b); }
};

inline constexpr t_block_key no_block_key{-1, -1, -1, -1, -1};

struct t_block_key_hash {
    std::size_t operator()(const t_block_key& k) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (std::int32_t v : {k.yr, k.mth, k.day, k.hr, k.qtr_hr}) {
            h ^= static_cast<std::uint32_t>(v);
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The zoom levels, in nesting order.
using t_level = int;
inline constexpr t_level level_yr = 0;
inline constexpr t_level level_mth = 1;
inline constexpr t_level level_day = 2;
inline constexpr t_level level_hr = 3;
inline constexpr t_level level_qtr_hr = 4;

// Days since 30 December 1899 00:00 local time; the fraction is the time of day.
using t_date_time = double;

// A date or time that does not exist; its text is what the user is shown.
class t_convert_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const char* const invalid_date_text = "Invalid argument to date encode";
inline const char* const invalid_time_text = "Invalid argument to time encode";

bool is_leap_year(int yr);
int days_in_month(int yr, int mth);

// Throws t_convert_error when the defaulted fields form no real date or time.
t_date_time key_to_date_time(const t_block_key& key);
// The same test without the exception: true when key_to_date_time would succeed.
bool key_is_real(const t_block_key& key);

// The date part of a calendar date (no range checks beyond what the caller did).
t_date_time encode_date(int yr, int mth, int day);
t_date_time encode_time(int hr, int min, int sec = 0, int msec = 0);

// 1 = Sunday .. 7 = Saturday.
int day_of_week(t_date_time t);

// Titles. hour_title and qtr_hr_title follow twenty_four_hour.
extern bool twenty_four_hour;
// Takes the user's clock style from the time-format setting's text: "1" for the 24-hour clock,
// anything else for am/pm. The program's run reads the setting from the platform.
void read_time_format(const std::string& itime);

std::string hour_title(int hr);
std::string qtr_hr_title(int hr, int qtr_hr);
std::string short_month_name(int mth);  // 1..12
std::string short_day_name(int dow);    // 1 = Sunday .. 7
std::string day_title(int yr, int mth, int day);

// Installs the locale's abbreviated names; an empty name keeps the English one.
void set_regional_names(const std::string (&months)[12], const std::string (&days)[7]);

// The title of the outermost block: "Years" until a translation of it is installed; an empty
// one keeps "Years".
const std::string& years_title();
void set_years_title(const std::string& title);

// The quarter-hour that contains the present moment of the local clock.
t_block_key now_key();

// The number of the key's deepest set field, or -1 for no_block_key.
t_level key_level(const t_block_key& key);
