/*
 * Turns a block key into text from the coarsest field down, returning as soon as a finer field is
 * negative. Only a real key with an hour reaches the time formatting, which drops the seconds from
 * the locale's short format.
 */
#include "platform/block_words.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace platform {

QString minute_time_format(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The separator goes too: "HH:mm:ss" becomes "HH:mm", not "HH:mm:".
    format.remove(QRegularExpression(QStringLiteral("[.:]?s+")));
    return format;
}

QString block_words(const t_block_key& key, const QLocale& locale) {
    if (key_level(key) < level_yr) return {};
    // Checked before any QDate is built, because an invalid date formats as an empty string.
    if (!key_is_real(key)) {
        QStringList numbers;
        for (int v : {key.yr, key.mth, key.day, key.hr, key.qtr_hr}) {
            if (v < 0) break;
            numbers << QString::number(v);
        }
        return numbers.join(QLatin1Char('/'));
    }
    const QString year = locale.toString(QDate(key.yr, 1, 1), QStringLiteral("yyyy"));
    if (key.mth < 0) return year;
    if (key.day < 0)
        return QCoreApplication::translate("block_words", "%1 %2", "a month's name and its year")
            .arg(locale.standaloneMonthName(key.mth, QLocale::LongFormat), year);
    const QString day = locale.toString(QDate(key.yr, key.mth, key.day), QLocale::LongFormat);
    if (key.hr < 0) return day;
    // An hour runs to the next hour, a quarter-hour to the next quarter; the last ones of the
    // day end at midnight.
    const int start = key.hr * 60 + (key.qtr_hr < 0 ? 0 : key.qtr_hr);
    // For hour 23, (1380 + 60) % 1440 gives 0, so QTime gets 0:00; hour 24 would be invalid and
    // print nothing.
    const int end = (start + (key.qtr_hr < 0 ? 60 : 15)) % (24 * 60);
    const QString format = minute_time_format(locale);
    return QCoreApplication::translate("block_words", "%1, %2 to %3",
                                       "a day, the time its block starts and the time it ends")
        .arg(day, locale.toString(QTime(start / 60, start % 60), format),
             locale.toString(QTime(end / 60, end % 60), format));
}

}  // namespace platform
