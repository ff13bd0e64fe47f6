/*
 * Runs the reminder scheduler against clocks that the tests move by hand and checks which
 * reminders come out, at what moment, and whether they count as on time or missed. The fixture's
 * wall and mono feed the scheduler, and its signals land in notices and jumps. A test typically
 * makes a scheduler, hands it messages, moves the clocks and calls check() itself; one test lets
 * real time and the real timer run instead. Messages arrive as plain references, as a list, as
 * changes of a store or as events, and following changes must agree with reading the whole list.
 */
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/reminders/reminder_scheduler.h"
#include "messages/event_edits.h"
#include "messages/event_list.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

t_msecs at(int yr, int mth, int day, int hr, int min, int sec = 0) {
    return to_msecs(to_date_time({yr, mth, day, hr, min, sec, 0}));
}

// Turns milliseconds back into calendar fields, the reverse of at(), so that the wall variable can
// serve as the local clock. For example 0 is midnight on 30 December 1899 and 86400000 is midnight
// a day later.
t_local_time local_time(t_msecs m) {
    // Plain calendar arithmetic from the origin of t_date_time; UTC keeps it free of zones.
    const QDateTime t = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(m);
    return {t.date().year(),       t.date().month(),  t.date().day(),       t.time().hour(),
            t.time().minute(),     t.time().second(), t.time().msec()};
}

// The day time counts minutes from midnight: the default 9 * 60 = 540 stands for 09:00.
t_reminder_settings with_lead(int lead, int day_minutes = 9 * 60) {
    t_reminder_settings s;
    s.lead_minutes = lead;
    s.day_minutes = day_minutes;
    return s;
}

// The last field holds minutes, not a quarter's index, so this block begins at 10:15. With the
// default lead of ten minutes its reminder time is 10:05, the moment that the tests below work
// around.
const t_block_key dentist_key{2027, 1, 4, 10, 15};
const t_message_ref dentist{dentist_key, "Dentist"};

// What a single reminders_due signal carried. Keeping signals apart lets a test tell several
// reminders gathered into one notice from several notices.
struct t_notice {
    std::vector<std::string> texts;
    bool missed;
};

// Drives a scheduler with a wall clock and a monotonic clock of the test's own: time that passes
// moves both, a jump moves the wall clock only.
class ReminderScheduler : public testing::Test {
protected:
    ReminderScheduler() {
        // The lambda reads wall anew at every call, so assigning to wall is enough to change the
        // time that the scheduler sees.
        set_local_clock([this] { return local_time(wall); });
    }
    // The clock's lambda holds this fixture's address and must not outlive it.
    ~ReminderScheduler() override { set_local_clock({}); }

    // Makes a scheduler that takes reminders up to reminded_until as already dealt with. The
    // signals are connected before it is returned, so that notices raised from within
    // set_messages() or set_settings() are caught as well. All schedulers made here write to the
    // same notices and jumps.
    std::unique_ptr<t_reminder_scheduler> make(t_msecs reminded_until,
                                               const t_reminder_settings& settings = {}) {
        auto s = std::make_unique<t_reminder_scheduler>(from_msecs(reminded_until), settings,
                                                        nullptr, [this] { return mono; });
        QObject::connect(s.get(), &t_reminder_scheduler::reminders_due,
                         [this](const std::vector<t_reminder>& reminders, bool missed) {
                             t_notice n{{}, missed};
                             for (const auto& r : reminders) n.texts.push_back(r.text);
                             notices.push_back(n);
                         });
        QObject::connect(s.get(), &t_reminder_scheduler::clock_jumped,
                         [this](std::int64_t msecs) { jumps.push_back(msecs); });
        return s;
    }

    void pass_to(t_msecs moment) {
        // The step is measured from the old wall, so mono has to move first; with the lines
        // swapped the difference would be 0 and the move would look like a clock jump.
        mono += moment - wall;
        wall = moment;
    }
    void jump_to(t_msecs moment) {
        wall = moment;
        // A second of real time goes by during the jump, so the size reported is the change of the
        // wall clock less 1000 ms.
        mono += 1000;
    }
    // Uses the checked at(), so a notice that was not raised throws instead of reading past the
    // end.
    std::vector<std::string> texts(std::size_t i) const { return notices.at(i).texts; }

    t_msecs wall = at(2027, 1, 4, 9, 0);
    std::int64_t mono = 0;
    std::vector<t_notice> notices;
    std::vector<std::int64_t> jumps;
};

TEST_F(ReminderScheduler, RemindsOnceAtTheLeadTimeOrTheDayTime) {
    struct t_case {
        t_block_key key;
        t_reminder_settings settings;
        t_msecs expected;
    };
    // A lead counts back from the start of the block, and an hour without a quarter starts on the
    // hour: 11:00 less 10 minutes is 10:50. A whole day ignores the lead and uses the day time:
    // with lead 60 and 7 * 60 + 30 = 450 minutes it reminds at 07:30, not 06:30.
    const t_case cases[] = {
        {dentist_key, with_lead(0), at(2027, 1, 4, 10, 15)},
        {dentist_key, with_lead(5), at(2027, 1, 4, 10, 10)},
        {dentist_key, with_lead(10), at(2027, 1, 4, 10, 5)},
        {dentist_key, with_lead(15), at(2027, 1, 4, 10, 0)},
        {dentist_key, with_lead(30), at(2027, 1, 4, 9, 45)},
        {dentist_key, with_lead(60), at(2027, 1, 4, 9, 15)},
        {{2027, 1, 4, 11, -1}, with_lead(10), at(2027, 1, 4, 10, 50)},
        {{2027, 1, 5, -1, -1}, with_lead(10), at(2027, 1, 5, 9, 0)},
        {{2027, 1, 5, -1, -1}, with_lead(60, 7 * 60 + 30), at(2027, 1, 5, 7, 30)},
        {{2027, 1, 5, -1, -1}, with_lead(0, 0), at(2027, 1, 5, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.day << " " << c.key.hr << ":" << c.key.qtr_hr
                                        << " lead " << c.settings.lead_minutes << " day "
                                        << c.settings.day_minutes);
        notices.clear();
        // The rows share the fixture, so each one starts again at 09:00 with no notices. Setting
        // wall directly is no jump here, as the row's scheduler is made afterwards.
        wall = at(2027, 1, 4, 9, 0);
        auto s = make(wall, c.settings);
        // The message for the whole of January has no day to remind on. It must neither become the
        // next reminder nor keep the timer running once the note has been shown.
        s->set_messages({{c.key, "Note"}, {{2027, 1, -1, -1, -1}, "January"}});
        EXPECT_TRUE(notices.empty());
        ASSERT_TRUE(s->next_due().has_value());
        EXPECT_EQ(s->next_due()->at, c.expected);
        ASSERT_TRUE(s->timer_active());
        // The wait is cut off at check_interval, so a distant reminder is reached through several
        // checks in between.
        EXPECT_EQ(s->timer_interval(),
                  std::min<t_msecs>(c.expected - wall, t_reminder_scheduler::check_interval));

        // One millisecond early is still too early; the timer then has exactly that millisecond
        // left.
        pass_to(c.expected - 1);
        s->check();
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(s->timer_interval(), 1);

        pass_to(c.expected);
        s->check();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(texts(0), std::vector<std::string>{"Note"});
        EXPECT_FALSE(notices[0].missed);
        // Nothing is left to wait for: the timer stops rather than polling.
        EXPECT_FALSE(s->timer_active());

        pass_to(c.expected + 5 * msecs_per_minute);
        s->check();
        EXPECT_EQ(notices.size(), 1u);
        // Both clocks moved by the same amount throughout, so even a long wait must not pass for a
        // jump.
        EXPECT_TRUE(jumps.empty());
    }
}

TEST_F(ReminderScheduler, EntryAndDeletionReschedule) {
    wall = at(2027, 1, 4, 9, 45);
    auto s = make(wall);
    s->set_messages({});
    EXPECT_FALSE(s->timer_active());

    const t_message_ref lunch{{2027, 1, 4, 10, 30}, "Lunch"};
    const t_message_ref call{{2027, 1, 4, 10, 0}, "Call"};
    s->set_messages({lunch});
    EXPECT_EQ(s->next_due()->text, "Lunch");
    s->set_messages({lunch, call});
    EXPECT_EQ(s->next_due()->text, "Call");
    // The call at 10:00 less ten minutes comes before lunch's 10:20, although it was added later.
    EXPECT_EQ(s->next_due()->at, at(2027, 1, 4, 9, 50));

    pass_to(at(2027, 1, 4, 9, 49, 59) + 500);
    s->check();
    // At 09:49:59.5 half a second is left until 09:50, and the timer is set to the millisecond.
    EXPECT_EQ(s->timer_interval(), 500);

    // Deleting the message moves the timer on to the next one; deleting that stops it.
    s->set_messages({lunch});
    EXPECT_EQ(s->next_due()->text, "Lunch");
    s->set_messages({});
    EXPECT_FALSE(s->timer_active());
    EXPECT_FALSE(s->next_due().has_value());
    pass_to(at(2027, 1, 4, 10, 30));
    s->check();
    // Lunch would have been due at 10:20; a message taken out before then leaves nothing behind.
    EXPECT_TRUE(notices.empty());

    // The overload for the message list takes the list as the calendar shows it.
    t_mess_list list;
    // Both items sit on the 11:00 block, and the one appended last supplies the text of the
    // reminder.
    list.append(t_list_itm("Tea", 2027, 1, 4, 11, 0));
    list.append(t_list_itm("Tea with Ann", 2027, 1, 4, 11, 0));
    s->set_message_list(list);
    ASSERT_TRUE(s->next_due().has_value());
    EXPECT_EQ(s->next_due()->text, "Tea with Ann");
    EXPECT_EQ(s->next_due()->at, at(2027, 1, 4, 10, 50));
}

// Events from outside that share a block are reminded of together, the newest first, whether
// the scheduler follows the store's changes or reads the list afresh.
TEST_F(ReminderScheduler, EventsSharingABlockAreRemindedOfTogether) {
    wall = at(2027, 1, 4, 9, 45);
    test_support::temp_dir dir;
    t_message_store store(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log"));
    auto follow = make(wall);
    store.load(7, from_msecs(wall) - 1000);
    // The follower needs the whole list once before it listens, because apply() hands it a single
    // change at a time.
    follow->set_message_list(store.list());
    // Declared after store and follow, so it is destroyed before the two objects that its lambda
    // refers to.
    const t_store_listener follows = store.listen([&](const t_message_change& c) { follow->apply(c, store.list()); });
    const t_block_key eleven{2027, 1, 4, 11, 0};
    store.add({{eleven, "Meeting"}, {eleven, "Budget"}});
    ASSERT_TRUE(follow->next_due().has_value());
    // Two events make one reminder, with their texts joined by "; ", rather than two reminders for
    // the same moment.
    EXPECT_EQ(follow->next_due()->text, "Budget; Meeting");
    auto fresh = make(wall);
    fresh->set_message_list(store.list());
    ASSERT_TRUE(fresh->next_due().has_value());
    EXPECT_EQ(fresh->next_due()->text, "Budget; Meeting");
    // Typed over, the block reminds of the typed text alone.
    store.enter(eleven, "Budget only");
    EXPECT_EQ(follow->next_due()->text, "Budget only");
}

TEST_F(ReminderScheduler, OptionsReschedule) {
    wall = at(2027, 1, 4, 9, 0);
    auto s = make(wall, with_lead(10));
    s->set_messages({dentist, {{2027, 1, 5, -1, -1}, "Tuesday"}});
    EXPECT_EQ(s->next_due()->at, at(2027, 1, 4, 10, 5));
    // An hour before 10:15 is 09:15, still ahead of the clock at 09:00, so the new lead moves the
    // reminder without raising it.
    s->set_settings(with_lead(60));
    EXPECT_EQ(s->next_due()->at, at(2027, 1, 4, 9, 15));
    s->set_settings(with_lead(60, 8 * 60));
    s->set_messages({{{2027, 1, 5, -1, -1}, "Tuesday"}});
    EXPECT_EQ(s->next_due()->at, at(2027, 1, 5, 8, 0));
    EXPECT_TRUE(notices.empty());
}

TEST_F(ReminderScheduler, AMessageEnteredAfterItsReminderTimeRemindsAtOnce) {
    wall = at(2027, 1, 4, 10, 8);
    auto s = make(wall);
    // A scheduler's first list counts as having been there before, and reminder times up to
    // reminded_until are not shown from it. Starting with an empty list makes the messages that
    // follow count as newly entered.
    s->set_messages({});
    // The block has begun: too late for a reminder.
    s->set_messages({{{2027, 1, 4, 10, 0}, "Begun"}});
    EXPECT_TRUE(notices.empty());
    // The dentist's time, 10:05, has gone by at 10:08, but the block begins only at 10:15, so the
    // reminder is still of use and counts as on time, not missed.
    s->set_messages({{{2027, 1, 4, 10, 0}, "Begun"}, dentist});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(texts(0), std::vector<std::string>{"Dentist"});
    EXPECT_FALSE(notices[0].missed);
    // Once per message: another change of the messages does not repeat it.
    s->set_messages({dentist, {{2027, 1, 4, 11, 0}, "Lunch"}});
    // 10:14 is still before the block begins, so its start cannot be what holds a second reminder
    // back; the scheduler has to know that this one was shown.
    pass_to(at(2027, 1, 4, 10, 14));
    s->check();
    EXPECT_EQ(notices.size(), 1u);

    // A longer lead does the same for a reminder that was still to come.
    s->set_settings(with_lead(60));
    // With an hour's lead lunch at 11:00 was due at 10:00, which has passed by 10:14. The dentist,
    // already shown, stays out of the new notice.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(texts(1), std::vector<std::string>{"Lunch"});
    EXPECT_FALSE(notices[1].missed);
}

TEST_F(ReminderScheduler, AJumpForwardShowsWhatFellDueGathered) {
    wall = at(2027, 1, 4, 9, 0);
    auto s = make(wall);
    s->set_messages({dentist, {{2027, 1, 4, 12, 0}, "Lunch"}, {{2027, 1, 4, 16, 0}, "Tea"}});
    // An ordinary check first, with both clocks in step, gives the scheduler a point to measure
    // the jump from.
    pass_to(at(2027, 1, 4, 9, 1));
    s->check();
    EXPECT_TRUE(jumps.empty());

    // The machine sleeps three hours: the monotonic clock stands still meanwhile.
    jump_to(at(2027, 1, 4, 12, 1));
    s->check();
    ASSERT_EQ(jumps.size(), 1u);
    // The wall clock went from 09:01 to 12:01 while the monotonic clock gained one second:
    // 10800000 - 1000 = 10799000 ms.
    EXPECT_EQ(jumps[0], 3 * msecs_per_hour - 1000);
    ASSERT_EQ(notices.size(), 1u);
    // Dentist (10:05) and lunch (11:50) both fell due during the sleep and share one notice, in
    // order of time. Lunch is in it although its block began a minute ago; tea, due at 15:50,
    // stays scheduled.
    EXPECT_EQ(texts(0), (std::vector<std::string>{"Dentist", "Lunch"}));
    EXPECT_TRUE(notices[0].missed);
    EXPECT_EQ(s->next_due()->text, "Tea");
    EXPECT_DOUBLE_EQ(s->reminded_until(), from_msecs(at(2027, 1, 4, 12, 1)));
}

TEST_F(ReminderScheduler, AJumpBackShowsNothingTwice) {
    wall = at(2027, 1, 4, 10, 0);
    auto s = make(wall);
    s->set_messages({dentist});
    pass_to(at(2027, 1, 4, 10, 5));
    s->check();
    ASSERT_EQ(notices.size(), 1u);

    // The clock is put back an hour (a zone change, a corrected clock).
    jump_to(at(2027, 1, 4, 9, 5));
    s->check();
    ASSERT_EQ(jumps.size(), 1u);
    // From 10:05 back to 09:05 with one second passed is -3601000 ms, below the limit of -3540000.
    EXPECT_LT(jumps[0], -59 * msecs_per_minute);
    EXPECT_EQ(notices.size(), 1u);
    // The mark goes back with the clock. Left at 10:05, it would swallow reminders for the hour
    // that is now lived through again.
    EXPECT_DOUBLE_EQ(s->reminded_until(), from_msecs(at(2027, 1, 4, 9, 5)));

    // A message entered for the hour passed again still reminds.
    s->set_messages({dentist, {{2027, 1, 4, 9, 45}, "Call"}});
    EXPECT_EQ(s->next_due()->text, "Call");
    pass_to(at(2027, 1, 4, 9, 35));
    s->check();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(texts(1), std::vector<std::string>{"Call"});

    // The dentist's reminder comes round again and is not repeated.
    for (t_msecs m : {at(2027, 1, 4, 10, 5), at(2027, 1, 4, 10, 6), at(2027, 1, 4, 10, 20)}) {
        pass_to(m);
        s->check();
    }
    // The mark alone would let the dentist through again at 10:05, as it was set back to 09:05.
    // What was already shown has to be remembered apart from it.
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_FALSE(s->timer_active());
}

TEST_F(ReminderScheduler, ARestartInsideTheLeadTimeRepeatsNothing) {
    wall = at(2027, 1, 4, 10, 0);
    // Stands for what would be kept between two runs: the mark is all that passes from the first
    // scheduler to the second.
    t_msecs kept = 0;
    {
        auto first = make(wall);
        first->set_messages({dentist});
        pass_to(at(2027, 1, 4, 10, 5));
        first->check();
        ASSERT_EQ(notices.size(), 1u);
        pass_to(at(2027, 1, 4, 10, 7));
        first->check();
        kept = to_msecs(first->reminded_until());
    }
    EXPECT_EQ(kept, at(2027, 1, 4, 10, 7));

    pass_to(at(2027, 1, 4, 10, 9));
    // The second scheduler has no memory of the notice. The dentist's 10:05 lies before the kept
    // 10:07, and that alone keeps it quiet, although at 10:09 the block is still ahead.
    auto second = make(kept);
    second->set_settings({});
    second->set_messages({dentist});
    pass_to(at(2027, 1, 4, 10, 15));
    second->check();
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ReminderScheduler, RemindersMissedWhileClosedAreGatheredIntoOne) {
    wall = at(2027, 1, 4, 11, 0);
    auto s = make(at(2027, 1, 3, 12, 0));
    s->set_messages({
        {{2027, 1, 3, 21, -1}, "Sunday night"},  // began 14 hours ago: too old to show
        {{2027, 1, 4, -1, -1}, "Monday"},        // day reminder at 09:00
        dentist,                                 // 10:05
        {{2027, 1, 4, 11, 0}, "Late lunch"},     // 10:50, block begins now
        {{2027, 1, 4, 11, 10}, "Meeting"},       // 11:00, exactly now: on time
        {{2027, 1, 4, 12, 0}, "Tea"},            // still to come
    });
    // What is due at this very moment comes first in a notice of its own, as on time; the older
    // ones follow together, ordered by reminder time: 09:00, 10:05, 10:50. The late lunch counts
    // as missed although its block begins just now.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(texts(0), std::vector<std::string>{"Meeting"});
    EXPECT_FALSE(notices[0].missed);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"Monday", "Dentist", "Late lunch"}));
    EXPECT_TRUE(notices[1].missed);
    EXPECT_EQ(s->next_due()->text, "Tea");
}

TEST_F(ReminderScheduler, SwitchedOffNothingRemindsAndSwitchingOnBringsNoFlood) {
    wall = at(2027, 1, 4, 10, 8);
    t_reminder_settings off;
    off.enabled = false;
    auto s = make(at(2027, 1, 4, 8, 0), off);
    s->set_messages({{{2027, 1, 4, -1, -1}, "Monday"}, dentist, {{2027, 1, 4, 12, 0}, "Lunch"}});
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(s->timer_active());
    // The mark keeps up with the clock while reminders are off, so no stretch of time since 08:00
    // is left to be gathered when they are switched on.
    EXPECT_DOUBLE_EQ(s->reminded_until(), from_msecs(wall));

    // On again: the dentist's block is still ahead and reminds at once; the day's reminder fell
    // due while reminders were off and stays unshown.
    s->set_settings({});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(texts(0), std::vector<std::string>{"Dentist"});
    EXPECT_FALSE(notices[0].missed);
    EXPECT_EQ(s->next_due()->text, "Lunch");
}

TEST_F(ReminderScheduler, TheTimerFiresAtTheReminderTime) {
    // Here the clocks run: the wall clock starts 300 ms before the reminder time.
    QElapsedTimer real;
    real.start();
    const t_msecs start = at(2027, 1, 4, 10, 5) - 300;
    // The lambda refers to locals of this test. The scheduler, declared after them, is gone before
    // they are, and the fixture's destructor then drops the clock.
    set_local_clock([&] { return local_time(start + real.elapsed()); });
    // Without a fourth argument the scheduler uses its own monotonic clock, which runs along with
    // the real time behind the wall clock here.
    auto s = std::make_unique<t_reminder_scheduler>(from_msecs(start), t_reminder_settings{},
                                                    nullptr);
    int shown = 0;
    // Starts as true so that the check for false below can pass only if the signal has set it.
    bool missed = true;
    QObject::connect(s.get(), &t_reminder_scheduler::reminders_due,
                     [&](const std::vector<t_reminder>&, bool m) {
                         ++shown;
                         missed = m;
                     });
    s->set_messages({dentist});
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(s->timer_active());
    // The timer needs a running event loop, which this wait provides; it ends as soon as the
    // reminder is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 5000));
    // Firing early would be an error too: the clock must have reached 10:05 by then.
    EXPECT_GE(start + real.elapsed(), at(2027, 1, 4, 10, 5));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(missed);
    EXPECT_FALSE(s->timer_active());
}

// Changes of every kind, as the store makes them, on blocks around the present, so that messages
// remind, remind at once and are missed: a scheduler that follows each change holds the schedule
// and shows the reminders that one reading the whole list again does.
TEST_F(ReminderScheduler, FollowingChangesAgreesWithReadingTheListAgain) {
    test_support::temp_dir dir;
    t_message_store store(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log"));
    std::vector<t_notice> followed, read_again;
    // Makes one side of the comparison. Each scheduler writes to a list of its own instead of the
    // fixture's notices, so the two can be held against each other.
    const auto scheduler = [&](std::vector<t_notice>& out) {
        auto s = std::make_unique<t_reminder_scheduler>(from_msecs(wall), with_lead(60), nullptr,
                                                        [this] { return mono; });
        QObject::connect(s.get(), &t_reminder_scheduler::reminders_due,
                         [&out](const std::vector<t_reminder>& reminders, bool missed) {
                             t_notice n{{}, missed};
                             for (const auto& r : reminders) n.texts.push_back(r.text);
                             out.push_back(n);
                         });
        return s;
    };
    auto follow = scheduler(followed);
    auto again = scheduler(read_again);
    // Both are served from the same listener, one after the other, so they see every change at the
    // same wall time.
    const t_store_listener follows = store.listen([&](const t_message_change& c) {
        follow->apply(c, store.list());
        again->set_message_list(store.list());
    });
    store.load(7, from_msecs(wall) - 1000);

    // The fixed seed gives the same run of steps each time, so a failing step number can be
    // reproduced.
    std::mt19937 rng(31);
    const auto random_key = [&] {
        t_block_key k{2027, 1, 4 + static_cast<int>(rng() % 2), -1, -1};
        // Level 0 leaves a whole day, 1 gives an hour from 8 to 13, and 2 and 3 add minutes of 0,
        // 15, 30 or 45. That is 31 blocks a day and 62 over the two days, few enough for steps to
        // hit the same block often.
        const unsigned level = rng() % 4;
        if (level >= 1) k.hr = 8 + static_cast<int>(rng() % 6);
        if (level >= 2) k.qtr_hr = 15 * static_cast<int>(rng() % 4);
        return k;
    };
    const auto random_text = [&] { return std::string(1, static_cast<char>('a' + rng() % 4)); };
    std::vector<t_message_change> done;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const unsigned op = rng() % 12;
        if (op < 5) {
            done.push_back(store.enter(random_key(), random_text()));
        } else if (op < 7) {
            done.push_back(store.enter(random_key(), ""));
        } else if (op == 7) {
            std::vector<t_import_item> items;
            // A hundred items cannot fit 62 blocks without sharing, so a large import is certain
            // to put several events on one block.
            const int n = step % 40 == 7 ? 100 : 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i) items.push_back({random_key(), random_text()});
            done.push_back(store.add(items));
        } else if (op < 10 && !done.empty()) {
            // Takes back one of the last four changes, or of as many as there are: with two done
            // the index is 1 or 0. The result is recorded as a change too, so an undo can itself
            // be undone.
            done.push_back(store.revert(
                done[done.size() - 1 - rng() % std::min<std::size_t>(done.size(), 4)]));
        } else if (op == 10 && !done.empty()) {
            // Any earlier change may be applied again, even when the list has moved on since it
            // was made.
            done.push_back(store.apply(done[rng() % done.size()]));
        } else {
            // Time passes.
            pass_to(wall + static_cast<t_msecs>(rng() % 6) * 4 * msecs_per_minute);
            follow->check();
            again->check();
        }
        const auto& got = follow->schedule().reminders();
        const auto& want = again->schedule().reminders();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            // The times are compared as well as the message, since a schedule with the right texts
            // at the wrong moments would otherwise pass.
            ASSERT_TRUE(same_message(got[i], want[i]) && got[i].at == want[i].at &&
                        got[i].block_start == want[i].block_start)
                << i << ": " << got[i].text << " at " << got[i].at << ", want " << want[i].text
                << " at " << want[i].at;
        }
        // The notices must match in number, order, texts and missed flag, so splitting one notice
        // into two already counts as a difference.
        ASSERT_EQ(followed.size(), read_again.size());
        for (std::size_t i = 0; i < followed.size(); ++i) {
            ASSERT_EQ(followed[i].texts, read_again[i].texts) << i;
            ASSERT_EQ(followed[i].missed, read_again[i].missed) << i;
        }
        ASSERT_EQ(follow->timer_active(), again->timer_active());
    }
    // The run covered reminders of every kind.
    EXPECT_GE(followed.size(), 10u);
    // Without a missed reminder among them the two sides could agree without ever having taken
    // that path.
    EXPECT_TRUE(
        std::any_of(followed.begin(), followed.end(), [](const t_notice& n) { return n.missed; }));
}

}  // namespace

namespace {

// The occurrences of a weekly meeting remind as messages on their quarter-hours do: each once, at
// the lead time before it, for the weeks ahead, which move on as time passes.
TEST_F(ReminderScheduler, TheOccurrencesOfAnEventRemindWeekAfterWeek) {
    // The scheduler is given the address of this list, so it is declared first and outlives the
    // scheduler.
    t_event_list events;
    t_event_shape weekly;
    weekly.repeat = t_repeat::weekly;
    weekly.length = 6;
    events.assign({make_event(dentist_key, "Team meeting", weekly, 0, "meeting@test")}, 2027);
    // With no messages at all, whatever reminds in this test comes from the event.
    const t_mess_list none;
    auto s = make(at(2027, 1, 4, 9, 0), with_lead(15));
    s->set_events(&events);
    s->set_message_list(none);
    const auto count_ahead = [&] {
        const std::vector<t_reminder> all = s->schedule().reminders();
        return std::count_if(all.begin(), all.end(), [&](const t_reminder& r) { return r.at > wall; });
    };
    const auto scheduled = [&](const t_block_key& key) {
        const std::vector<t_reminder> all = s->schedule().reminders();
        return std::any_of(all.begin(), all.end(), [&](const t_reminder& r) { return r.key == key; });
    };
    const t_block_key february_8{2027, 2, 8, 10, 15};
    // Five weeks ahead are scheduled, not the four years.
    EXPECT_EQ(count_ahead(), 5);
    EXPECT_FALSE(scheduled(february_8));
    pass_to(at(2027, 1, 4, 10, 0));
    s->check();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(texts(0), std::vector<std::string>{"Team meeting"});
    // A week and a day later the weeks have moved on.
    for (int day = 0; day < 8; ++day) {
        // Going day by day from 10:00 meets the reminder of 11 January at its exact minute and
        // ends on 12 January.
        pass_to(wall + t_msecs{24} * 3600 * 1000);
        s->check();
    }
    EXPECT_TRUE(scheduled(february_8));
    // Ahead of 12 January are 18 and 25 January and 1 and 8 February; 15 February may be there as
    // well, depending on when the weeks were last moved on.
    EXPECT_GE(count_ahead(), 4);
    // One for 4 January and one for 11 January: moving the weeks on must not bring back an
    // occurrence already shown.
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_TRUE(s->timer_active());
}

}  // namespace
