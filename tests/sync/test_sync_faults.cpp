#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <QDir>
#include <gtest/gtest.h>

#include "messages/data_file.h"
#include "messages/ical_import.h"
#include "model/local_clock.h"
#include "tests/small_disk.h"
#include "tests/sync/sync_fixture.h"

// Syncs as users had them go wrong, each against every real server the tests start: a sync must
// delete nothing by mistake, bring back nothing deleted and hide nothing it received.
namespace {

using test_support::read_file;
using test_support::t_http_proxy;
using test_support::t_phone;
using test_support::t_sync_folder;
using t_texts = std::vector<std::string>;

using test_support::day_key;
using test_support::next_year;
using test_support::qtr;
using test_support::stamp;
using test_support::taken;


class SyncFaults : public testing::TestWithParam<std::string> {
public:
    void SetUp() override {
        ASSERT_TRUE(server->start()) << server->error();
        phone.set_base(server->url());
        calendar = server->calendar_path();
    }

    t_sync_result synced(t_sync_folder& folder, const std::string& url = {}) {
        const t_sync_result r = folder.sync(url.empty() ? server->url() : url);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    // The texts of the server's events, sorted.
    t_texts on_server() {
        t_texts out;
        for (const auto& [href, body] : phone.events(calendar)) out.push_back(summary_of(body));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string summary_of(const std::string& body) {
        const std::size_t at = body.find("SUMMARY:");
        if (at == std::string::npos) return {};
        const std::size_t end = body.find_first_of("\r\n", at);
        return body.substr(at + 8, end - at - 8);
    }
    // The event of the phone whose summary is text, with its body.
    std::pair<std::string, std::string> event_of(const std::string& text) {
        for (const auto& [href, body] : phone.events(calendar))
            if (summary_of(body) == text) return {href, body};
        ADD_FAILURE() << "no event \"" << text << "\" on the server";
        return {};
    }
    // The phone changes, moves or deletes an event.
    void change_on_phone(const std::string& from, const std::string& to) {
        auto [href, body] = event_of(from);
        body.replace(body.find("SUMMARY:" + from), 8 + from.size(), "SUMMARY:" + to);
        ASSERT_TRUE(taken(phone.send("PUT", href, body, {{"Content-Type", "text/calendar"}}).status));
    }
    void move_on_phone(const std::string& text, const std::string& start, const std::string& end) {
        auto [href, body] = event_of(text);
        body = std::regex_replace(body, std::regex("DTSTART[^\r\n]*"), "DTSTART:" + start);
        body = std::regex_replace(body, std::regex("DTEND[^\r\n]*"), "DTEND:" + end);
        ASSERT_TRUE(taken(phone.send("PUT", href, body, {{"Content-Type", "text/calendar"}}).status));
    }
    void delete_on_phone(const std::string& text) {
        ASSERT_TRUE(taken(phone.send("DELETE", event_of(text).first).status));
    }
    void make_on_phone(const std::string& name, const t_block_key& k, const std::string& text) {
        char start[32], end[32];
        std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d00", k.yr, k.mth, k.day, k.hr, k.qtr_hr);
        const int end_min = k.qtr_hr + 15;
        std::snprintf(end, sizeof end, "%04d%02d%02dT%02d%02d00", k.yr, k.mth, k.day,
                      k.hr + end_min / 60, end_min % 60);
        ASSERT_TRUE(taken(phone.put_event(calendar + name + ".ics", name,
                                          std::string("DTSTART:") + start + "\r\nDTEND:" + end +
                                              "\r\nSUMMARY:" + text + "\r\n")));
    }

    std::unique_ptr<test_support::t_caldav_server> server = test_support::make_caldav_server(GetParam());
    t_phone phone;
    std::string calendar;
};

// Messages that could not be read at the start are not the messages: a sync would take every
// event for one deleted here.
TEST_P(SyncFaults, ADataFileThatCannotBeReadSyncsNothing) {
    t_sync_folder laptop;
    for (int d = 1; d <= 6; ++d) laptop.store().enter(day_key(4, d), "Day " + std::to_string(d));
    synced(laptop);
    laptop.store().save();
    // A data file that is a directory cannot be read.
    std::remove(laptop.file("vellamor.dat").c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(laptop.file("vellamor.dat"))));
    laptop.reload();
    ASSERT_FALSE(laptop.store().unreadable_reason().empty());
    const t_sync_result r = laptop.sync(server->url());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("could not be read"), std::string::npos) << r.error;
    EXPECT_EQ(on_server().size(), 6u);
}

// A data file that holds none of the many messages the last sync left is another one than the
// state was made for: nothing is synced until the state is deleted, and then both are kept.
TEST_P(SyncFaults, ADataFileThatIsNotTheOneSyncedSyncsNothing) {
    t_sync_folder laptop;
    for (int d = 1; d <= 8; ++d) laptop.store().enter(day_key(2, d), "Synced " + std::to_string(d));
    synced(laptop);
    synced(laptop);
    std::string other;
    for (int d = 1; d <= 6; ++d)
        other += data_line(day_key(6, d), "Other " + std::to_string(d)) + "\r\n";
    test_support::write_file(laptop.file("vellamor.dat"), other);
    laptop.reload();
    const t_sync_result r = laptop.sync(server->url());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not the data file"), std::string::npos) << r.error;
    EXPECT_EQ(on_server().size(), 8u);
    EXPECT_EQ(laptop.messages().size(), 6u);
    std::remove(laptop.state_file().c_str());
    synced(laptop);
    EXPECT_EQ(on_server().size(), 14u);
    EXPECT_EQ(laptop.messages().size(), 14u);
}

// One side emptied at once (a replaced calendar, a server that lost it, a data file emptied by
// hand) empties nothing on the other side by itself; a few removals go through.
TEST_P(SyncFaults, AnEmptiedSideEmptiesNothingOfTheOther) {
    struct t_case {
        const char* name;
        std::function<void(SyncFaults&, t_sync_folder&)> empty;
        bool held;
        std::size_t left_here, left_there;
    };
    const std::vector<t_case> cases = {
        {"the calendar emptied",
         [](SyncFaults& t, t_sync_folder&) {
             for (const std::string& text : t.on_server()) t.delete_on_phone(text);
         },
         true, 8, 0},
        {"the data file emptied by hand",
         [](SyncFaults&, t_sync_folder& f) {
             test_support::write_file(f.file("vellamor.dat"), "");
             f.reload();
         },
         true, 0, 8},
        {"three deleted on the calendar",
         [](SyncFaults& t, t_sync_folder&) {
             for (const char* text : {"Task 1", "Task 2", "Task 3"}) t.delete_on_phone(text);
         },
         false, 5, 5},
    };
    int mth = 1;
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        server->stop();
        server = test_support::make_caldav_server(GetParam());
        ASSERT_TRUE(server->start());
        phone.set_base(server->url());
        t_sync_folder laptop;
        for (int d = 1; d <= 8; ++d) laptop.store().enter(day_key(mth, d), "Task " + std::to_string(d));
        ++mth;
        synced(laptop);
        synced(laptop);
        laptop.store().save();
        c.empty(*this, laptop);
        for (int round = 0; round < 2; ++round) {
            const t_sync_result r = laptop.sync(server->url());
            EXPECT_EQ(r.ok, !c.held) << r.error;
            if (c.held) {
                EXPECT_NE(r.error.find("8 of the 8"), std::string::npos) << r.error;
            }
            EXPECT_EQ(laptop.messages().size(), c.left_here);
            EXPECT_EQ(on_server().size(), c.left_there);
        }
    }
}

// A text retyped and synced, then deleted or moved on the server: it goes, or moves, and the
// text it replaced stays history.
TEST_P(SyncFaults, ARetypedTextDeletedOrMovedThereBringsBackNothingOlder) {
    struct t_case {
        const char* name;
        bool moved;
    };
    for (const t_case& c : {t_case{"deleted", false}, t_case{"moved", true}}) {
        SCOPED_TRACE(c.name);
        t_sync_folder laptop;
        const t_block_key key = qtr(c.moved ? 3 : 2, 14, 10, 15), later = qtr(c.moved ? 3 : 2, 14, 15, 0);
        laptop.store().enter(key, "Dentist");
        synced(laptop);
        laptop.store().enter(key, "Dentist moved to 3pm");
        synced(laptop);
        if (c.moved)
            move_on_phone("Dentist moved to 3pm", stamp(3, 14, 15, 0), stamp(3, 14, 15, 15));
        else
            delete_on_phone("Dentist moved to 3pm");
        synced(laptop);
        EXPECT_EQ(laptop.shown_on(key), t_texts{});
        EXPECT_EQ(laptop.shown_on(later), c.moved ? t_texts{"Dentist moved to 3pm"} : t_texts{});
        EXPECT_EQ(on_server(), c.moved ? t_texts{"Dentist moved to 3pm"} : t_texts{});
        const t_sync_result again = synced(laptop);
        EXPECT_EQ(again.sent + again.received, 0u);
        EXPECT_EQ(laptop.shown_on(key), t_texts{});
    }
}

// Changed on both sides: both versions are shown here, not only kept.
TEST_P(SyncFaults, AConflictShowsBothVersions) {
    t_sync_folder laptop, desktop;
    const t_block_key key = qtr(6, 9, 15, 30);
    laptop.store().enter(key, "Call Ann");
    synced(laptop);
    change_on_phone("Call Ann", "Call Ann at home");
    laptop.store().enter(key, "Call Ann at work");
    EXPECT_EQ(synced(laptop).conflicts, 1u);
    const t_texts both = {"Call Ann at home", "Call Ann at work"};
    EXPECT_EQ(laptop.shown_on(key), both);
    EXPECT_EQ(on_server(), both);
    synced(desktop);
    EXPECT_EQ(desktop.shown_on(key), both);
}

// A text typed over a block that shows several events changes or deletes each of them.
TEST_P(SyncFaults, TypingOverABlockOfSeveralEventsChangesEveryOne) {
    t_sync_folder laptop, desktop;
    const t_block_key key = qtr(5, 4, 9, 0);
    synced(laptop);  // makes the calendar
    for (const char* text : {"Budget", "Review", "Team"}) make_on_phone(text, key, text);
    synced(laptop);
    ASSERT_EQ(laptop.shown_on(key), (t_texts{"Budget", "Review", "Team"}));
    laptop.store().enter(key, "Offsite");
    synced(laptop);
    EXPECT_EQ(on_server(), t_texts{"Offsite"});
    synced(desktop);
    EXPECT_EQ(desktop.shown_on(key), t_texts{"Offsite"});
    const t_sync_result again = synced(laptop);
    EXPECT_EQ(again.sent + again.received, 0u);
}

// Undo of a change that reached the server sends the text it brings back.
TEST_P(SyncFaults, UndoOfASyncedChangeSendsWhatItBringsBack) {
    t_sync_folder laptop;
    const t_block_key key = qtr(7, 3, 11, 0);
    laptop.store().enter(key, "Orig");
    synced(laptop);
    const t_message_change typed = laptop.store().enter(key, "Typed");
    synced(laptop);
    ASSERT_EQ(on_server(), t_texts{"Typed"});
    laptop.store().revert(typed);
    ASSERT_EQ(laptop.shown_on(key), t_texts{"Orig"});
    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.sent, 1u);
    EXPECT_EQ(on_server(), t_texts{"Orig"});
    EXPECT_EQ(laptop.shown_on(key), t_texts{"Orig"});
}

// A sync cut off half-way keeps what it did: what it sent is not sent again, and a message
// deleted afterwards stays deleted.
TEST_P(SyncFaults, ASyncCutOffHalfWayBringsBackNoDeletion) {
    t_sync_folder laptop;
    synced(laptop);
    for (int d = 1; d <= 30; ++d) laptop.store().enter(day_key(1 + d % 12, 1 + d % 28), "Event " + std::to_string(d));
    const t_sync_result cut = laptop.sync(server->url(), "wonderland", "",
                                          [this](t_sync_engine&, std::size_t done) {
                                              if (done == 5) server->kill();
                                          });
    EXPECT_FALSE(cut.ok);
    ASSERT_TRUE(server->start()) << server->error();
    const t_texts sent = on_server();
    ASSERT_GE(sent.size(), 5u);
    ASSERT_LT(sent.size(), 30u);
    const std::string gone = sent.front();
    for (const t_list_itm& item : laptop.store().list())
        if (item.mess == gone) {
            laptop.store().enter(item.key(), "");
            break;
        }
    synced(laptop);
    t_texts here;
    for (const auto& [k, text] : laptop.messages()) here.push_back(text);
    std::sort(here.begin(), here.end());
    EXPECT_EQ(std::count(here.begin(), here.end(), gone), 0);
    EXPECT_EQ(here.size(), 29u);
    EXPECT_EQ(on_server(), here);
    const t_sync_result again = synced(laptop);
    EXPECT_EQ(again.sent + again.received, 0u);
}

// A sync whose save fails on a full disk keeps nothing of itself here; once there is room again
// it is done once, and nothing is doubled on either side.
TEST_P(SyncFaults, ASaveThatFailsOnAFullDiskDoublesNothing) {
    test_support::small_disk disk(256);
    if (!disk.ok()) GTEST_SKIP() << "mounting a small disk needs root";
    t_sync_folder laptop(disk.path()), desktop;
    const t_block_key key = qtr(8, 1, 9, 0);
    laptop.store().enter(key, "Gym");
    laptop.store().enter(qtr(8, 2, 9, 0), "Piano");
    synced(laptop);
    laptop.store().save();
    change_on_phone("Gym", "Gym at 10");
    make_on_phone("swim", qtr(8, 3, 9, 0), "Swim");
    laptop.store().enter(qtr(8, 4, 9, 0), "Run");
    test_support::fill_disk(disk.path() + "filler");
    EXPECT_FALSE(laptop.sync(server->url()).ok);
    std::remove((disk.path() + "filler").c_str());
    synced(laptop);
    synced(laptop);
    const t_texts all = {"Gym at 10", "Piano", "Run", "Swim"};
    EXPECT_EQ(on_server(), all);
    t_texts here;
    for (std::size_t i = 0; i < laptop.store().list().size(); ++i)
        if (laptop.store().list().is_shown(i)) here.push_back(laptop.store().list()[i].mess);
    std::sort(here.begin(), here.end());
    EXPECT_EQ(here, all);
    synced(desktop);
    t_texts there;
    for (const auto& [k, text] : desktop.messages()) there.push_back(text);
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, all);
    EXPECT_EQ(laptop.shown_on(key), t_texts{"Gym at 10"});
}

// A sync state that cannot be written after the server took a new event: once it can, a
// deletion of that event stays a deletion everywhere.
TEST_P(SyncFaults, AStateThatCannotBeWrittenBringsBackNoDeletion) {
    t_sync_folder laptop;
    synced(laptop);
    const t_block_key key = qtr(9, 1, 10, 0);
    laptop.store().enter(key, "Flight");
    // A state file that is a directory cannot be replaced.
    std::remove(laptop.state_file().c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(laptop.state_file())));
    EXPECT_FALSE(laptop.sync(server->url()).ok);
    ASSERT_TRUE(QDir(QString::fromStdString(laptop.state_file())).removeRecursively());
    laptop.store().enter(key, "");
    synced(laptop);
    synced(laptop);
    EXPECT_EQ(laptop.shown_on(key), t_texts{});
    EXPECT_EQ(on_server(), t_texts{});
}

// An import onto a block whose typed message is synced adds an event of its own and leaves that
// message's event as it was.
TEST_P(SyncFaults, AnImportOntoASyncedBlockLeavesItsEventAsItWas) {
    t_sync_folder laptop, desktop;
    const t_block_key key = qtr(10, 5, 12, 0);
    laptop.store().enter(key, "Dentist");
    synced(laptop);
    laptop.store().add({t_import_item{key, "Lunch"}});
    synced(laptop);
    const t_texts both = {"Dentist", "Lunch"};
    EXPECT_EQ(on_server(), both);
    EXPECT_EQ(laptop.shown_on(key), both);
    synced(desktop);
    EXPECT_EQ(desktop.shown_on(key), both);
}

// A text the user replaced stays history: a new event of the server with the same block and
// text is received, not taken for it.
TEST_P(SyncFaults, AHiddenOlderTextIsNoMatchForANewEvent) {
    t_sync_folder laptop;
    const t_block_key key = qtr(11, 2, 8, 0);
    laptop.store().enter(key, "Old plan");
    laptop.store().enter(key, "New plan");
    synced(laptop);
    make_on_phone("old", key, "Old plan");
    const t_sync_result r = synced(laptop);
    EXPECT_EQ(r.received, 1u);
    EXPECT_EQ(laptop.shown_on(key), (t_texts{"New plan", "Old plan"}));
    EXPECT_EQ(on_server(), (t_texts{"New plan", "Old plan"}));
}

// What servers do with a token they lost, with what is put and with the members they list: the
// sync lists the calendar instead, fetches the ETag a PUT did not give, and counts a member once.
TEST_P(SyncFaults, ErrorAnswersToATokenFallBackToTheListing) {
    t_sync_folder laptop;
    laptop.store().enter(day_key(12, 1), "Advent");
    t_http_proxy proxy(server->port());
    int status = 0;
    proxy.rewrite_request = [&](t_http_proxy::t_message& request, t_http_proxy::t_message& answer) {
        if (status == 0 || request.method() != "REPORT" ||
            request.body.find("sync-collection") == std::string::npos ||
            !std::regex_search(request.body, std::regex("sync-token>[^<]")))
            return false;
        answer.set_status(status, "Refused");
        return true;
    };
    synced(laptop, proxy.url() + "/");
    synced(laptop, proxy.url() + "/");
    int day = 2;
    for (int refusal : {403, 409, 415, 418, 500, 503, 507}) {
        SCOPED_TRACE(refusal);
        status = refusal;
        const std::string text = "Market " + std::to_string(refusal);
        make_on_phone("m" + std::to_string(refusal), qtr(12, day, 10, 0), text);
        const t_sync_result r = synced(laptop, proxy.url() + "/");
        EXPECT_EQ(r.received, 1u);
        EXPECT_EQ(laptop.shown_on(qtr(12, day, 10, 0)), t_texts{text});
        EXPECT_EQ(laptop.shown_on(day_key(12, 1)), t_texts{"Advent"});
        ++day;
    }
}

TEST_P(SyncFaults, APutAnsweredWithoutAnEtagIsChangedLaterWithoutAConflict) {
    t_sync_folder laptop;
    t_http_proxy proxy(server->port());
    proxy.rewrite_answer = [](const t_http_proxy::t_message& request, t_http_proxy::t_message& answer) {
        if (request.method() == "PUT") answer.remove_header("ETag");
    };
    synced(laptop, proxy.url() + "/");
    const t_block_key key = qtr(2, 20, 14, 0);
    laptop.store().enter(key, "Meeting");
    synced(laptop, proxy.url() + "/");
    laptop.store().enter(key, "Meeting in room 2");
    const t_sync_result r = synced(laptop, proxy.url() + "/");
    EXPECT_EQ(r.conflicts, 0u);
    EXPECT_EQ(on_server(), t_texts{"Meeting in room 2"});
    EXPECT_EQ(laptop.shown_on(key), t_texts{"Meeting in room 2"});
}

TEST_P(SyncFaults, AMemberNamedTwiceInAnAnswerIsOneEvent) {
    t_sync_folder laptop;
    t_http_proxy proxy(server->port());
    bool twice = false;
    proxy.rewrite_answer = [&twice](const t_http_proxy::t_message& request, t_http_proxy::t_message& answer) {
        if (!twice || request.method() != "REPORT") return;
        static const std::regex response("(<([A-Za-z0-9]*:?)response[ >][\\s\\S]*?</\\2response>)");
        answer.body = std::regex_replace(answer.body, response, "$1$1");
    };
    synced(laptop, proxy.url() + "/");
    twice = true;
    const t_block_key key = qtr(3, 3, 13, 0);
    make_on_phone("lunch", key, "Lunch");
    const t_sync_result r = synced(laptop, proxy.url() + "/");
    EXPECT_EQ(r.received, 1u);
    EXPECT_EQ(laptop.messages().size(), 1u);
    EXPECT_EQ(laptop.shown_on(key), t_texts{"Lunch"});
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncFaults, testing::ValuesIn(test_support::caldav_servers()),
                         [](const testing::TestParamInfo<std::string>& server) { return server.param; });

}  // namespace
