#include "platform/regional.h"

#include <QDate>
#include <QTime>

#include "model/block_key.h"

namespace platform {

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
        const int qt_day = d == 1 ? 7 : d - 1;
        days[d - 1] = locale.dayName(qt_day, QLocale::ShortFormat).toStdString();
    }
    set_regional_names(months, days);
}

std::string date_time_text(int yr, int mth, int day, int hr, int min, int sec,
                           const QLocale& locale) {
    QString text = locale.toString(QDate(yr, mth, day), QLocale::ShortFormat);
    if (hr != 0 || min != 0 || sec != 0)
        text += QLatin1Char(' ') + locale.toString(QTime(hr, min, sec), QLocale::LongFormat);
    return text.toStdString();
}

}  // namespace platform
