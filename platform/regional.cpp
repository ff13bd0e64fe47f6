/*
 * Turns a locale's clock style, names and date formats into plain strings. The clock style and
 * short names come from a QLocale, while the text of a date and time comes from the C library's
 * locale through nl_langinfo and strftime. Nothing is kept here: the names go straight to
 * set_regional_names.
 */
#include "platform/regional.h"

#include <ctime>

#include <langinfo.h>

#include <QDate>
#include <QTime>

#include "model/block_key.h"

namespace platform {

// Qt sets literal text in single quotes, so an a between quotes is no am/pm marker. "h:mm AP"
// stops at its A, while "HH:mm" runs to the end.
bool uses_24_hour(const QLocale& locale) {
    const QString fmt = locale.timeFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (QChar ch : fmt) {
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
        // Sunday, d = 1, takes Qt's 7; Monday, d = 2, takes 1; Saturday, d = 7, takes 6.
        const int qt_day = d == 1 ? 7 : d - 1;
        days[d - 1] = locale.dayName(qt_day, QLocale::ShortFormat).toStdString();
    }
    set_regional_names(months, days);
}

std::string without_zone(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char c = format[i + 1];
            if (c == 'Z' || c == 'z') {
                if (!out.empty() && out.back() == ' ') out.pop_back();
                ++i;
                continue;
            }
            // Copying both characters at once keeps the second % of "%%Z" from being read as the
            // start of a zone field.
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
    // A result that does not fit the buffer makes strftime return 0, and the text is then empty.
    const size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &t);
    return std::string(buffer, n);
}

}  // namespace

std::string date_time_text(int yr, int mth, int day, int hr, int min, int sec) {
    std::tm t{};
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
    // timegm rewrites the tm it is given, hence the copy.
    calendar.tm_isdst = 0;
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
