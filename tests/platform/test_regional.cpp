/*
 * Checks how the user's locale and environment become the program's clock style, day and month
 * names, date and time text and paper size, and how the program finds its own directory. Expected
 * values come partly from QLocale and strftime, partly from fixed literals. Two kinds of state
 * outlive a single call: the clock style and names that the model code reads back, which each test
 * sets before it looks at them, and the process-wide C locale and TZ, which c_locale changes and
 * puts back.
 */
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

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
    // English stands here twice with opposite answers, so the language alone cannot decide; the
    // territory has to count.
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
    // The setting travels as text: "1" for German makes hour 7 read "0700", and "0" for the United
    // States makes it "7 am".
    read_time_format(platform::itime_setting(QLocale(QLocale::German)));
    EXPECT_TRUE(twenty_four_hour);
    EXPECT_EQ(hour_title(7), "0700");
    read_time_format(platform::itime_setting(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(twenty_four_hour);
    EXPECT_EQ(hour_title(7), "7 am");
}

TEST(Regional, LocaleNamesWithSundayFirst) {
    platform::install_regional_names(QLocale(QLocale::German, QLocale::Germany));
    // Days here count from 1 for Sunday, while QLocale counts from 1 for Monday to 7 for Sunday,
    // so day 1 is compared with Qt's 7 and day 2 with Qt's 1. Months count from 1 in both.
    EXPECT_EQ(short_day_name(1), QLocale(QLocale::German).dayName(7, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(short_day_name(2), QLocale(QLocale::German).dayName(1, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(short_month_name(3), QLocale(QLocale::German).monthName(3, QLocale::ShortFormat).toStdString());

    // A second call has to replace the German names entirely.
    platform::install_regional_names(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(short_day_name(1), "Sun");
    EXPECT_EQ(short_day_name(7), "Sat");
    EXPECT_EQ(short_month_name(1), "Jan");
    EXPECT_EQ(day_title(1998, 3, 23), "Mon 23");
}

// Sets the C library's locale (and the time zone) for the lifetime of the object.
class c_locale {
public:
    // The string setlocale returns may be overwritten by a later call, so it is copied before the
    // locale changes; the old TZ is likewise copied before setenv replaces it.
    c_locale(const char* name, const char* zone) : old_(setlocale(LC_ALL, nullptr)) {
        const char* tz = getenv("TZ");
        had_tz_ = tz != nullptr;
        if (tz) old_tz_ = tz;
        setenv("TZ", zone, 1);
        tzset();
        // Null means the locale is not installed and the old one still holds. TZ has changed by
        // then, but the destructor restores both either way.
        ok_ = setlocale(LC_ALL, name) != nullptr;
    }
    // A TZ that was unset is removed again rather than set to "", because an empty TZ selects UTC
    // and not the system's own zone.
    ~c_locale() {
        setlocale(LC_ALL, old_.c_str());
        if (had_tz_)
            setenv("TZ", old_tz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool ok() const { return ok_; }

private:
    std::string old_;
    std::string old_tz_;
    bool had_tz_ = false;
    bool ok_ = false;
};

// The tm counts years from 1900 and months from 0, so 2026 and 12 become 126 and 11. The weekday
// and day of the year stay 0, so a format passed here must not print them.
std::string strftime_text(const char* format, int yr, int mth, int day, int hr, int min, int sec) {
    std::tm t{};
    t.tm_year = yr - 1900;
    t.tm_mon = mth - 1;
    t.tm_mday = day;
    t.tm_hour = hr;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_isdst = -1;
    char buffer[256];
    // strftime returns the length without the terminator, or 0 when the text does not fit, which
    // gives an empty string.
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &t));
}

// The log's date and time are the C library's %x and %X of the user's locale, as `date +'%x %X'`
// prints them, never with a time-zone name; midnight shows the date alone.
TEST(Regional, DateTimeTextIsTheLocalesDateAndTimeWithoutAZone) {
    int tried = 0;
    for (const char* locale : {"C.UTF-8", "C", "en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "nl_NL.UTF-8"}) {
        for (const char* zone : {"UTC", "Europe/Amsterdam", "America/New_York"}) {
            const c_locale scope(locale, zone);
            if (!scope.ok()) continue;
            ++tried;
            SCOPED_TRACE(std::string(locale) + " " + zone);
            const std::string later = platform::date_time_text(2026, 12, 20, 21, 58, 41);
            EXPECT_EQ(later, strftime_text("%x", 2026, 12, 20, 21, 58, 41) + " " +
                                 strftime_text("%X", 2026, 12, 20, 21, 58, 41));
            // The date lies in December, so the zones' winter names, CET and EST, are the ones
            // that could appear.
            EXPECT_EQ(later.find("UTC"), std::string::npos) << later;
            EXPECT_EQ(later.find("CET"), std::string::npos) << later;
            EXPECT_EQ(later.find("EST"), std::string::npos) << later;
            EXPECT_EQ(platform::date_time_text(1998, 3, 23, 0, 0, 0), strftime_text("%x", 1998, 3, 23, 0, 0, 0));
            // One second past midnight is no longer midnight.
            EXPECT_EQ(platform::date_time_text(1998, 3, 23, 0, 0, 1),
                      strftime_text("%x", 1998, 3, 23, 0, 0, 1) + " " + strftime_text("%X", 1998, 3, 23, 0, 0, 1));
        }
    }
    // Locales that are not installed are skipped above; without this check the test would pass
    // having compared nothing.
    EXPECT_GT(tried, 0);
    {
        // The C locale always exists, so the exact text can be written out here, independent of
        // strftime_text.
        const c_locale scope("C", "UTC");
        ASSERT_TRUE(scope.ok());
        EXPECT_EQ(platform::date_time_text(1998, 3, 23, 14, 5, 9), "03/23/98 14:05:09");
        EXPECT_EQ(platform::date_time_text(1998, 3, 23, 0, 0, 0), "03/23/98");
    }
}

// A blank before the zone field goes with it, but one after it stays: "%Z %H:%M" becomes " %H:%M".
// An escaped "%%" is kept as it is.
TEST(Regional, ZoneFieldsAreTakenOutOfAFormat) {
    const struct {
        const char* format;
        const char* without;
    } rows[] = {{"%H:%M:%S %Z", "%H:%M:%S"}, {"%r %z", "%r"}, {"%Z %H:%M", " %H:%M"},
                {"%H.%M.%S", "%H.%M.%S"},    {"100%% %Z", "100%%"},  {"%a %d %b %Y %T %Z", "%a %d %b %Y %T"}};
    for (const auto& r : rows) EXPECT_EQ(platform::without_zone(r.format), r.without) << r.format;
}

TEST(ProgramLocation, IsTheExecutablesDirectoryWhateverTheWorkingDirectory) {
    // cleanPath drops a trailing slash, so the one added here is the only one at the end.
    const std::string expected = QDir::cleanPath(QStringLiteral(VELLAMOOR_BUILD_DIR)).toStdString() + "/";
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir("/tmp"), 0);
    const std::string dir = platform::executable_dir();
    // The working directory is restored before the comparison, so a wrong result does not leave
    // later tests in /tmp.
    ASSERT_EQ(chdir(old_dir), 0);
    EXPECT_EQ(dir, expected);
}

// The paper follows the categories as the C library orders them, with LC_MEASUREMENT asked
// where no locale's paper is named.
TEST(Regional, ThePaperIsThatOfLcPaperThenLcMeasurementThenTheLocale) {
    using env = std::map<std::string, std::string>;
    struct row {
        env variables;
        bool letter;
    };
    // LC_MEASUREMENT=en_US gives letter over LANG=de_DE, but A4 once LC_PAPER=de_DE is set. An
    // empty LC_PAPER counts as unset, so LANG decides; no variables at all, or an unknown locale,
    // give A4.
    const row rows[] = {
        {{}, false},
        {{{"LANG", "en_US.UTF-8"}}, true},
        {{{"LANG", "fr_FR.UTF-8"}}, false},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_PAPER", "en_US.UTF-8"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"LC_PAPER", "de_DE.UTF-8"}}, false},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MEASUREMENT", "en_US.UTF-8"}}, true},
        {{{"LC_PAPER", "de_DE.UTF-8"}, {"LC_MEASUREMENT", "en_US.UTF-8"}}, false},
        {{{"LC_PAPER", ""}, {"LANG", "en_US.UTF-8"}}, true},
        // LC_ALL stands for every category, LC_PAPER among them.
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_PAPER", "en_US.UTF-8"}}, false},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, true},
        {{{"LANG", "no_SUCH.UTF-8"}}, false},
    };
    for (const row& r : rows) {
        std::string trace;
        for (const auto& [name, value] : r.variables) trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        // The lookup stands in for getenv, null for a missing name included, so the real
        // environment plays no part. The pointers it returns belong to the row's map, which
        // outlives the call.
        const platform::t_paper paper = platform::user_paper([&r](const char* name) -> const char* {
            const auto it = r.variables.find(name);
            return it == r.variables.end() ? nullptr : it->second.c_str();
        });
        const platform::t_paper expected = r.letter ? platform::letter_paper : platform::a4_paper;
        EXPECT_DOUBLE_EQ(paper.width_mm, expected.width_mm);
        EXPECT_DOUBLE_EQ(paper.height_mm, expected.height_mm);
    }
}

}  // namespace
