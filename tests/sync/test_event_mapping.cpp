#include "sync/event_mapping.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "messages/ical_import.h"
#include "tests/fifo_guard.h"
#include "tests/test_support.h"

namespace {

const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

std::string event_at(const std::string& dtstart) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
           "UID:zone-test\r\nDTSTAMP:20270101T000000Z\r\n" +
           dtstart + "\r\nDURATION:PT1H\r\nSUMMARY:Stuck?\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The readers of calendar data from outside, the import's and a sync's, over the same hostile
// zone: a name that leads to a named pipe would hang libical in open() for ever. Neither looks
// the name up; each reads the time as floating and ends. Should the pipe be opened all the same,
// the guard opens its other end after a while, so that the test ends either way, and fails.
TEST(OutsideReaders, AZoneNameBehindWhichLiesANamedPipeOpensNothing) {
    using t_read = std::vector<std::pair<t_block_key, std::string>> (*)(const std::string& text);
    const std::pair<const char*, t_read> readers[] = {
        {"the import",
         [](const std::string& text) {
             const t_import_plan p = plan_ical_import(text, "test.ics", {}, 7, now);
             EXPECT_EQ(p.notes.unknown_zones, 1u);
             std::vector<std::pair<t_block_key, std::string>> out;
             for (const t_import_item& item : p.to_add) out.emplace_back(item.key, item.text);
             return out;
         }},
        {"a sync",
         [](const std::string& text) {
             const t_event_reading r = read_event(text, 7, now);
             EXPECT_TRUE(r.damage.empty()) << r.damage;
             std::vector<std::pair<t_block_key, std::string>> out;
             for (const t_synced_message& m : r.messages) out.emplace_back(m.key, m.text);
             return out;
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        const test_support::temp_dir dir;
        const std::string pipe = dir.file("zone");
        test_support::fifo_guard guard(pipe);
        ASSERT_TRUE(guard.made());
        std::string climb = "Europe";
        for (int i = 0; i < 12; ++i) climb += "/..";
        const auto read_back = read(event_at("DTSTART;TZID=" + climb + pipe + ":20270705T120000"));
        EXPECT_FALSE(guard.intervened()) << "the zone name opened the pipe";
        EXPECT_EQ(read_back, (std::vector<std::pair<t_block_key, std::string>>{
                                 {{2027, 7, 5, 12, -1}, "Stuck?"}}));
    }
}

std::string calendar_of(const std::string& inside) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nX-WR-CALNAME:Home\r\n" +
           inside + "END:VCALENDAR\r\n";
}

// A zone whose part changes every second, which libical would work out from 1970 on.
const std::string spinning_zone =
    "BEGIN:VTIMEZONE\r\nTZID:Spin\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "RRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

const std::string spinning_event =
    calendar_of(spinning_zone +
                "BEGIN:VEVENT\r\nUID:spin\r\nDTSTAMP:20270101T000000Z\r\n"
                "DTSTART;TZID=Spin:20270705T100000\r\nDTEND;TZID=Spin:20270705T110000\r\n"
                "SUMMARY:Spinning\r\nEND:VEVENT\r\n");

// A server's event is read with the import's bounds: a zone the import would not use is left
// out and its times read as local ones; calendar data larger than any event is not read.
TEST(EventMapping, AServersEventIsReadWithTheImportsBounds) {
    const t_event_reading spun = read_event(spinning_event, 7, now);
    EXPECT_TRUE(spun.damage.empty()) << spun.damage;
    ASSERT_EQ(spun.messages.size(), 1u);
    EXPECT_EQ(spun.messages[0].key, (t_block_key{2027, 7, 5, 10, -1}));

    const std::string event_lines = "BEGIN:VEVENT\r\nUID:long\r\nDTSTAMP:20270101T000000Z\r\n"
                                    "DTSTART;VALUE=DATE:20270705\r\nSUMMARY:";
    const std::string end = "\r\nEND:VEVENT\r\n";
    std::string near_limit = calendar_of(event_lines + std::string(1, 'x') + end);
    near_limit.insert(near_limit.find("SUMMARY:") + 8, max_event_data - near_limit.size(), 'x');
    ASSERT_EQ(near_limit.size(), max_event_data);
    const t_event_reading kept = read_event(near_limit, 7, now);
    EXPECT_TRUE(kept.damage.empty()) << kept.damage;
    ASSERT_EQ(kept.messages.size(), 1u);
    EXPECT_EQ(kept.messages[0].text, std::string(max_message_length, 'x'));

    const t_event_reading refused = read_event(near_limit + " ", 7, now);
    EXPECT_EQ(refused.damage, "its calendar data is larger than 1 MB");
    EXPECT_TRUE(refused.messages.empty());
    EXPECT_TRUE(refused.read_only);
    EXPECT_EQ(changed_event_body(near_limit + " ", "New", 0), "");
}

// The server's copy changed by a sync keeps all of the server's: its calendar's properties and
// its zones, even one the reading leaves out.
TEST(EventMapping, AChangedEventKeepsTheServersZonesAndCalendar) {
    const std::string changed = changed_event_body(spinning_event, "Turned", 0);
    EXPECT_NE(changed.find("SUMMARY:Turned"), std::string::npos) << changed;
    EXPECT_NE(changed.find("X-WR-CALNAME:Home"), std::string::npos) << changed;
    EXPECT_NE(changed.find("RRULE:FREQ=SECONDLY"), std::string::npos) << changed;
    EXPECT_NE(changed.find("DTSTART;TZID=Spin:20270705T100000"), std::string::npos) << changed;
}

}  // namespace

namespace {

// A message moved here moves its event: the server's copy keeps everything it carries and
// the form of its times (a zone, UTC, a date), and reads back as the message on its new block.
TEST(EventMapping, AMovedEventTakesTheTimesOfItsNewBlockInTheFormItHad) {
    const struct {
        const char* name;
        std::string times;
        t_block_key to;
        const char* kept;  // a line of the new times that shows their form
    } cases[] = {
        {"floating", "DTSTART:20280314T101500\r\nDTEND:20280314T103000\r\n",
         {2028, 3, 16, 9, 45}, "DTSTART:20280316T094500"},
        {"in UTC, by a duration", "DTSTART:20280314T101500Z\r\nDURATION:PT15M\r\n",
         {2028, 12, 31, 23, 45}, "Z\r\nSUMMARY"},
        {"in a zone", "DTSTART;TZID=America/New_York:20280314T101500\r\n"
                      "DTEND;TZID=America/New_York:20280314T103000\r\n",
         {2028, 7, 1, 8, 0}, "DTEND;TZID=America/New_York:"},
        {"a day across the year's end", "DTSTART;VALUE=DATE:20281231\r\nDTEND;VALUE=DATE:20290101\r\n",
         {2029, 1, 1, -1, -1}, "DTSTART;VALUE=DATE:20290101"},
        {"a quarter-hour to a day", "DTSTART;TZID=America/New_York:20280314T101500\r\n"
                                    "DTEND;TZID=America/New_York:20280314T103000\r\n",
         {2028, 3, 20, -1, -1}, "DTEND;VALUE=DATE:20280321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = calendar_of(
            "BEGIN:VEVENT\r\nUID:moving-1\r\nDTSTAMP:20270101T000000Z\r\nSEQUENCE:3\r\n" + c.times +
            "SUMMARY:Dentist\r\nLOCATION:Room 4\r\nX-PHONE-COLOUR:teal\r\nEND:VEVENT\r\n");
        const std::string moved = changed_event_body(body, "Dentist", 1800000000, &c.to);
        ASSERT_FALSE(moved.empty());
        for (const char* line : {"UID:moving-1", "LOCATION:Room 4", "X-PHONE-COLOUR:teal",
                                 "X-WR-CALNAME:Home", "SEQUENCE:4", c.kept})
            EXPECT_NE(moved.find(line), std::string::npos) << line << "\n" << moved;
        EXPECT_EQ(moved.find("DURATION"), std::string::npos) << moved;
        const t_event_reading r = read_event(moved, 7, now);
        EXPECT_FALSE(r.read_only) << moved;
        EXPECT_EQ(r.messages, (std::vector<t_synced_message>{{c.to, "Dentist"}})) << moved;
    }
}

}  // namespace
