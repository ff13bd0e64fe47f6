#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

#include "platform/block_words.h"

namespace {

// Each level in words, in the formats of a 24-hour and a 12-hour locale and of a language that
// orders the date otherwise; the last blocks of a day end at midnight.
TEST(BlockWords, EachLevelInTheLocalesWords) {
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        t_block_key key;
        const QLocale* locale;
        const char* words;
    } rows[] = {
        {{2027, -1, -1, -1, -1}, &british, "2027"},
        {{2027, 1, -1, -1, -1}, &british, "January 2027"},
        {{2027, 1, 5, -1, -1}, &british, "Tuesday, 5 January 2027"},
        {{2027, 1, 5, 15, -1}, &british, "Tuesday, 5 January 2027, 15:00 to 16:00"},
        {{2027, 1, 5, 15, 0}, &british, "Tuesday, 5 January 2027, 15:00 to 15:15"},
        {{2027, 1, 5, 15, 45}, &british, "Tuesday, 5 January 2027, 15:45 to 16:00"},
        {{2027, 1, 5, 23, -1}, &british, "Tuesday, 5 January 2027, 23:00 to 00:00"},
        {{2027, 1, 5, 23, 45}, &british, "Tuesday, 5 January 2027, 23:45 to 00:00"},
        {{2027, 1, 5, 15, 0}, &american, "Tuesday, January 5, 2027, 3:00\u202fPM to 3:15\u202fPM"},
        {{2027, 3, 1, 9, 30}, &german, "Montag, 1. M\u00e4rz 2027, 09:30 to 09:45"},
        {{2027, 3, -1, -1, -1}, &german, "M\u00e4rz 2027"},
        // No such day: its numbers, never a date that does not exist.
        {{2027, 2, 30, -1, -1}, &british, "2027/2/30"},
        {no_block_key, &british, ""},
    };
    for (const auto& r : rows) {
        const QString words = platform::block_words(r.key, *r.locale);
        // Locales differ in the space before "PM"; a plain one reads the same.
        QString expected = QString::fromUtf8(r.words);
        if (!words.contains(QChar(0x202f))) expected.replace(QChar(0x202f), QLatin1Char(' '));
        EXPECT_EQ(words, expected) << r.locale->name().toStdString();
    }
}

TEST(BlockWords, MinuteFormatDropsTheSeconds) {
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Finnish, QLocale::Finland)}) {
        const QString format = platform::minute_time_format(locale);
        EXPECT_FALSE(format.contains(QLatin1Char('s'))) << format.toStdString();
        EXPECT_EQ(locale.toString(QTime(7, 5, 59), format), locale.toString(QTime(7, 5), format));
    }
}

}  // namespace
