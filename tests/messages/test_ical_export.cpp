/*
 * Exports message lists as iCalendar text and checks the result by reading it back. The text comes
 * from export_ical, whose list form leaves hidden messages out and whose vector form writes hidden
 * ones too, or from write_ical, which hands it out in pieces. read_back parses it with libical
 * into plain strings, which the tests compare with expected property lines, while the folding test
 * walks the raw bytes instead. sample_list is the shared input: several tests pick events by its
 * row order and count 12 shown or 14 given messages, so a row added or moved there means changes
 * in them. The round trip also runs the text through the import planner.
 */
#include "messages/ical_export.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "messages/ical_import.h"
#include "messages/text_encoding.h"
#include "tests/messages/ical_helpers.h"
#include "program_version_number.h"

namespace {

// Tuesday 5 January 2027, 09:15:30 UTC.
constexpr std::time_t stamp = 1799140530;
// The moment the import planner is given, fixed like stamp so that the round trip does not depend
// on the day it runs.
const t_local_time now{2027, 1, 5, 9, 15, 0, 0};

// The uid and summary are bare values, but the three date fields hold whole property lines with
// name and parameters, such as "DTSTART;VALUE=DATE:20270228". That way a test sees whether a time
// is a date, floating or UTC.
struct t_read_event {
    std::string uid, dtstamp, dtstart, dtend, summary;
};

// Reads an exported text back with libical: every event with its properties as libical
// writes them, and whether libical met anything it could not read.
struct t_read_back {
    // Stays false when libical returns no component at all, and also when the outermost one is not
    // a VCALENDAR.
    bool parsed = false;
    // libical does not give up on a property it cannot read but leaves an X-LIC-ERROR property in
    // its place, so a parse that succeeds proves little until this is 0.
    std::size_t errors = 0;
    // The prodid is the bare value, the version the whole line, "VERSION:2.0".
    std::string prodid, version;
    std::size_t timezones = 0;
    std::vector<t_read_event> events;
};

// The property as one line without its line end, or "" for a null property, so that a missing
// property shows up as a failed comparison and not as a crash.
std::string as_text(icalproperty* p) {
    if (!p) return "";
    // The _r form returns memory the caller owns, hence the copy and the free below.
    char* s = icalproperty_as_ical_string_r(p);
    std::string out = s;
    std::free(s);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Adds the errors of the component itself to those of everything nested in it, since an unreadable
// line inside an event is recorded on that event and not on the calendar.
std::size_t count_errors(icalcomponent* c) {
    std::size_t n = icalcomponent_count_properties(c, ICAL_XLICERROR_PROPERTY);
    // libical keeps the position of such a walk inside the component walked. The recursion moves
    // the position of k, not of c, so the outer loop goes on where it was.
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        n += count_errors(k);
    return n;
}

// Copies all it needs into strings before the tree is freed, so the result holds no pointer into
// libical's memory.
t_read_back read_back(const std::string& text) {
    t_read_back r;
    icalcomponent* cal = icalparser_parse_string(text.c_str());
    // The empty result has parsed false and no events, so a test should assert on parsed or on the
    // number of events before it indexes them.
    if (!cal) return r;
    r.parsed = icalcomponent_isa(cal) == ICAL_VCALENDAR_COMPONENT;
    r.errors = count_errors(cal);
    // A std::string must not be made from a null pointer, so a missing PRODID becomes "" here, as
    // a missing UID or summary does below.
    r.prodid = icalcomponent_get_first_property(cal, ICAL_PRODID_PROPERTY)
                   ? icalproperty_get_prodid(
                         icalcomponent_get_first_property(cal, ICAL_PRODID_PROPERTY))
                   : "";
    r.version = as_text(icalcomponent_get_first_property(cal, ICAL_VERSION_PROPERTY));
    r.timezones = static_cast<std::size_t>(
        icalcomponent_count_components(cal, ICAL_VTIMEZONE_COMPONENT));
    // Events are kept in the order of the text, which lets tests match them by index with the
    // messages exported.
    for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        r.events.push_back(
            {icalcomponent_get_uid(e) ? icalcomponent_get_uid(e) : "",
             as_text(icalcomponent_get_first_property(e, ICAL_DTSTAMP_PROPERTY)),
             as_text(icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY)),
             as_text(icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)),
             icalcomponent_get_summary(e) ? icalcomponent_get_summary(e) : ""});
    }
    icalcomponent_free(cal);
    return r;
}

// Fourteen messages, of which twelve are shown, as the three on 8 March share a block. The first
// nine rows line up with the expected spans in the first test. The later rows bring the identical
// pair, a message long enough to be folded, and characters that need care in the text.
t_mess_list sample_list() {
    return ical_test::list_of({
        {{2027, 1, 5, 10, 15}, "Dentist"},
        {{2027, 1, 5, 23, 45}, "Last quarter of the day"},
        {{2027, 1, 5, 14, -1}, "Lunch, then a walk; back by 3"},
        {{2027, 2, 28, -1, -1}, "Caf\u00e9 with Zo\u00eb \U0001F382"},
        {{2027, 12, 31, -1, -1}, "New Year's Eve"},
        {{2027, 3, -1, -1, -1}, "March: taxes \\ forms"},
        {{2027, 12, -1, -1, -1}, "December"},
        {{2028, 2, -1, -1, -1}, "Leap February"},
        {{2029, -1, -1, -1, -1}, "The year of the move"},
        {{2027, 3, 8, -1, -1}, "Same block"},
        {{2027, 3, 8, -1, -1}, "Same block"},
        {{2027, 3, 8, -1, -1}, "Replaced by a later text"},
        {{2027, 4, 1, 9, 30},
         std::string(40, 'x') + " \u00e4\u00f6\u00fc\u00df " + std::string(30, 'y') +
             " \u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac" +
             std::string(90, 'z')},
        {{2027, 4, 2, -1, -1}, "Tab\tinside and \"quotes\" and a colon: here"},
    });
}

// What the calendar shows of a list: the last message of each block.
std::vector<t_import_item> shown_items(const t_mess_list& list) {
    std::vector<t_import_item> out;
    // List order is kept, so comparing the result with an import plan checks the order of the
    // messages as well.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.is_shown(i)) out.push_back({list[i].key(), list[i].mess});
    return out;
}

TEST(IcalExport, EventsHaveTheBlocksSpanAsFloatingLocalTimes) {
    const t_ical_export out = export_ical(sample_list(), stamp);
    // The two older texts of 8 March are hidden by the later one and stay out.
    EXPECT_EQ(out.exported, 12u);
    EXPECT_EQ(out.skipped, 0u);
    const t_read_back r = read_back(out.text);
    ASSERT_TRUE(r.parsed);
    EXPECT_EQ(r.errors, 0u);
    EXPECT_EQ(r.prodid, "-//Vellamoor//Vellamoor " VELLAMOOR_VERSION "//EN");
    EXPECT_EQ(r.version, "VERSION:2.0");
    // Floating times name no zone, so no VTIMEZONE may appear.
    EXPECT_EQ(r.timezones, 0u);
    ASSERT_EQ(r.events.size(), 12u);
    // The end is exclusive: it is where the next block of the same size begins. The quarter-hour
    // at 10:15 ends at 10:30, the one at 23:45 at midnight of the next day, 28 February 2027 on 1
    // March, and December 2027 on 1 January 2028. Blocks of a day or longer are written as dates,
    // shorter ones as times without a Z.
    const std::vector<std::pair<std::string, std::string>> spans = {
        {"DTSTART:20270105T101500", "DTEND:20270105T103000"},
        {"DTSTART:20270105T234500", "DTEND:20270106T000000"},
        {"DTSTART:20270105T140000", "DTEND:20270105T150000"},
        {"DTSTART;VALUE=DATE:20270228", "DTEND;VALUE=DATE:20270301"},
        {"DTSTART;VALUE=DATE:20271231", "DTEND;VALUE=DATE:20280101"},
        {"DTSTART;VALUE=DATE:20270301", "DTEND;VALUE=DATE:20270401"},
        {"DTSTART;VALUE=DATE:20271201", "DTEND;VALUE=DATE:20280101"},
        {"DTSTART;VALUE=DATE:20280201", "DTEND;VALUE=DATE:20280301"},
        {"DTSTART;VALUE=DATE:20290101", "DTEND;VALUE=DATE:20300101"},
    };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.events[i].dtstart, spans[i].first);
        EXPECT_EQ(r.events[i].dtend, spans[i].second);
    }
    // Unlike the spans, the stamp is a real instant, so it carries the Z of UTC.
    for (const t_read_event& e : r.events) EXPECT_EQ(e.dtstamp, "DTSTAMP:20270105T091530Z");
    // libical takes the escapes out again when it parses, so the read-back shows the typed text
    // and only the raw text below shows the backslashes.
    EXPECT_EQ(r.events[2].summary, "Lunch, then a walk; back by 3");
    // libical escapes what the text format reserves.
    EXPECT_NE(out.text.find("SUMMARY:Lunch\\, then a walk\\; back by 3"), std::string::npos);
}

// Content lines end with CR LF and are folded at 75 octets, never inside a UTF-8 character.
TEST(IcalExport, LinesAreFoldedWholeCharactersAtATime) {
    const std::string text = export_ical(sample_list(), stamp).text;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t pos = 0, folded = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        // Without this stop, a missing line end would make pos wrap round to 1, and the loop would
        // start over without end.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        // The 75 octets do not count the CR LF, and a continuation line's leading space does
        // count.
        EXPECT_LE(line.size(), 75u) << line;
        // Each physical line is checked by itself: a character cut by a fold would leave a broken
        // sequence at the end of one line and the start of the next.
        EXPECT_TRUE(text_encoding::is_valid_utf8(line)) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        if (!line.empty() && line[0] == ' ') ++folded;
        pos = end + 2;
    }
    // The runs of x, y and z alone are 160 octets, while a first line and one continuation hold at
    // most 75 + 74 = 149, so that message needs two continuation lines at least.
    EXPECT_GE(folded, 2u) << "the long message is folded";
}

TEST(IcalExport, UidsAreStableAcrossExportsAndDistinctWithinOne) {
    // Every message given, the two identical ones of 8 March among them.
    std::vector<std::pair<t_block_key, std::string>> every;
    // The vector form hides nothing, so all 14 messages become events, where the list form gives
    // 12.
    for (const t_list_itm& i : sample_list()) every.emplace_back(i.key(), i.mess);
    const t_read_back a = read_back(export_ical(every, stamp).text);
    // A day later by the stamp: DTSTAMP has to change and the UID must not, or another calendar
    // would take a second export for new events.
    const t_read_back b = read_back(export_ical(every, stamp + 86400).text);
    ASSERT_EQ(a.events.size(), 14u);
    ASSERT_EQ(a.events.size(), b.events.size());
    std::set<std::string> uids;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].uid, b.events[i].uid);
        EXPECT_NE(a.events[i].dtstamp, b.events[i].dtstamp);
        EXPECT_EQ(a.events[i].uid.size(), 32u + std::string("@vellamoor").size());
        EXPECT_EQ(a.events[i].uid.substr(32), "@vellamoor");
        uids.insert(a.events[i].uid);
    }
    // A set drops duplicates, so equal sizes mean that no UID occurs twice.
    EXPECT_EQ(uids.size(), a.events.size()) << "the two identical messages share a UID";

    // A message keeps its UID when others are added, removed or reordered around it.
    const t_read_back c = read_back(
        export_ical(ical_test::list_of({{{2027, 6, 1, -1, -1}, "New"},
                                        {{2027, 1, 5, 14, -1}, "Lunch, then a walk; back by 3"},
                                        {{2027, 1, 5, 10, 15}, "Dentist"}}),
                    stamp)
            .text);
    ASSERT_EQ(c.events.size(), 3u);
    // Lunch is the second message here and the third in sample_list, Dentist the third here and
    // the first there, so a UID that depended on position would differ.
    EXPECT_EQ(c.events[1].uid, a.events[2].uid);
    EXPECT_EQ(c.events[2].uid, a.events[0].uid);
    // The block, the exact text with its case, and the last number each change the UID. That
    // number is what can tell two messages apart when block and text are the same.
    EXPECT_EQ(ical_uid({2027, 1, 5, 10, 15}, "Dentist", 0), a.events[0].uid);
    EXPECT_NE(ical_uid({2027, 1, 5, 10, 15}, "Dentist", 1), a.events[0].uid);
    EXPECT_NE(ical_uid({2027, 1, 5, 10, 30}, "Dentist", 0), a.events[0].uid);
    EXPECT_NE(ical_uid({2027, 1, 5, 10, 15}, "dentist", 0), a.events[0].uid);
}

TEST(IcalExport, MessagesThatAreNoEventAreCountedNotWritten) {
    const t_ical_export out = export_ical(
        ical_test::list_of({{{2027, 1, 6, -1, -1}, ""},
                            {{2027, -1, 5, -1, -1}, "A gap among the fields"},
                            {no_block_key, "No block"},
                            {{2027, 1, 5, 10, 7}, "A quarter-hour at an odd minute"},
                            {{3000, -1, -1, -1, -1}, "Ends in the year 3001"},
                            {{3000, 12, -1, -1, -1}, "So does this"},
                            {{3000, 12, 30, -1, -1}, "This one fits"},
                            {{2027, 1, 5, -1, -1}, "Kept"}}),
        stamp);
    // Kept are 30 December 3000 and 5 January 2027. The limit applies to the exclusive end: the
    // year 3000 and its December both end on 1 January 3001 and are skipped, while 30 December
    // ends on the 31st and fits.
    EXPECT_EQ(out.exported, 2u);
    EXPECT_EQ(out.skipped, 6u);
    const t_read_back r = read_back(out.text);
    EXPECT_EQ(r.errors, 0u);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].dtend, "DTEND;VALUE=DATE:30001231");
    EXPECT_EQ(r.events[1].summary, "Kept");
}

TEST(IcalExport, AnEmptyListGivesAnEmptyCalendarLibicalReads) {
    const t_ical_export out = export_ical(t_mess_list{}, stamp);
    EXPECT_EQ(out.exported, 0u);
    const t_read_back r = read_back(out.text);
    EXPECT_TRUE(r.parsed);
    EXPECT_EQ(r.errors, 0u);
    EXPECT_TRUE(r.events.empty());
}

// Export, then import into an empty program: the same messages on the same blocks, in the
// same order, whatever the system's zone, since the times are floating.
TEST(IcalExport, RoundTripGivesTheSameMessagesOnTheSameBlocks) {
    const t_mess_list list = sample_list();
    for (const char* tz : {"Europe/Paris", "America/New_York", "Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(tz);
        // Declared inside the loop so that it lives through both the export and the two imports of
        // its round.
        ical_test::zone zone(tz);
        const std::string text = export_ical(list, stamp).text;
        // The empty list stands for a program without messages, so nothing can be skipped as
        // already there.
        const t_import_plan p = plan_ical_import(text, "export.ics", {}, 7, now);
        EXPECT_EQ(p.to_add, shown_items(list));
        EXPECT_TRUE(p.skipped.empty());
        // And a second import of the same file into the result adds nothing.
        const t_import_plan again =
            plan_ical_import(text, "export.ics", ical_test::list_of(p.to_add), 7, now);
        // The plan's own additions serve as the existing messages, so every event must now be
        // recognised, with already_present counting each one.
        EXPECT_TRUE(again.to_add.empty());
        EXPECT_EQ(again.skipped_for(t_skip_reason::already_present), p.to_add.size());
    }
}

TEST(IcalExport, TheVectorFormOfTheShownMessagesGivesTheSameText) {
    const t_mess_list list = sample_list();
    std::vector<std::pair<t_block_key, std::string>> items;
    // The vector form writes the pairs as given, so the hidden texts of 8 March are left out here
    // first; otherwise it would give 14 events against 12.
    for (const t_import_item& i : shown_items(list)) items.emplace_back(i.key, i.text);
    EXPECT_EQ(export_ical(items, stamp).text, export_ical(list, stamp).text);
}

// A text the user replaced on its block is history: another calendar gets only the one the
// block shows, also when the replaced one comes back into view after the newer is deleted.
TEST(IcalExport, WhatTheCalendarShowsIsWhatGoesOut) {
    const t_block_key lunch{2027, 3, 9, 12, -1};
    t_mess_list list = ical_test::list_of({{lunch, "Lunch with Bob"},
                                           {{2027, 3, 9, -1, -1}, "Tuesday"},
                                           {lunch, "Lunch with Bob at 1pm"}});
    // Captures the list by reference, so each call exports it as it stands at that moment, after
    // the erase below too.
    const auto summaries = [&] {
        std::vector<std::string> out;
        for (const t_read_event& e : read_back(export_ical(list, stamp).text).events)
            out.push_back(e.summary);
        return out;
    };
    EXPECT_EQ(summaries(), (std::vector<std::string>{"Tuesday", "Lunch with Bob at 1pm"}));
    // Index 2 is the newer lunch text. With it gone, the text at index 0 is shown again, and since
    // events follow list order it now comes before Tuesday.
    list.erase({2});
    EXPECT_EQ(summaries(), (std::vector<std::string>{"Lunch with Bob", "Tuesday"}));
}

// Events from outside that share a block each go out, beside what the user typed there; a text
// typed over them replaces them for export too.
TEST(IcalExport, EveryEventSharingABlockGoesOut) {
    const t_block_key ten{2027, 3, 9, 10, 0};
    t_mess_list list = ical_test::list_of({{ten, "Lunch"}, {ten, "Stand-up"}});
    // A joining item stands beside what its block already shows, where an ordinary one replaces
    // it: Stand-up hid Lunch, but Meeting and Budget leave Stand-up in view.
    list.append(joining_item("Meeting", ten));
    list.append(joining_item("Budget", ten));
    const auto summaries = [&] {
        std::vector<std::string> out;
        for (const t_read_event& e : read_back(export_ical(list, stamp).text).events)
            out.push_back(e.summary);
        return out;
    };
    EXPECT_EQ(summaries(), (std::vector<std::string>{"Stand-up", "Meeting", "Budget"}));
    // An ordinary item again, so it hides the typed text and both joining ones at once.
    list.append(t_list_itm("All at 11", 2027, 3, 9, 10, 0));
    EXPECT_EQ(summaries(), (std::vector<std::string>{"All at 11"}));
}

// The calendar goes out an event at a time, byte for byte what libical writes for the whole
// calendar built in memory.
TEST(IcalExport, TheStreamedTextIsLibicalsTextOfTheWholeCalendar) {
    // Each piece is copied into a string, so nothing relies on the view staying valid after the
    // callback returns.
    const t_mess_list list = sample_list();
    std::vector<std::string> pieces;
    const t_ical_export_count count = write_ical(
        list, stamp, [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(count.exported, 12u);
    EXPECT_EQ(pieces.size(), 12u + 2u);  // the head, each event, the end

    // The calendar to compare with, built in memory. PRODID, VERSION and CALSCALE are added in the
    // order the export writes them, since the comparison is byte for byte.
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Vellamoor//Vellamoor " VELLAMOOR_VERSION "//EN"));
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent* source = icalparser_parse_string(export_ical(list, stamp).text.c_str());
    ASSERT_NE(source, nullptr);
    // Taking the first event until none is left avoids walking a list while it changes. An event
    // must be removed from its old parent before it is added to another, and adding at the end
    // keeps the order.
    while (icalcomponent* e = icalcomponent_get_first_component(source, ICAL_VEVENT_COMPONENT)) {
        icalcomponent_remove_component(source, e);
        icalcomponent_add_component(cal, e);
    }
    char* whole = icalcomponent_as_ical_string_r(cal);
    std::string joined;
    for (const std::string& p : pieces) joined += p;
    EXPECT_EQ(joined, whole);
    std::free(whole);
    // The moved events belong to this tree now and are freed with it; source frees just what was
    // left behind, so nothing is freed twice.
    icalcomponent_free(cal);
    icalcomponent_free(source);
}

}  // namespace
