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

// The local date in the user's date format and, unless it is exactly midnight, a blank and the
// time in the user's time format: the forms of the C library's locale (nl_langinfo's D_FMT and
// T_FMT, what `date +'%x %X'` prints), without a time-zone name even where a format asks for one.
// The program's locale is the user's once the application object exists, which sets it from
// the environment.
std::string date_time_text(int yr, int mth, int day, int hr, int min, int sec);

// A strftime format with its time-zone fields (%Z, %z) and the blank before each taken out.
std::string without_zone(const std::string& format);

}  // namespace platform
