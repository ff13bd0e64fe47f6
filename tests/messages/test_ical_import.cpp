/*
 * Checks how iCalendar text is turned into a plan of messages to add to a calendar: which block
 * each event lands on, what its text becomes, and what is skipped and why. Most tests build a
 * small calendar with the helpers, pass it to plan() with a fixed clock, and compare the items to
 * add, the skipped events or the notes with values worked out by hand. Planning adds nothing to
 * the message list; a test that needs the result in a list appends it itself. Tables of cases
 * drive the larger tests, with a trace naming the row that failed. The later tests turn to limits
 * on repeats, time zones held in the file, odd bytes, cancelling, and reading from disk in pieces.
 */
#include "messages/ical_import.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <gtest/gtest.h>

#include "tests/fifo_guard.h"
#include "tests/messages/ical_helpers.h"

using ical_test::calendar;
using ical_test::event;
using ical_test::fixture;

namespace {

// Sunday 10 January 2027, noon: the calendar shows 2027 to 2030.
const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

// Fixes what the expected values depend on: the clock is the constant above, the list is empty
// unless given, and messages expire after seven days. The name "test.ics" reappears word for word
// in the expected error texts, so changing it here breaks those rows.
t_import_plan plan(const std::string& text, const t_mess_list& current = {},
                   int expiry_days = 7) {
    return plan_ical_import(text, "test.ics", current, expiry_days, now);
}

// The tests read local times in Paris: one hour ahead of London and of UTC in winter, two in
// summer, the same as Berlin.
class IcalImport : public ::testing::Test {
protected:
    // As a member it is constructed before each test body runs and lives until the test ends. The
    // expected keys of this class are Paris times, for example 10:00 UTC on 1 March 2027 is
    // expected at 11:00.
    ical_test::zone paris{"Europe/Paris"};
};

// One calendar file on disk with its whole expected plan. Both vectors are compared with ==, so
// the order of the items matters as well as their content.
struct t_fixture_case {
    const char* file;
    std::vector<t_import_item> added;
    std::vector<t_skipped_event> skipped;
};

// A key is year, month, day, hour and quarter-hour, and -1 marks the parts that a coarser block
// does not have. {2027, 7, 5, 11, -1} is the hour from 11:00, {2027, 3, 15, -1, -1} a day, {2027,
// 8, -1, -1, -1} a month and {2028, -1, -1, -1, -1} a year. Items stand in the order of the file's
// events, not of their dates: the occurrence moved to 9 February comes after the one on 15
// February. Two tests run over this table.
const std::vector<t_fixture_case> fixture_cases = {
    // Outlook: a Windows zone name defined by the file's own VTIMEZONE, a weekly series with
    // one EXDATE and one moved occurrence, a week-long all-day event, a summer-time hour.
    {"outlook_gmt_standard_time.ics",
     {{{2027, 1, 11, 10, 30}, "Team stand-up"},
      {{2027, 1, 18, 10, 30}, "Team stand-up"},
      {{2027, 2, 1, 10, 30}, "Team stand-up"},
      {{2027, 2, 15, 10, 30}, "Team stand-up"},
      {{2027, 2, 9, 10, 30}, "Team stand-up (moved)"},
      {{2027, 3, 15, -1, -1}, "Trade fair week"},
      {{2027, 7, 5, 11, -1}, "Quarterly review"}},
     {}},
    // A web calendar: TZID=Europe/Berlin, UTC times, a folded UTF-8 summary, a description
    // instead of a summary, a whole month, a yearly birthday since 1980, an old event and
    // one without a start.
    {"web_calendar_berlin.ics",
     {{{2027, 2, 4, 18, 30},
       "Elternabend in der Grundschule am Marktplatz \u2013 bitte die Unterlagen mitbringen"},
      {{2027, 3, 12, 8, 0}, "Flug nach Wien"},
      {{2027, 6, 10, 14, 30}, "Zahnarzt Dr. Weber"},
      {{2027, 8, -1, -1, -1}, "Sommerferien"},
      {{2027, 4, 22, -1, -1}, "Geburtstag Oma"},
      {{2028, 4, 22, -1, -1}, "Geburtstag Oma"},
      {{2029, 4, 22, -1, -1}, "Geburtstag Oma"},
      {{2030, 4, 22, -1, -1}, "Geburtstag Oma"}},
     {{t_skip_reason::expired, {2026, 12, 1, 19, 0}, "Chorprobe"},
      {t_skip_reason::no_start, no_block_key, "Irgendwann"}}},
    // A mail program: alarms inside the events, escaped commas, semicolons and backslashes,
    // an escaped line break, New York time, a one-day and a whole-year all-day event.
    {"mail_program_alarm.ics",
     {{{2027, 4, 20, 22, 30}, "Caf\u00e9, croissants; \u00dcberraschung \U0001F382 for Zo\u00eb"},
      {{2027, 5, 2, -1, -1}, "Backslash \\ path C:\\Temp and a line break"},
      {{2028, -1, -1, -1, -1}, "Sabbatical year"}},
     {}},
};

// The same expected plan must come out whichever line end the text has and whether or not a
// byte-order mark precedes it. The text is converted in memory, so the result does not depend on
// how the file is stored.
TEST_F(IcalImport, FixturesOfCommonProgramsWithEitherLineEnd) {
    for (const t_fixture_case& c : fixture_cases) {
        const std::string text = fixture(c.file);
        // Windows programs may put a UTF-8 byte-order mark first.
        for (const auto& [what, variant] :
             std::vector<std::pair<std::string, std::string>>{
                 {"CR LF", ical_test::with_crlf(text)},
                 {"LF", ical_test::with_lf(text)},
                 {"byte-order mark", "\xEF\xBB\xBF" + ical_test::with_crlf(text)}}) {
            // The trace names both the file and the variant, since one row of the table is checked
            // three times.
            SCOPED_TRACE(std::string(c.file) + " " + what);
            const t_import_plan p = plan(variant);
            EXPECT_FALSE(p.cancelled);
            EXPECT_EQ(p.to_add, c.added);
            EXPECT_EQ(p.skipped, c.skipped);
        }
    }
}

// The fixtures are also read without conversion, by the test below and by the one for broken
// files. This check notices when an editor or a checkout has rewritten their line ends, which
// would leave one kind untried there.
TEST_F(IcalImport, FixtureLineEndsAreAsShipped) {
    EXPECT_NE(fixture("outlook_gmt_standard_time.ics").find("\r\n"), std::string::npos);
    EXPECT_EQ(fixture("web_calendar_berlin.ics").find('\r'), std::string::npos);
}

// Applies the first plan by hand and plans again against the grown list. Each item added the first
// time must then be found as already present.
TEST_F(IcalImport, ImportingTheSameFileTwiceAddsNothingTheSecondTime) {
    for (const t_fixture_case& c : fixture_cases) {
        SCOPED_TRACE(c.file);
        const std::string text = fixture(c.file);
        t_mess_list list;
        // This note is on the day block where the Outlook fixture puts "Trade fair week". A block
        // that is merely occupied by another text must not make the event count as present.
        list.append(t_list_itm("Earlier note", 2027, 3, 15, -1, -1));
        const t_import_plan first = plan(text, list);
        for (const auto& i : first.to_add)
            list.append(t_list_itm(i.text, i.key.yr, i.key.mth, i.key.day, i.key.hr, i.key.qtr_hr));
        const t_import_plan second = plan(text, list);
        EXPECT_TRUE(second.to_add.empty());
        // Only this one reason is compared, because events skipped the first time, such as the
        // expired "Chorprobe", are skipped again for their own reason and would spoil a comparison
        // of totals.
        EXPECT_EQ(second.skipped_for(t_skip_reason::already_present), first.to_add.size());
        for (const auto& s : second.skipped) {
            if (s.reason == t_skip_reason::already_present) {
                // The skipped list speaks of the file's events. A message that was in the list
                // beforehand and has no counterpart in the file must not turn up in it.
                EXPECT_NE(s.text, "Earlier note");
            }
        }
    }
}

// Matching is one to one: a message in the list accounts for a single event of the file. Three
// "Rent" events on 1 March against one such message leave 3 - 1 = 2 to add and one already
// present. The "Rent" on 2 March is on another block and accounts for none.
TEST_F(IcalImport, IdenticalEventsAreAddedAsOftenAsTheFileHoldsThemMoreThanTheList) {
    const std::string one = event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\n");
    const std::string text = calendar(one + one + one);
    t_mess_list list;
    list.append(t_list_itm("Rent", 2027, 3, 1, -1, -1));
    list.append(t_list_itm("Rent", 2027, 3, 2, -1, -1));
    const t_import_plan p = plan(text, list);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Rent"},
                                                     {{2027, 3, 1, -1, -1}, "Rent"}}));
    EXPECT_EQ(p.skipped_for(t_skip_reason::already_present), 1u);
}

// The blanks and the tab are in the list's message here, not in the file, so the comparison has to
// ignore them on the side of the existing messages too.
TEST_F(IcalImport, BlanksAtEitherEndDoNotMakeADifferentText) {
    t_mess_list list;
    list.append(t_list_itm("  Dentist\t ", 2027, 3, 1, -1, -1));
    const t_import_plan p =
        plan(calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Dentist\n")), list);
    EXPECT_TRUE(p.to_add.empty());
    EXPECT_EQ(p.skipped_for(t_skip_reason::already_present), 1u);
}

// Block and text must both agree, and the text is compared with regard to case: "Dentist" a day
// later and "dentist" on the same day both fail to match, so the event is added.
TEST_F(IcalImport, SameTextOnAnotherBlockOrOtherTextOnTheSameBlockIsAdded) {
    t_mess_list list;
    list.append(t_list_itm("Dentist", 2027, 3, 2, -1, -1));
    list.append(t_list_itm("dentist", 2027, 3, 1, -1, -1));
    const t_import_plan p =
        plan(calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Dentist\n")), list);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Dentist"}}));
}

// tz is the system's zone while the row runs, and key is the expected block in that zone, not in
// the zone of the DTSTART line.
struct t_zone_case {
    const char* tz;
    const char* start;  // the DTSTART line
    t_block_key key;
};

// A plain TEST without the Paris class, because each row sets a system zone of its own.
TEST(IcalImportZones, StartsAreConvertedToTheSystemsLocalTime) {
    // Gives a Windows zone name the rules of Berlin: one hour ahead of UTC, and two from the last
    // Sunday in March to the last Sunday in October. It is put in front of the event in each row,
    // including those that do not refer to it.
    const std::string berlin_zone =
        "BEGIN:VTIMEZONE\nTZID:W. Europe Standard Time\nBEGIN:STANDARD\n"
        "DTSTART:16011028T030000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\n"
        "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\nBEGIN:DAYLIGHT\n"
        "DTSTART:16010325T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\n"
        "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n";
    // Two rows worked through: 00:14 on 5 July in the file's zone is two hours ahead of UTC, so
    // 22:14 UTC on 4 July, which is 18:14 in New York and goes on the quarter-hour 18:00 of the
    // day before. 12:10 UTC is 17:40 in Kolkata, five and a half hours ahead, and goes on 17:30.
    const std::vector<t_zone_case> cases = {
        {"America/New_York", "DTSTART:20270705T120000Z", {2027, 7, 5, 8, 0}},
        {"America/New_York", "DTSTART:20270105T120000Z", {2027, 1, 5, 7, 0}},
        {"America/New_York", "DTSTART;TZID=Europe/Berlin:20270705T120000", {2027, 7, 5, 6, 0}},
        {"America/New_York", "DTSTART;TZID=W. Europe Standard Time:20270105T120000",
         {2027, 1, 5, 6, 0}},
        {"America/New_York", "DTSTART;TZID=W. Europe Standard Time:20270705T001400",
         {2027, 7, 4, 18, 0}},
        {"America/New_York", "DTSTART;TZID=\"W. Europe Standard Time\":20270105T120000",
         {2027, 1, 5, 6, 0}},
        // Floating times, and zones that neither the file nor libical knows, are local.
        {"America/New_York", "DTSTART:20270705T120000", {2027, 7, 5, 12, 0}},
        {"America/New_York", "DTSTART;TZID=Nowhere Standard Time:20270705T121400",
         {2027, 7, 5, 12, 0}},
        // Half-hour offsets round down to the quarter-hour.
        {"Asia/Kolkata", "DTSTART:20270705T121000Z", {2027, 7, 5, 17, 30}},
        {"Asia/Kolkata", "DTSTART;VALUE=DATE:20270705", {2027, 7, 5, -1, -1}},
        // 02:30 does not occur in Berlin that night: it is read with the offset before the
        // gap, as 03:30 summer time. 02:30 at the change back occurs twice: the first counts.
        {"UTC", "DTSTART;TZID=Europe/Berlin:20270328T023000", {2027, 3, 28, 1, 30}},
        {"UTC", "DTSTART;TZID=Europe/Berlin:20271031T023000", {2027, 10, 31, 0, 30}},
        {"UTC", "DTSTART;TZID=Europe/Berlin:20270328T033000", {2027, 3, 28, 1, 30}},
    };
    for (const t_zone_case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.start);
        // Declared inside the loop so that it lives through the call of plan() and is gone before
        // the next row sets another zone.
        ical_test::zone tz(c.tz);
        const t_import_plan p = plan(
            calendar(berlin_zone + event(std::string(c.start) + "\nSUMMARY:Meeting\n")));
        // An assertion that ends the test, because the next line reads the first element and an
        // empty plan would be indexed out of range.
        ASSERT_EQ(p.to_add.size(), 1u);
        EXPECT_EQ(p.to_add[0].key, c.key);
    }
}

// lines holds whole property lines, each with its line end, so that a summary can be appended
// directly.
struct t_block_case {
    const char* lines;
    t_block_key key;
};

// The length decides how coarse the block is. A timed event gets an hour only when it starts on
// the hour and lasts exactly one hour, and otherwise the quarter-hour of its start. An all-day
// event gets a month or a year only when it covers exactly that, and otherwise its first day.
TEST_F(IcalImport, EventsGoOnTheFinestBlockThatHoldsTheirStart) {
    // DTEND is exclusive, so 1 March to 1 April is the whole of March, while an end of 31 March
    // leaves that day out and gives the day block of 1 March. 09:59:59 rounds down to 9:45. A
    // start of 09:00:30 is not on the hour, so its one hour gives the quarter-hour 9:00. 08:00 to
    // 09:00 UTC is 9:00 to 10:00 in Paris and therefore the hour 9, which shows that the start is
    // converted before the block is chosen.
    const std::vector<t_block_case> cases = {
        {"DTSTART:20270301T094500\nDTEND:20270301T100000\n", {2027, 3, 1, 9, 45}},
        {"DTSTART:20270301T095959\nDURATION:PT3H\n", {2027, 3, 1, 9, 45}},
        {"DTSTART:20270301T000000\nDTEND:20270305T000000\n", {2027, 3, 1, 0, 0}},
        {"DTSTART:20270301T090000\n", {2027, 3, 1, 9, 0}},
        // Exactly one clock hour goes on the hour, the way an hour's message is exported.
        {"DTSTART:20270301T090000\nDTEND:20270301T100000\n", {2027, 3, 1, 9, -1}},
        {"DTSTART:20270301T230000\nDURATION:PT1H\n", {2027, 3, 1, 23, -1}},
        {"DTSTART:20270301T080000Z\nDTEND:20270301T090000Z\n", {2027, 3, 1, 9, -1}},
        {"DTSTART:20270301T091500\nDTEND:20270301T101500\n", {2027, 3, 1, 9, 15}},
        {"DTSTART:20270301T090000\nDTEND:20270301T093000\n", {2027, 3, 1, 9, 0}},
        {"DTSTART:20270301T090000\nDURATION:PT2H\n", {2027, 3, 1, 9, 0}},
        {"DTSTART:20270301T090030\nDURATION:PT1H\n", {2027, 3, 1, 9, 0}},
        {"DTSTART;VALUE=DATE:20270301\n", {2027, 3, 1, -1, -1}},
        {"DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270302\n", {2027, 3, 1, -1, -1}},
        {"DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270401\n", {2027, 3, -1, -1, -1}},
        {"DTSTART;VALUE=DATE:20270301\nDURATION:P31D\n", {2027, 3, -1, -1, -1}},
        {"DTSTART;VALUE=DATE:20280201\nDTEND;VALUE=DATE:20280301\n", {2028, 2, -1, -1, -1}},
        {"DTSTART;VALUE=DATE:20271201\nDTEND;VALUE=DATE:20280101\n", {2027, 12, -1, -1, -1}},
        {"DTSTART;VALUE=DATE:20280101\nDTEND;VALUE=DATE:20290101\n", {2028, -1, -1, -1, -1}},
        // Anything else that spans days goes on its first day.
        {"DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270331\n", {2027, 3, 1, -1, -1}},
        {"DTSTART;VALUE=DATE:20270302\nDTEND;VALUE=DATE:20270402\n", {2027, 3, 2, -1, -1}},
        {"DTSTART;VALUE=DATE:20280101\nDTEND;VALUE=DATE:20290102\n", {2028, 1, 1, -1, -1}},
        {"DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270301\n", {2027, 3, 1, -1, -1}},
    };
    for (const t_block_case& c : cases) {
        SCOPED_TRACE(c.lines);
        const t_import_plan p = plan(calendar(event(std::string(c.lines) + "SUMMARY:X\n")));
        ASSERT_EQ(p.to_add.size(), 1u);
        EXPECT_EQ(p.to_add[0].key, c.key);
    }
}

// Property lines that follow a fixed DTSTART, and the message text they should give.
struct t_text_case {
    const char* lines;
    const char* text;  // nullptr: skipped for want of a text
};

// The summary comes first, and the description is used when the summary is missing or empty.
// Whatever the source, the text must end up as a single line.
TEST_F(IcalImport, SummaryIsUnfoldedUnescapedAndKeptOnOneLine) {
    // Unfolding removes the line end and exactly one blank or tab, so the second blank in "Folded
    // over" stays while "Folded" and "by" join up. An escaped line break becomes a blank, which
    // together with the blank after "\N" makes two. From a description only the first line that is
    // not blank is taken, without its outer blanks. The literal "\xc3\x9f" "e" is split because
    // the e would otherwise be read as a further hex digit.
    const std::vector<t_text_case> cases = {
        {"SUMMARY:Lunch\\, then a walk\\; back by 3\n", "Lunch, then a walk; back by 3"},
        {"SUMMARY:Two\\nlines\\N and \\\\ one\n", "Two lines  and \\ one"},
        {"SUMMARY:A\ttab stays\n", "A\ttab stays"},
        // Other control characters become blanks, and go where they end the text.
        {"SUMMARY:Bell\x07inside, moved\x7f\x06\n", "Bell inside, moved"},
        {"SUMMARY:Folded over\n  two lines\n", "Folded over two lines"},
        {"SUMMARY:Folded\n\tby a tab\n", "Foldedby a tab"},
        // libical drops blanks at either end of a value.
        {"SUMMARY:  blanks inside  kept  \n", "blanks inside  kept"},
        {"SUMMARY;LANGUAGE=de:Gr\xc3\xbc\xc3\x9f" "e\n", "Gr\u00fc\u00dfe"},
        // Not UTF-8: the bytes are taken as Windows-1252.
        {"SUMMARY:Caf\xe9 \x80 5\n", "Caf\u00e9 \u20ac 5"},
        {"DESCRIPTION:\\n\\n  \\n  First real line \\nsecond\n", "First real line"},
        {"SUMMARY:\nDESCRIPTION:From the description\n", "From the description"},
        {"DESCRIPTION:\\n \\n\n", nullptr},
        {"LOCATION:Somewhere\n", nullptr},
    };
    for (const t_text_case& c : cases) {
        SCOPED_TRACE(c.lines);
        const t_import_plan p =
            plan(calendar(event(std::string("DTSTART;VALUE=DATE:20270301\n") + c.lines)));
        // A row without a text expects the event to be skipped, yet with the block of its start,
        // so that a report can still say when it was.
        if (c.text) {
            ASSERT_EQ(p.to_add.size(), 1u);
            EXPECT_EQ(p.to_add[0].text, c.text);
            EXPECT_EQ(p.to_add[0].text.find_first_of("\r\n"), std::string::npos);
        } else {
            EXPECT_TRUE(p.to_add.empty());
            EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                                     {t_skip_reason::no_text, {2027, 3, 1, -1, -1}, ""}}));
        }
    }
}

// A start that is missing, garbled or in month 13 costs only that event: no error is thrown, and
// the good event after them is still planned. A line that is no property at all is a different
// matter and makes the whole text fail, as the test for broken files shows.
TEST_F(IcalImport, EventsWithoutAUsableStartAreSkipped) {
    const std::string text = calendar(event("SUMMARY:No start\n") +
                                      event("DTSTART:garbage\nSUMMARY:Garbled start\n") +
                                      event("DTSTART:20271301T100000\nSUMMARY:Month 13\n") +
                                      event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Good\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Good"}}));
    EXPECT_EQ(p.skipped_for(t_skip_reason::no_start), 3u);
    // Together with the count above, this proves that nothing was skipped for any other reason.
    EXPECT_EQ(p.skipped.size(), 3u);
}

// An event is expired when its block starts at or before the limit. The block of 12:00 starts
// exactly on it and is dropped, 12:15 is kept. The day 3 January starts at midnight, twelve hours
// too early, and the month of January starts on the 1st, so both are dropped although part of them
// lies after the limit.
TEST_F(IcalImport, ExpiryCountsFromTheStartOfTheBlockLikeTheLoader) {
    // Seven days before now is 3 January 2027, 12:00.
    const std::string text =
        calendar(event("DTSTART:20270103T120000\nSUMMARY:Exactly seven days\n") +
                 event("DTSTART:20270103T121500\nSUMMARY:Just inside\n") +
                 event("DTSTART;VALUE=DATE:20270103\nSUMMARY:That day\n") +
                 event("DTSTART;VALUE=DATE:20270104\nSUMMARY:The day after\n") +
                 event("DTSTART;VALUE=DATE:20270101\nDTEND;VALUE=DATE:20270201\n"
                       "SUMMARY:January\n") +
                 event("DTSTART;VALUE=DATE:19990101\nSUMMARY:Long ago\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 1, 3, 12, 15}, "Just inside"},
                                                     {{2027, 1, 4, -1, -1}, "The day after"}}));
    // The four are the event at 12:00, the day 3 January, the month of January and the one of
    // 1999.
    EXPECT_EQ(p.skipped_for(t_skip_reason::expired), 4u);
    // Sixty days move the limit back to 11 November 2026, so only the event of 1999 stays expired
    // and the other five are added.
    const t_import_plan none_expire = plan(text, {}, 60);
    EXPECT_EQ(none_expire.to_add.size(), 5u);
}

// The last year shown bounds the expansion of repeats only. A single event in 2035 is added; a
// series that starts in 2040 is reported as outside the years in a later test.
TEST_F(IcalImport, EventsAfterTheYearsShownAreKeptWhenTheyDoNotRepeat) {
    const t_import_plan p = plan(calendar(event("DTSTART;VALUE=DATE:20350301\nSUMMARY:Far\n")));
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2035, 3, 1, -1, -1}, "Far"}}));
}

// Occurrences from the rule and from RDATE are merged in order of time. 26 January falls to the
// EXDATE, so the items begin with the RDATE on the 11th, then the 12th, then 9 February. The other
// RDATE, on 2 January, lies before the expiry limit.
TEST_F(IcalImport, RepeatsAreExpandedOverTheFourYearsShown) {
    // Every second Tuesday from 7 January 2020 on (12 and 26 January 2027 among them), with
    // two RDATEs and an EXDATE.
    const std::string text = calendar(
        event("DTSTART:20200107T090000\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU\n"
              "RDATE:20270102T090000,20270111T090000\nEXDATE:20270126T090000\n"
              "SUMMARY:Fortnightly\n"));
    const t_import_plan p = plan(text);
    // Ends the test when the plan is too short for the elements indexed below.
    ASSERT_GE(p.to_add.size(), 4u);
    EXPECT_EQ(p.to_add[0].key, (t_block_key{2027, 1, 11, 9, 0}));
    EXPECT_EQ(p.to_add[1].key, (t_block_key{2027, 1, 12, 9, 0}));
    EXPECT_EQ(p.to_add[2].key, (t_block_key{2027, 2, 9, 9, 0}));
    // Only the RDATE is reported as expired. The rule's own occurrence on 29 December 2026 lies
    // before the first year shown and leaves no entry, as do the years before it.
    EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                             {t_skip_reason::expired, {2027, 1, 2, 9, 0}, "Fortnightly"}}));
    // The difference of two date-times is in days, so 14.0 is a fortnight. The loop starts at 3
    // because the first pairs are uneven: one day from the 11th to the 12th, and four weeks from
    // there to 9 February because of the EXDATE.
    for (std::size_t i = 3; i < p.to_add.size(); ++i)
        EXPECT_EQ(key_to_date_time(p.to_add[i].key) - key_to_date_time(p.to_add[i - 1].key), 14.0);
    // Up to the end of 2030 and no further.
    EXPECT_EQ(p.to_add.back().key, (t_block_key{2030, 12, 24, 9, 0}));
}

TEST_F(IcalImport, ExcludedOccurrencesDoNotCountTowardsTheBound) {
    // Hourly, 2010 times; the EXDATEs take ten out, which leaves exactly the bound.
    std::string exdates = "EXDATE:";
    // Excludes the ten occurrences at 10:00 to 19:00 on 1 March, the comma going before each date
    // but the first.
    for (int i = 0; i < 10; ++i)
        exdates += (i ? ",20270301T" : "20270301T") + std::to_string(10 + i) + "0000";
    const std::string text =
        calendar(event("DTSTART:20270301T000000\nRRULE:FREQ=HOURLY;COUNT=2010\n" + exdates +
                       "\nSUMMARY:Busy\n"));
    const t_import_plan p = plan(text);
    // 2010 occurrences less ten are exactly the bound. Were the excluded ones counted, the series
    // would stop early and be reported as having too many repeats, which the next check rules out.
    EXPECT_EQ(p.to_add.size(), max_repeats_per_event);
    EXPECT_TRUE(p.skipped.empty());
    // The last occurrence comes 2009 hours after the first: 83 days and 17 hours after midnight on
    // 1 March, which is 23 May, 17:00. The hours are counted on the clock face, so the change to
    // summer time in between does not shift it.
    EXPECT_EQ(p.to_add.back().key, (t_block_key{2027, 5, 23, 17, 0}));
}

// Dates are matched as moments, not as written digits. 03:00 in New York on 2 March is 09:00 in
// Berlin, so this EXDATE removes the second of the three days. The RDATE at 12:00 in New York on 1
// June is 18:00 in Paris, and the one given as a period counts from its start, 07:00 UTC, which is
// 9:00 in Paris.
TEST_F(IcalImport, ExtraAndExcludedDatesHaveZonesOfTheirOwn) {
    const std::string text = calendar(event(
        "DTSTART;TZID=Europe/Berlin:20270301T090000\nRRULE:FREQ=DAILY;COUNT=3\n"
        "EXDATE;TZID=America/New_York:20270302T030000\n"
        "RDATE;TZID=America/New_York:20270601T120000\n"
        "RDATE;VALUE=PERIOD:20270701T070000Z/PT2H\nSUMMARY:Zoned\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, 9, 0}, "Zoned"},
                                                     {{2027, 3, 3, 9, 0}, "Zoned"},
                                                     {{2027, 6, 1, 18, 0}, "Zoned"},
                                                     {{2027, 7, 1, 9, 0}, "Zoned"}}));
}

// COUNT includes the first occurrence, so three monthly repeats end on 1 May. UNTIL is inclusive:
// an occurrence at exactly that time, 10:00 UTC or 11:00 in Paris on 3 March, is still added.
TEST_F(IcalImport, CountAndUntilEndASeries) {
    const std::string text = calendar(
        event("DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=MONTHLY;COUNT=3\nSUMMARY:Three\n") +
        event("DTSTART:20270301T100000Z\nRRULE:FREQ=DAILY;UNTIL=20270303T100000Z\n"
              "SUMMARY:Until\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Three"},
                                                     {{2027, 4, 1, -1, -1}, "Three"},
                                                     {{2027, 5, 1, -1, -1}, "Three"},
                                                     {{2027, 3, 1, 11, 0}, "Until"},
                                                     {{2027, 3, 2, 11, 0}, "Until"},
                                                     {{2027, 3, 3, 11, 0}, "Until"}}));
}

// The bound applies to each event separately. Both hourly series fill it, and the plain event
// behind them is still planned.
TEST_F(IcalImport, RepeatsAreBoundedInCount) {
    const std::string text = calendar(
        event("DTSTART:20270301T100000\nRRULE:FREQ=HOURLY\nSUMMARY:Hourly\n") +
        event("DTSTART:20270401T000000\nRRULE:FREQ=HOURLY;COUNT=100000000\n"
              "SUMMARY:Hourly with a count\n") +
        event("DTSTART;VALUE=DATE:20270301\nSUMMARY:After them\n"));
    const t_import_plan p = plan(text);
    // With the exact size known, the positions below follow: the first series fills the indices
    // from 0 to the bound less one, the second the same number after it, and the plain event is
    // last.
    ASSERT_EQ(p.to_add.size(), 2 * max_repeats_per_event + 1);
    EXPECT_EQ(p.to_add[0].key, (t_block_key{2027, 3, 1, 10, 0}));
    EXPECT_EQ(p.to_add[max_repeats_per_event - 1].text, "Hourly");
    EXPECT_EQ(p.to_add[2 * max_repeats_per_event - 1].text, "Hourly with a count");
    EXPECT_EQ(p.to_add.back().text, "After them");
    // One entry for each series that was cut, carrying the series' own start and not the first
    // occurrence left out. The occurrences below the bound stay in the plan beside it.
    EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                             {t_skip_reason::too_many_repeats, {2027, 3, 1, 10, 0}, "Hourly"},
                             {t_skip_reason::too_many_repeats, {2027, 4, 1, 0, 0},
                              "Hourly with a count"}}));
}

// A series may be over before the first year shown or begin after the last. Either way it gives
// one entry with its DTSTART instead of vanishing without a word.
TEST_F(IcalImport, SeriesOutsideTheYearsShownAreReported) {
    const std::string text = calendar(
        event("DTSTART;VALUE=DATE:20190301\nRRULE:FREQ=WEEKLY;UNTIL=20200101\nSUMMARY:Over\n") +
        event("DTSTART;VALUE=DATE:20400301\nRRULE:FREQ=YEARLY\nSUMMARY:Later\n"));
    const t_import_plan p = plan(text);
    EXPECT_TRUE(p.to_add.empty());
    EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                             {t_skip_reason::outside_years, {2019, 3, 1, -1, -1}, "Over"},
                             {t_skip_reason::outside_years, {2040, 3, 1, -1, -1}, "Later"}}));
}

// text is a std::string and not a C string because one row holds NUL bytes. error is the complete
// message, compared as a whole.
struct t_broken_case {
    const char* what;
    std::string text;
    std::string error;
};

// Text with no calendar in it, a calendar that stops too soon and a line that cannot be read each
// have a message of their own; the last two also give a line number.
TEST_F(IcalImport, BrokenFilesGiveAClearErrorNamingTheFile) {
    const std::string outlook = fixture("outlook_gmt_standard_time.ics");
    const std::vector<t_broken_case> cases = {
        {"empty", "", "\"test.ics\" is not an iCalendar file."},
        {"plain text", "Dear all,\nthe meeting is on Monday.\n",
         "\"test.ics\" is not an iCalendar file."},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "\"test.ics\" is not an iCalendar file."},
        {"vCard", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n",
         "\"test.ics\" is not an iCalendar file."},
        {"cut off in an event", outlook.substr(0, outlook.find("SUMMARY;LANGUAGE=en-gb:Trade")),
         "\"test.ics\" cannot be read: it ends at line 74 in the middle of a calendar."},
        {"no end", "BEGIN:VCALENDAR\nVERSION:2.0\n",
         "\"test.ics\" cannot be read: it ends at line 2 in the middle of a calendar."},
        {"stray line", calendar(event("DTSTART:20270301T100000\nthis is no property\n")),
         "\"test.ics\" cannot be read: line 8 is not valid iCalendar (this is no property)."},
        {"long line",
         calendar(event("DTSTART:20270301T100000\n" + std::string(51, 'x') +
                        " \u00e4\u00e4\u00e4\u00e4\u00e4\u00e4 and more\n")),
         "\"test.ics\" cannot be read: line 8 is not valid iCalendar (" + std::string(51, 'x') +
             " \u00e4\u00e4...)."},
        {"folded line number",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-LONG:a\r\n b\r\n c\r\nBEGIN:VEVENT\r\n"
         "DTSTART:20270301T100000\r\n:no name\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "\"test.ics\" cannot be read: line 8 is not valid iCalendar (:no name)."},
    };
    for (const t_broken_case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            plan(c.text);
            // Unlike FAIL, this does not leave the function, so the remaining rows are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const t_ical_error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

// The name is used only for the message and may be a full path, which must appear unshortened. The
// text comes from the first argument, so no such file has to exist.
TEST_F(IcalImport, ErrorsNameTheFileAsGiven) {
    try {
        plan_ical_import("nothing", "/home/ann/Downloads/holidays.ics", {}, 7, now);
        FAIL() << "no error";
    } catch (const t_ical_error& e) {
        // Compares the characters. EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(e.what(), "\"/home/ann/Downloads/holidays.ics\" is not an iCalendar file.");
    }
}

// The callback receives the share of the work done and returns whether to go on. First a full run
// records the values, then new runs stop at chosen calls among them.
TEST_F(IcalImport, ProgressRisesToTheEndAndCancellingGivesAnEmptyPlan) {
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += event("DTSTART:20270301T100000\nSUMMARY:Event " + std::to_string(i) + "\n");
    const std::string text = calendar(body);

    std::vector<double> seen;
    const t_import_plan full = plan_ical_import(text, "big.ics", {}, 7, now, [&](double f) {
        seen.push_back(f);
        return true;
    });
    EXPECT_EQ(full.to_add.size(), 3000u);
    EXPECT_FALSE(full.cancelled);
    // At least four calls are needed for the first, the middle and the last to be three different
    // calls in the cancelling runs below.
    ASSERT_GE(seen.size(), 4u);
    // Equal neighbours are allowed: the value may stand still but must not fall back.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);

    // Cancelling at any of the calls, in reading or in planning, plans nothing.
    for (std::size_t stop : {std::size_t(0), seen.size() / 2, seen.size() - 1}) {
        SCOPED_TRACE(stop);
        // The callback answers false at the call whose index, from zero, equals stop. With 40
        // calls recorded, the runs would stop at the indices 0, 20 and 39, the last being the call
        // that reports 1.0.
        std::size_t calls = 0;
        const t_import_plan p = plan_ical_import(text, "big.ics", {}, 7, now,
                                                 [&](double) { return calls++ != stop; });
        EXPECT_TRUE(p.cancelled);
        EXPECT_TRUE(p.to_add.empty());
        EXPECT_TRUE(p.skipped.empty());
        // No further call may follow the one that answered false, so the count ends at stop + 1.
        EXPECT_EQ(calls, stop + 1);
    }
}

// Both calendars of the text contribute to one plan, in the order of the file. The task has a date
// and a summary like an event but must add nothing.
TEST_F(IcalImport, EveryVcalendarOfAFileAndOnlyItsEventsCount) {
    const std::string text =
        calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:First\n") +
                 "BEGIN:VTODO\nUID:t1\nDTSTAMP:20261201T000000Z\nDTSTART;VALUE=DATE:20270302\n"
                 "SUMMARY:A task\nEND:VTODO\n") +
        "\n" + calendar(event("DTSTART;VALUE=DATE:20270303\nSUMMARY:Second\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "First"},
                                                     {{2027, 3, 3, -1, -1}, "Second"}}));
}

}  // namespace

namespace {

// added includes the event's own start, which is taken even when the rule does not meet it.
// reasons is empty for a rule that is followed.
struct t_rule_case {
    const char* lines;  // DTSTART and RRULE
    std::size_t added;
    std::vector<t_skip_reason> reasons;
};

// Rules are refused, before libical expands them, when they can give no time of the
// calendar: every second or minute, or day parts that no day of any year meets. Rules whose
// days are rare but real are followed.
TEST_F(IcalImport, RulesThatCanNeverOccurAreRefusedAndRareOnesFollowed) {
    using r = t_skip_reason;
    // Why the refused ones cannot occur: a fifth Friday is never before the 29th, no month has six
    // Mondays, week 53 never touches June, day 366 is 31 December and day -366 is 1 January. For
    // the followed ones the start adds one: 29 February comes only in 2028, so 2 items; fifth
    // Fridays come 17 times in the four years, so 18; the next week 53 after the start is beyond
    // 2030, so 1; every twelve hours on 29 February 2028 gives 9:00 and 21:00, so 3.
    const std::vector<t_rule_case> cases = {
        // Refused: only the event's own start is taken.
        {"DTSTART:20270301T100000\nRRULE:FREQ=SECONDLY;BYYEARDAY=366;BYMONTH=2\n", 1,
         {r::rule_refused}},
        {"DTSTART:20270301T100000\nRRULE:FREQ=MINUTELY;INTERVAL=15\n", 1, {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\n", 1,
         {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=DAILY;BYMONTH=4,6,9,11;BYMONTHDAY=31\n", 1,
         {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=MONTHLY;BYDAY=5FR;BYMONTHDAY=1\n", 1,
         {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=6MO\n", 1,
         {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=YEARLY;BYWEEKNO=53;BYMONTH=6\n", 1,
         {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=YEARLY;BYYEARDAY=366;BYMONTH=2\n", 1,
         {r::rule_refused}},
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=YEARLY;BYYEARDAY=-366;BYMONTH=3\n", 1,
         {r::rule_refused}},
        // A refused rule before the years shown adds nothing, and says why.
        {"DTSTART;VALUE=DATE:20200301\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\n", 0,
         {r::rule_refused}},
        // Followed: each of these days comes, some of them rarely.
        {"DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\n", 2, {}},
        {"DTSTART;VALUE=DATE:20270111\nRRULE:FREQ=MONTHLY;BYDAY=5FR;BYMONTHDAY=29,30,31\n", 18,
         {}},
        {"DTSTART;VALUE=DATE:20270111\nRRULE:FREQ=YEARLY;BYWEEKNO=53;BYDAY=TH\n", 1, {}},
        {"DTSTART;VALUE=DATE:20270111\nRRULE:FREQ=YEARLY;BYYEARDAY=-366\n", 2, {}},
        {"DTSTART;VALUE=DATE:20270111\nRRULE:FREQ=YEARLY;BYMONTH=2;BYDAY=-1SU\n", 5, {}},
        {"DTSTART;VALUE=DATE:20270111\nRRULE:FREQ=YEARLY;BYDAY=53FR\n", 2, {}},
        {"DTSTART:20270111T090000\nRRULE:FREQ=HOURLY;INTERVAL=12;BYMONTH=2;BYMONTHDAY=29\n", 3,
         {}},
    };
    for (const t_rule_case& c : cases) {
        SCOPED_TRACE(c.lines);
        const t_import_plan p = plan(calendar(event(std::string(c.lines) + "SUMMARY:Rule\n")));
        EXPECT_EQ(p.to_add.size(), c.added);
        std::vector<t_skip_reason> reasons;
        for (const t_skipped_event& s : p.skipped) reasons.push_back(s.reason);
        // Compared as a list, so a refused rule must give exactly one entry and no second reason,
        // such as being outside the years.
        EXPECT_EQ(reasons, c.reasons);
    }
}

// The work a file's repeats may take is bounded in steps and in time, for one event and for
// the whole file; what was found by then is kept, and the event is named as too costly.
TEST_F(IcalImport, RepeatsStopAtTheirStepsOrTimeAndSaySo) {
    // Two equal endless series with a single event between them. This shows both whether a limit
    // for one event starts afresh for the next and whether a limit for the file leaves the single
    // event alone.
    const std::string daily = event("DTSTART;VALUE=DATE:20270301\nRRULE:FREQ=DAILY\nSUMMARY:Daily\n");
    const std::string single = event("DTSTART;VALUE=DATE:20270302\nSUMMARY:Single\n");
    const std::string text = calendar(daily + single + daily);
    struct t_limit_case {
        const char* what;
        t_import_limits limits;
        std::size_t added;
        std::vector<t_skip_reason> reasons;
    };
    // Each set changes one limit and keeps the defaults for the others, so a row can stop for one
    // cause only.
    t_import_limits few_steps;
    few_steps.steps_per_event = 10;
    t_import_limits few_file_steps;
    few_file_steps.steps_per_file = 15;
    t_import_limits no_time;
    no_time.seconds_per_event = 0;
    t_import_limits no_file_time;
    no_file_time.seconds_per_file = 0;
    using r = t_skip_reason;
    // From 1 March 2027 to 31 December 2030 there are 1402 days, hence 2 * 1402 + 1 by default.
    // Ten steps an event give ten items for each series. Fifteen steps a file are used up by the
    // first series, so the second keeps only its own start. With no time at all each series still
    // keeps its start, and the single event costs nothing in any row.
    const std::vector<t_limit_case> cases = {
        {"defaults", {}, 2 * 1402 + 1, {}},
        {"ten steps an event", few_steps, 10 + 1 + 10, {r::too_costly, r::too_costly}},
        {"fifteen steps a file", few_file_steps, 15 + 1 + 1, {r::too_costly, r::too_costly}},
        {"no time an event", no_time, 1 + 1 + 1, {r::too_costly, r::too_costly}},
        {"no time a file", no_file_time, 1 + 1 + 1, {r::too_costly, r::too_costly}},
    };
    for (const t_limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty braces before the limits are the progress callback: planning works without
        // one.
        const t_import_plan p = plan_ical_import(text, "test.ics", {}, 7, now, {}, c.limits);
        EXPECT_EQ(p.to_add.size(), c.added);
        std::vector<t_skip_reason> reasons;
        for (const t_skipped_event& s : p.skipped) reasons.push_back(s.reason);
        EXPECT_EQ(reasons, c.reasons);
    }
}

// A series that ends long before the years shown, after more steps than the old bound, is
// counted as never in those years, not as having too many repeats.
TEST_F(IcalImport, ASeriesLongOverIsCountedAsOutsideTheYears) {
    // Steps, not time, are what this is about: a slow build must not run out of time.
    t_import_limits all_the_time;
    // Lifts both time limits far out of reach, so that only the number of steps and the years can
    // decide the outcome.
    all_the_time.seconds_per_event = all_the_time.seconds_per_file = 1e9;
    const t_import_plan p = plan_ical_import(
        calendar(event("DTSTART;VALUE=DATE:17000101\nRRULE:FREQ=DAILY;COUNT=110000\n"
                       "SUMMARY:Old\n")),
        "test.ics", {}, 7, now, {}, all_the_time);
    // 110000 days are about 301 years, so the series ends in 2001, well before 2027.
    EXPECT_TRUE(p.to_add.empty());
    EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                             {t_skip_reason::outside_years, {1700, 1, 1, -1, -1}, "Old"}}));
}

// The event is at 12:00 in the named zone. A key at 12:00 therefore means either Berlin, which has
// the same time as Paris, or a time left floating, and unknown tells the two apart.
struct t_tzid_case {
    std::string tzid;
    t_block_key key;  // in Paris
    bool unknown;
};

// A TZID names a zone of the file, or one libical can load by its name; any other name, one
// that climbs out of the zone folder or names a path among them, leaves the time floating and
// is counted.
TEST_F(IcalImport, ZoneNamesAreLookedUpOnlyAmongTheZonesThereAre) {
    // A zone nine hours ahead of UTC with a name that looks like a path. It is in the calendar of
    // each row, but only the row that uses exactly this name may get it: 12:00 there is 03:00 UTC
    // and 5:00 in Paris.
    const std::string file_zone =
        "BEGIN:VTIMEZONE\nTZID:Europe/../Tokyo\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
        "TZOFFSETFROM:+0900\nTZOFFSETTO:+0900\nEND:STANDARD\nEND:VTIMEZONE\n";
    const std::vector<t_tzid_case> cases = {
        {"Europe/Berlin", {2027, 7, 5, 12, 0}, false},
        {"America/New_York", {2027, 7, 5, 18, 0}, false},
        {"/freeassociation.sourceforge.net/America/New_York", {2027, 7, 5, 18, 0}, false},
        {"UTC", {2027, 7, 5, 14, 0}, false},
        // The file's own zone is used whatever its name.
        {"Europe/../Tokyo", {2027, 7, 5, 5, 0}, false},
        {"Europe/../America/New_York", {2027, 7, 5, 12, 0}, true},
        {"Europe/../../../../etc/passwd", {2027, 7, 5, 12, 0}, true},
        {"/usr/share/zoneinfo/America/New_York", {2027, 7, 5, 12, 0}, true},
        {"America//New_York", {2027, 7, 5, 12, 0}, true},
        {"./America/New_York", {2027, 7, 5, 12, 0}, true},
        {"zone.tab", {2027, 7, 5, 12, 0}, true},
        {"Nowhere Standard Time", {2027, 7, 5, 12, 0}, true},
    };
    for (const t_tzid_case& c : cases) {
        SCOPED_TRACE(c.tzid);
        // The rule gives 5 and 6 July, and the EXDATE takes out the 6th. One item remains only if
        // the EXDATE's zone is resolved in the same way as that of DTSTART. An unknown name used
        // by both properties is still counted once.
        const t_import_plan p = plan(calendar(
            file_zone + event("DTSTART;TZID=\"" + c.tzid + "\":20270705T120000\n"
                              "EXDATE;TZID=\"" + c.tzid + "\":20270706T120000\n"
                              "RRULE:FREQ=DAILY;COUNT=2\nSUMMARY:Call\n")));
        ASSERT_EQ(p.to_add.size(), 1u);
        EXPECT_EQ(p.to_add[0].key, c.key);
        EXPECT_EQ(p.notes.unknown_zones, c.unknown ? 1u : 0u);
    }
}

// The file's own zones are taken only when they are zones: parts that repeat at most monthly
// and can occur, not too many of them. Another zone falls back to the zone libical knows by
// that name, or to floating time.
TEST_F(IcalImport, TheFilesZonesAreTakenOnlyWhenTheyAreZones) {
    // Wraps any number of parts into one zone definition of the given name.
    const auto zone = [](const std::string& tzid, const std::string& parts) {
        return "BEGIN:VTIMEZONE\nTZID:" + tzid + "\n" + parts + "END:VTIMEZONE\n";
    };
    // Each part sets the same nine hours, so an accepted zone always gives 5:00 in Paris however
    // many parts it has.
    const auto part = [](const std::string& rule) {
        return "BEGIN:STANDARD\nDTSTART:19700101T000000\n" + rule +
               "TZOFFSETFROM:+0900\nTZOFFSETTO:+0900\nEND:STANDARD\n";
    };
    std::string many_parts;
    // Parts without a rule, refused for their number alone.
    for (int i = 0; i < 1001; ++i) many_parts += part("");
    std::string many_rules;
    // Far fewer parts, each with a yearly rule that is accepted on its own. This shows that the
    // rules are limited separately from the parts.
    for (int i = 0; i < 21; ++i) many_rules += part("RRULE:FREQ=YEARLY\n");
    struct t_case {
        const char* what;
        std::string zone;
        const char* tzid;
        t_block_key key;
        bool unknown;
    };
    // The key tells which zone was used: 5:00 is the file's zone, 12:00 floating time, and 18:00
    // the real New York, six hours behind Paris. The last row is not counted as unknown because
    // the name could still be resolved.
    const std::vector<t_case> cases = {
        {"plain", zone("Nine", part("")), "Nine", {2027, 7, 5, 5, 0}, false},
        {"yearly", zone("Nine", part("RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n")), "Nine",
         {2027, 7, 5, 5, 0}, false},
        {"secondly", zone("Nine", part("RRULE:FREQ=SECONDLY\n")), "Nine", {2027, 7, 5, 12, 0},
         true},
        {"daily", zone("Nine", part("RRULE:FREQ=DAILY\n")), "Nine", {2027, 7, 5, 12, 0}, true},
        {"never", zone("Nine", part("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=31\n")), "Nine",
         {2027, 7, 5, 12, 0}, true},
        {"too many parts", zone("Nine", many_parts), "Nine", {2027, 7, 5, 12, 0}, true},
        {"too many rules", zone("Nine", many_rules), "Nine", {2027, 7, 5, 12, 0}, true},
        // A refused zone with a name libical knows is that zone.
        {"known name", zone("America/New_York", part("RRULE:FREQ=SECONDLY\n")),
         "America/New_York", {2027, 7, 5, 18, 0}, false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.what);
        const t_import_plan p = plan(calendar(
            c.zone + event(std::string("DTSTART;TZID=") + c.tzid +
                           ":20270705T120000\nSUMMARY:Call\n")));
        ASSERT_EQ(p.to_add.size(), 1u);
        EXPECT_EQ(p.to_add[0].key, c.key);
        EXPECT_EQ(p.notes.unknown_zones, c.unknown ? 1u : 0u);
    }
}

// text is a std::string because the rows hold NUL bytes, which would end a C string.
struct t_bytes_case {
    const char* what;
    std::string text;
    std::vector<t_import_item> added;
};

// Odd bytes of a file: NULs, which libical cannot read, and UTF-16 with a byte-order mark in
// either order, which is decoded instead of being read as Windows-1252.
TEST_F(IcalImport, NulBytesAndUtf16AreReadAsWhatTheyAre) {
    // Writes a byte-order mark and then the two bytes of each unit by shifting, so the result does
    // not depend on the byte order of the machine. The cake lies outside the basic plane and
    // becomes two units. Each ASCII letter brings a zero byte, so this text is full of NULs until
    // it has been decoded.
    const auto utf16 = [](const std::string& utf8, bool big_endian) {
        const std::u16string units = QString::fromStdString(utf8).toStdU16String();
        std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : units) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += big_endian ? hi : lo;
            out += big_endian ? lo : hi;
        }
        return out;
    };
    const std::string cafe = ical_test::with_crlf(calendar(
        event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Caf\u00e9 \u20ac5 \U0001F382\n")));
    // Built by length, since appending the literal "\0" as a C string would append nothing.
    const std::string nul(1, '\0');
    const std::vector<t_import_item> cafe_added = {
        {{2027, 3, 1, -1, -1}, "Caf\u00e9 \u20ac5 \U0001F382"}};
    // A NUL inside a line becomes a blank, and the one at the end is trimmed like any other blank,
    // so "a", NUL, "b", NUL gives "a b". At the start of a line it must not act as a blank: the
    // line would then continue the one before, and END:VEVENT would be joined to the summary.
    // After a real fold it is ordinary content, hence "fol ded".
    const std::vector<t_bytes_case> cases = {
        {"NUL before END",
         calendar("BEGIN:VEVENT\nUID:n@test\nDTSTAMP:20261201T000000Z\n"
                  "DTSTART;VALUE=DATE:20270301\nSUMMARY:before\n" + nul + "END:VEVENT\n"),
         {{{2027, 3, 1, -1, -1}, "before"}}},
        {"NULs inside a line",
         calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:a" + nul + "b" + nul + "\n")),
         {{{2027, 3, 1, -1, -1}, "a b"}}},
        {"a real fold stays one",
         calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:fol\n " + nul + "ded\n")),
         {{{2027, 3, 1, -1, -1}, "fol ded"}}},
        {"UTF-16 little-endian", utf16(cafe, false), cafe_added},
        {"UTF-16 big-endian", utf16(cafe, true), cafe_added},
    };
    for (const t_bytes_case& c : cases) {
        SCOPED_TRACE(c.what);
        const t_import_plan p = plan(c.text);
        EXPECT_EQ(p.to_add, c.added);
        EXPECT_TRUE(p.skipped.empty());
    }
}

// An event inside anything but the calendar itself is no event of the calendar; it is
// counted with its reason instead of being passed over.
TEST_F(IcalImport, EventsInsideOtherPartsAreCountedAsSkipped) {
    // The same event is put into an unknown component, a task and another event, which makes the
    // three nested ones counted below.
    const std::string inner = event("DTSTART;VALUE=DATE:20270305\nSUMMARY:Inner\n");
    const std::string text = calendar(
        event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Outer\n") + "BEGIN:X-GROUP\n" + inner +
        "END:X-GROUP\n" + "BEGIN:VTODO\nUID:t@test\nDTSTAMP:20261201T000000Z\n" + inner +
        "END:VTODO\n" +
        event("DTSTART;VALUE=DATE:20270302\nSUMMARY:Holder\n" + inner));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Outer"},
                                                     {{2027, 3, 2, -1, -1}, "Holder"}}));
    // Being the holder of a nested event does not harm an event: "Holder" is planned, and only the
    // one inside it is skipped.
    EXPECT_EQ(p.skipped_for(t_skip_reason::nested), 3u);
    EXPECT_EQ(p.skipped.size(), 3u);
}

// The whole set of notes is compared, so a row also fails when a counter moves that should have
// stayed at zero.
struct t_notes_case {
    const char* what;
    std::string events;
    t_import_notes notes;
};

// What the messages cannot keep of their events is counted for the question before the
// import: lengths made a block's, days after the first, the fields left out, unknown zones,
// and messages that share a block.
TEST_F(IcalImport, WhatTheMessagesCannotKeepIsCounted) {
    // Adds a summary, so that a description in lines is something the message loses. The rows that
    // call event() directly have no summary, and there the description supplies the text.
    const auto e = [](const std::string& lines) { return event(lines + "SUMMARY:Meeting\n"); };
    // One expected set for each counter, with the others left at their defaults.
    t_import_notes resized1, multi1, description1, location1, attendees1, alarm1, zone1,
        shared2, shared1;
    resized1.resized = 1;
    multi1.multi_day = 1;
    description1.descriptions = 1;
    location1.locations = 1;
    attendees1.attendees = 1;
    alarm1.alarms = 1;
    zone1.unknown_zones = 1;
    shared2.shared_blocks = 2;
    shared1.shared_blocks = 1;
    // Timed events are resized when start and length do not fit a block: 9:10 to 9:25 lasts a
    // quarter-hour but does not start on one. An event that reaches into another day counts as
    // multi_day instead, while an end at exactly midnight does not reach it. When the description
    // supplies the text, only what follows its first line is lost. Sharing counts the added
    // messages: two new ones on one block are 2, one new beside an existing one is 1.
    const std::vector<t_notes_case> cases = {
        {"a quarter-hour", e("DTSTART:20270301T091500\nDTEND:20270301T093000\n"), {}},
        {"an hour", e("DTSTART:20270301T090000\nDURATION:PT1H\n"), {}},
        {"a day", e("DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270302\n"), {}},
        {"a month", e("DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270401\n"), {}},
        {"30 minutes", e("DTSTART:20270301T091500\nDTEND:20270301T094500\n"), resized1},
        {"between quarters", e("DTSTART:20270301T091000\nDTEND:20270301T092500\n"), resized1},
        {"two hours", e("DTSTART:20270301T090000\nDURATION:PT2H\n"), resized1},
        {"no end", e("DTSTART:20270301T090000\n"), resized1},
        {"three days", e("DTSTART;VALUE=DATE:20270301\nDTEND;VALUE=DATE:20270304\n"), multi1},
        {"overnight", e("DTSTART:20270301T220000\nDTEND:20270302T013000\n"), multi1},
        {"to midnight", e("DTSTART:20270301T230000\nDTEND:20270302T000000\n"), {}},
        {"a description",
         e("DTSTART;VALUE=DATE:20270301\nDESCRIPTION:Bring the slides\n"), description1},
        {"the description's rest",
         event("DTSTART;VALUE=DATE:20270301\nDESCRIPTION:Review\\nBring the slides\n"),
         description1},
        {"the description as the text",
         event("DTSTART;VALUE=DATE:20270301\nDESCRIPTION:Review\\n \\n\n"), {}},
        {"a location", e("DTSTART;VALUE=DATE:20270301\nLOCATION:Room 4\n"), location1},
        {"attendees",
         e("DTSTART;VALUE=DATE:20270301\nATTENDEE:mailto:ann@example.com\n"
           "ATTENDEE:mailto:bob@example.com\n"),
         attendees1},
        // However many alarms an event holds, it counts once.
        {"alarms",
         e("DTSTART:20270301T090000\nDURATION:PT1H\nBEGIN:VALARM\nACTION:DISPLAY\n"
           "TRIGGER:-PT15M\nDESCRIPTION:Soon\nEND:VALARM\nBEGIN:VALARM\nACTION:AUDIO\n"
           "TRIGGER:-PT5M\nEND:VALARM\n"),
         alarm1},
        {"an unknown zone", e("DTSTART;TZID=Mars/Olympus:20270301T090000\nDURATION:PT1H\n"),
         zone1},
        {"two on one block",
         e("DTSTART;VALUE=DATE:20270301\n") + event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Lunch\n"),
         shared2},
        {"one beside a message there", e("DTSTART;VALUE=DATE:20270305\n"), shared1},
        // Counted once for an event, however often it repeats; not at all when it adds nothing.
        {"a repeating half hour",
         e("DTSTART:20270301T090000\nDTEND:20270301T093000\nRRULE:FREQ=WEEKLY;COUNT=5\n"),
         resized1},
        {"expired", e("DTSTART:20261201T090000\nLOCATION:Room 4\n"), {}},
    };
    // Occupies 5 March, a day block that only the row "one beside a message there" uses, so the
    // other rows are not affected by it.
    const t_mess_list current = ical_test::list_of({{{2027, 3, 5, -1, -1}, "Already here"}});
    for (const t_notes_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plan(calendar(c.events), current).notes, c.notes);
    }
}

// A text longer than a message holds is cut to the edit line's length, counted in UTF-16 code
// units as the edit line counts them, at a whole character; however long the summary, the
// message costs what it keeps.
TEST_F(IcalImport, LongTextsAreCutToWhatAMessageHolds) {
    // The limit is taken from the program's constant, so the rows stay right if it changes.
    const std::size_t max = max_message_length;
    const std::string cake = "\U0001F382";  // two code units
    struct t_cut_case {
        const char* what;
        std::string summary;
        std::string text;
    };
    // A character of two units is kept or dropped whole: starting at the last free unit it would
    // need max + 1, so the text ends at max - 1. A blank left at the end by the cut is trimmed
    // too. Leading blanks are removed before the length is measured, or 200000 of them would use
    // up the message. The bytes 0xE9 are decoded first, so the limit counts characters and not the
    // two UTF-8 bytes each takes.
    const std::vector<t_cut_case> cases = {
        {"exactly the length", std::string(max, 'a'), std::string(max, 'a')},
        {"one more", std::string(max + 1, 'a'), std::string(max, 'a')},
        {"4 MB", std::string(4u << 20, 'b'), std::string(max, 'b')},
        {"a pair across the end", std::string(max - 1, 'a') + cake, std::string(max - 1, 'a')},
        {"a pair at the end", std::string(max - 2, 'a') + cake + "z",
         std::string(max - 2, 'a') + cake},
        {"a blank at the cut", std::string(max - 1, 'a') + "  tail", std::string(max - 1, 'a')},
        {"blanks before a short text", std::string(200000, ' ') + "Dentist", "Dentist"},
        {"Windows-1252", std::string(max + 5, '\xE9'), [&] {
             // The fill constructor of std::string repeats a single byte, while this character
             // takes two, so the expected text is put together in a loop.
             std::string s;
             for (std::size_t i = 0; i < max; ++i) s += "\u00e9";
             return s;
         }()},
    };
    for (const t_cut_case& c : cases) {
        SCOPED_TRACE(c.what);
        const t_import_plan p = plan(
            calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:" + c.summary + "\n")));
        ASSERT_EQ(p.to_add.size(), 1u);
        // Compared inside EXPECT_TRUE with the two sizes as the message, because EXPECT_EQ would
        // print texts of up to several megabytes on failure.
        EXPECT_TRUE(p.to_add[0].text == c.text)
            << p.to_add[0].text.size() << " bytes instead of " << c.text.size();
        // The size of a QString is its number of UTF-16 code units, the same measure the edit line
        // uses.
        EXPECT_LE(QString::fromStdString(p.to_add[0].text).size(),
                  static_cast<qsizetype>(max));
    }
}

// A file is read a piece at a time: the same plan as from the text held whole, with lines and
// characters cut across the pieces and every line ending.
TEST_F(IcalImport, AFileReadInPiecesGivesThePlanOfTheWholeText) {
    const test_support::temp_dir dir;
    std::string body;
    // Many events make a long text, and the two-byte character in each summary gives a cut between
    // pieces many chances to fall inside a character or a line.
    for (int i = 0; i < 3000; ++i)
        body += event("DTSTART;TZID=Europe/Berlin:20270301T100000\nRRULE:FREQ=WEEKLY;COUNT=2\n"
                      "SUMMARY:Caf\u00e9 number " + std::to_string(i) +
                      " with a summary long enough to be folded over two lines\n");
    // Dropping the CR of each line shifts all that follows, so the cuts fall in other places than
    // in the first text.
    for (const std::string& text :
         {ical_test::with_crlf(calendar(body)), ical_test::with_lf(calendar(body)),
          fixture("outlook_gmt_standard_time.ics")}) {
        // Confirms that the texts are what the test needs: either long, or the Outlook fixture.
        ASSERT_TRUE(text.size() > 3000 || text.find("Outlook") != std::string::npos);
        const std::string path = dir.file("in.ics");
        test_support::write_file(path, text);
        const t_import_plan whole = plan(text);
        const t_import_plan pieces = plan_ical_file(path, {}, 7, now);
        EXPECT_EQ(pieces.to_add, whole.to_add);
        EXPECT_EQ(pieces.skipped, whole.skipped);
        // Two empty plans would also be equal, so the comparison above means something only when
        // there are items.
        EXPECT_FALSE(whole.to_add.empty());
    }
}

TEST_F(IcalImport, AFileThatCannotBeReadIsNamedWithTheReason) {
    const test_support::temp_dir dir;
    // Nothing ever opens this pipe for writing. An ordinary blocking open for reading would wait
    // without end, so the importer has to turn it down without doing that, or the test hangs.
    ASSERT_EQ(::mkfifo(dir.file("pipe.ics").c_str(), 0600), 0);
    // The first two reasons are the system's own error texts. The third is for something that
    // exists and has the right permissions but is no regular file. The directory itself serves as
    // the second path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.file("missing.ics"), "cannot be read: No such file or directory."},
        {dir.path(), "cannot be read: Is a directory."},
        {dir.file("pipe.ics"),
         "cannot be read: File access denied (a named pipe is not a regular file)."},
    };
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(path);
        try {
            plan_ical_file(path, {}, 7, now);
            ADD_FAILURE() << "no error";
        } catch (const t_ical_error& e) {
            // The path is expected in quotes exactly as it was passed in, followed by the reason.
            EXPECT_EQ(e.what(), "\"" + path + "\" " + says);
        }
    }
}

}  // namespace
