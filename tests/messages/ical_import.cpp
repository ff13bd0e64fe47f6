/*
 * Tests plan_ical_import, which turns the text of a calendar file into a plan: the messages to
 * add, each with its block, and the events skipped, each with a reason. A test writes calendar
 * text with the helpers or loads a fixture, plans it against a current list and a fixed "now", and
 * compares the plan. Apart from the time zone table, the tests run with the system zone set to
 * Paris, so the expected local times hold on any machine. Broken files are expected to throw
 * t_ical_error, and a progress callback can cancel the work.
 */
#include "messages/ical_import.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/messages/ical_helpers.h"

using ical_test::calendar;
using ical_test::event;
using ical_test::fixture;

namespace {

// Sunday 10 January 2027, noon: the calendar shows 2027 to 2030.
const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

// Always passes the name "test.ics", which the expected error messages quote. Unless a test says
// otherwise, the list is empty and messages expire after seven days.
t_import_plan plan(const std::string& text, const t_mess_list& current = {},
                   int expiry_days = 7) {
    return plan_ical_import(text, "test.ics", current, expiry_days, now);
}

// The tests read local times in Paris: one hour ahead of London and of UTC in winter, two in
// summer, the same as Berlin.
class IcalImport : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so the zone is set before the body runs and
    // put back after it.
    ical_test::zone paris{"Europe/Paris"};
};

// The expected items stand in the order of the plan. That is the order of the events in the file,
// not of their dates, and the comparison depends on it.
struct t_fixture_case {
    const char* file;
    std::vector<t_import_item> added;
    std::vector<t_skipped_event> skipped;
};

// In the first file the weekly series has gaps at 25 January and 8 February: one is the excluded
// date, the other the occurrence that was moved to 9 February. In the second, the birthday that
// began in 1980 appears only in the four years shown.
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

// The line ends and the byte-order mark must make no difference: the three variants of a file are
// held against the same expected plan.
TEST_F(IcalImport, FixturesOfCommonProgramsWithEitherLineEnd) {
    for (const t_fixture_case& c : fixture_cases) {
        const std::string text = fixture(c.file);
        // Windows programs may put a UTF-8 byte-order mark first.
        for (const auto& [what, variant] :
             std::vector<std::pair<std::string, std::string>>{
                 {"CR LF", ical_test::with_crlf(text)},
                 {"LF", ical_test::with_lf(text)},
                 {"byte-order mark", "\xEF\xBB\xBF" + ical_test::with_crlf(text)}}) {
            SCOPED_TRACE(std::string(c.file) + " " + what);
            const t_import_plan p = plan(variant);
            EXPECT_FALSE(p.cancelled);
            EXPECT_EQ(p.to_add, c.added);
            EXPECT_EQ(p.skipped, c.skipped);
        }
    }
}

// The test above converts line ends itself, so it would not notice if a checkout had changed them
// in the fixtures. This one checks the bytes as they are on disk.
TEST_F(IcalImport, FixtureLineEndsAreAsShipped) {
    EXPECT_NE(fixture("outlook_gmt_standard_time.ics").find("\r\n"), std::string::npos);
    EXPECT_EQ(fixture("web_calendar_berlin.ics").find('\r'), std::string::npos);
}

TEST_F(IcalImport, ImportingTheSameFileTwiceAddsNothingTheSecondTime) {
    for (const t_fixture_case& c : fixture_cases) {
        SCOPED_TRACE(c.file);
        const std::string text = fixture(c.file);
        t_mess_list list;
        // Shares its block, 15 March, with the trade fair week of the first fixture. An event must
        // therefore match in text as well as block to count as present.
        list.append(t_list_itm("Earlier note", 2027, 3, 15, -1, -1));
        const t_import_plan first = plan(text, list);
        for (const auto& i : first.to_add)
            list.append(t_list_itm(i.text, i.key.yr, i.key.mth, i.key.day, i.key.hr, i.key.qtr_hr));
        const t_import_plan second = plan(text, list);
        EXPECT_TRUE(second.to_add.empty());
        // Counts by reason, because events skipped the first time, such as the expired one, turn
        // up among the skipped ones again.
        EXPECT_EQ(second.skipped_for(t_skip_reason::already_present), first.to_add.size());
        for (const auto& s : second.skipped) {
            if (s.reason == t_skip_reason::already_present) {
                EXPECT_NE(s.text, "Earlier note");
            }
        }
    }
}

// Matching goes by number, not just by presence: three events in the file less one equal message
// in the list leaves two to add and one already present. The message on 2 March is on another
// block and does not count. The three events also share a UID, which must not merge them into one.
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

TEST_F(IcalImport, BlanksAtEitherEndDoNotMakeADifferentText) {
    t_mess_list list;
    list.append(t_list_itm("  Dentist\t ", 2027, 3, 1, -1, -1));
    const t_import_plan p =
        plan(calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Dentist\n")), list);
    EXPECT_TRUE(p.to_add.empty());
    EXPECT_EQ(p.skipped_for(t_skip_reason::already_present), 1u);
}

// The first message has the right text on the wrong day, the second the right day but a small d.
// Unlike the search, this comparison heeds case, so neither stands in for the event.
TEST_F(IcalImport, SameTextOnAnotherBlockOrOtherTextOnTheSameBlockIsAdded) {
    t_mess_list list;
    list.append(t_list_itm("Dentist", 2027, 3, 2, -1, -1));
    list.append(t_list_itm("dentist", 2027, 3, 1, -1, -1));
    const t_import_plan p =
        plan(calendar(event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Dentist\n")), list);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Dentist"}}));
}

// The key is the block expected when the system zone is tz.
struct t_zone_case {
    const char* tz;
    const char* start;  // the DTSTART line
    t_block_key key;
};

// Uses TEST and not the Paris fixture, because each case sets a zone of its own.
TEST(IcalImportZones, StartsAreConvertedToTheSystemsLocalTime) {
    // A zone under a Windows name, which the file has to define itself: one hour ahead of UTC in
    // winter and two from the last Sunday in March to the last in October. It goes into the
    // calendar of each case, used or not.
    const std::string berlin_zone =
        "BEGIN:VTIMEZONE\nTZID:W. Europe Standard Time\nBEGIN:STANDARD\n"
        "DTSTART:16011028T030000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\n"
        "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\nBEGIN:DAYLIGHT\n"
        "DTSTART:16010325T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\n"
        "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n";
    // Midnight can be crossed: 00:14 on 5 July at +02:00 is 22:14 UTC and 18:14 in New York on 4
    // July, which goes on the quarter 18:00. In Kolkata 12:10 UTC is 17:40, so the quarter is
    // 17:30. An all-day event has no time to convert and keeps its date. On 28 March 2027 the
    // clocks in Berlin skip from 02:00 to 03:00; the missing 02:30 is read with the summer offset,
    // which gives 00:30 UTC.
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
        {"UTC", "DTSTART;TZID=Europe/Berlin:20270328T023000", {2027, 3, 28, 0, 30}},
        {"UTC", "DTSTART;TZID=Europe/Berlin:20270328T033000", {2027, 3, 28, 1, 30}},
    };
    for (const t_zone_case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.start);
        // Lives for one round of the loop, so the zone is restored before the next case sets its
        // own.
        ical_test::zone tz(c.tz);
        const t_import_plan p = plan(
            calendar(berlin_zone + event(std::string(c.start) + "\nSUMMARY:Meeting\n")));
        // Ends the test when nothing was planned, since to_add[0] would then not exist.
        ASSERT_EQ(p.to_add.size(), 1u);
        EXPECT_EQ(p.to_add[0].key, c.key);
    }
}

// The lines hold the start and, in some cases, an end or a duration; the test adds the summary.
struct t_block_case {
    const char* lines;
    t_block_key key;
};

// A timed event goes on the quarter its start falls in, so 09:59:59 gives 9:45, and even four days
// from midnight stay on the quarter 0:00. The hour block needs both a start on the full hour and a
// length of exactly one hour: a start 30 seconds late gives the quarter. For all-day events DTEND
// is the first day no longer covered, so 1 March to 1 April is the whole of March, while an end on
// 31 March is a day short. The 31 days from 2 March fit no month either.
TEST_F(IcalImport, EventsGoOnTheFinestBlockThatHoldsTheirStart) {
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

struct t_text_case {
    const char* lines;
    const char* text;  // nullptr: skipped for want of a text
};

// Unfolding removes the line break and one blank or tab, so a second blank survives as the space
// between words, and a fold by a tab alone joins them. An escaped line break becomes a blank. The
// description is used only when there is no summary or an empty one, and then only its first line
// that is not blank. A location is no substitute for a text.
TEST_F(IcalImport, SummaryIsUnfoldedUnescapedAndKeptOnOneLine) {
    // The string literal after \x9f is split because a hex escape takes in as many hex digits as
    // follow, and the "e" is one.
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
        // Without a text the event is still reported with the block it would have gone on, and
        // with an empty text.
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

// A missing start, an unreadable one and an impossible date are treated alike. They cost only the
// event they belong to: the good event in the same file is still planned.
TEST_F(IcalImport, EventsWithoutAUsableStartAreSkipped) {
    const std::string text = calendar(event("SUMMARY:No start\n") +
                                      event("DTSTART:garbage\nSUMMARY:Garbled start\n") +
                                      event("DTSTART:20271301T100000\nSUMMARY:Month 13\n") +
                                      event("DTSTART;VALUE=DATE:20270301\nSUMMARY:Good\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 3, 1, -1, -1}, "Good"}}));
    EXPECT_EQ(p.skipped_for(t_skip_reason::no_start), 3u);
    EXPECT_EQ(p.skipped.size(), 3u);
}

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
    // A block expires when its start is at or before the limit. 12:00 is exactly on it and goes,
    // 12:15 stays. The day of 3 January starts at midnight and goes although half of it is still
    // inside, and January goes because the month began on the 1st.
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2027, 1, 3, 12, 15}, "Just inside"},
                                                     {{2027, 1, 4, -1, -1}, "The day after"}}));
    EXPECT_EQ(p.skipped_for(t_skip_reason::expired), 4u);
    // Sixty days move the limit back to 11 November 2026, so of the six events only the one from
    // 1999 still expires.
    const t_import_plan none_expire = plan(text, {}, 60);
    EXPECT_EQ(none_expire.to_add.size(), 5u);
}

// The last year shown limits the expansion of a series, not single events: this one is five years
// past it and still planned.
TEST_F(IcalImport, EventsAfterTheYearsShownAreKeptWhenTheyDoNotRepeat) {
    const t_import_plan p = plan(calendar(event("DTSTART;VALUE=DATE:20350301\nSUMMARY:Far\n")));
    EXPECT_EQ(p.to_add, (std::vector<t_import_item>{{{2035, 3, 1, -1, -1}, "Far"}}));
}

TEST_F(IcalImport, RepeatsAreExpandedOverTheFourYearsShown) {
    // Every second Tuesday from 7 January 2020 on (12 and 26 January 2027 among them), with
    // two RDATEs and an EXDATE.
    const std::string text = calendar(
        event("DTSTART:20200107T090000\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU\n"
              "RDATE:20270102T090000,20270111T090000\nEXDATE:20270126T090000\n"
              "SUMMARY:Fortnightly\n"));
    const t_import_plan p = plan(text);
    // Guards the fixed indexes below and the loop, which looks one element back.
    ASSERT_GE(p.to_add.size(), 4u);
    // The extra date of 11 January comes before the rule's own 12 January, so rule dates and extra
    // dates are merged by time. After the excluded 26 January the next is 9 February.
    EXPECT_EQ(p.to_add[0].key, (t_block_key{2027, 1, 11, 9, 0}));
    EXPECT_EQ(p.to_add[1].key, (t_block_key{2027, 1, 12, 9, 0}));
    EXPECT_EQ(p.to_add[2].key, (t_block_key{2027, 2, 9, 9, 0}));
    // Only the extra date of 2 January is reported as expired. The occurrences from 2020 to 2026
    // lie before the years shown and are left out without a notice.
    EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                             {t_skip_reason::expired, {2027, 1, 2, 9, 0}, "Fortnightly"}}));
    // Starts at 3 because the steps before it are irregular: one day from the extra date, then 28
    // days across the excluded one. From there on the distance is the plain two weeks, measured in
    // days.
    for (std::size_t i = 3; i < p.to_add.size(); ++i)
        EXPECT_EQ(key_to_date_time(p.to_add[i].key) - key_to_date_time(p.to_add[i - 1].key), 14.0);
    // Up to the end of 2030 and no further.
    EXPECT_EQ(p.to_add.back().key, (t_block_key{2030, 12, 24, 9, 0}));
}

TEST_F(IcalImport, ExcludedOccurrencesDoNotCountTowardsTheBound) {
    // Hourly, 2010 times; the EXDATEs take ten out, which leaves exactly the bound.
    std::string exdates = "EXDATE:";
    // Gives the hours 10 to 19 of 1 March, two digits each without padding, with a comma before
    // all but the first.
    for (int i = 0; i < 10; ++i)
        exdates += (i ? ",20270301T" : "20270301T") + std::to_string(10 + i) + "0000";
    const std::string text =
        calendar(event("DTSTART:20270301T000000\nRRULE:FREQ=HOURLY;COUNT=2010\n" + exdates +
                       "\nSUMMARY:Busy\n"));
    const t_import_plan p = plan(text);
    EXPECT_EQ(p.to_add.size(), max_repeats_per_event);
    EXPECT_TRUE(p.skipped.empty());
    // The last of 2010 hourly starts is 2009 hours after midnight on 1 March. That is 83 days and
    // 17 hours, so 17:00 on 23 May.
    EXPECT_EQ(p.to_add.back().key, (t_block_key{2027, 5, 23, 17, 0}));
}

// The exclusion works only if both times are compared as instants: 03:00 in New York on 2 March is
// 08:00 UTC and so 09:00 in Berlin, the second of the three daily starts. Noon in New York on 1
// June is 18:00 in Paris. Of the period only its start matters here, 07:00 UTC, which is 9:00 in
// Paris.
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

// COUNT includes the first event, and an occurrence exactly at UNTIL still belongs to the series.
// The starts at 10:00 UTC show as 11:00 in Paris. The second series follows the first although its
// dates are earlier, because events keep their order in the file.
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

// A series without an end and one with an enormous count are cut the same way: the first
// max_repeats_per_event occurrences are planned and one notice, bearing the start of the series,
// tells of the rest. The bound applies to each event, so the second series gets its full share and
// the event after it is still planned.
TEST_F(IcalImport, RepeatsAreBoundedInCount) {
    const std::string text = calendar(
        event("DTSTART:20270301T100000\nRRULE:FREQ=HOURLY\nSUMMARY:Hourly\n") +
        event("DTSTART:20270401T000000\nRRULE:FREQ=HOURLY;COUNT=100000000\n"
              "SUMMARY:Hourly with a count\n") +
        event("DTSTART;VALUE=DATE:20270301\nSUMMARY:After them\n"));
    const t_import_plan p = plan(text);
    ASSERT_EQ(p.to_add.size(), 2 * max_repeats_per_event + 1);
    EXPECT_EQ(p.to_add[0].key, (t_block_key{2027, 3, 1, 10, 0}));
    EXPECT_EQ(p.to_add[max_repeats_per_event - 1].text, "Hourly");
    EXPECT_EQ(p.to_add[2 * max_repeats_per_event - 1].text, "Hourly with a count");
    EXPECT_EQ(p.to_add.back().text, "After them");
    EXPECT_EQ(p.skipped, (std::vector<t_skipped_event>{
                             {t_skip_reason::too_many_repeats, {2027, 3, 1, 10, 0}, "Hourly"},
                             {t_skip_reason::too_many_repeats, {2027, 4, 1, 0, 0},
                              "Hourly with a count"}}));
}

// One series ends before 2027, the other begins after 2030, so neither has an occurrence to plan.
// Each gives a single notice with its own first date instead of vanishing silently.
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

// The text is a std::string and not a C string because one case holds zero bytes.
struct t_broken_case {
    const char* what;
    std::string text;
    std::string error;
};

TEST_F(IcalImport, BrokenFilesGiveAClearErrorNamingTheFile) {
    // One case cuts this text off just before the trade fair's summary. The line number 74 in its
    // message is counted in the fixture, so lines added or removed above that place change it.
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
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const t_ical_error& e) {
            // The expected text is a std::string, so this compares characters and not pointers.
            // The next test has two C strings and needs EXPECT_STREQ for that.
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

// The message quotes the whole path as it was passed in, not only the last part.
TEST_F(IcalImport, ErrorsNameTheFileAsGiven) {
    try {
        plan_ical_import("nothing", "/home/ann/Downloads/holidays.ics", {}, 7, now);
        FAIL() << "no error";
    } catch (const t_ical_error& e) {
        EXPECT_STREQ(e.what(), "\"/home/ann/Downloads/holidays.ics\" is not an iCalendar file.");
    }
}

// The 3000 events share one start but differ in text. They are more than one series may give,
// which shows that the bound on repeats does not limit a whole file.
TEST_F(IcalImport, ProgressRisesToTheEndAndCancellingGivesAnEmptyPlan) {
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += event("DTSTART:20270301T100000\nSUMMARY:Event " + std::to_string(i) + "\n");
    const std::string text = calendar(body);

    std::vector<double> seen;
    // Returning true lets the import go on. The values are collected to check that they never fall
    // and that the last is exactly 1.
    const t_import_plan full = plan_ical_import(text, "big.ics", {}, 7, now, [&](double f) {
        seen.push_back(f);
        return true;
    });
    EXPECT_EQ(full.to_add.size(), 3000u);
    EXPECT_FALSE(full.cancelled);
    // With at least four calls the three stopping points below are different calls.
    ASSERT_GE(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);

    // Cancelling at any of the calls, in reading or in planning, plans nothing.
    for (std::size_t stop : {std::size_t(0), seen.size() / 2, seen.size() - 1}) {
        SCOPED_TRACE(stop);
        std::size_t calls = 0;
        const t_import_plan p = plan_ical_import(text, "big.ics", {}, 7, now,
                                                 [&](double) { return calls++ != stop; });
        EXPECT_TRUE(p.cancelled);
        EXPECT_TRUE(p.to_add.empty());
        EXPECT_TRUE(p.skipped.empty());
        // No further call may follow the one that cancelled. Even a cancel at the very last call,
        // when the work is as good as done, has to give an empty plan.
        EXPECT_EQ(calls, stop + 1);
    }
}

// The task has a date and a summary like an event, so only its kind keeps it out of the plan. The
// second calendar comes after a blank line and must still be read.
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
