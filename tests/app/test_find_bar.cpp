#include "app/find/find_bar.h"

#include <string>
#include <vector>

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/find/find_match_model.h"
#include "messages/ical_import.h"
#include "messages/message_store.h"
#include "tests/messages/ical_helpers.h"
#include "tests/test_support.h"

namespace {

// Sets the program's 12/24-hour rule for the lifetime of the object.
class hour_style {
public:
    explicit hour_style(bool twenty_four) : old_(twenty_four_hour) {
        twenty_four_hour = twenty_four;
    }
    ~hour_style() { twenty_four_hour = old_; }

private:
    bool old_;
};

struct t_label_case {
    t_block_key key;
    bool twenty_four;
    const char* label;
};

TEST(FindBarLabels, EachLevelShowsItsDateInTheUsersConventions) {
    const std::vector<t_label_case> cases = {
        {{2027, 1, 5, 10, 15}, false, "Tue 5 Jan 2027 10:15 am \u2014 Dentist"},
        {{2027, 1, 5, 0, 45}, false, "Tue 5 Jan 2027 12:45 am \u2014 Dentist"},
        {{2027, 1, 5, 22, 0}, false, "Tue 5 Jan 2027 10:00 pm \u2014 Dentist"},
        {{2027, 1, 5, 10, 15}, true, "Tue 5 Jan 2027 1015 \u2014 Dentist"},
        {{2027, 1, 5, 14, -1}, false, "Tue 5 Jan 2027 2 pm \u2014 Dentist"},
        {{2027, 1, 5, 14, -1}, true, "Tue 5 Jan 2027 1400 \u2014 Dentist"},
        {{2027, 1, 5, -1, -1}, false, "Tue 5 Jan 2027 \u2014 Dentist"},
        {{2028, 2, 29, -1, -1}, true, "Tue 29 Feb 2028 \u2014 Dentist"},
        {{2027, 12, -1, -1, -1}, false, "Dec 2027 \u2014 Dentist"},
        {{2027, -1, -1, -1, -1}, false, "2027 \u2014 Dentist"},
        // A block that is no real date is shown by its numbers rather than refused.
        {{2027, 2, 30, -1, -1}, false, "2027/2/30 \u2014 Dentist"},
    };
    for (const t_label_case& c : cases) {
        const hour_style style(c.twenty_four);
        EXPECT_EQ(match_label(c.key, "Dentist"), c.label) << c.key;
    }
}

// A find bar in a window that has the focus, with the keys it emitted.
class FindBar : public testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        layout->addWidget(&bar);
        bar.set_messages(list);
        QObject::connect(&bar, &t_find_bar::match_chosen,
                         [this](t_block_key key) { chosen.push_back(key); });
        QObject::connect(&bar, &t_find_bar::closed, [this] { ++closed; });
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        bar.open();
    }

    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        const auto& m = bar.matches();
        for (int row = 0; row < m.rowCount(); ++row)
            out.push_back(m.data(m.index(row)).toString().toStdString());
        return out;
    }

    void type(const char* text) { QTest::keyClicks(bar.query_line(), QString::fromUtf8(text)); }

    // Between the January and the March dentist; the Library day of 1 February is over.
    test_support::fixed_clock clock{{2027, 2, 10, 12, 5, 0, 0}};
    // The bar shows the texts of the list it searches, which outlives it.
    const t_mess_list list = ical_test::list_of({
        {{2027, 3, 9, 9, 30}, "Dentist again"},
        {{2027, 1, 5, 10, 15}, "Dentist"},
        {{2027, 2, -1, -1, -1}, "Caf\u00e9 with Ann"},
        {{2027, 2, 1, -1, -1}, "Library"},
        {{2027, -1, -1, -1, -1}, "DENTIST year check"},
    });
    const t_mess_list other_list = ical_test::list_of({{{2027, 4, 1, -1, -1}, "Library books"},
                                                       {{2027, 4, 2, -1, -1}, "library fine"}});
    QWidget window;
    t_find_bar& bar = *new t_find_bar(&window);
    std::vector<t_block_key> chosen;
    int closed = 0;
};

TEST_F(FindBar, TheListFollowsEachKeystrokeInDateOrder) {
    EXPECT_TRUE(bar.query_line()->hasFocus());
    type("de");
    const std::vector<std::string> dentists = {"2027 \u2014 DENTIST year check",
                                               "Tue 5 Jan 2027 10:15 am \u2014 Dentist",
                                               "Tue 9 Mar 2027 9:30 am \u2014 Dentist again"};
    EXPECT_EQ(listed(), dentists);
    type("ntist a");
    EXPECT_EQ(listed(), std::vector<std::string>{dentists[2]});
    QTest::keyClick(bar.query_line(), Qt::Key_Backspace);
    QTest::keyClick(bar.query_line(), Qt::Key_Backspace);
    EXPECT_EQ(listed(), dentists);
    // Case and accents do not matter, either way round.
    bar.query_line()->clear();
    type("CAFE");
    EXPECT_EQ(listed(), std::vector<std::string>{"Feb 2027 \u2014 Caf\u00e9 with Ann"});
    EXPECT_TRUE(chosen.empty());
}

// With nothing typed the bar lists what is still to come, in date order from now, and Enter and
// F3 go there as they go to matches.
TEST_F(FindBar, AnEmptyLineListsTheComingMessages) {
    const std::vector<std::string> agenda = {"2027 \u2014 DENTIST year check",
                                             "Feb 2027 \u2014 Caf\u00e9 with Ann",
                                             "Tue 9 Mar 2027 9:30 am \u2014 Dentist again"};
    EXPECT_EQ(listed(), agenda);
    type("lib");
    EXPECT_EQ(listed(), std::vector<std::string>{"Mon 1 Feb 2027 \u2014 Library"});
    QTest::keyClick(bar.query_line(), Qt::Key_Backspace);
    QTest::keyClick(bar.query_line(), Qt::Key_Backspace);
    QTest::keyClick(bar.query_line(), Qt::Key_Backspace);
    EXPECT_EQ(listed(), agenda);
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    EXPECT_EQ(chosen, (std::vector<t_block_key>{{2027, -1, -1, -1, -1}, {2027, 2, -1, -1, -1}}));
    // A row's tooltip holds the whole row, wider than the bar, as text.
    EXPECT_TRUE(bar.matches()
                    .data(bar.matches().index(1), Qt::ToolTipRole)
                    .toString()
                    .contains(QString::fromStdString(agenda[1]).toHtmlEscaped()));

    // Opened again later, the agenda starts from the moment it opens.
    bar.close_bar();
    clock.set({2027, 3, 1, 0, 0, 0, 0});
    bar.open();
    EXPECT_EQ(listed(), (std::vector<std::string>{agenda[0], agenda[2]}));
}

TEST_F(FindBar, EnterF3AndShiftF3ChooseMatchesInTurn) {
    type("dentist");
    // Enter with none chosen yet goes to the first match.
    QTest::keyClick(bar.query_line(), Qt::Key_Return);
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    QTest::keyClick(bar.query_line(), Qt::Key_F3);  // round to the first again
    QTest::keyClick(bar.query_line(), Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(bar.query_line(), Qt::Key_F3, Qt::ShiftModifier);
    const t_block_key year{2027, -1, -1, -1, -1};
    const t_block_key jan{2027, 1, 5, 10, 15};
    const t_block_key mar{2027, 3, 9, 9, 30};
    EXPECT_EQ(chosen, (std::vector<t_block_key>{year, jan, mar, year, mar, jan}));
    EXPECT_EQ(bar.current_row(), 1);
    // Enter chooses the current match again, also from the list.
    QTest::keyClick(bar.query_line(), Qt::Key_Enter);
    bar.match_view()->setFocus();
    QTest::keyClick(bar.match_view(), Qt::Key_Down);
    QTest::keyClick(bar.match_view(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 8u);
    EXPECT_EQ(chosen[6], jan);
    EXPECT_EQ(chosen[7], mar);
    // F3 works from the list too.
    QTest::keyClick(bar.match_view(), Qt::Key_F3);
    ASSERT_EQ(chosen.size(), 9u);
    EXPECT_EQ(chosen[8], year);
}

TEST_F(FindBar, PreviousBeforeAnyChoiceGoesToTheLastAndNoMatchesChoosesNothing) {
    type("dentist");
    QTest::keyClick(bar.query_line(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(chosen, (std::vector<t_block_key>{{2027, 3, 9, 9, 30}}));
    type("zzz");
    EXPECT_EQ(bar.matches().count(), 0u);
    QTest::keyClick(bar.query_line(), Qt::Key_Return);
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(FindBar, UpAndDownInTheLineMoveThroughTheList) {
    type("dentist");
    QTest::keyClick(bar.query_line(), Qt::Key_Down);
    QTest::keyClick(bar.query_line(), Qt::Key_Down);
    EXPECT_EQ(bar.current_row(), 1);
    EXPECT_TRUE(bar.query_line()->hasFocus());
    QTest::keyClick(bar.query_line(), Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<t_block_key>{{2027, 1, 5, 10, 15}}));
}

TEST_F(FindBar, ADoubleClickChoosesTheMatchUnderTheMouse) {
    type("dentist");
    QListView* view = bar.match_view();
    const QRect row = view->visualRect(bar.matches().index(2));
    ASSERT_TRUE(row.isValid());
    // A double click's first press comes before its double-click event, as from a real mouse.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(chosen, (std::vector<t_block_key>{{2027, 3, 9, 9, 30}}));
}

TEST_F(FindBar, EscClosesTheBar) {
    type("dentist");
    bar.match_view()->setFocus();
    QTest::keyClick(bar.match_view(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(chosen.empty());
    // Opened again it keeps the text, selected, so that typing replaces it.
    bar.open();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.query_line()->selectedText(), QStringLiteral("dentist"));
    QTest::keyClick(bar.query_line(), Qt::Key_Escape);
    EXPECT_EQ(closed, 2);
}

TEST_F(FindBar, NewMessagesAreSearchedWithTheTypedText) {
    type("library");
    EXPECT_EQ(bar.matches().count(), 1u);
    bar.set_messages(other_list);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Thu 1 Apr 2027 \u2014 Library books",
                                                  "Fri 2 Apr 2027 \u2014 library fine"}));
}

// More matches than a screenful: the first ones are listed at once, the rest as they are wanted,
// by scrolling, by the keys or by going round from the first to the last.
class FindBarManyMatches : public testing::Test {
protected:
    void SetUp() override {
        std::vector<t_import_item> items;
        for (int day = 1; day <= 28; ++day)
            for (int hr = 0; hr < 24; ++hr)
                items.push_back(
                    {{2027, 2, day, hr, -1}, "Lunch " + std::to_string(day * 100 + hr)});
        list = ical_test::list_of(items);
        bar.resize(360, 260);
        bar.set_messages(list);
        QObject::connect(&bar, &t_find_bar::match_chosen,
                         [this](t_block_key key) { chosen.push_back(key); });
        bar.show();
        bar.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
        bar.open();
        QTest::keyClicks(bar.query_line(), QStringLiteral("lunch"));
        ASSERT_EQ(bar.matches().count(), t_find_match_model::first_rows);
        ASSERT_FALSE(bar.matches().complete());
    }

    static t_block_key key_of(std::size_t match) {
        return {2027, 2, static_cast<int>(match / 24) + 1, static_cast<int>(match % 24), -1};
    }

    t_mess_list list;
    t_find_bar bar;
    std::vector<t_block_key> chosen;
};

TEST_F(FindBarManyMatches, ScrollingToTheEndListsMore) {
    QListView* view = bar.match_view();
    view->scrollToBottom();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bar.matches().count() > t_find_match_model::first_rows; }));
    EXPECT_EQ(bar.matches().count(), 28u * 24);
    EXPECT_TRUE(bar.matches().complete());
    const QString last = bar.matches().data(bar.matches().index(28 * 24 - 1)).toString();
    EXPECT_TRUE(last.endsWith(QStringLiteral("Lunch 2823"))) << last.toStdString();
}

TEST_F(FindBarManyMatches, TheKeysGoPastWhatIsListed) {
    // Shift+F3 with none chosen goes to the last match of all.
    QTest::keyClick(bar.query_line(), Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.back(), key_of(28 * 24 - 1));
    EXPECT_TRUE(bar.matches().complete());
    // From the last, F3 goes round to the first.
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    EXPECT_EQ(chosen.back(), key_of(0));

    // F3 from the last match listed goes on to the next one.
    bar.query_line()->setText(QStringLiteral("lunch "));
    ASSERT_EQ(bar.matches().count(), t_find_match_model::first_rows);
    for (std::size_t i = 0; i < t_find_match_model::first_rows; ++i)
        QTest::keyClick(bar.query_line(), Qt::Key_F3);
    EXPECT_EQ(chosen.back(), key_of(t_find_match_model::first_rows - 1));
    QTest::keyClick(bar.query_line(), Qt::Key_F3);
    EXPECT_EQ(chosen.back(), key_of(t_find_match_model::first_rows));
    EXPECT_GT(bar.matches().count(), t_find_match_model::first_rows);

    // Down in the line past the last match listed, likewise.
    bar.query_line()->setText(QStringLiteral("lunch"));
    for (std::size_t i = 0; i <= t_find_match_model::first_rows; ++i)
        QTest::keyClick(bar.query_line(), Qt::Key_Down);
    EXPECT_EQ(bar.current_row(), static_cast<int>(t_find_match_model::first_rows));
}

// The bar follows the store's messages by itself: it reads them when it first opens, and every
// change after that, also while it is closed, reaches it as the store tells it.
TEST(FindBarOnAStore, TheBarFollowsTheStoresChanges) {
    test_support::temp_dir dir;
    t_message_store store(dir.file("vellamor.dat"), dir.file("vellamor.bak"),
                          dir.file("vellamor.log"));
    store.load(7, -600000.0);
    auto bar = std::make_unique<t_find_bar>();
    bar->follow(store);
    const auto listed = [&] {
        std::vector<std::string> out;
        const auto& m = bar->matches();
        for (int row = 0; row < m.rowCount(); ++row)
            out.push_back(m.data(m.index(row)).toString().toStdString());
        return out;
    };
    store.enter({2027, 3, 1, -1, -1}, "Dentist");
    bar->open();
    QTest::keyClicks(bar->query_line(), QStringLiteral("dent"));
    EXPECT_EQ(listed(), std::vector<std::string>{"Mon 1 Mar 2027 \u2014 Dentist"});

    // An entry, a new text for the same block, a deletion and an import, while the bar is open.
    store.enter({2027, 2, 1, -1, -1}, "Dentist early");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Mon 1 Feb 2027 \u2014 Dentist early",
                                                  "Mon 1 Mar 2027 \u2014 Dentist"}));
    const t_message_change renamed = store.enter({2027, 3, 1, -1, -1}, "Dentist moved");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Mon 1 Feb 2027 \u2014 Dentist early",
                                                  "Mon 1 Mar 2027 \u2014 Dentist moved"}));
    store.revert(renamed);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Mon 1 Feb 2027 \u2014 Dentist early",
                                                  "Mon 1 Mar 2027 \u2014 Dentist"}));
    store.enter({2027, 2, 1, -1, -1}, "");
    EXPECT_EQ(listed(), std::vector<std::string>{"Mon 1 Mar 2027 \u2014 Dentist"});
    store.add({{{2027, 1, 4, -1, -1}, "Dentist first"}});
    EXPECT_EQ(listed().size(), 2u);

    // While it is closed.
    bar->close_bar();
    store.enter({2027, 3, 1, -1, -1}, "");
    bar->open();
    EXPECT_EQ(listed(), std::vector<std::string>{"Mon 4 Jan 2027 \u2014 Dentist first"});

    // Let go, the store's changes no longer reach it; gone, nothing reaches it.
    bar->unfollow();
    store.enter({2027, 3, 2, -1, -1}, "Dentist again");
    EXPECT_TRUE(listed().empty());
    bar->follow(store);
    bar.reset();
    store.enter({2027, 3, 3, -1, -1}, "Dentist once more");
    EXPECT_EQ(store.list().size(), 3u);
}

}  // namespace
