/*
 * Turns regional settings into the forms the program uses: clock style, month and weekday names,
 * paper size, and date and time text. Clock style and names come from a QLocale, and the names are
 * pushed into the calendar model rather than returned. Paper sizes come from C library locale
 * objects opened by name for one read and then freed, so the process's own locale stays as it is.
 * Date text instead uses the process's current locale, passing its formats through the zone filter
 * before strftime sees them.
 */
#include "platform/regional.h"

#include <langinfo.h>
#include <locale.h>

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <clocale>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

#include "model/block_key.h"

namespace platform {

bool uses_24_hour(const QLocale& locale) {
    const QString fmt = locale.timeFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (QChar ch : fmt) {
        // Quoted text in a Qt time format is literal, so a letter a inside it is no am/pm marker.
        // A doubled quote flips the flag twice and leaves it as it was.
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && (ch == QLatin1Char('a') || ch == QLatin1Char('A'))) {
            return false;
        }
    }
    return true;
}

std::string itime_setting(const QLocale& locale) { return uses_24_hour(locale) ? "1" : "0"; }

void install_regional_names(const QLocale& locale) {
    std::string months[12];
    std::string days[7];
    for (int m = 1; m <= 12; ++m)
        months[m - 1] = locale.monthName(m, QLocale::ShortFormat).toStdString();
    // Qt counts weekdays from Monday = 1 to Sunday = 7; the calendar from Sunday = 1.
    for (int d = 1; d <= 7; ++d) {
        // Sunday, d = 1, asks Qt for day 7; Monday, d = 2, for day 1; Saturday, d = 7, for day 6.
        const int qt_day = d == 1 ? 7 : d - 1;
        days[d - 1] = locale.dayName(qt_day, QLocale::ShortFormat).toStdString();
    }
    set_regional_names(months, days);
    set_years_title(
        QCoreApplication::translate("t_top_level_block", "Years", "the outermost block's title")
            .toStdString());
}

namespace {

// The C library's data of one category of a locale; nothing where the locale is not installed.
template <class Read>
auto from_locale_data(int category_mask, const std::string& name, Read read)
    -> std::optional<decltype(read(locale_t{}))> {
    const locale_t l = ::newlocale(category_mask, name.c_str(), nullptr);
    if (l == nullptr) return std::nullopt;
    const auto value = read(l);
    ::freelocale(l);
    return value;
}

bool measures_in_us_units(const std::string& name) {
    // LC_MEASUREMENT's one value: 1 for metric units, 2 for US units.
    const std::optional<int> m = from_locale_data(LC_MEASUREMENT_MASK, name, [](locale_t l) {
        // The value is the first byte itself, not a digit character, so it is converted without
        // subtracting '0'.
        return static_cast<int>(*::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, l));
    });
    if (m) return *m == 2;
    return QLocale(QString::fromStdString(name)).measurementSystem() == QLocale::ImperialUSSystem;
}

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

t_paper locale_paper(const std::string& locale_name) {
    // The sizes are whole millimetres: 216 x 279 stands for Letter, 210 x 297 for A4.
    const auto paper = from_locale_data(LC_PAPER_MASK, locale_name, [](locale_t l) {
        const auto mm = [l](nl_item item) {
            // For these items the returned pointer is the number itself, not an address, and must
            // never be dereferenced.
            return static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(item, l)));
        };
        return std::pair<int, int>(mm(_NL_PAPER_WIDTH), mm(_NL_PAPER_HEIGHT));
    });
    if (paper && paper->first > 0 && paper->second > 0) {
        // The whole-millimetre pair is swapped for the exact 215.9 x 279.4.
        if (paper->first == 216 && paper->second == 279) return letter_paper;
        return {static_cast<double>(paper->first), static_cast<double>(paper->second)};
    }
    return measures_in_us_units(locale_name) ? letter_paper : a4_paper;
}

t_paper user_paper(const t_getenv& getenv) {
    // An empty variable counts as unset. The first one set decides, even when its locale is not
    // installed, since locale_paper has its own fallback.
    for (const char* name : {"LC_ALL", "LC_PAPER"})
        if (const char* value = getenv(name); is_set(value)) return locale_paper(value);
    if (const char* value = getenv("LC_MEASUREMENT"); is_set(value))
        return measures_in_us_units(value) ? letter_paper : a4_paper;
    if (const char* value = getenv("LANG"); is_set(value)) return locale_paper(value);
    return a4_paper;
}

std::string without_zone(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // A percent sign and the character after it are taken as a pair, so "%%Z" keeps its
        // literal Z. "%T %Z" becomes "%T", while "%Z %T" keeps its blank in front. A lone percent
        // sign at the end is copied.
        if (format[i] == '%' && i + 1 < format.size()) {
            const char c = format[i + 1];
            if (c == 'Z' || c == 'z') {
                if (!out.empty() && out.back() == ' ') out.pop_back();
                ++i;
                continue;
            }
            out += format[i];
            out += c;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

namespace {

std::string formatted(const char* langinfo_format, const std::tm& t) {
    const std::string format = without_zone(langinfo_format ? langinfo_format : "");
    if (format.empty()) return {};
    char buffer[256];
    // strftime returns 0 when the text does not fit, leaving the buffer's contents unspecified;
    // building the string from n then gives an empty one.
    const size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &t);
    return std::string(buffer, n);
}

}  // namespace

std::string date_time_text(int yr, int mth, int day, int hr, int min, int sec) {
    std::tm t{};
    // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
    t.tm_year = yr - 1900;
    t.tm_mon = mth - 1;
    t.tm_mday = day;
    t.tm_hour = hr;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_isdst = -1;
    // Weekday and day of the year, for formats that show them; counted in UTC so that no
    // daylight-saving rule moves the time itself.
    std::tm calendar = t;
    calendar.tm_isdst = 0;
    // timegm may normalise the fields it is given, hence the copy. For 1 March 2024 it leads to
    // weekday 5 (Friday) and day of the year 60, counted from 0.
    const time_t as_utc = timegm(&calendar);
    std::tm filled{};
    if (gmtime_r(&as_utc, &filled)) {
        t.tm_wday = filled.tm_wday;
        t.tm_yday = filled.tm_yday;
    }
    std::string text = formatted(nl_langinfo(D_FMT), t);
    if (hr != 0 || min != 0 || sec != 0) text += ' ' + formatted(nl_langinfo(T_FMT), t);
    return text;
}

}  // namespace platform
