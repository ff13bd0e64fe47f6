// The installed program's --sync against a server written to misbehave: each row plays one way
// a hostile or broken server (or address) could take the credentials elsewhere, stop the sync,
// fill the memory or the disk, or reach outside the calendar.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QStringList>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/ical_import.h"
#include "model/local_clock.h"
#include "tests/hostile_server.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::t_hostile_request;
using test_support::t_hostile_scenario;
using test_support::t_hostile_server;
using test_support::temp_dir;
using test_support::write_file;

const std::string next_year = std::to_string(local_now().yr + 1);

std::string calendar(const std::string& inside) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hostile//EN\r\n" + inside +
           "END:VCALENDAR\r\n";
}

std::string event(const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + lines +
           "END:VEVENT\r\n";
}

// An all-day event the program holds exactly, so that a sync may change and delete it.
t_hostile_scenario::t_event day_event(const std::string& href, const std::string& uid, int day,
                                      const std::string& summary) {
    const std::string d = next_year + "03" + (day < 10 ? "0" : "") + std::to_string(day);
    const std::string e = next_year + "03" + (day + 1 < 10 ? "0" : "") + std::to_string(day + 1);
    return {href, "\"" + uid + "\"",
            calendar(event(uid, "DTSTART;VALUE=DATE:" + d + "\r\nDTEND;VALUE=DATE:" + e +
                                    "\r\nSUMMARY:" + summary + "\r\n")),
            {}, {}, 0};
}

// A zone whose one part changes every second: libical would work out every change from 1970
// on before it could convert a single time.
const std::string spinning_zone =
    "BEGIN:VTIMEZONE\r\nTZID:Spin\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "RRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

struct t_case {
    const char* name;
    // Fills in the scenario; elsewhere is the address of a second server on another loopback
    // address, which no row may reach.
    std::function<void(t_hostile_scenario&, const std::string& elsewhere)> scenario;
    // The "Server" setting; empty for the hostile server's calendar.
    std::function<std::string(const t_hostile_server&)> address;
    // More lines for section "Sync".
    std::string settings;
    int exit_code;
    // What the first sync prints, on standard output or standard error.
    std::string said;
    // Done between a first and a second sync; none for one sync.
    std::function<void(const temp_dir&)> between;
    // What the log says afterwards, if anything in particular.
    std::string logged = {};
    // No request may reach the server at all (the password would cross in the clear).
    bool untouched = false;
};

void PrintTo(const t_case& c, std::ostream* os) { *os << c.name; }

void keep_lines_with(const temp_dir& program, const std::string& text) {
    const std::string bytes = read_file(program.file("vellamor.dat"));
    std::string kept;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find("\r\n", at);
        end = end == std::string::npos ? bytes.size() : end + 2;
        const std::string line = bytes.substr(at, end - at);
        if (line.find(text) != std::string::npos) kept += line;
        at = end;
    }
    write_file(program.file("vellamor.dat"), kept);
}

t_hostile_scenario::t_rule redirect(int status, const std::string& to) {
    t_hostile_scenario::t_rule r;
    r.method = "PROPFIND";
    r.path = "/cal/";
    r.status = status;
    r.headers["Location"] = to;
    return r;
}

class HostileServer : public testing::TestWithParam<t_case> {};

TEST_P(HostileServer, TheSyncEndsWithItsReasonAndNothingLeavesTheCalendar) {
    const t_case& c = GetParam();
    t_hostile_scenario other;
    other.host = "127.0.0.2";
    other.events.push_back(day_event("/cal/theirs.ics", "theirs", 3, "Elsewhere"));
    t_hostile_server elsewhere(other);
    ASSERT_TRUE(elsewhere.start()) << elsewhere.error();
    t_hostile_scenario scenario;
    if (c.scenario) c.scenario(scenario, elsewhere.url());
    t_hostile_server server(scenario);
    ASSERT_TRUE(server.start()) << server.error();

    temp_dir program;
    ASSERT_TRUE(test_support::install_program(program));
    write_file(program.file("password"), "wonderland\n");
    const std::string address = c.address ? c.address(server) : server.calendar_url();
    write_file(program.file("vellamor.ini"), "[Sync]\r\nServer=" + address +
                                                 "\r\nUser=alice\r\nPassword Command=cat \"" +
                                                 program.file("password") + "\"\r\n" + c.settings);
    const auto sync = [&] {
        return test_support::run_without_display(program, {QStringLiteral("--sync")},
                                                 program.path(), 60000);
    };
    const test_support::t_program_result first = sync();
    EXPECT_EQ(first.exit_code, c.exit_code) << first.out << first.err;
    EXPECT_NE((first.out + first.err).find(c.said), std::string::npos) << first.out << first.err;
    if (c.between) {
        c.between(program);
        sync();
    }
    if (!c.logged.empty()) {
        const std::string log = read_file(program.file("vellamor.log"));
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }

    // Nothing reached the other address; everything that reached the server stayed in the
    // calendar and carried only the headers the client writes.
    EXPECT_TRUE(elsewhere.requests().empty()) << elsewhere.requests().front().method << " "
                                              << elsewhere.requests().front().path;
    if (c.untouched) {
        EXPECT_TRUE(server.requests().empty());
    }
    for (const t_hostile_request& r : server.requests()) {
        SCOPED_TRACE(r.method + " " + r.path);
        EXPECT_EQ(r.path.rfind("/cal/", 0), 0u);
        EXPECT_EQ(r.path.find(".."), std::string::npos);
        EXPECT_EQ(r.headers.count("X-Injected"), 0u);
    }
    for (const char* name : {"vellamor.sync", "vellamor.log", "vellamor.ini"})
        EXPECT_EQ(read_file(program.file(name)).find("127.0.0.2"), std::string::npos) << name;
}

const std::vector<t_case> cases = [] {
    std::vector<t_case> out;
    // A redirect elsewhere is not followed: the password stays with the server it was given
    // for, and the calendar's address stays the one set up.
    for (int status : {301, 302, 307, 308})
        out.push_back({"redirect",
                       [status](t_hostile_scenario& s, const std::string& elsewhere) {
                           s.rules.push_back(redirect(status, elsewhere + "/cal/"));
                       },
                       {}, "", 1, "another server; it was not followed, and nothing was sent there",
                       {}});
    // No password crosses the network as readable text: plain http to another machine is
    // refused before anything is looked up, and an address without a scheme is an https one.
    out.push_back({"plain http elsewhere", {},
                   [](const t_hostile_server&) { return std::string("http://calendar.invalid/cal/"); },
                   "", 1, "the password would cross the network as readable text", {}});
    out.push_back({"no scheme",
                   [](t_hostile_scenario& s, const std::string&) {
                       s.events.push_back(day_event("/cal/a.ics", "a", 2, "Plain"));
                   },
                   [](const t_hostile_server& s) {
                       return "127.0.0.1:" + std::to_string(s.port()) + "/cal/";
                   },
                   "", 1, "secure connection", {}, {}, true});
    // An event is read with the import's bounds: a zone that would take for ever is left out
    // (its times read as local ones), a body larger than any event is refused unread.
    out.push_back({"zone that changes every second",
                   [](t_hostile_scenario& s, const std::string&) {
                       s.events.push_back(
                           {"/cal/spin.ics", "\"1\"",
                            calendar(spinning_zone +
                                     event("spin", "DTSTART;TZID=Spin:" + next_year +
                                                       "0301T100000\r\nDTEND;TZID=Spin:" +
                                                       next_year +
                                                       "0301T110000\r\nSUMMARY:Spinning\r\n")),
                            {}, {}, 0});
                   },
                   {}, "", 0, "1 received", {}});
    out.push_back({"eight megabyte summary",
                   [](t_hostile_scenario& s, const std::string&) {
                       s.events.push_back({"/cal/long.ics", "\"1\"",
                                           calendar(event("long", "DTSTART;VALUE=DATE:" +
                                                                      next_year +
                                                                      "0301\r\nSUMMARY:@@\r\n")),
                                           "@@", "x", 8 << 20});
                   },
                   {}, "", 0, "0 received", {}, "its calendar data is larger than 1 MB"});
    // Only the calendar's own members are read, written or deleted, however the server writes
    // the others' addresses.
    out.push_back({"members outside the calendar",
                   [](t_hostile_scenario& s, const std::string& elsewhere) {
                       s.events = {day_event("/cal/ok.ics", "ok", 2, "Genuine"),
                                   day_event("../bob/cal/x.ics", "bob", 4, "Bob"),
                                   day_event("/cal/../../root/z.ics", "root", 5, "Root"),
                                   day_event("%2e%2e/bob/w.ics", "dots", 6, "Dots"),
                                   day_event(elsewhere + "/elsewhere/y.ics", "far", 7, "Far")};
                   },
                   {}, "", 0, "1 received",
                   [](const temp_dir& p) { keep_lines_with(p, "Genuine"); },
                   "The server named 4 items outside the calendar"});
    // An ETag is sent back in If-Match: one that holds a line break would add a header.
    out.push_back({"ETag with a line break",
                   [](t_hostile_scenario& s, const std::string&) {
                       s.events = {day_event("/cal/ok.ics", "ok", 2, "Genuine"),
                                   day_event("/cal/a.ics", "a", 3, "Injected")};
                       s.events[1].etag = "\"a\"&#13;&#10;X-Injected: yes";
                   },
                   {}, "", 1, "an ETag that is not valid",
                   [](const temp_dir& p) { keep_lines_with(p, "Genuine"); }});
    // A server that sends one byte a second meets the request's deadline, which the bytes do
    // not put off.
    out.push_back({"one byte a second",
                   [](t_hostile_scenario& s, const std::string&) {
                       t_hostile_scenario::t_rule r;
                       r.method = "PROPFIND";
                       r.status = 207;
                       r.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" +
                                std::string(200, ' ') + "</d:multistatus>";
                       r.trickle_ms = 1000;
                       s.rules.push_back(r);
                   },
                   {}, "Timeout=2\r\n", 1, "the server did not answer in time", {}});
    return out;
}();

INSTANTIATE_TEST_SUITE_P(Cases, HostileServer, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<t_case>& row) {
                             std::string name = std::to_string(row.index) + "_" + row.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A sync that would take the data file over the size a load reads adds nothing, sends nothing,
// and says why.
TEST(HostileServerRoom, ASyncThatWouldOverfillTheDataFileAddsNothing) {
    t_hostile_scenario scenario;
    scenario.events.push_back({"/cal/long.ics", "\"1\"",
                               calendar(event("long", "DTSTART;VALUE=DATE:" + next_year +
                                                          "0301\r\nDTEND;VALUE=DATE:" + next_year +
                                                          "0302\r\nSUMMARY:@@\r\n")),
                               "@@", "y", static_cast<long long>(max_message_length)});
    t_hostile_server server(scenario);
    ASSERT_TRUE(server.start()) << server.error();
    temp_dir program;
    ASSERT_TRUE(test_support::install_program(program));
    // What follows an end-of-file mark is kept as it is and counts for the file's size, but is
    // no message to send.
    const std::string data = "\x1A" + std::string(max_data_file_size - 1000, 'z');
    write_file(program.file("vellamor.dat"), data);
    write_file(program.file("password"), "wonderland\n");
    write_file(program.file("vellamor.ini"), "[Sync]\r\nServer=" + server.calendar_url() +
                                                 "\r\nUser=alice\r\nPassword Command=cat \"" +
                                                 program.file("password") + "\"\r\n");
    const test_support::t_program_result r = test_support::run_without_display(
        program, {QStringLiteral("--sync")}, program.path(), 60000);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.err.find("larger than 256 MiB, the largest data file the program loads"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(read_file(program.file("vellamor.dat")) == data);
    EXPECT_FALSE(test_support::file_exists(program.file("vellamor.sync")));
    for (const t_hostile_request& q : server.requests()) EXPECT_NE(q.method, "PUT");
}

}  // namespace
