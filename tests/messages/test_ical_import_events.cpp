// The import of what a message cannot hold: events kept whole, and invitations' updates and
// cancellations recognised by UID and SEQUENCE.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/event_file.h"
#include "messages/ical_export.h"
#include "messages/ical_import.h"
#include "messages/ical_times.h"
#include "tests/messages/ical_helpers.h"

using ical_test::with_crlf;

namespace {

// Sunday 10 January 2027, noon: the calendar shows 2027 to 2030.
const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

// The body goes in straight before END:VCALENDAR, so it has to end with its own newline. An empty
// method leaves the METHOD line out altogether instead of writing one without a value.
std::string calendar_with(const std::string& body, const std::string& method = "") {
    return with_crlf("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Other//Other//EN\n" +
                     (method.empty() ? std::string() : "METHOD:" + method + "\n") + body +
                     "END:VCALENDAR\n");
}

// The lines must end with a newline, since END:VEVENT follows directly. DTSTAMP is the same for
// every event built here, so two versions of one UID differ only in what the lines say, SEQUENCE
// above all; a test that needs another stamp has to write out its own VEVENT.
std::string vevent(const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20261201T000000Z\n" + lines + "END:VEVENT\n";
}

// Tests first fill the held events with hold(), then look at what plan() would do to them.
// GoogleTest makes a new fixture object for each test, so every test starts with nothing held.
class IcalImportEvents : public ::testing::Test {
protected:
    // The result is only a plan: the held events stay as they are, so one test can try several
    // files against the same starting state.
    t_import_plan plan(const std::string& text, bool whole = true,
                       const t_mess_list& current = {}) {
        t_import_events events;
        // The lookup reads the held list when the import asks for a UID, so a plan made after
        // hold() sees the events put there.
        events.held = [this](const std::string& uid) { return held.find(uid); };
        events.keep_whole = whole;
        return plan_ical_import(text, "invite.ics", current, 7, now, {}, {}, events);
    }
    // Applies a plan by appending its new events to those already held. The old version of an
    // updated event is not dropped, so use this for UIDs that are not held yet; messages in the
    // plan are ignored.
    void hold(const std::string& text) {
        t_import_plan p = plan(text);
        std::vector<t_event> kept;
        for (const t_event& e : held.events()) kept.push_back(e);
        // An edit without an after is a removal and has nothing to append.
        for (const t_event_edit& e : p.events)
            if (e.after) kept.push_back(*e.after);
        held.assign(kept, 2027);
    }
    // The texts of the occurrences an event shows in the years, in order.
    static std::vector<std::string> shown(const t_event& e) {
        std::vector<std::string> out;
        const t_event_info r = read_event(e, 2027);
        // An occurrence holds an index into the texts, not a text of its own, which is how a moved
        // occurrence can show another summary than its series.
        for (const t_occurrence& o : r.occurrences) out.push_back(r.texts[o.text]);
        return out;
    }

    // Declared before the held list, so it is constructed first and destroyed last, and spans
    // every plan of a test.
    ical_test::zone paris{"Europe/Paris"};
    t_event_list held;
};

// The lines leave out SUMMARY, which the test appends to each case.
struct t_kept_case {
    const char* name;
    std::string lines;
    bool whole;  // kept as an event, else a message
};

TEST_F(IcalImportEvents, WhatOneBlockCannotHoldIsKeptWholeTheRestAreMessages) {
    // DTEND is exclusive: 21 to 24 May covers three days and is kept whole, while 1 May to 1 June
    // is exactly the month of May and becomes a message. A date without DTEND lasts one day. 10:00
    // to 11:30 is neither a quarter-hour nor an hour, so it is kept.
    const std::vector<t_kept_case> cases = {
        {"weekly", "DTSTART:20270111T100000\nDTEND:20270111T103000\nRRULE:FREQ=WEEKLY\n", true},
        {"on extra dates", "DTSTART:20270111T100000\nRDATE:20270115T100000\n", true},
        {"three days", "DTSTART;VALUE=DATE:20270521\nDTEND;VALUE=DATE:20270524\n", true},
        {"90 minutes", "DTSTART:20270111T100000\nDTEND:20270111T113000\n", true},
        {"with attendees", "DTSTART:20270111T100000\nATTENDEE:mailto:a@example.org\n", true},
        {"a quarter-hour", "DTSTART:20270111T100000\nDTEND:20270111T101500\n", false},
        {"an hour", "DTSTART:20270111T100000\nDTEND:20270111T110000\n", false},
        {"a day", "DTSTART;VALUE=DATE:20270521\n", false},
        {"a month", "DTSTART;VALUE=DATE:20270501\nDTEND;VALUE=DATE:20270601\n", false},
    };
    for (const t_kept_case& c : cases) {
        SCOPED_TRACE(c.name);
        const t_import_plan p = plan(calendar_with(vevent("x@other", c.lines + "SUMMARY:Thing\n")));
        EXPECT_EQ(p.events.size(), c.whole ? 1u : 0u);
        EXPECT_EQ(p.to_add.size(), c.whole ? 0u : 1u);
        EXPECT_EQ(p.notes.events, c.whole ? 1u : 0u);
        // EXPECT_EQ lets the test go on after a wrong count, so the first element is read only if
        // there is one.
        if (!p.events.empty()) {
            // No before means an addition: nothing with this UID was held.
            EXPECT_FALSE(p.events[0].before);
            EXPECT_EQ(p.events[0].after->uid, "x@other");
        }
        // Copied as before, the event gives messages only.
        const t_import_plan copies = plan(calendar_with(vevent("x@other", c.lines + "SUMMARY:Thing\n")), false);
        EXPECT_TRUE(copies.events.empty());
        // Only that some message comes out is checked, not how many.
        EXPECT_FALSE(copies.to_add.empty());
    }
}

TEST_F(IcalImportEvents, ASeriesKeepsItsMovedOccurrencesWhereverTheyLieInTheFile) {
    // The moved occurrence stands before the series it belongs to, so the import cannot rely on
    // having met the series first.
    const std::string text = calendar_with(
        vevent("series@other", "RECURRENCE-ID:20270118T100000\nDTSTART:20270118T140000\n"
                               "DTEND:20270118T143000\nSUMMARY:Moved\n") +
        vevent("series@other", "DTSTART:20270111T100000\nDTEND:20270111T103000\n"
                               "RRULE:FREQ=WEEKLY;COUNT=4\nEXDATE:20270125T100000\n"
                               "SUMMARY:Weekly\nX-OTHER-COLOUR:teal\n"));
    const t_import_plan p = plan(text);
    ASSERT_EQ(p.events.size(), 1u);
    EXPECT_TRUE(p.to_add.empty());
    // COUNT=4 from 11 January gives the 11th, 18th, 25th and 1 February. EXDATE removes the 25th
    // and the 18th shows its moved version, which leaves three texts.
    EXPECT_EQ(shown(*p.events[0].after), (std::vector<std::string>{"Weekly", "Moved", "Weekly"}));
    EXPECT_NE(p.events[0].after->text.find("X-OTHER-COLOUR:teal"), std::string::npos);
}

TEST_F(IcalImportEvents, ANewerVersionReplacesTheEventAndAnOlderOneIsIgnored) {
    hold(calendar_with(vevent("meet@other", "SEQUENCE:1\nDTSTART:20270111T100000\n"
                                            "DTEND:20270111T113000\nSUMMARY:Planning\n"
                                            "ORGANIZER:mailto:ada@example.org\n"),
                       "REQUEST"));
    // Must stop the test on failure, because the loop below reads the first held event.
    ASSERT_EQ(held.size(), 1u);
    struct t_case {
        const char* name;
        std::string lines;
        bool replaces;
    };
    const std::vector<t_case> cases = {
        {"higher sequence", "SEQUENCE:2\nDTSTART:20270112T100000\nDTEND:20270112T113000\n", true},
        {"same sequence, later stamp",
         "SEQUENCE:1\nDTSTART:20270112T100000\nDTEND:20270112T113000\n", true},
        {"lower sequence", "SEQUENCE:0\nDTSTART:20270112T100000\nDTEND:20270112T113000\n", false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stamp depends on the case's name: only a replacing case with "stamp" in its name
        // gets the later one, so renaming a case can change its input. The higher sequence keeps
        // the held event's stamp, which shows that SEQUENCE alone is enough.
        const std::string stamp = c.replaces && std::string(c.name).find("stamp") != std::string::npos
                                      ? "20261202T000000Z"
                                      : "20261201T000000Z";
        const std::string body = "BEGIN:VEVENT\nUID:meet@other\nDTSTAMP:" + stamp + "\n" +
                                 c.lines + "SUMMARY:Planning (moved)\nEND:VEVENT\n";
        const t_import_plan p = plan(calendar_with(body, "REQUEST"));
        EXPECT_TRUE(p.to_add.empty());
        if (c.replaces) {
            ASSERT_EQ(p.events.size(), 1u);
            // The edit carries the held version too, so before must equal it in full.
            EXPECT_EQ(*p.events[0].before, held.events().front());
            EXPECT_EQ(shown(*p.events[0].after).front(), "Planning (moved)");
            EXPECT_EQ(p.notes.updated, 1u);
        } else {
            EXPECT_TRUE(p.events.empty());
            EXPECT_EQ(p.skipped_for(t_skip_reason::older), 1u);
        }
    }
    // The same file again is no newer version.
    const t_import_plan again = plan(calendar_with(
        vevent("meet@other", "SEQUENCE:1\nDTSTART:20270111T100000\nDTEND:20270111T113000\n"
                             "SUMMARY:Planning\nORGANIZER:mailto:ada@example.org\n"),
        "REQUEST"));
    EXPECT_TRUE(again.events.empty());
    // With both SEQUENCE and DTSTAMP equal, the tie goes to the held event and the file's counts
    // as older.
    EXPECT_EQ(again.skipped_for(t_skip_reason::older), 1u);
}

TEST_F(IcalImportEvents, ACancellationTakesTheEventOrItsOccurrenceAway) {
    hold(calendar_with(vevent("weekly@other", "DTSTART:20270111T100000\nDTEND:20270111T103000\n"
                                              "RRULE:FREQ=WEEKLY;COUNT=3\nSUMMARY:Course\n")));
    // All of it: METHOD:CANCEL, or STATUS:CANCELLED.
    for (const std::string& text :
         {calendar_with(vevent("weekly@other", "SEQUENCE:1\nDTSTART:20270111T100000\n"), "CANCEL"),
          calendar_with(vevent("weekly@other", "SEQUENCE:1\nSTATUS:CANCELLED\n"
                                               "DTSTART:20270111T100000\nSUMMARY:Course\n"))}) {
        const t_import_plan p = plan(text);
        ASSERT_EQ(p.events.size(), 1u);
        // A before without an after is how a plan says that the event goes away.
        EXPECT_TRUE(p.events[0].before);
        EXPECT_FALSE(p.events[0].after);
        EXPECT_EQ(p.notes.cancelled, 1u);
        EXPECT_TRUE(p.to_add.empty());
    }
    // One occurrence of it.
    const t_import_plan one = plan(calendar_with(
        vevent("weekly@other", "RECURRENCE-ID:20270118T100000\nSEQUENCE:1\n"
                               "DTSTART:20270118T100000\n"),
        "CANCEL"));
    ASSERT_EQ(one.events.size(), 1u);
    // The series has the 11th, 18th and 25th; without the 18th two remain. The edit therefore has
    // an after, like an update, yet is counted as cancelled.
    EXPECT_EQ(shown(*one.events[0].after), (std::vector<std::string>{"Course", "Course"}));
    EXPECT_EQ(one.notes.cancelled, 1u);
}

TEST_F(IcalImportEvents, ACancelledInvitationImportedAsAMessageIsTakenAwayAndNeverAdded) {
    // Here the invitation exists only as a message with the same text and start as the cancelled
    // event; no event is held under its UID.
    t_mess_list current;
    current.append(joining_item("Lunch", {2027, 1, 12, 12, 0}));
    const std::string cancel = calendar_with(
        vevent("lunch@other", "STATUS:CANCELLED\nDTSTART:20270112T120000\nSUMMARY:Lunch\n"));
    // The cancellation must work alike whether or not events are kept whole.
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        const t_import_plan p = plan(cancel, whole, current);
        EXPECT_TRUE(p.to_add.empty());
        ASSERT_EQ(p.to_remove.size(), 1u);
        EXPECT_EQ(p.to_remove[0].key, (t_block_key{2027, 1, 12, 12, 0}));
        // Nothing to cancel where the calendar has no such message.
        const t_import_plan none = plan(cancel, whole);
        EXPECT_TRUE(none.to_add.empty() && none.to_remove.empty());
        EXPECT_EQ(none.skipped_for(t_skip_reason::nothing_to_cancel), 1u);
    }
}

TEST_F(IcalImportEvents, AnExportReadBackGivesTheSameEventsWithEverythingTheyCarry) {
    // Weekly and 90 minutes long, so it is kept whole, with a time zone defined only in the file,
    // an unknown property and a nested alarm to carry along.
    hold(calendar_with(
        "BEGIN:VTIMEZONE\nTZID:Custom/Zone\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
        "TZOFFSETFROM:+0300\nTZOFFSETTO:+0300\nEND:STANDARD\nEND:VTIMEZONE\n" +
        vevent("zoned@other", "DTSTART;TZID=Custom/Zone:20270111T100000\n"
                              "DTEND;TZID=Custom/Zone:20270111T113000\nRRULE:FREQ=WEEKLY\n"
                              "SUMMARY:Zoned\nLOCATION:Room 4\nX-SERVER-THING:kept\n"
                              "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\n")));
    ASSERT_EQ(held.size(), 1u);
    t_mess_list messages;
    messages.append(t_list_itm("Dentist", 2027, 3, 4, -1, -1));
    const t_ical_export out = export_ical(messages, 0, &held);
    EXPECT_EQ(out.exported, 1u);
    EXPECT_EQ(out.events, 1u);
    // The export is read into an empty list. Looked up among the held events, the same version
    // would be skipped as older, so the fixture's plan() cannot be used here.
    t_event_list fresh;
    t_import_events events;
    events.held = [&fresh](const std::string& uid) { return fresh.find(uid); };
    events.keep_whole = true;
    const t_import_plan back = plan_ical_import(out.text, "export.ics", {}, 7, now, {}, {}, events);
    ASSERT_EQ(back.events.size(), 1u);
    // The one message is the Dentist entry, exported next to the event.
    EXPECT_EQ(back.to_add.size(), 1u);
    // The same components, zone included: a round trip changes nothing.
    EXPECT_EQ(back.events[0].after->text, held.events().front().text);
    // Equal texts alone would also pass if the first import had already lost these lines, so each
    // is looked for by itself.
    for (const char* kept : {"X-SERVER-THING:kept", "LOCATION:Room 4", "TRIGGER:-PT15M",
                             "TZID:Custom/Zone"})
        EXPECT_NE(back.events[0].after->text.find(kept), std::string::npos) << kept;
}

}  // namespace
