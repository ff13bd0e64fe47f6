#include "app/ical/ical_plan_job.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <gtest/gtest.h>

#include "messages/event.h"
#include "messages/event_list.h"
#include "messages/ical_import.h"
#include "tests/messages/ical_helpers.h"
#include "tests/test_support.h"

namespace {

using ical_test::calendar;
using ical_test::event;
using std::chrono::steady_clock;

const t_local_time now{2027, 1, 10, 12, 0, 0, 0};

// Uses the steady clock, so a change of the system time cannot shorten or stretch a deadline.
double seconds_since(steady_clock::time_point t) {
    return std::chrono::duration<double>(steady_clock::now() - t).count();
}

// The children this process has now, as the system lists them.
std::vector<pid_t> children() {
    // Linux lists children by the thread that started them, so the lists of all threads are
    // joined. A child that has ended but was not yet waited for is still listed, so an empty
    // result means that it was reaped too.
    std::vector<pid_t> out;
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(::getpid());
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::istringstream in(test_support::read_file((tasks + tid).toStdString() + "/children"));
        pid_t pid;
        while (in >> pid) out.push_back(pid);
    }
    return out;
}

class IcalPlanJob : public testing::Test {
protected:
    // Plans text in a child; false when it did not end within the deadline, which a file that
    // runs without bound would pass.
    bool plan_within(const std::string& text, double deadline, t_import_plan& plan) {
        // The deadline is checked between short waits, so it can be passed by about one wait. On
        // false, plan is left as it was and the job's destructor ends the child. An error from
        // take_plan() goes on to the caller, which the test of unusable files relies on.
        const std::string path = dir.file("in.ics");
        test_support::write_file(path, text);
        t_ical_plan_job job(path, current, 7, now);
        const steady_clock::time_point began = steady_clock::now();
        while (!job.wait(50))
            if (seconds_since(began) > deadline) return false;
        plan = job.take_plan();
        return true;
    }

    ical_test::zone paris{"Europe/Paris"};
    test_support::temp_dir dir;
    // The messages the plan is checked against for duplicates; empty unless a test fills it.
    t_mess_list current;
};

// The text of a file and the counts its plan must show: messages added, rules refused and events
// in an unknown time zone.
struct t_hostile_case {
    const char* what;
    std::string text;
    std::size_t added;
    std::size_t refused;
    std::size_t unknown_zones;
};

// Makes n events at the same time whose summaries differ by number, so that none is a duplicate of
// another. The extra lines must end with a line break, because SUMMARY follows them directly.
std::string many(int n, const std::string& lines) {
    std::string body;
    for (int i = 0; i < n; ++i)
        body += event("DTSTART:20270301T100000\n" + lines + "SUMMARY:Trap " + std::to_string(i) +
                      "\n");
    return body;
}

// Files that kept the import busy for minutes, or for ever, growing to gigabytes: each is
// planned to its end within seconds, with what it asked for refused and said so.
TEST_F(IcalPlanJob, HostileFilesEndWithWhatTheyAskForRefused) {
    // The start years run from 1601 to 2000 and begin again: part 399 starts in 2000, part 400 in
    // 1601. Each of the 20 000 parts also repeats yearly, which multiplies the changes to work
    // out.
    std::string standard_parts;
    for (int i = 0; i < 20000; ++i)
        standard_parts += "BEGIN:STANDARD\nDTSTART:" + std::to_string(1601 + i % 400) +
                          "0101T000000\nRRULE:FREQ=YEARLY\nTZOFFSETFROM:+0100\n"
                          "TZOFFSETTO:+0100\nEND:STANDARD\n";
    // Both zone cases define a zone of this name. When it is refused, the event must still be
    // added, and is counted under unknown zones.
    const std::string zoned = event("DTSTART;TZID=Trap:20270301T100000\nSUMMARY:Zoned\n");
    // Day 366 is 31 December of a leap year and February has no 30th, so these rules have no match
    // at which a search could stop.
    const std::vector<t_hostile_case> cases = {
        {"every second on a day that never comes",
         calendar(many(1, "RRULE:FREQ=SECONDLY;BYYEARDAY=366;BYMONTH=2\n")), 1, 1, 0},
        {"200 of them", calendar(many(200, "RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\n")), 200,
         200, 0},
        {"hourly on 30 February", calendar(many(50, "RRULE:FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30\n")),
         50, 50, 0},
        {"minutely on day 366 of February",
         calendar(many(50, "RRULE:FREQ=MINUTELY;BYYEARDAY=366;BYMONTH=2\n")), 50, 50, 0},
        {"a zone that changes every second",
         calendar("BEGIN:VTIMEZONE\nTZID:Trap\nBEGIN:STANDARD\nDTSTART:16010101T000000\n"
                  "RRULE:FREQ=SECONDLY\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:STANDARD\n"
                  "END:VTIMEZONE\n" +
                  zoned),
         1, 0, 1},
        {"a zone of 20 000 parts",
         calendar("BEGIN:VTIMEZONE\nTZID:Trap\n" + standard_parts + "END:VTIMEZONE\n" + zoned), 1,
         0, 1},
    };
    for (const t_hostile_case& c : cases) {
        SCOPED_TRACE(c.what);
        const steady_clock::time_point began = steady_clock::now();
        t_import_plan p;
        ASSERT_TRUE(plan_within(c.text, 60, p)) << "still running after a minute";
        std::cout << "[          ] " << c.what << ": " << seconds_since(began) << " s\n";
        // A refused rule costs an event its repeats but not its own time, so 200 such events still
        // give 200 messages.
        EXPECT_EQ(p.to_add.size(), c.added);
        EXPECT_EQ(p.skipped_for(t_skip_reason::rule_refused), c.refused);
        EXPECT_EQ(p.notes.unknown_zones, c.unknown_zones);
    }
}

// What the child sends is the plan the import works out here: messages, skipped events and
// the notes, in order.
TEST_F(IcalPlanJob, TheChildsPlanIsThePlanWorkedOutHere) {
    current = ical_test::list_of({{{2027, 3, 15, -1, -1}, "Earlier note"}});
    for (const char* file : {"outlook_gmt_standard_time.ics", "web_calendar_berlin.ics",
                             "mail_program_alarm.ics"}) {
        SCOPED_TRACE(file);
        const std::string text = ical_test::fixture(file);
        t_import_plan from_child;
        ASSERT_TRUE(plan_within(text, 60, from_child));
        // The job's plan needs this step against the current messages before its notes can equal
        // those of plan_ical_import(), which is compared without it.
        note_shared_blocks(from_child, current);
        const t_import_plan here = plan_ical_import(text, "in.ics", current, 7, now);
        EXPECT_EQ(from_child.to_add, here.to_add);
        EXPECT_EQ(from_child.skipped, here.skipped);
        EXPECT_EQ(from_child.notes, here.notes);
        // Two empty plans would also be equal, so each file must give at least one message.
        EXPECT_FALSE(here.to_add.empty());
    }
}

// The child is the program started afresh, not a copy of this process with its threads: no
// lock another thread held at the fork can stop it. It plans against the messages it is given.
TEST_F(IcalPlanJob, TheChildIsTheProgramStartedAfreshWithTheMessagesGiven) {
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += event("DTSTART;TZID=Europe/Berlin:20270301T100000\nRRULE:FREQ=WEEKLY;COUNT=4\n"
                      "SUMMARY:Event " + std::to_string(i) + "\n");
    const std::string path = dir.file("big.ics");
    test_support::write_file(path, calendar(body));
    // Threads of this process's own, which a copy made by a fork would lose halfway.
    std::atomic<bool> stop{false};
    std::thread busy([&stop] {
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    t_ical_plan_job job(path, current, 7, now);
    const std::vector<pid_t> child = children();
    ASSERT_EQ(child.size(), 1u);
    const std::string proc = "/proc/" + std::to_string(child[0]);
    // The child has started the program once its command line is the program's.
    std::string cmdline;
    const steady_clock::time_point began = steady_clock::now();
    while (cmdline.find("--vellamoor-ical-plan-child") == std::string::npos &&
           seconds_since(began) < 10) {
        job.wait(10);
        cmdline = test_support::read_file(proc + "/cmdline");
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
    }
    const std::string status = test_support::read_file(proc + "/status");
    stop = true;
    busy.join();
    job.cancel();
    EXPECT_NE(cmdline.find("--vellamoor-ical-plan-child " + path), std::string::npos) << cmdline;
    EXPECT_NE(status.find("Threads:\t1\n"), std::string::npos) << status;

    current = ical_test::list_of({{{2027, 3, 1, 10, -1}, "Dentist"}, {{2027, 3, 2, -1, -1}, "Rent"}});
    t_import_plan plan;
    ASSERT_TRUE(plan_within(calendar(event("DTSTART;VALUE=DATE:20270302\nSUMMARY:Rent\n") +
                                     event("DTSTART;VALUE=DATE:20270303\nSUMMARY:Rent\n")),
                            60, plan));
    ASSERT_EQ(plan.to_add.size(), 1u);
    EXPECT_EQ(plan.to_add[0].key, (t_block_key{2027, 3, 3, -1, -1}));
    EXPECT_EQ(plan.skipped_for(t_skip_reason::already_present), 1u);
}

// The child is given the events held and whether to keep events whole: a repeating event
// comes back as an event or as messages as asked, and a newer version of a held event as an
// edit of the one held, an older one not at all.
TEST_F(IcalPlanJob, TheChildPlansAgainstTheEventsHeldAndKeepsEventsWholeWhenAsked) {
    const auto weekly = [](const std::string& uid, const std::string& sequence,
                           const std::string& summary) {
        return calendar("BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20261201T000000Z\nSEQUENCE:" +
                        sequence + "\nDTSTART:20270111T100000\nRRULE:FREQ=WEEKLY;COUNT=3\n"
                        "SUMMARY:" + summary + "\nEND:VEVENT\n");
    };
    t_import_events whole;
    whole.keep_whole = true;
    const t_import_plan first = plan_ical_import(weekly("meet@other", "0", "Planning"), "in.ics",
                                                 current, 7, now, {}, {}, whole);
    ASSERT_EQ(first.events.size(), 1u);
    t_event_list held;
    held.assign({*first.events[0].after}, 2027);

    struct t_case {
        const char* what;
        std::string text;
        bool keep_whole;
        std::size_t messages;
        std::size_t events;
        bool edits_held;
    };
    const std::vector<t_case> cases = {
        {"new, as messages", weekly("course@other", "0", "Course"), false, 3, 0, false},
        {"new, kept whole", weekly("course@other", "0", "Course"), true, 0, 1, false},
        {"newer version of the one held", weekly("meet@other", "1", "Planning (moved)"), false,
         0, 1, true},
        {"older version of the one held", weekly("meet@other", "0", "Planning (older)"), true, 0,
         0, false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("held.ics");
        test_support::write_file(path, c.text);
        t_ical_plan_job job(path, current, 7, now, &held, c.keep_whole);
        const steady_clock::time_point began = steady_clock::now();
        while (!job.wait(50)) ASSERT_LT(seconds_since(began), 60);
        const t_import_plan plan = job.take_plan();
        EXPECT_EQ(plan.to_add.size(), c.messages);
        ASSERT_EQ(plan.events.size(), c.events);
        if (c.events == 0) continue;
        EXPECT_EQ(bool(plan.events[0].before), c.edits_held);
        ASSERT_TRUE(plan.events[0].after);
        EXPECT_EQ(read_event(*plan.events[0].after, 2027).occurrences.size(), 3u);
        if (c.edits_held) {
            EXPECT_EQ(*plan.events[0].before, held.events().front());
            EXPECT_NE(plan.events[0].after->text.find("Planning (moved)"), std::string::npos);
        }
    }
}

TEST_F(IcalPlanJob, AFileThatCannotBeImportedGivesItsError) {
    t_import_plan p;
    try {
        // The result is not looked at, since the call is expected to throw.
        plan_within("Dear all,\nthe meeting is on Monday.\n", 60, p);
        FAIL() << "no error";
    } catch (const t_ical_error& e) {
        EXPECT_EQ(e.what(), "\"" + dir.file("in.ics") + "\" is not an iCalendar file.");
    }
    try {
        // Made inside the try block, so the error is caught whether the constructor, wait() or
        // take_plan() throws it.
        t_ical_plan_job job(dir.file("missing.ics"), current, 7, now);
        while (!job.wait(50)) {
        }
        job.take_plan();
        FAIL() << "no error";
    } catch (const t_ical_error& e) {
        EXPECT_EQ(e.what(),
                  "\"" + dir.file("missing.ics") + "\" cannot be read: No such file or directory.");
    }
}

// A large file: Cancel ends the child within a second, and the child is gone with everything
// it had taken; one that dies on its own is reported, not taken for a plan.
TEST_F(IcalPlanJob, CancelEndsTheChildAtOnceAndADeadChildIsReported) {
    // 100 000 events of four weeks each make 400 000 times, enough work for the job to be still
    // running when its fraction reaches 0.3.
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += event("DTSTART;TZID=Europe/Berlin:20270301T100000\nRRULE:FREQ=WEEKLY;COUNT=4\n"
                      "SUMMARY:Event " + std::to_string(i) + "\n");
    const std::string path = dir.file("big.ics");
    test_support::write_file(path, calendar(body));
    // Starts from no children, so each one counted below belongs to the job.
    ASSERT_TRUE(children().empty());
    {
        t_ical_plan_job job(path, current, 7, now);
        // Well into the work.
        while (job.fraction() < 0.3) ASSERT_FALSE(job.wait(50)) << "done before the cancel";
        ASSERT_EQ(children().size(), 1u);
        const steady_clock::time_point asked = steady_clock::now();
        job.cancel();
        // Nothing waits between the cancel and the next check, so cancel() itself must have ended
        // and reaped the child by the time it returns.
        EXPECT_LT(seconds_since(asked), 1.0);
        EXPECT_TRUE(children().empty());
        // A cancelled job gives an error, not the part planned so far.
        EXPECT_THROW(job.take_plan(), t_ical_error);
    }
    {
        t_ical_plan_job job(path, current, 7, now);
        while (job.fraction() < 0.3) ASSERT_FALSE(job.wait(50));
        const std::vector<pid_t> child = children();
        // Makes sure that there is exactly one process to kill, and that it is the job's.
        ASSERT_EQ(child.size(), 1u);
        ::kill(child[0], SIGKILL);
        // The job has to notice the death by itself: wait() must return true within ten seconds,
        // although no plan arrived.
        const steady_clock::time_point began = steady_clock::now();
        while (!job.wait(50)) ASSERT_LT(seconds_since(began), 10.0);
        try {
            job.take_plan();
            FAIL() << "a plan from a dead child";
        } catch (const t_ical_error& e) {
            // Signal 9 is SIGKILL, the one sent above.
            EXPECT_EQ(e.what(), "The import of \"" + path + "\" ended before it was done (signal 9).");
        }
        EXPECT_TRUE(children().empty());
    }
    // A job dropped while its child works ends it too.
    {
        // The child runs as soon as the constructor returns. No wait or cancel follows, so only
        // the destructor at the end of this block can end it.
        t_ical_plan_job job(path, current, 7, now);
        ASSERT_EQ(children().size(), 1u);
    }
    EXPECT_TRUE(children().empty());
}

}  // namespace
