#pragma once

#include <string>

#include <QLocale>

namespace platform {

// "1" when the locale writes times in the 24-hour style (its time format has no am/pm
// marker), otherwise "0": the value the calendar's time-format reader expects.
std::string itime_setting(const QLocale& locale = QLocale::system());
bool uses_24_hour(const QLocale& locale);

// Hands the locale's abbreviated month and weekday names to the calendar model; names the
// locale leaves empty stay English.
void install_regional_names(const QLocale& locale = QLocale::system());

// The local date in the user's short date format and, unless it is exactly midnight, a blank
// and the time in the long time format.
std::string date_time_text(int yr, int mth, int day, int hr, int min, int sec,
                           const QLocale& locale = QLocale::system());

}  // namespace platform
