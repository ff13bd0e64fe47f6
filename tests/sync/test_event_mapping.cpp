#include "sync/event_mapping.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/fifo_guard.h"
#include "tests/test_support.h"

namespace {

const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

std::string event_at(const std::string& dtstart) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
           "UID:zone-test\r\nDTSTAMP:20270101T000000Z\r\n" +
           dtstart + "\r\nDURATION:PT1H\r\nSUMMARY:Stuck?\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A server's zone name that leads to a named pipe would hang libical in open() for ever: the
// name is never looked up, the time is read as floating, and the reading ends. Should the pipe
// be opened all the same, the guard opens its other end after a while, so that the test ends
// either way, and fails.
TEST(EventMapping, AServersZoneNameBehindWhichLiesANamedPipeOpensNothing) {
    const test_support::temp_dir dir;
    const std::string pipe = dir.file("zone");
    test_support::fifo_guard guard(pipe);
    ASSERT_TRUE(guard.made());
    std::string climb = "Europe";
    for (int i = 0; i < 12; ++i) climb += "/..";
    const t_event_reading r =
        read_event(event_at("DTSTART;TZID=" + climb + pipe + ":20270705T120000"), 7, now);
    EXPECT_FALSE(guard.intervened()) << "the zone name opened the pipe";
    EXPECT_TRUE(r.damage.empty()) << r.damage;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].key, (t_block_key{2027, 7, 5, 12, -1}));
    EXPECT_EQ(r.messages[0].text, "Stuck?");
}

}  // namespace
