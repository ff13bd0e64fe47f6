#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "model/block_key.h"
#include "platform/program_location.h"
#include "platform/regional.h"

namespace {

TEST(Regional, TwentyFourHourWhenTheTimeFormatHasNoAmPm) {
    struct row {
        QLocale::Language language;
        QLocale::Territory territory;
        bool twenty_four;
    };
    const row rows[] = {
        {QLocale::English, QLocale::UnitedStates, false},
        {QLocale::German, QLocale::Germany, true},
        {QLocale::French, QLocale::France, true},
        {QLocale::English, QLocale::UnitedKingdom, true},
    };
    for (const auto& r : rows) {
        const QLocale locale(r.language, r.territory);
        SCOPED_TRACE(locale.name().toStdString() + " " +
                     locale.timeFormat(QLocale::ShortFormat).toStdString());
        EXPECT_EQ(platform::uses_24_hour(locale), r.twenty_four);
        EXPECT_EQ(platform::itime_setting(locale), r.twenty_four ? "1" : "0");
    }
}

TEST(Regional, ReadTimeFormatFollowsTheLocale) {
    set_time_format_source([] { return platform::itime_setting(QLocale(QLocale::German)); });
    read_time_format();
    EXPECT_TRUE(twenty_four_hour);
    EXPECT_EQ(hour_title(7), "0700");
    set_time_format_source([] { return platform::itime_setting(QLocale(QLocale::English, QLocale::UnitedStates)); });
    read_time_format();
    EXPECT_FALSE(twenty_four_hour);
    EXPECT_EQ(hour_title(7), "7 am");
    set_time_format_source({});
}

TEST(Regional, LocaleNamesWithSundayFirst) {
    platform::install_regional_names(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(short_day_name(1), QLocale(QLocale::German).dayName(7, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(short_day_name(2), QLocale(QLocale::German).dayName(1, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(short_month_name(3), QLocale(QLocale::German).monthName(3, QLocale::ShortFormat).toStdString());

    platform::install_regional_names(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(short_day_name(1), "Sun");
    EXPECT_EQ(short_day_name(7), "Sat");
    EXPECT_EQ(short_month_name(1), "Jan");
    EXPECT_EQ(day_title(1998, 3, 23), "Mon 23");
}

TEST(Regional, DateTimeTextLeavesOutMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const std::string midnight = platform::date_time_text(1998, 3, 23, 0, 0, 0, us);
    const std::string later = platform::date_time_text(1998, 3, 23, 14, 5, 9, us);
    EXPECT_EQ(midnight, us.toString(QDate(1998, 3, 23), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(later, midnight + " " + us.toString(QTime(14, 5, 9), QLocale::LongFormat).toStdString());
}

TEST(ProgramLocation, IsTheExecutablesDirectoryWhateverTheWorkingDirectory) {
    const std::string expected = QDir::cleanPath(QStringLiteral(VELLAMOOR_BUILD_DIR)).toStdString() + "/";
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir("/tmp"), 0);
    const std::string dir = platform::executable_dir();
    ASSERT_EQ(chdir(old_dir), 0);
    EXPECT_EQ(dir, expected);
}

}  // namespace
