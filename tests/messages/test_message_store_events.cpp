/*
 * Checks that repeating events can be made, changed, deleted, expired and saved by the message
 * store, and that they share blocks, undo and log with plain messages. Most tests enter an event
 * on a block, look up the occurrence that a block shows and hand that reference back to change or
 * delete it. Results are read twice: from the store in memory and, after save(), from the bytes of
 * the events file. A second store on the same files sees a change only once the first has saved
 * it. Tests that prepare the files themselves, or run several cases, build their own stores
 * instead of using the fixture's.
 */
#include "messages/message_store.h"

#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "messages/event_file.h"
#include "messages/ical_times.h"
#include "messages/message_log.h"
#include "tests/messages/ical_helpers.h"
#include "tests/test_support.h"

using test_support::file_exists;
using test_support::read_file;
using test_support::write_file;

namespace {

std::string with_crlf_text(const std::string& text) { return ical_test::with_crlf(text); }

// Sunday 10 January 2027, noon: the calendar shows 2027 to 2030.
const t_date_time now = date_time_of({2027, 1, 10, 12, 0, 0});

// Monday 11 January 2027, 10:00, and the weeks after it.
const t_block_key monday{2027, 1, 11, 10, 0};
// Adds whole weeks to the day number and converts back, so month ends need no care: 1 gives 18
// January, 10 gives 22 March. The time is put in as 10:00 afterwards, so week_after(0) equals
// monday.
t_block_key week_after(int weeks) {
    t_local day = local_of(encode_date(2027, 1, 11) + 7.0 * weeks);
    return {day.yr, day.mth, day.day, 10, 0};
}

// The length counts quarter-hours, so the default of 6 makes an event from 10:00 last until 11:30.
// Fields not set here keep the defaults of t_event_shape.
t_event_shape weekly(int length = 6) {
    t_event_shape s;
    s.repeat = t_repeat::weekly;
    s.length = length;
    return s;
}

class MessageStoreEvents : public ::testing::Test {
protected:
    // The listener is in place before the load, so whatever the load tells lands in changes too. A
    // test that counts changes has to clear them first.
    MessageStoreEvents() {
        follows = store.listen([this](const t_message_change& c) { changes.push_back(c); });
        store.load(7, now);
    }

    // The texts the block of key shows of the events, first to start first.
    std::vector<std::string> shown(const t_message_store& s, const t_block_key& key) const {
        std::vector<std::string> out;
        for (const t_occurrence_ref& r : s.events().shown(key)) out.push_back(s.events().text_of(r));
        return out;
    }
    std::vector<std::string> shown(const t_block_key& key) const { return shown(store, key); }

    // For blocks that should show exactly one event. ASSERT_EQ returns without a value and so
    // cannot be used in a function that returns one; the check therefore records the failure and
    // goes on, and the empty case needs its own answer because front() of an empty vector is
    // undefined.
    t_occurrence_ref at(const t_block_key& key) const {
        const std::vector<t_occurrence_ref> refs = store.events().shown(key);
        EXPECT_EQ(refs.size(), 1u);
        return refs.empty() ? t_occurrence_ref{} : refs.front();
    }

    // A second program on the same files, as the next start reads them.
    std::unique_ptr<t_message_store> reloaded() const {
        // Reads what the files hold, so changes that the fixture's store has not saved are missing
        // from it. Both stores write to the same paths, and a save of this one replaces what the
        // first one saved.
        auto again = std::make_unique<t_message_store>(dat, dir.file("vellamor.bak"), log);
        again->load(7, now);
        return again;
    }

    // Gives the lines of text that begin with name, without their line ends. The name is a plain
    // prefix: "DTSTART" would also find "DTSTART;VALUE=DATE:20261225". A match needs a line end
    // before it, so the very first line is not found, and of a folded line only the first part is
    // returned.
    std::vector<std::string> lines_of(const std::string& text, const std::string& name) const {
        std::vector<std::string> out;
        std::size_t pos = 0;
        while ((pos = text.find("\r\n" + name, pos)) != std::string::npos) {
            // Moves to the start of the line and no further, so that the line end closing it can
            // still open the next match. Otherwise the second of two neighbouring lines with the
            // same name would be missed.
            pos += 2;
            out.push_back(text.substr(pos, text.find("\r\n", pos) - pos));
        }
        return out;
    }

    // Members are built in the order they stand here: the zone comes before the store, and the
    // folder before the paths made from it.
    ical_test::zone berlin{"Europe/Berlin"};
    test_support::temp_dir dir;
    std::string dat = dir.file("vellamor.dat");
    // The store is not given this path. It derives the events file from the data file, so the
    // names here must keep matching.
    std::string ics = dir.file("vellamor.ics");
    std::string log = dir.file("vellamor.log");
    t_message_store store{dat, dir.file("vellamor.bak"), log};
    std::vector<t_message_change> changes;
    // Declared after the store and the vector, so it is destroyed before them and the listener is
    // gone before the vector it fills.
    t_store_listener follows;
};

TEST_F(MessageStoreEvents, WithoutEventsThereIsNoEventsFileAndTheDataFileIsAsBefore) {
    store.enter({2027, 3, 4, -1, -1}, "Dentist");
    store.save();
    EXPECT_FALSE(file_exists(ics));
    EXPECT_EQ(read_file(dat), "  2027   3   4  -1  -1 Dentist\r\n");
}

TEST_F(MessageStoreEvents, AnEventReplacesTheMessagesOfItsBlockAndLivesInTheEventsFile) {
    store.enter(monday, "Old text");
    // Drops what the load and the typed message told, so that the count below is of enter_event
    // alone: the message removed and the event added must arrive as one change, which one undo
    // takes back.
    changes.clear();
    const t_message_change made = store.enter_event(monday, "Team meeting", weekly());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(made.removed.size(), 1u);
    ASSERT_EQ(made.events.size(), 1u);
    EXPECT_TRUE(store.list().empty());
    // Six quarter-hours and two hours of every Monday, and the day once.
    for (const t_block_key& k : {monday, t_block_key{2027, 1, 11, 11, 15}, t_block_key{2027, 1, 11, 11, -1},
                                 t_block_key{2027, 1, 11, -1, -1}, week_after(10)})
        EXPECT_EQ(shown(k), std::vector<std::string>{"Team meeting"});
    // The end is exclusive: six quarter-hours from 10:00 fill the blocks 10:00 to 11:15, and 11:30
    // is free again.
    EXPECT_TRUE(shown({2027, 1, 11, 11, 30}).empty());
    EXPECT_TRUE(store.events().at({2027, 1, -1, -1, -1}).below);
    store.save();
    EXPECT_EQ(read_file(dat), "");
    const std::string saved = read_file(ics);
    // The times carry neither a Z nor a TZID, which in iCalendar means local time wherever the
    // file is read.
    EXPECT_EQ(lines_of(saved, "DTSTART"), std::vector<std::string>{"DTSTART:20270111T100000"});
    EXPECT_EQ(lines_of(saved, "DTEND"), std::vector<std::string>{"DTEND:20270111T113000"});
    EXPECT_EQ(lines_of(saved, "RRULE"), std::vector<std::string>{"RRULE:FREQ=WEEKLY"});
    EXPECT_EQ(lines_of(saved, "SUMMARY"), std::vector<std::string>{"SUMMARY:Team meeting"});
    const std::string logged = read_file(log);
    // The replaced message is logged as its block with an empty text, the same form a deletion
    // has.
    EXPECT_NE(logged.find("  10   0  \r\n"), std::string::npos);
    EXPECT_NE(logged.find("Event \"Team meeting\" made: Weekly, 6 quarter-hours each"),
              std::string::npos);

    // The next start reads it back, and a save writes the same bytes again.
    const auto again = reloaded();
    EXPECT_EQ(shown(*again, week_after(3)), std::vector<std::string>{"Team meeting"});
    // An event made and deleted again gives the save a reason to write the file while leaving the
    // same events in it, so equal bytes show that reading and writing lose nothing.
    const t_block_key other{2027, 5, 5, -1, -1};
    again->enter_event(other, "Passing", weekly(1));
    again->delete_occurrence(again->events().shown(other).front(), t_series_part::all, other);
    again->save();
    EXPECT_EQ(read_file(ics), saved);
}

// One way to change or delete the second Monday of a weekly series, with the outcome expected.
struct t_part_case {
    const char* name;
    t_series_part part;
    // What Mondays 0, 1, 2 and 3 show afterwards.
    std::vector<std::string> shows;
    // The number of entries is compared with the store's event count: splitting a series makes two
    // events, while changing one occurrence leaves one.
    std::vector<std::string> uid_count;  // one entry per event afterwards
};

TEST_F(MessageStoreEvents, TypingOverAnOccurrenceChangesItTheFollowingOnesOrAll) {
    const std::vector<t_part_case> cases = {
        {"this one", t_series_part::this_one, {"Meeting", "Moved on", "Meeting", "Meeting"}, {"1"}},
        {"the following", t_series_part::following, {"Meeting", "Moved on", "Moved on", "Moved on"},
         {"1", "2"}},
        {"all", t_series_part::all, {"Moved on", "Moved on", "Moved on", "Moved on"}, {"1"}},
    };
    for (const t_part_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that no events file of the case before is loaded.
        test_support::temp_dir here;
        t_message_store s(here.file("vellamor.dat"), here.file("vellamor.bak"), here.file("vellamor.log"));
        s.load(7, now);
        s.enter_event(monday, "Meeting", weekly(6));
        ASSERT_EQ(s.events().shown(week_after(1)).size(), 1u);
        const t_occurrence_ref second = s.events().shown(week_after(1)).front();
        const t_message_change change =
            s.change_occurrence(second, c.part, "Moved on", weekly(6), week_after(1));
        for (int w = 0; w < 4; ++w) EXPECT_EQ(shown(s, week_after(w)), std::vector<std::string>{c.shows[w]});
        EXPECT_EQ(s.events().size(), c.uid_count.size());
        s.save();
        const std::string text = read_file(here.file("vellamor.ics"));
        if (c.part == t_series_part::this_one) {
            // The changed occurrence is written with a RECURRENCE-ID naming the start it replaces.
            // It belongs to the series, so the store still counts one event.
            EXPECT_EQ(lines_of(text, "RECURRENCE-ID"),
                      std::vector<std::string>{"RECURRENCE-ID:20270118T100000"});
        } else if (c.part == t_series_part::following) {
            // UNTIL includes the moment it names. The old series therefore ends one second before
            // the second Monday's 10:00, at 09:59:59; ending at 10:00:00 would show that Monday in
            // both series.
            EXPECT_EQ(lines_of(text, "RRULE"),
                      (std::vector<std::string>{"RRULE:FREQ=WEEKLY;UNTIL=20270118T095959",
                                                "RRULE:FREQ=WEEKLY"}));
            EXPECT_EQ(lines_of(text, "DTSTART"),
                      (std::vector<std::string>{"DTSTART:20270111T100000",
                                                "DTSTART:20270118T100000"}));
        } else {
            EXPECT_EQ(lines_of(text, "SUMMARY"), std::vector<std::string>{"SUMMARY:Moved on"});
        }
        // One undo step takes it all back, to the byte.
        const std::string before_undo = text;
        s.revert(change);
        EXPECT_EQ(s.events().size(), 1u);
        for (int w = 0; w < 4; ++w) EXPECT_EQ(shown(s, week_after(w)), std::vector<std::string>{"Meeting"});
        // Made again, the change must give the same bytes, so anything it created, such as the UID
        // of a split-off series, has to come back unaltered.
        s.apply(change);
        s.save();
        EXPECT_EQ(read_file(here.file("vellamor.ics")), before_undo);
    }
}

TEST_F(MessageStoreEvents, DeletingAnOccurrenceTheFollowingOnesOrAll) {
    const std::vector<t_part_case> cases = {
        {"this one", t_series_part::this_one, {"Meeting", "", "Meeting", "Meeting"}, {"1"}},
        {"the following", t_series_part::following, {"Meeting", "", "", ""}, {"1"}},
        {"all", t_series_part::all, {"", "", "", ""}, {}},
    };
    for (const t_part_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::temp_dir here;
        t_message_store s(here.file("vellamor.dat"), here.file("vellamor.bak"), here.file("vellamor.log"));
        s.load(7, now);
        s.enter_event(monday, "Meeting", weekly(6));
        // Saved before the deletion, so that the missing file further down proves a removal and
        // not merely that none was written.
        s.save();
        ASSERT_TRUE(file_exists(here.file("vellamor.ics")));
        ASSERT_EQ(s.events().shown(week_after(1)).size(), 1u);
        const t_occurrence_ref second = s.events().shown(week_after(1)).front();
        s.delete_occurrence(second, c.part, week_after(1));
        for (int w = 0; w < 4; ++w) {
            // A block without an event gives an empty list, not a list with one empty text, so the
            // "" in the table is translated here.
            const std::vector<std::string> expected =
                c.shows[w].empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shows[w]};
            EXPECT_EQ(shown(s, week_after(w)), expected);
        }
        s.save();
        const std::string path = here.file("vellamor.ics");
        if (c.part == t_series_part::all) {
            // The last event gone, its file goes too.
            EXPECT_FALSE(file_exists(path));
        } else if (c.part == t_series_part::this_one) {
            EXPECT_EQ(lines_of(read_file(path), "EXDATE"),
                      std::vector<std::string>{"EXDATE:20270118T100000"});
        } else {
            EXPECT_EQ(lines_of(read_file(path), "RRULE"),
                      std::vector<std::string>{"RRULE:FREQ=WEEKLY;UNTIL=20270118T095959"});
        }
        const std::string logged = read_file(here.file("vellamor.log"));
        EXPECT_NE(logged.find("Event \"Meeting\""), std::string::npos);
    }
}

TEST_F(MessageStoreEvents, AnUnreadableEventsFileLosesNothingAndTheMessagesStayUsable) {
    // Plain text, a calendar cut off in the middle of a date, and one with bytes that are no text.
    // The last needs its length given, because a string built from the bare literal would end at
    // the zero byte.
    const std::vector<std::string> bad_files = {
        "this is no calendar\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:2027",
        std::string("BEGIN:VCALENDAR\r\n\0\xff\xfe:", 22),
    };
    for (const std::string& bad : bad_files) {
        // Written anew in each round, since the save of the round before added "Still works" and
        // the load must find one message.
        write_file(dat, "  2027   3   4  -1  -1 Dentist\r\n");
        write_file(ics, bad);
        t_message_store s(dat, dir.file("vellamor.bak"), log);
        const std::string report = s.load(7, now);
        EXPECT_NE(report.find(ics), std::string::npos) << report;
        EXPECT_NE(report.find("Events made now will be saved to"), std::string::npos);
        EXPECT_EQ(s.list().size(), 1u);
        EXPECT_TRUE(s.events().empty());
        s.enter({2027, 3, 5, -1, -1}, "Still works");
        s.enter_event(monday, "New", weekly());
        s.save();
        EXPECT_EQ(read_file(ics), bad);
        const QStringList beside = QDir(QString::fromStdString(dir.path()))
                                       .entryList({QStringLiteral("vellamor.ics.unsaved-*")});
        ASSERT_EQ(beside.size(), 1) << beside.join(" ").toStdString();
        const std::string unsaved = read_file(dir.file(beside.front().toStdString()));
        EXPECT_NE(unsaved.find("SUMMARY:New"), std::string::npos);
        // Removed so that the next round's count of one is about its own file.
        QFile::remove(QString::fromStdString(dir.file(beside.front().toStdString())));
    }
}

TEST_F(MessageStoreEvents, AnEventThatCannotBeShownIsKeptAsItIs) {
    const std::string damaged =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Other//EN\r\nBEGIN:VEVENT\r\n"
        "UID:no-start@other\r\nSUMMARY:Without a start\r\nX-OTHER-THING:kept\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    write_file(ics, damaged);
    t_message_store s(dat, dir.file("vellamor.bak"), log);
    const std::string report = s.load(7, now);
    EXPECT_NE(report.find("1 event in"), std::string::npos) << report;
    EXPECT_EQ(s.events().size(), 1u);
    // The new event makes the save write the file, which shows that the event without a start is
    // written out with its unknown property still in place.
    s.enter_event(monday, "New", weekly());
    s.save();
    const std::string text = read_file(ics);
    EXPECT_NE(text.find("UID:no-start@other\r\nSUMMARY:Without a start\r\nX-OTHER-THING:kept\r\n"),
              std::string::npos)
        << text;
}

TEST_F(MessageStoreEvents, AnEventExpiresOnceItsLastOccurrenceEndedTheExpiryDaysAgo) {
    const auto one = [](const std::string& uid, const std::string& lines) {
        return ical_test::with_crlf(ical_test::calendar(
            "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20261201T000000Z\n" + lines + "END:VEVENT\n"));
    };
    // With 7 days of expiry, the limit at noon on 10 January is noon on 3 January. "Holidays"
    // ended as 27 December began, and the course had its third and last date on 15 November, so
    // both go. "Long" runs until 5 January and stays, as does the yearly event, which has no end.
    write_file(ics, one("ended", "DTSTART;VALUE=DATE:20261225\nDTEND;VALUE=DATE:20261227\nSUMMARY:Holidays\n") +
                        one("lasting", "DTSTART;VALUE=DATE:20261225\nDTEND;VALUE=DATE:20270105\nSUMMARY:Long\n") +
                        one("ended series", "DTSTART:20261101T100000\nRRULE:FREQ=WEEKLY;COUNT=3\nSUMMARY:Course\n") +
                        one("endless", "DTSTART:20200101T100000\nRRULE:FREQ=YEARLY\nSUMMARY:New year\n"));
    t_message_store s(dat, dir.file("vellamor.bak"), log);
    s.load(7, now);
    std::vector<std::string> kept;
    for (std::uint32_t id : s.events().ids()) kept.push_back(s.events().event(id).uid);
    EXPECT_EQ(kept, (std::vector<std::string>{"lasting", "endless"}));
    // Reading the files changes none of them; the save that drops the events logs them.
    EXPECT_FALSE(file_exists(log));
    EXPECT_NE(read_file(ics).find("Holidays"), std::string::npos);
    // No change was made since the load; having expired events to drop is enough for this save to
    // rewrite the file.
    s.save();
    EXPECT_NE(read_file(log).find("Event \"Holidays\" expired"), std::string::npos);
    const std::string text = read_file(ics);
    EXPECT_EQ(text.find("Holidays"), std::string::npos);
    EXPECT_NE(text.find("New year"), std::string::npos);
}

TEST_F(MessageStoreEvents, ARefusedChangeChangesNothing) {
    store.enter_event(monday, "Meeting", weekly(6));
    const t_occurrence_ref second = at(week_after(1));
    changes.clear();
    t_event_shape daily = weekly(6);
    daily.repeat = t_repeat::daily;
    // A single occurrence cannot take a repeat of its own, so a daily shape is refused for one
    // date of a weekly series. The next call breaks the rule that a text is one line, which holds
    // for messages too.
    EXPECT_THROW(store.change_occurrence(second, t_series_part::this_one, "Other", daily, week_after(1)),
                 t_entry_error);
    EXPECT_THROW(store.change_occurrence(second, t_series_part::all, "Two\nlines", weekly(6), week_after(1)),
                 t_entry_error);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(shown(week_after(1)), std::vector<std::string>{"Meeting"});
}

// What libical cannot read in an event (a rule that is no rule, a control character in a UID)
// neither grows the file at each save nor parts the event from its UID.
TEST_F(MessageStoreEvents, AnEventWithPartsThatCannotBeReadIsStableOverSaves) {
    write_file(ics, with_crlf_text("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:a\f@other\n"
                                   "DTSTAMP:20270102\nDTSTART:20270111T100000\nRRULE:FREQLY=\n"
                                   "SUMMARY:Odd\nEND:VEVENT\nEND:VCALENDAR\n"));
    std::vector<std::string> saved;
    // The first save may still tidy the file, so it is searched for leftovers, and the second and
    // third are compared to show that the file has settled.
    for (int run = 0; run < 3; ++run) {
        t_message_store s(dat, dir.file("vellamor.bak"), log);
        s.load(7, now);
        ASSERT_EQ(s.events().size(), 1u);
        // A change of another event makes the save write the file.
        s.enter_event({2027, 5, 5, -1, -1}, "Other", weekly(1));
        s.delete_occurrence(s.events().shown({2027, 5, 5, -1, -1}).front(), t_series_part::all,
                            {2027, 5, 5, -1, -1});
        s.save();
        saved.push_back(read_file(ics));
    }
    EXPECT_EQ(saved[1], saved[2]);
    // libical adds an X-LIC-ERROR property for each part it cannot parse. Written out, these would
    // pile up with every load and save.
    EXPECT_EQ(saved[0].find("X-LIC-ERROR"), std::string::npos);
    // The control character in the UID is replaced by an underscore, and the event keeps that UID.
    EXPECT_NE(saved[0].find("UID:a_@other"), std::string::npos);
}

}  // namespace
