#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include <QLocale>

namespace platform {

// The locale of these is the program's default one: the user's (QLocale::system()) unless it
// was set otherwise.

// "1" when the locale writes times in the 24-hour style (its time format has no am/pm
// marker), otherwise "0": the value the calendar's time-format reader expects.
std::string itime_setting(const QLocale& locale = QLocale());
bool uses_24_hour(const QLocale& locale);

// Hands the locale's abbreviated month and weekday names to the calendar model; names the
// locale leaves empty stay English. The outermost block's title "Years" goes with them in the
// program's language, so the translation must be in place first.
void install_regional_names(const QLocale& locale = QLocale());

// A sheet of paper, in millimetres.
struct t_paper {
    double width_mm;
    double height_mm;
};
inline constexpr t_paper a4_paper{210, 297};
inline constexpr t_paper letter_paper{215.9, 279.4};

// The paper of a locale such as "en_US.UTF-8": the C library's (LC_PAPER) where the locale is
// installed; otherwise Letter where the locale measures in US units and A4 elsewhere.
t_paper locale_paper(const std::string& locale_name);

// Reads an environment variable; nullptr when it is not set.
using t_getenv = std::function<const char*(const char*)>;

// The user's paper: that of the locale in LC_ALL or, where that is not set, in LC_PAPER; where
// neither is set, Letter when LC_MEASUREMENT names a locale measuring in US units and A4 when it
// names another; where that is not set either, that of LANG; A4 without any of them.
t_paper user_paper(const t_getenv& getenv = [](const char* name) { return std::getenv(name); });

// The local date in the user's date format and, unless it is exactly midnight, a blank and the
// time in the user's time format: the forms of the C library's locale (nl_langinfo's D_FMT and
// T_FMT, what `date +'%x %X'` prints), without a time-zone name even where a format asks for one.
// The program's locale is the user's once the application object exists, which sets it from
// the environment.
std::string date_time_text(int yr, int mth, int day, int hr, int min, int sec);

// A strftime format with its time-zone fields (%Z, %z) and the blank before each taken out.
std::string without_zone(const std::string& format);

}  // namespace platform
