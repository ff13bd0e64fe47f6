/*
 * Compares the occurrences that read_event expands from iCalendar text with those a Python script
 * computes, then checks which blocks occurrence_blocks picks for given times. A rule case takes
 * two routes: calendar_of makes event text of it, and expected_by_dateutil sends it to the script
 * as a line of JSON. Both routes end in "start/end" strings of wall-clock time, matched by the
 * position of the case in the table. The block tests need neither the script nor a calendar.
 */
#include "messages/event.h"

#include <cstdio>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "messages/event_blocks.h"
#include "messages/ical_times.h"
#include "tests/messages/ical_helpers.h"

namespace {

// Goes to read_event and to the script alike; with different values the two lists would not be
// comparable.
constexpr int first_year = 2027;

// One repeating or lasting event, and the zone it is looked at from.
struct t_rule_case {
    const char* name;
    const char* local;    // the system's zone
    const char* tzid;     // "" floating, "UTC", or a zone name
    // Eight characters make the event an all-day one; a UTC time carries its own Z.
    const char* dtstart;  // as DTSTART writes it
    int minutes;          // its length; whole days for an all-day event
    const char* rrule;    // "" for none
    // Copied unchanged behind the TZID of the start, so write them in the same form as dtstart.
    std::vector<const char*> exdates;
};

// Each case must give at least one occurrence, because the comparing test rejects an empty list.
const std::vector<t_rule_case> rule_cases = {
    {"weekly meeting, floating", "Europe/Berlin", "", "20270104T100000", 90, "FREQ=WEEKLY", {}},
    // Kept at 09:00 Berlin time across both changes of the clock.
    {"daily in its zone", "Europe/Berlin", "Europe/Berlin", "20270101T090000", 60,
     "FREQ=DAILY;COUNT=400", {}},
    // 02:30 does not occur on 28 March 2027 and occurs twice on 31 October.
    {"weekly at 02:30 across the changes", "Europe/Berlin", "Europe/Berlin", "20270307T023000", 30,
     "FREQ=WEEKLY;BYDAY=SU;UNTIL=20271130T000000Z", {}},
    {"daily at 02:30 across the changes", "Europe/Berlin", "Europe/Berlin", "20270320T023000", 15,
     "FREQ=DAILY;UNTIL=20271110T000000Z", {}},
    // New York changes two weeks before Berlin in spring and one week after it in autumn.
    {"made in New York, seen in Berlin", "Europe/Berlin", "America/New_York", "20270301T090000",
     60, "FREQ=WEEKLY;UNTIL=20271231T000000Z", {}},
    {"made in Berlin, seen in New York", "America/New_York", "Europe/Berlin", "20270301T180000",
     45, "FREQ=WEEKLY;COUNT=60", {}},
    {"last Friday of the month in UTC", "Europe/Berlin", "UTC", "20270129T170000Z", 60,
     "FREQ=MONTHLY;BYDAY=-1FR", {}},
    {"a birthday", "Europe/Berlin", "", "19850314", 1440, "FREQ=YEARLY", {}},
    {"born on 29 February", "Europe/Berlin", "", "19840229", 1440, "FREQ=YEARLY", {}},
    {"every weekday until a date", "Europe/Berlin", "", "20270201T081500", 15,
     "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;UNTIL=20270430T235959", {}},
    {"every two weeks less two", "Europe/Berlin", "Europe/Berlin", "20270105T140000", 120,
     "FREQ=WEEKLY;INTERVAL=2", {"20270202T140000", "20270525T140000"}},
    {"monthly on the 31st", "Europe/London", "", "20270131T120000", 60, "FREQ=MONTHLY", {}},
    {"a three-day trip", "Europe/Berlin", "", "20270521", 3 * 1440, "", {}},
    {"a trip every year", "Europe/Berlin", "", "20270730", 3 * 1440, "FREQ=YEARLY;COUNT=3", {}},
    {"daily since 2015", "Europe/Berlin", "Europe/Berlin", "20150601T073000", 30, "FREQ=DAILY", {}},
    {"weekly from before the years, counted", "Europe/Berlin", "", "20261201T100000", 60,
     "FREQ=WEEKLY;COUNT=10", {}},
    {"overnight, daily in Sydney", "Australia/Sydney", "Australia/Sydney", "20270401T220000", 300,
     "FREQ=DAILY;COUNT=20", {}},
};

std::string calendar_of(const t_rule_case& c) {
    std::string dtstart = "DTSTART";
    const bool all_day = std::string(c.dtstart).size() == 8;
    // A floating or UTC start gets no TZID: the first has no zone, and the Z at the end of the
    // second already names it.
    if (all_day) dtstart += ";VALUE=DATE";
    else if (*c.tzid && std::string(c.tzid) != "UTC") dtstart += std::string(";TZID=") + c.tzid;
    std::string lines = dtstart + ":" + c.dtstart + "\n";
    // 4320 minutes become P3D and 90 become PT90M. The division drops a remainder, so an all-day
    // length has to be a multiple of 1440.
    lines += all_day ? "DURATION:P" + std::to_string(c.minutes / 1440) + "D\n"
                     : "DURATION:PT" + std::to_string(c.minutes) + "M\n";
    if (*c.rrule) lines += std::string("RRULE:") + c.rrule + "\n";
    // An exclusion has to mean the same instant as the occurrence it removes, so it names the zone
    // that DTSTART names.
    for (const char* ex : c.exdates)
        lines += std::string("EXDATE") + (*c.tzid && std::string(c.tzid) != "UTC" ? std::string(";TZID=") + c.tzid : "") +
                 ":" + ex + "\n";
    return ical_test::with_crlf(ical_test::calendar(ical_test::event(lines + "SUMMARY:Case\n")));
}

std::string text_of(t_date_time t) {
    // Supplies the date, the hour and the quarter's first minute (0, 15, 30 or 45); the minutes
    // past it are added below.
    const t_block_key m = block_holding(t, level_qtr_hr);
    // Minutes within the quarter-hour: block_holding rounds them away.
    const long minutes = static_cast<long>(std::floor((t - std::floor(t)) * 1440.0 + 1e-6)) % 15;
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02ld", m.yr, m.mth, m.day, m.hr,
                  m.qtr_hr + minutes);
    return out;
}

// The occurrences of every case by dateutil, one list per case.
std::vector<std::vector<std::string>> expected_by_dateutil(const std::vector<t_rule_case>& cases) {
    // One process serves the whole table, with one line in and one line out per case.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VELLAMOOR_SOURCE_DIR "/tests/messages/expand_rrule.py")});
    // The ASSERT macros return without a value and so do not compile in this function. A failure
    // here is recorded, and the caller's size check then stops the test.
    EXPECT_TRUE(python.waitForStarted(10000));
    for (const t_rule_case& c : cases) {
        QJsonObject o;
        o["dtstart"] = c.dtstart;
        o["tzid"] = c.tzid;
        o["rrule"] = c.rrule;
        QJsonArray ex;
        for (const char* e : c.exdates) ex.append(e);
        o["exdates"] = ex;
        o["all_day"] = std::string(c.dtstart).size() == 8;
        o["minutes"] = c.minutes;
        o["local"] = c.local;
        o["first_year"] = first_year;
        // Compact output has no line breaks of its own, so the newline marks the end of a case.
        python.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n");
    }
    // Signals the end of the input; a script that reads until then would otherwise wait and run
    // into the timeout below.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::vector<std::string>> out;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        // The output's last newline leaves an empty piece after the split, which must not count as
        // a case.
        if (line.trimmed().isEmpty()) continue;
        std::vector<std::string> one;
        for (const QJsonValue& v : QJsonDocument::fromJson(line).array()) {
            // An occurrence that ends on the wall clock before it began (half an hour from 02:30
            // summer time is 02:00 winter time) is shown without length from its start.
            std::string pair = v.toString().toStdString();
            // Both halves have fixed width and run from year to minute, so comparing them as text
            // compares them in time. "2027-10-31 02:30/2027-10-31 02:00" becomes "2027-10-31
            // 02:30/2027-10-31 02:30".
            const std::size_t slash = pair.find('/');
            if (pair.substr(slash + 1) < pair.substr(0, slash))
                pair = pair.substr(0, slash) + "/" + pair.substr(0, slash);
            one.push_back(pair);
        }
        out.push_back(one);
    }
    return out;
}

TEST(EventExpansion, RulesAndSpansGiveTheOccurrencesAnotherImplementationGives) {
    const std::vector<std::vector<std::string>> expected = expected_by_dateutil(rule_cases);
    // Stops here if the script gave too few lines, as expected[i] below would read past the end.
    ASSERT_EQ(expected.size(), rule_cases.size());
    for (std::size_t i = 0; i < rule_cases.size(); ++i) {
        const t_rule_case& c = rule_cases[i];
        SCOPED_TRACE(c.name);
        // Has to exist before read_event runs and last through text_of, since the expected strings
        // are in this zone's wall-clock time.
        ical_test::zone local(c.local);
        const t_event_info r = read_event({"case", calendar_of(c)}, first_year);
        EXPECT_EQ(r.damage, "");
        std::vector<std::string> got;
        for (const t_occurrence& o : r.occurrences)
            got.push_back(text_of(o.start) + "/" + text_of(o.end));
        // Two empty lists would be equal, so a case that expands to nothing needs its own check.
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(got, expected[i]);
    }
}

TEST(EventExpansion, WallClockTimesAtTheChangesAreReadAsRfc5545Says) {
    // Sunday 28 March 2027 has no 02:30 in Berlin, Sunday 31 October two.
    ical_test::zone berlin("Europe/Berlin");
    // 33 weekly starts reach 32 × 7 = 224 days past 21 March, which is 31 October, so the series
    // meets both changes.
    const t_event_info r = read_event(
        {"dst", calendar_of({"", "Europe/Berlin", "Europe/Berlin", "20270321T023000", 30,
                             "FREQ=WEEKLY;COUNT=33", {}})},
        first_year);
    ASSERT_EQ(r.occurrences.size(), 33u);
    EXPECT_EQ(text_of(r.occurrences[0].start), "2027-03-21 02:30");
    // The missing time is read with the offset before the change: 02:30 at UTC+1 is 01:30 UTC,
    // shown as 03:30 summer time.
    EXPECT_EQ(text_of(r.occurrences[1].start), "2027-03-28 03:30");
    // The shift applies to that one Sunday and is not carried into later weeks.
    EXPECT_EQ(text_of(r.occurrences[2].start), "2027-04-04 02:30");
    EXPECT_EQ(text_of(r.occurrences[32].start), "2027-10-31 02:30");
    // An end equal to the start shows that the first 02:30, in summer time, was taken: half an
    // hour later the clock reads 02:00, and the end is held at the start. From the second 02:30
    // the end would be 03:00.
    EXPECT_EQ(text_of(r.occurrences[32].end), "2027-10-31 02:30");
}

struct t_blocks_case {
    const char* name;
    // The end is exclusive: a trip ending 24 May 00:00 covers 21 to 23 May.
    t_local start, end;
    bool all_day;
    // The order counts: first the finest blocks in time order, then each coarser level, up to the
    // first single block that holds the whole occurrence.
    std::vector<t_block_key> shown;
    // The blocks coarser than that one, starting from the year; empty when the year itself is
    // already shown.
    std::vector<t_block_key> above;
};

TEST(EventBlocks, AnOccurrenceIsShownOnTheBlocksItCoversUpToTheOneThatHoldsItAll) {
    // The finest level shown follows from the ends. 10:00 to 11:00 is exactly one hour block,
    // while 10:00 to 11:30 needs six quarters. Ends inside a quarter count that quarter as
    // covered, so 10:05 to 10:25 takes 10:00 and 10:15.
    const std::vector<t_blocks_case> cases = {
        {"a 90-minute meeting",
         {2027, 3, 8, 10, 0, 0},
         {2027, 3, 8, 11, 30, 0},
         false,
         {{2027, 3, 8, 10, 0},
          {2027, 3, 8, 10, 15},
          {2027, 3, 8, 10, 30},
          {2027, 3, 8, 10, 45},
          {2027, 3, 8, 11, 0},
          {2027, 3, 8, 11, 15},
          {2027, 3, 8, 10, -1},
          {2027, 3, 8, 11, -1},
          {2027, 3, 8, -1, -1}},
         {{2027, -1, -1, -1, -1}, {2027, 3, -1, -1, -1}}},
        {"exactly one hour",
         {2027, 3, 8, 10, 0, 0},
         {2027, 3, 8, 11, 0, 0},
         false,
         {{2027, 3, 8, 10, -1}},
         {{2027, -1, -1, -1, -1}, {2027, 3, -1, -1, -1}, {2027, 3, 8, -1, -1}}},
        {"without length, between quarters",
         {2027, 3, 8, 10, 7, 0},
         {2027, 3, 8, 10, 7, 0},
         false,
         {{2027, 3, 8, 10, 0}},
         {{2027, -1, -1, -1, -1}, {2027, 3, -1, -1, -1}, {2027, 3, 8, -1, -1}, {2027, 3, 8, 10, -1}}},
        {"twenty minutes across a quarter's edge",
         {2027, 3, 8, 10, 5, 0},
         {2027, 3, 8, 10, 25, 0},
         false,
         {{2027, 3, 8, 10, 0}, {2027, 3, 8, 10, 15}, {2027, 3, 8, 10, -1}},
         {{2027, -1, -1, -1, -1}, {2027, 3, -1, -1, -1}, {2027, 3, 8, -1, -1}}},
        {"a three-day trip",
         {2027, 5, 21, 0, 0, 0, true},
         {2027, 5, 24, 0, 0, 0, true},
         true,
         {{2027, 5, 21, -1, -1}, {2027, 5, 22, -1, -1}, {2027, 5, 23, -1, -1}, {2027, 5, -1, -1, -1}},
         {{2027, -1, -1, -1, -1}}},
        {"a trip across two months",
         {2027, 1, 30, 0, 0, 0, true},
         {2027, 2, 2, 0, 0, 0, true},
         true,
         {{2027, 1, 30, -1, -1},
          {2027, 1, 31, -1, -1},
          {2027, 2, 1, -1, -1},
          {2027, 1, -1, -1, -1},
          {2027, 2, -1, -1, -1},
          {2027, -1, -1, -1, -1}},
         {}},
        {"the whole of March",
         {2027, 3, 1, 0, 0, 0, true},
         {2027, 4, 1, 0, 0, 0, true},
         true,
         {{2027, 3, -1, -1, -1}},
         {{2027, -1, -1, -1, -1}}},
        {"overnight",
         {2027, 3, 8, 22, 0, 0},
         {2027, 3, 9, 1, 0, 0},
         false,
         {{2027, 3, 8, 22, -1},
          {2027, 3, 8, 23, -1},
          {2027, 3, 9, 0, -1},
          {2027, 3, 8, -1, -1},
          {2027, 3, 9, -1, -1},
          {2027, 3, -1, -1, -1}},
         {{2027, -1, -1, -1, -1}}},
    };
    for (const t_blocks_case& c : cases) {
        SCOPED_TRACE(c.name);
        const t_occurrence_blocks b =
            occurrence_blocks(date_time_of(c.start), date_time_of(c.end), c.all_day);
        EXPECT_EQ(b.shown, c.shown);
        EXPECT_EQ(b.above, c.above);
    }
}

TEST(EventBlocks, AnOccurrenceOfTooManyBlocksIsShownFromTheNextCoarserLevel) {
    // Two weeks of hours are 336 hours: the conference is shown on its fifteen days.
    const t_occurrence_blocks b = occurrence_blocks(date_time_of({2027, 6, 1, 9, 0, 0}),
                                                    date_time_of({2027, 6, 15, 17, 0, 0}), false);
    // Both ends lie on full hours, so a shorter occurrence of this kind would be shown by hours;
    // the number of blocks is what moves it up to days.
    EXPECT_EQ(b.own_level, level_day);
    // Fifteen days plus June, which holds them all and so ends the list.
    EXPECT_EQ(b.shown.size(), 15u + 1u);
    // The first day is shown whole although the occurrence begins at 09:00.
    EXPECT_EQ(b.shown.front(), (t_block_key{2027, 6, 1, -1, -1}));
    EXPECT_EQ(b.shown.back(), (t_block_key{2027, 6, -1, -1, -1}));
}

}  // namespace
