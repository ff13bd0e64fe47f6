// Moving the centre block's messages to another block, by the keys and by Edit > Move Message
// To..., through the real main window.

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/move_message_form.h"
#include "app/window/main_form.h"
#include "messages/ical_import.h"
#include "messages/message_store.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

namespace {

constexpr int area_w = 632;
constexpr int area_h = 341;

class MessageMoves : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, area_w, area_h));
        form->settings().bitmapped_background = false;
        form->settings().animate_moves = false;
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Every box is answered at once; its text is kept.
        form->services().dialog = [this](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                boxes.push_back(box->text().toStdString());
                return static_cast<int>(QMessageBox::Ok);
            }
            return answer ? answer(d) : static_cast<int>(QDialog::Rejected);
        };
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    t_message_store& store() { return *form->run().store(); }
    t_calendar_view& view() { return *form->view(); }

    // Puts the block at the centre at its level's size and paints, as after Ctrl+N.
    void centre(const t_block_key& key) {
        ASSERT_TRUE(view().centre_on(key));
        view().repaint();
        ASSERT_EQ(form->centre_key(), key);
    }

    void keys(Qt::Key key) {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : form.get(), key, Qt::ControlModifier);
        view().repaint();
    }

    std::vector<std::string> shown(const t_block_key& key) {
        std::vector<std::string> texts;
        for (const t_list_itm* item : form->messages()->shown_items(key)) texts.push_back(item->mess);
        return texts;
    }

    test_support::fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    test_support::temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    std::vector<std::string> boxes;
    std::function<int(QDialog&)> answer;
};

// Ctrl and the arrows carry the message along its level, across the ends of months and
// years, the view following it; each move is one step to undo.
TEST_F(MessageMoves, TheKeysCarryTheMessageBlockByBlockAndTheViewFollows) {
    struct t_press {
        Qt::Key key;
        t_block_key to;
    };
    struct t_case {
        const char* name;
        t_block_key start;
        std::vector<t_press> presses;
    };
    const std::vector<t_case> cases = {
        {"a day",
         {2026, 12, 30, -1, -1},
         {{Qt::Key_Right, {2026, 12, 31, -1, -1}},
          {Qt::Key_Right, {2027, 1, 1, -1, -1}},
          {Qt::Key_Down, {2027, 1, 8, -1, -1}},
          {Qt::Key_Up, {2027, 1, 1, -1, -1}},
          {Qt::Key_Left, {2026, 12, 31, -1, -1}}}},
        {"a month",
         {2027, 11, -1, -1, -1},
         {{Qt::Key_Right, {2027, 12, -1, -1, -1}},
          {Qt::Key_Right, {2028, 1, -1, -1, -1}},
          {Qt::Key_Down, {2028, 5, -1, -1, -1}}}},
        {"an hour",
         {2026, 12, 31, 22, -1},
         {{Qt::Key_Right, {2026, 12, 31, 23, -1}}, {Qt::Key_Right, {2027, 1, 1, 0, -1}}}},
        {"a quarter-hour",
         {2026, 12, 31, 23, 30},
         {{Qt::Key_Right, {2026, 12, 31, 23, 45}}, {Qt::Key_Right, {2027, 1, 1, 0, 0}}}},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        store().enter(c.start, "Dentist");
        centre(c.start);
        ASSERT_TRUE(form->action("MoveMessageItm")->isEnabled());
        t_block_key at = c.start;
        for (const t_press& p : c.presses) {
            keys(p.key);
            EXPECT_EQ(shown(at), std::vector<std::string>{}) << p.key;
            EXPECT_EQ(shown(p.to), std::vector<std::string>{"Dentist"}) << p.key;
            EXPECT_EQ(form->centre_key(), p.to) << p.key;
            EXPECT_EQ(form->mover()->get_size_x(), level_size[key_level(c.start)]);
            at = p.to;
        }
        EXPECT_EQ(form->action("UndoItm")->text().toStdString(), "&Undo Move \"Dentist\"");
        // Undone step by step, back where it was, the view going along.
        for (std::size_t i = c.presses.size(); i-- > 0;) {
            form->trigger("UndoItm");
            view().repaint();
            const t_block_key back = i == 0 ? c.start : c.presses[i - 1].to;
            EXPECT_EQ(shown(back), std::vector<std::string>{"Dentist"});
            EXPECT_EQ(form->centre_key(), back);
        }
        form->trigger("RedoItm");
        view().repaint();
        EXPECT_EQ(shown(c.presses[0].to), std::vector<std::string>{"Dentist"});
        EXPECT_EQ(form->centre_key(), c.presses[0].to);
        store().enter(c.presses[0].to, "");
        EXPECT_TRUE(boxes.empty());
    }
}

// While the edit line holds typed text, Ctrl+Left and Ctrl+Right move by words in it; Shift with
// an arrow pans, whatever else is held.
TEST_F(MessageMoves, TypingKeepsTheWordKeysAndShiftStillPans) {
    const t_block_key tuesday{2026, 12, 22, -1, -1};
    store().enter(tuesday, "Dentist");
    centre(tuesday);
    t_message_edit* line = form->MessageEdit();
    ASSERT_EQ(QApplication::focusWidget(), line);
    line->selectAll();
    QTest::keyClicks(line, "Dentist at nine");
    ASSERT_TRUE(line->isModified());
    QTest::keyClick(line, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(line->cursorPosition(), 11);
    EXPECT_EQ(shown(tuesday), std::vector<std::string>{"Dentist"});
    const double x = form->mover()->get_pos_x();
    QTest::keyClick(line, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_NEAR(form->mover()->get_pos_x(), x - area_w * 0.2, 1e-9);
    EXPECT_EQ(shown(tuesday), std::vector<std::string>{"Dentist"});
}

// Onto a block that shows messages, the moved one joins them; a block that has begun, or one
// beyond the four years, takes nothing.
TEST_F(MessageMoves, SharedBlocksKeepTheirMessagesAndThePastIsRefused) {
    const t_block_key tuesday{2026, 12, 22, -1, -1}, wednesday{2026, 12, 23, -1, -1};
    store().add({t_import_item{wednesday, "Team meeting"}, t_import_item{wednesday, "Budget"}});
    store().enter(tuesday, "Dentist");
    centre(tuesday);
    keys(Qt::Key_Right);
    EXPECT_EQ(shown(wednesday), (std::vector<std::string>{"Dentist", "Budget", "Team meeting"}));
    EXPECT_EQ(form->centre_key(), wednesday);

    // Back to Monday, the 21st, and on to the 20th, which has begun.
    keys(Qt::Key_Left);
    keys(Qt::Key_Left);
    keys(Qt::Key_Left);
    EXPECT_EQ(boxes, std::vector<std::string>{block_begun_text});
    EXPECT_EQ(shown({2026, 12, 21, -1, -1}),
              (std::vector<std::string>{"Dentist", "Budget", "Team meeting"}));
    EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));

    // Past the last of the four years nothing moves, and nothing is said.
    boxes.clear();
    const t_block_key last{2029, 12, 31, -1, -1};
    store().enter(last, "New Year's Eve");
    centre(last);
    keys(Qt::Key_Right);
    EXPECT_EQ(shown(last), std::vector<std::string>{"New Year's Eve"});
    EXPECT_TRUE(boxes.empty());

    // A block without a message offers no move.
    centre({2027, 2, 2, -1, -1});
    EXPECT_FALSE(form->action("MoveMessageItm")->isEnabled());
    keys(Qt::Key_Right);
    EXPECT_EQ(shown({2027, 2, 3, -1, -1}), std::vector<std::string>{});
}

// The menu item asks for the day (and the time of an hour's block) as Go to Date does, and which
// of a shared block's messages go.
TEST_F(MessageMoves, TheMenuItemAsksWhereAndWhich) {
    const t_block_key tuesday{2027, 3, 9, -1, -1}, thursday{2027, 3, 11, -1, -1};
    store().enter(tuesday, "Dentist");
    centre(tuesday);
    QDate opened;
    answer = [&](QDialog& d) {
        auto* f = dynamic_cast<TMoveMessageForm*>(&d);
        EXPECT_NE(f, nullptr);
        if (!f) return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(f->windowTitle(), "Move Message To");
        EXPECT_EQ(f->TimeChoice, nullptr);
        EXPECT_EQ(f->MessageChoice, nullptr);
        opened = f->date();
        f->DateCalendar->setSelectedDate(QDate(2027, 3, 11));
        return static_cast<int>(QDialog::Accepted);
    };
    form->trigger("MoveMessageItm");
    EXPECT_EQ(opened, QDate(2027, 3, 9));
    EXPECT_EQ(shown(thursday), std::vector<std::string>{"Dentist"});
    EXPECT_EQ(shown(tuesday), std::vector<std::string>{});
    view().repaint();
    EXPECT_EQ(form->centre_key(), thursday);

    // An hour's message keeps its level; the time is asked too.
    const t_block_key nine{2027, 3, 11, 9, -1};
    store().enter(nine, "Call");
    centre(nine);
    answer = [&](QDialog& d) {
        auto* f = dynamic_cast<TMoveMessageForm*>(&d);
        EXPECT_TRUE(f && f->TimeChoice);
        if (!f || !f->TimeChoice) return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(f->TimeChoice->currentData().toInt(), 9 * 60);
        f->DateCalendar->setSelectedDate(QDate(2028, 1, 4));
        f->TimeChoice->setCurrentIndex(f->TimeChoice->findData(14 * 60));
        return static_cast<int>(QDialog::Accepted);
    };
    form->trigger("MoveMessageItm");
    EXPECT_EQ(shown({2028, 1, 4, 14, -1}), std::vector<std::string>{"Call"});
    view().repaint();
    EXPECT_EQ(form->centre_key(), (t_block_key{2028, 1, 4, 14, -1}));

    // Of a shared block, one message alone.
    const t_block_key friday{2027, 3, 12, -1, -1};
    store().add({t_import_item{friday, "Team meeting"}, t_import_item{friday, "Budget"}});
    centre(friday);
    answer = [&](QDialog& d) {
        auto* f = dynamic_cast<TMoveMessageForm*>(&d);
        EXPECT_TRUE(f && f->MessageChoice);
        if (!f || !f->MessageChoice) return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(f->MessageChoice->count(), 3);
        EXPECT_EQ(f->MessageChoice->itemText(2), "Team meeting");
        f->MessageChoice->setCurrentIndex(2);
        f->DateCalendar->setSelectedDate(QDate(2027, 3, 15));
        return static_cast<int>(QDialog::Accepted);
    };
    form->trigger("MoveMessageItm");
    EXPECT_EQ(shown(friday), std::vector<std::string>{"Budget"});
    EXPECT_EQ(shown({2027, 3, 15, -1, -1}), std::vector<std::string>{"Team meeting"});

    // Cancelled, nothing moves.
    centre(friday);
    answer = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    form->trigger("MoveMessageItm");
    EXPECT_EQ(shown(friday), std::vector<std::string>{"Budget"});
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
