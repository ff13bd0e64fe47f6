/*
 * Checks the text form of a sync state, its file on disk and the fingerprint that shows whether
 * messages or events changed. The tests share one sample state, which they turn into text, parse
 * back, cut or edit into damaged forms, and write to a temporary file. The text is a header line
 * and a line of events; a reader can take the header alone, or the whole with the events checked
 * against it. A missing file gives an empty optional, while damaged text throws
 * t_sync_state_error.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/mess_list.h"
#include "sync/sync_state.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

const t_block_key ten{2031, 3, 1, 10, 15};
// With -1 for hour and quarter, next to a key that has both, the tests cover both kinds of block.
const t_block_key day{2031, 3, 2, -1, -1};

// The values strain the text form: line ends in the account, quotes in the etags and in a move, a
// letter outside ASCII, and two messages of one event in the same block. They are fixed, so two
// calls give equal states and a test may call this again instead of keeping a copy.
t_sync_state sample() {
    t_sync_state s;
    s.account = "http://127.0.0.1:5232\nalice\n";
    s.calendar_url = "http://127.0.0.1:5232/alice/vellamoor/";
    s.calendar_name = "Vellamoor";
    s.sync_token = "http://radicale.org/ns/sync/abc";
    s.messages = "00ff";
    s.events = {{"/alice/vellamoor/a.ics", "\"e1\"", "uid-a", false, {{ten, "Dentist"}}},
                {"/alice/vellamoor/b.ics", "\"e2\"", "uid-b", true, {{day, "Choir"}, {day, "Café"}}}};
    s.history = {{ten, "Dentist at 10"}};
    s.journal = {{ten, t_journal_entry::t_origin::program}, {day, t_journal_entry::t_origin::program}};
    s.moves = {{ten, day, "Dentist"}, {day, {2032, 1, 1, -1, -1}, "Dentist \"2\""}};
    return s;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(SyncState, AStateReadsBackAndItsHeaderIsItsFirstLine) {
    const t_sync_state s = sample();
    const std::string text = sync_state_text(s);
    // The account itself holds two line ends, so a count of two shows that they were escaped and
    // that only the header and the events end a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

    const t_sync_state back = parse_sync_state(text);
    EXPECT_EQ(back.account, s.account);
    EXPECT_EQ(back.calendar_url, s.calendar_url);
    EXPECT_EQ(back.calendar_name, s.calendar_name);
    EXPECT_EQ(back.sync_token, s.sync_token);
    EXPECT_EQ(back.messages, s.messages);
    ASSERT_EQ(back.events.size(), 2u);
    EXPECT_EQ(back.events[1].href, s.events[1].href);
    EXPECT_EQ(back.events[1].etag, s.events[1].etag);
    EXPECT_TRUE(back.events[1].read_only);
    EXPECT_EQ(back.events[1].messages, s.events[1].messages);
    EXPECT_EQ(back.history, s.history);
    EXPECT_EQ(back.journal, s.journal);
    EXPECT_EQ(back.moves, s.moves);

    const t_sync_state_header h = parse_sync_state_header(first_line(text));
    EXPECT_EQ(h.account, s.account);
    EXPECT_EQ(h.calendar_url, s.calendar_url);
    EXPECT_EQ(h.calendar_name, s.calendar_name);
    EXPECT_EQ(h.sync_token, s.sync_token);
    EXPECT_EQ(h.messages, s.messages);
}

// The events under a header that reads well are still checked against it: a body that is not
// the one written with the header is damage, never a state to merge with.
TEST(SyncState, EventsThatDoNotBelongToTheirHeaderAreDamage) {
    const std::string text = sync_state_text(sample());
    const std::size_t eol = text.find('\n');
    const std::string header = text.substr(0, eol + 1), body = text.substr(eol + 1);
    t_sync_state other = sample();
    other.events.pop_back();
    // eol was found in the first text, so this cut fits only while both headers have the same
    // length.
    const std::string other_body = sync_state_text(other).substr(eol + 1);
    std::string edited = body;
    // Two characters replace two, so the length stays the same and only a check of the content can
    // notice the edit.
    edited.replace(edited.find("e1"), 2, "e9");

    struct t_case {
        const char* name;
        std::string text;
    };
    const std::vector<t_case> cases = {
        {"the events cut short", header + body.substr(0, body.size() / 2)},
        {"the events without their line end", header + body.substr(0, body.size() - 1)},
        {"no events", header},
        {"an event edited", header + edited},
        {"the events of another state", header + other_body},
        {"a line after the events", text + "{}\n"},
        {"the header alone, without its line end", first_line(text)},
        {"garbage", "\x01garbage\n"},
        {"a later version", "{\"version\":3}\n{}\n"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_THROW would not look at the message, which has to say that the file is damaged.
        // An exception of another type is not caught here and fails the test.
        try {
            parse_sync_state(c.text);
            ADD_FAILURE() << "read as a state";
        } catch (const t_sync_state_error& e) {
            EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
        }
    }
}

TEST(SyncState, TheHeaderIsReadWithoutTheRestOfTheFile) {
    temp_dir dir;
    const std::string file = dir.file("vellamor.sync");
    // Nothing is written yet: a missing file is an empty result, not an exception, so it can be
    // told from a damaged one.
    EXPECT_FALSE(read_sync_state_header(file).has_value());
    EXPECT_FALSE(read_sync_state(file).has_value());

    // A body far beyond what the header read takes in, and damaged.
    const std::string text = sync_state_text(sample());
    write_file(file, first_line(text) + "\n" + std::string(300000, 'x') + "\n");
    const std::optional<t_sync_state_header> h = read_sync_state_header(file);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->sync_token, sample().sync_token);
    EXPECT_THROW(read_sync_state(file), t_sync_state_error);

    // A first line that is no header: damaged, or a long state without one.
    for (const std::string& bad : {std::string("\x01garbage\n"), std::string(300000, '{')}) {
        write_file(file, bad);
        EXPECT_THROW(read_sync_state_header(file), t_sync_state_error);
    }
}

// A state of the first version, one record without a header, is read whole; it knows no
// fingerprint of the messages, so the next sync merges and writes the file anew.
TEST(SyncState, AStateWithoutAHeaderIsReadWhole) {
    const std::string old =
        "{\"version\":1,\"account\":\"a\",\"calendar_url\":\"http://h/c/\",\"calendar_name\":\"C\","
        "\"sync_token\":\"t1\",\"events\":[{\"href\":\"/c/x.ics\",\"etag\":\"\\\"1\\\"\","
        "\"uid\":\"u\",\"read_only\":false,\"messages\":[[2031,3,1,10,15,\"Dentist\"]]}],"
        "\"history\":[]}\n";
    const t_sync_state s = parse_sync_state(old);
    EXPECT_EQ(s.sync_token, "t1");
    EXPECT_TRUE(s.messages.empty());
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].messages, (std::vector<t_synced_message>{{ten, "Dentist"}}));
    // The header reader refuses this line though it holds an account and a token, so a file of
    // this version has to go through the whole read.
    EXPECT_THROW(parse_sync_state_header(first_line(old)), t_sync_state_error);
}

// Appends in the order given, which matters: of several messages in one block, the later one is
// shown.
t_mess_list list_of(const std::vector<std::pair<t_block_key, std::string>>& items) {
    t_mess_list l;
    for (const auto& [k, t] : items) l.append(t_list_itm(t, k.yr, k.mth, k.day, k.hr, k.qtr_hr));
    return l;
}

TEST(SyncState, TheFingerprintChangesWithAnythingASyncCompares) {
    const t_mess_list base = list_of({{ten, "Dentist"}, {day, "Choir"}, {ten, "Dentist at 10"}});
    const std::string fp = messages_fingerprint(base);
    // A state that knows no fingerprint has an empty string in messages, so a real fingerprint
    // must not be empty or the two would look alike.
    EXPECT_FALSE(fp.empty());
    EXPECT_NE(messages_fingerprint(t_mess_list{}), fp);

    struct t_case {
        const char* name;
        t_mess_list list;
        bool same;
    };
    t_mess_list built_otherwise = list_of({{ten, "Dentist"}, {ten, "Dentist at 10"}});
    // Choir goes in at index 1, which gives the order of base: Dentist, Choir, Dentist at 10.
    built_otherwise.insert(1, t_list_itm("Choir", day.yr, day.mth, day.day, day.hr, day.qtr_hr));
    const std::vector<t_case> cases = {
        {"the same list", list_of({{ten, "Dentist"}, {day, "Choir"}, {ten, "Dentist at 10"}}), true},
        {"the same list built another way", built_otherwise, true},
        {"a text changed", list_of({{ten, "Dentist"}, {day, "Choir!"}, {ten, "Dentist at 10"}}), false},
        {"a blank added", list_of({{ten, "Dentist"}, {day, "Choir "}, {ten, "Dentist at 10"}}), false},
        {"a block changed", list_of({{ten, "Dentist"}, {{2031, 3, 3, -1, -1}, "Choir"}, {ten, "Dentist at 10"}}), false},
        // The same messages in another order: the block shows the older text.
        {"another text shown", list_of({{ten, "Dentist at 10"}, {day, "Choir"}, {ten, "Dentist"}}), false},
        {"a message more", list_of({{ten, "Dentist"}, {day, "Choir"}, {ten, "Dentist at 10"}, {day, "Choir"}}), false},
        {"a message less", list_of({{ten, "Dentist"}, {day, "Choir"}}), false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messages_fingerprint(c.list) == fp, c.same);
    }

    // The events beside the messages count too; none is the same as without them.
    const std::vector<t_event> none, one = {{"w-1", "BEGIN:VCALENDAR\r\nSUMMARY:Sprint\r\n"}};
    // Each entry differs from one in a single respect: the text, the UID, the number of copies, or
    // where the UID ends.
    const std::vector<std::vector<t_event>> others = {
        {{"w-1", "BEGIN:VCALENDAR\r\nSUMMARY:Sprint!\r\n"}},
        {{"w-2", "BEGIN:VCALENDAR\r\nSUMMARY:Sprint\r\n"}},
        {one[0], one[0]},
        // The same bytes split otherwise between UID and text.
        {{"w-1BEGIN:VCALENDAR", "\r\nSUMMARY:Sprint\r\n"}},
    };
    EXPECT_EQ(messages_fingerprint(base, &none), fp);
    const std::string with_one = messages_fingerprint(base, &one);
    EXPECT_NE(with_one, fp);
    EXPECT_EQ(messages_fingerprint(base, &one), with_one);
    for (const std::vector<t_event>& events : others) EXPECT_NE(messages_fingerprint(base, &events), with_one);
}

TEST(SyncState, AStateIsWrittenWholeAndReadBack) {
    temp_dir dir;
    const std::string file = dir.file("vellamor.sync");
    write_sync_state(file, sample());
    // The file holds the text form byte for byte, so what the parser tests show holds for files
    // too.
    EXPECT_EQ(read_file(file), sync_state_text(sample()));
    const std::optional<t_sync_state> back = read_sync_state(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->events.size(), 2u);
    EXPECT_EQ(read_sync_state_header(file)->messages, "00ff");
}

}  // namespace
