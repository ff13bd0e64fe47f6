#include "app/print/agenda_page.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/print/view_pdf.h"
#include "display/centred_view.h"
#include "messages/event_edits.h"
#include "messages/event_list.h"
#include "messages/mess_list.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"

namespace {

using test_support::temp_dir;

// The clock style of the titles, 24-hour, for the span texts.
struct clock_24 {
    clock_24() : was(twenty_four_hour) { twenty_four_hour = true; }
    ~clock_24() { twenty_four_hour = was; }
    bool was;
};

std::vector<std::string> headings(const t_agenda& a) {
    std::vector<std::string> h;
    for (const t_agenda_section& s : a.sections) h.push_back(s.heading);
    return h;
}

// Messages all over 2027: the year's and January's own, days of two weeks, hours and
// quarter-hours, and one in February.
t_mess_list year_of_messages() {
    t_mess_list list;
    list.append(t_list_itm("Year plan", 2027, -1, -1, -1, -1));
    list.append(t_list_itm("January goal", 2027, 1, -1, -1, -1));
    list.append(t_list_itm("Sunday walk", 2027, 1, 3, -1, -1));
    list.append(t_list_itm("Dentist", 2027, 1, 4, 10, -1));
    list.append(t_list_itm("Call the plumber", 2027, 1, 9, 8, 15));
    list.append(t_list_itm("Next week", 2027, 1, 10, -1, -1));
    list.append(t_list_itm("Month end", 2027, 1, 31, -1, -1));
    list.append(t_list_itm("February", 2027, 2, 1, -1, -1));
    return list;
}

// The period is the centre block's: its year, its month, the week row of its month's grid,
// or the day of an hour; a centre that is no real date counts by its real part, and none at
// all by the first year shown.
TEST(MakeAgenda, ListsTheDaysOfTheCentreBlocksPeriod) {
    const t_mess_list list = year_of_messages();
    const struct {
        const char* name;
        t_block_key centre;
        const char* title;
        std::vector<std::string> first_headings;
        std::size_t sections;
        std::size_t messages;
    } cases[] = {
        {"a year: its own, its months' and the days that hold messages",
         {2027, -1, -1, -1, -1}, "Agenda: 2027",
         {"2027", "January 2027", "Sunday, 3 January 2027", "Monday, 4 January 2027"}, 8, 8},
        {"a month: its own and every day", {2027, 1, -1, -1, -1}, "Agenda: January 2027",
         {"January 2027", "Friday, 1 January 2027", "Saturday, 2 January 2027"}, 32, 6},
        // 1 January 2027 is a Friday: the grid's second row runs from Sunday the 3rd to
        // Saturday the 9th, and the first row holds two days only.
        {"a day: the week row that holds it", {2027, 1, 4, -1, -1}, "Agenda: 3\u20139 January 2027",
         {"Sunday, 3 January 2027", "Monday, 4 January 2027"}, 7, 3},
        {"the first row", {2027, 1, 2, -1, -1}, "Agenda: 1\u20132 January 2027",
         {"Friday, 1 January 2027", "Saturday, 2 January 2027"}, 2, 0},
        {"an hour: its day", {2027, 1, 4, 10, -1}, "Agenda: Monday, 4 January 2027",
         {"Monday, 4 January 2027"}, 1, 1},
        {"a quarter-hour: its day", {2027, 1, 9, 8, 15}, "Agenda: Saturday, 9 January 2027",
         {"Saturday, 9 January 2027"}, 1, 1},
        {"no real date: its real part", {2027, 2, 30, 10, -1}, "Agenda: February 2027",
         {"Monday, 1 February 2027"}, 28, 1},
        {"no block: the first year", no_block_key, "Agenda: 2027", {"2027"}, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const t_agenda a = make_agenda(list, c.centre, 2027, QLocale::c());
        EXPECT_EQ(a.title, c.title);
        const std::vector<std::string> h = headings(a);
        ASSERT_GE(h.size(), c.first_headings.size());
        EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + c.first_headings.size()),
                  c.first_headings);
        EXPECT_EQ(a.sections.size(), c.sections);
        EXPECT_EQ(a.messages, c.messages);
    }
}

// Within a day: its own messages first, then the hours and quarter-hours by their start, an
// hour before its quarters; a block's messages in the order entered, and a text the user typed
// over left out.
TEST(MakeAgenda, ADaysMessagesComeInTheOrderOfTheDay) {
    const clock_24 style;
    t_mess_list list;
    list.append(t_list_itm("Late", 2027, 3, 2, 23, 45));
    list.append(t_list_itm("Quarter past nine", 2027, 3, 2, 9, 15));
    list.append(t_list_itm("Typed over", 2027, 3, 2, 10, -1));
    list.append(t_list_itm("Ten o'clock", 2027, 3, 2, 10, -1));
    list.append(t_list_itm("Nine", 2027, 3, 2, 9, 0));
    list.append(t_list_itm("The hour of nine", 2027, 3, 2, 9, -1));
    list.append(t_list_itm("All of Tuesday", 2027, 3, 2, -1, -1));
    list.append(joining_item("Imported at ten", {2027, 3, 2, 10, -1}));
    const t_agenda a = make_agenda(list, {2027, 3, 2, 12, -1}, 2027, QLocale::c());
    ASSERT_EQ(a.sections.size(), 1u);
    std::vector<std::string> lines;
    for (const t_agenda_entry& e : a.sections[0].entries) lines.push_back(e.time + "|" + e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "All day|All of Tuesday", "09:00\u201310:00|The hour of nine",
                         "09:00\u201309:15|Nine", "09:15\u201309:30|Quarter past nine",
                         "10:00\u201311:00|Ten o'clock", "10:00\u201311:00|Imported at ten",
                         "23:45\u201300:00|Late"}));
    EXPECT_EQ(a.messages, 7u);
}

// Occurrences of events are listed among the messages: a timed one with its span at the block
// it begins on, an all-day one on each of the period's days it covers.
TEST(MakeAgenda, TheOccurrencesOfEventsAreListedWithTheirSpans) {
    const clock_24 style;
    t_mess_list list;
    list.append(t_list_itm("Nine", 2027, 3, 2, 9, 0));
    t_event_shape weekly;
    weekly.repeat = t_repeat::weekly;
    weekly.length = 6;
    t_event_shape three_days;
    three_days.length = 3;
    t_event_list events;
    events.assign({make_event({2027, 2, 23, 10, 0}, "Team meeting", weekly, 0, "m@test"),
                   make_event({2027, 3, 1, -1, -1}, "Trip", three_days, 0, "t@test")},
                  2027);
    const t_agenda a = make_agenda(list, {2027, 3, 2, 12, -1}, 2027, QLocale::c(), &events);
    ASSERT_EQ(a.sections.size(), 1u);
    std::vector<std::string> lines;
    for (const t_agenda_entry& e : a.sections[0].entries) lines.push_back(e.time + "|" + e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"All day|Trip", "09:00\u201309:15|Nine",
                                               "10:00\u201311:30|Team meeting"}));
    EXPECT_EQ(a.messages, 3u);
    // The week's agenda has the trip on each of its three days.
    const t_agenda week = make_agenda(list, {2027, 3, 2, -1, -1}, 2027, QLocale::c(), &events);
    int trips = 0;
    for (const t_agenda_section& section : week.sections)
        for (const t_agenda_entry& e : section.entries) trips += e.text == "Trip";
    EXPECT_EQ(trips, 3);
}

std::string repeated(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// The pages of an agenda: every line of every entry once, in order, within the page's body;
// no heading alone at a page's foot; a day that goes on over a page has its heading again.
TEST(AgendaPages, EveryLineOnceInOrderAndNoHeadingAloneAtTheFoot) {
    t_agenda a;
    a.title = "Agenda: test";
    for (int d = 0; d < 12; ++d) {
        t_agenda_section s{"Day " + std::to_string(d), {}};
        for (int e = 0; e < d % 4; ++e)
            s.entries.push_back({"10:00\u201311:00", repeated("word" + std::to_string(e) + " ", 12 * e + 3)});
        // One text longer than a page.
        if (d == 6) s.entries.push_back({"All day", repeated("long ", 300)});
        a.sections.push_back(s);
    }
    const t_display_settings settings;
    const int page_h = 260;
    const t_agenda_pages pages(a, settings, 300, page_h);
    ASSERT_GT(pages.count(), 2);
    std::vector<std::tuple<std::size_t, std::size_t, int>> seen;
    bool some_continued = false;
    for (int p = 0; p < pages.count(); ++p) {
        const auto& lines = pages.lines(p);
        ASSERT_FALSE(lines.empty()) << p;
        int last_y = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const t_agenda_pages::t_line& l = lines[i];
            EXPECT_GT(l.y, last_y);
            EXPECT_LT(l.y, page_h - 20) << "in the foot of page " << p;
            last_y = l.y;
            if (l.kind == t_agenda_pages::t_line::t_kind::entry) {
                seen.emplace_back(l.section, l.entry, l.line);
            } else {
                some_continued = some_continued || l.continued;
                // A heading of a day with messages has a line of them under it on its page.
                if (!a.sections[l.section].entries.empty()) {
                    ASSERT_LT(i + 1, lines.size()) << "a heading alone at the foot of page " << p;
                    EXPECT_EQ(lines[i + 1].kind, t_agenda_pages::t_line::t_kind::entry);
                }
            }
        }
    }
    EXPECT_TRUE(some_continued);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    using t_place = std::tuple<std::size_t, std::size_t, int>;
    EXPECT_EQ(std::set<t_place>(seen.begin(), seen.end()).size(), seen.size());
    // Each entry's lines are counted from 0 without a gap.
    for (std::size_t s = 0; s < a.sections.size(); ++s)
        for (std::size_t e = 0; e < a.sections[s].entries.size(); ++e) {
            int expected = 0;
            for (const auto& [ss, ee, line] : seen) {
                if (ss == s && ee == e) {
                    EXPECT_EQ(line, expected);
                    ++expected;
                }
            }
            EXPECT_GT(expected, 0);
        }
}

// Words of a text, without the blanks and line breaks a layout puts between them.
std::string squeezed(const std::string& s) {
    return QString::fromStdString(s).remove(QRegularExpression(QStringLiteral("\\s+"))).toStdString();
}

// An agenda of a month with 40 messages as a PDF: several upright pages, numbered, and every
// message's text there whole, also one far longer than a line.
TEST(AgendaPdf, AMonthOfFortyMessagesOnSeveralPagesEveryTextWhole) {
    const test_support::fixed_clock clock({2027, 1, 1, 8, 0, 0, 0});
    t_mess_list list;
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        std::string text = "Task " + std::to_string(i) + " for the day";
        if (i % 9 == 0)
            text += repeated(" and then some more words about it", 8) + " end" + std::to_string(i);
        // Arabic, an emoji and Hebrew are found as written too.
        if (i == 5) text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83";
        if (i == 6) text = "Party \xF0\x9F\x98\x80 tonight";
        if (i == 7) text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
        texts.push_back(text);
        list.append(t_list_itm(text, 2027, 1, 1 + i * 3 / 4, i % 3 == 0 ? -1 : 8 + i % 10,
                               i % 3 == 2 ? 15 : -1));
    }
    t_display_settings settings;
    t_page_source source;
    source.settings = &settings;
    source.messages = &list;
    source.area_width = 632;
    source.area_height = 341;
    const t_view_geometry v = *centred_view({2027, 1, -1, -1, -1}, 632, 341, 2027);
    source.view = {v.pos_x, v.pos_y, v.size_x, v.size_y};

    const temp_dir dir;
    const std::string pdf = dir.file("agenda.pdf");
    const t_page_painted painted = write_layout_pdf(pdf, source, t_print_layout::agenda,
                                                    default_pdf_page(t_print_layout::agenda));
    EXPECT_EQ(painted.heading, "Agenda: January 2027");
    ASSERT_GE(painted.pages, 2);
    EXPECT_EQ(pdf_tools::info(pdf)["Pages"], std::to_string(painted.pages));
    double w = 0, h = 0;
    ASSERT_TRUE(pdf_tools::page_size(pdf, w, h));
    EXPECT_LT(w, h);
    const std::string text = pdf_tools::reading_text(pdf);
    const std::string all = squeezed(text);
    for (const std::string& t : texts) EXPECT_NE(all.find(squeezed(t)), std::string::npos) << t;
    for (int p = 1; p <= painted.pages; ++p) {
        const std::string footer = "Page " + std::to_string(p) + " of " + std::to_string(painted.pages);
        EXPECT_NE(text.find(footer), std::string::npos) << footer;
    }
    EXPECT_NE(text.find("Sunday, 31 January 2027"), std::string::npos);
}

}  // namespace
