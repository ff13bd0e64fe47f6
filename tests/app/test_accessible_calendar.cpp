// The calendar as assistive tools read it, through Qt's accessibility interfaces on the real
// main window: the tree of blocks, their names, descriptions, states and rectangles, the item
// under a point, and the events a move and a change of the messages send.

#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/window/calendar_accessible.h"
#include "app/window/calendar_view.h"
#include "display/block_geometry.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

namespace {

using test_support::fixed_clock;
using test_support::temp_dir;

constexpr int area_w = 632;
constexpr int area_h = 341;

// One event as an assistive tool would get it.
struct t_told {
    QAccessible::Event type;
    QString name;
    QAccessible::Id id;
};


class AccessibleCalendar : public testing::Test {
public:
    void SetUp() override {
        // The tree's events come here, as a listening tool would get them.
        set_calendar_accessibility_listener([this](QAccessibleEvent& event) {
            QAccessibleInterface* iface = event.accessibleInterface();
            events.push_back({event.type(), iface ? iface->text(QAccessible::Name) : QString(),
                              iface ? QAccessible::uniqueId(iface) : 0});
        });
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, area_w, area_h));
        form->settings().bitmapped_background = false;
        if (form->settings().animate_moves) form->trigger("AnimateItm");
        today();
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
        set_calendar_accessibility_listener({});
    }

    t_calendar_view& view() { return *form->view(); }
    QAccessibleInterface* tree() { return QAccessible::queryAccessibleInterface(&view()); }

    // Runs a command of the window and paints what it shows.
    void run(const char* action) {
        form->trigger(action);
        view().finish_glide();
        view().repaint();
    }
    void today() { run("TodayItm"); }

    // The item at the centre of the calendar, found as a screen reader's "what is under the
    // point" does: each level's item asked for its child there.
    std::vector<QAccessibleInterface*> path_at_centre() {
        const QPoint centre = view().mapToGlobal(QPoint(area_w / 2, area_h / 2));
        std::vector<QAccessibleInterface*> path;
        for (QAccessibleInterface* i = tree()->childAt(centre.x(), centre.y()); i;
             i = i->childAt(centre.x(), centre.y()))
            path.push_back(i);
        return path;
    }
    QAccessibleInterface* focused() { return tree()->focusChild(); }

    // The last focus event sent, by name.
    std::string last_focus() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == QAccessible::Focus) return it->name.toStdString();
        return {};
    }
    int count(QAccessible::Event type) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [type](const t_told& t) { return t.type == type; }));
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    std::vector<t_told> events;
};

std::string name(QAccessibleInterface* i) {
    return i ? i->text(QAccessible::Name).toStdString() : std::string();
}
std::string description(QAccessibleInterface* i) {
    return i->text(QAccessible::Description).toStdString();
}

// At day size, the tree under the centre runs from the year down to the day, each item named by
// its date, with the rectangle the layout gives it and nothing below the day.
TEST_F(AccessibleCalendar, TheBlocksUnderTheCentreFormAPath) {
    QAccessibleInterface* root = tree();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Tree);
    EXPECT_EQ(name(root), "Calendar");
    const std::vector<QAccessibleInterface*> path = path_at_centre();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(name(path[0]), "2026");
    EXPECT_EQ(name(path[1]), "December 2026");
    EXPECT_EQ(name(path[2]), "Sunday, 20 December 2026");
    EXPECT_EQ(path[2]->childCount(), 0);
    EXPECT_EQ(path[2]->role(), QAccessible::TreeItem);
    // Each is its parent's child, at the index the parent gives it.
    EXPECT_EQ(path[0]->parent(), root);
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i]->parent(), path[i - 1]);
    for (QAccessibleInterface* parent : {root, path[0], path[1]}) {
        ASSERT_GT(parent->childCount(), 0);
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* c = parent->child(i);
            ASSERT_NE(c, nullptr);
            // The find bar over the calendar is a child of its own, after the years.
            if (c->object()) {
                EXPECT_EQ(parent, root);
                EXPECT_EQ(c->object(), form->FindBar());
                EXPECT_EQ(parent->indexOfChild(c), i);
                continue;
            }
            EXPECT_EQ(parent->indexOfChild(c), i) << name(c);
            EXPECT_EQ(c->parent(), parent);
            // Every block lies on the calendar, at least in part.
            const QRect area(view().mapToGlobal(QPoint(0, 0)), view().size());
            EXPECT_TRUE(area.intersects(c->rect()) || area.contains(c->rect().topLeft()))
                << name(c);
        }
    }
    EXPECT_EQ(path[1]->indexOfChild(path[0]), -1);
    // The day's rectangle is the one the layout gives it, on the screen.
    const t_view& v = view().shown_view();
    const t_block_rect r =
        *block_rect({2026, 12, 20, -1, -1}, {v.pos_x, v.pos_y, v.size_x, v.size_y}, 2026);
    const QPoint origin = view().mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(path[2]->rect(), QRect(origin.x() + static_cast<int>(std::lround(r.x)),
                                     origin.y() + static_cast<int>(std::lround(r.y)),
                                     static_cast<int>(std::lround(r.x + r.w) - std::lround(r.x)),
                                     static_cast<int>(std::lround(r.y + r.h) - std::lround(r.y))));
    // The gap between the 20th and the 21st lies over no day.
    const t_block_rect next =
        *block_rect({2026, 12, 21, -1, -1}, {v.pos_x, v.pos_y, v.size_x, v.size_y}, 2026);
    const QPoint gap = origin + QPoint(static_cast<int>((r.x + r.w + next.x) / 2),
                                       static_cast<int>(r.y + r.h / 2));
    EXPECT_EQ(path[1]->childAt(gap.x(), gap.y()), nullptr);
    const QPoint inside = origin + QPoint(static_cast<int>(next.x + 2), gap.y() - origin.y());
    EXPECT_EQ(name(path[1]->childAt(inside.x(), inside.y())), "Monday, 21 December 2026");
    // The centre block has the focus.
    EXPECT_EQ(focused(), path[2]);
    EXPECT_TRUE(path[2]->state().focused);
    EXPECT_FALSE(path[1]->state().focused);
}

// An item keeps its identity while its block stays in the picture, and is released once the
// block leaves it.
TEST_F(AccessibleCalendar, AnItemLivesWhileItsBlockShows) {
    QAccessibleInterface* day = path_at_centre().back();
    const QAccessible::Id id = QAccessible::uniqueId(day);
    run("NextBlockKey");
    view().repaint();
    EXPECT_EQ(QAccessible::accessibleInterface(id), day);
    EXPECT_EQ(name(path_at_centre().back()), "Monday, 21 December 2026");
    EXPECT_EQ(path_at_centre()[1]->child(0), path_at_centre()[1]->child(0));
    // At year size no days show.
    run("YrItm");
    QAccessibleInterface* again = QAccessible::accessibleInterface(id);
    EXPECT_TRUE(again == nullptr || name(again) != "Sunday, 20 December 2026");
    // Back at day size the 20th has an item again, a new one.
    today();
    EXPECT_EQ(name(path_at_centre().back()), "Sunday, 20 December 2026");
}

// Every move ends with one focus event, for the block that is at the centre once the move has
// landed; a new level of blocks is told as a reorder of the tree.
TEST_F(AccessibleCalendar, FocusFollowsEveryMove) {
    const struct {
        const char* action;
        const char* centre;
    } moves[] = {
        {"NextBlockKey", "Monday, 21 December 2026"},
        {"RowDownKey", "Monday, 28 December 2026"},
        {"PreviousBlockKey", "Sunday, 27 December 2026"},
        {"TodayItm", "Sunday, 20 December 2026"},
        {"ChildBlockKey", "Sunday, 20 December 2026, 08:00 to 09:00"},
        {"ParentBlockKey", "Sunday, 20 December 2026"},
        {"MthhItm", "December 2026"},
    };
    for (const auto& m : moves) {
        events.clear();
        run(m.action);
        EXPECT_EQ(count(QAccessible::Focus), 1) << m.action;
        EXPECT_EQ(last_focus(), m.centre) << m.action;
        EXPECT_EQ(name(focused()), m.centre) << m.action;
        EXPECT_TRUE(focused()->state().focused);
    }
    // Hours appear at hour size: the tree tells it has new items.
    events.clear();
    run("HrItm");
    EXPECT_EQ(count(QAccessible::ObjectReorder), 1);
    // A repaint that moves nothing tells nothing.
    events.clear();
    view().repaint();
    EXPECT_EQ(count(QAccessible::Focus), 0);
    EXPECT_EQ(count(QAccessible::ObjectReorder), 0);
}

// A click, a find and an undo move the focus as the keys do.
TEST_F(AccessibleCalendar, FocusFollowsClicksFindsAndUndo) {
    // An entry on the 21st to find and to undo.
    run("NextBlockKey");
    form->MessageEdit()->setFocus();
    QTest::keyClicks(form->MessageEdit(), "Dentist");
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    today();
    ASSERT_EQ(name(focused()), "Sunday, 20 December 2026");

    const struct {
        const char* what;
        std::function<void()> move;
        const char* centre;
    } moves[] = {
        {"a click on the 23rd",
         [this] {
             const t_view& v = view().shown_view();
             const t_block_rect r = *block_rect({2026, 12, 23, -1, -1},
                                                {v.pos_x, v.pos_y, v.size_x, v.size_y}, 2026);
             QTest::mouseClick(&view(), Qt::LeftButton, {},
                               QPoint(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)));
         },
         "Wednesday, 23 December 2026"},
        {"a find",
         [this] {
             form->trigger("FindItm");
             QTest::keyClicks(form->FindBar()->query_line(), "Dentist");
             QTest::keyClick(form->FindBar()->query_line(), Qt::Key_Return);
         },
         "Monday, 21 December 2026"},
        {"Today", [this] { form->trigger("TodayItm"); }, "Sunday, 20 December 2026"},
        {"an undo", [this] { form->trigger("UndoItm"); }, "Monday, 21 December 2026"},
    };
    for (const auto& m : moves) {
        events.clear();
        m.move();
        view().finish_glide();
        view().repaint();
        EXPECT_EQ(count(QAccessible::Focus), 1) << m.what;
        EXPECT_EQ(last_focus(), m.centre) << m.what;
    }
}

// A glide is told once, when it lands, not at each of its frames.
TEST_F(AccessibleCalendar, AGlideIsToldWhenItLands) {
    form->trigger("AnimateItm");
    ASSERT_TRUE(form->settings().animate_moves);
    events.clear();
    form->trigger("NextBlockKey");
    ASSERT_TRUE(view().gliding());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view().gliding(); }, 5000));
    view().repaint();
    EXPECT_EQ(count(QAccessible::Focus), 1);
    EXPECT_EQ(last_focus(), "Monday, 21 December 2026");
}

// A block's description lists its messages, the newest first, and says where a block takes no
// entries; an entry tells the block's item, and the items of the blocks around it, that their
// descriptions changed.
TEST_F(AccessibleCalendar, MessagesDescribeTheirBlocks) {
    run("NextBlockKey");
    const std::vector<QAccessibleInterface*> path = path_at_centre();
    ASSERT_EQ(path.size(), 3u);
    QAccessibleInterface* day = path[2];
    EXPECT_EQ(description(day), "");
    EXPECT_FALSE(day->state().readOnly);
    EXPECT_TRUE(day->state().selected) << "the edit line's block";
    EXPECT_EQ(form->MessageEdit()->accessibleName(), "Message for Monday, 21 December 2026");

    events.clear();
    form->MessageEdit()->setFocus();
    QTest::keyClicks(form->MessageEdit(), "Dentist");
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    view().repaint();
    EXPECT_EQ(description(day), "Dentist");
    std::vector<std::string> changed;
    for (const t_told& t : events)
        if (t.type == QAccessible::DescriptionChanged) changed.push_back(t.name.toStdString());
    EXPECT_EQ(changed, (std::vector<std::string>{"Monday, 21 December 2026", "December 2026", "2026"}));
    // December has begun: it takes no entries of its own.
    EXPECT_EQ(description(path[1]), "messages inside\nread-only");

    // Messages from outside that join the block are listed too, the newest first; those the
    // calendar server keeps say so.
    t_message_store& store = *form->run().store();
    t_message_change join;
    join.added.push_back({store.list().size(), joining_item("Lunch", {2026, 12, 21, -1, -1})});
    store.apply(join);
    view().read_only_texts = [](const t_block_key& k) {
        return k == t_block_key{2026, 12, 21, -1, -1} ? std::vector<std::string>{"Lunch"}
                                                        : std::vector<std::string>{};
    };
    EXPECT_EQ(description(day), "Lunch (read-only)\nDentist");

    // Today has begun: it takes no entries.
    today();
    QAccessibleInterface* today_item = path_at_centre().back();
    EXPECT_TRUE(today_item->state().readOnly);
    EXPECT_EQ(description(today_item), "read-only");
    EXPECT_FALSE(today_item->state().selected) << "no edit line on offer";
}

// Under a German locale the tree, its blocks and the edit line speak German.
TEST_F(AccessibleCalendar, TheNamesAreGermanUnderAGermanLocale) {
    const test_support::scoped_translation german(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(german.program_translated());
    EXPECT_EQ(name(tree()), "Kalender");
    std::vector<QAccessibleInterface*> path = path_at_centre();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(name(path[1]), "Dezember 2026");
    EXPECT_EQ(name(path[2]), "Sonntag, 20. Dezember 2026");
    EXPECT_EQ(description(path[2]), "schreibgeschützt");
    run("ChildBlockKey");
    EXPECT_EQ(last_focus(), "Sonntag, 20. Dezember 2026, 08:00 bis 09:00");
    run("ParentBlockKey");
    run("NextBlockKey");
    EXPECT_EQ(form->MessageEdit()->accessibleName(), "Nachricht für Montag, 21. Dezember 2026");
}

// Pressing an item brings its block to the centre, where the focus then goes.
TEST_F(AccessibleCalendar, PressingABlockBringsItToTheCentre) {
    QAccessibleInterface* month = path_at_centre()[1];
    QAccessibleInterface* first = month->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(name(first), "Tuesday, 1 December 2026");
    ASSERT_NE(first->actionInterface(), nullptr);
    ASSERT_TRUE(first->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    view().finish_glide();
    view().repaint();
    EXPECT_EQ(last_focus(), "Tuesday, 1 December 2026");
    EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, 1, -1, -1}));
}

// Once the window has closed and the messages are gone, the tree is empty.
TEST_F(AccessibleCalendar, AClosedCalendarShowsNoBlocks) {
    ASSERT_EQ(name(tree()->child(0)), "2026");
    QAccessibleInterface* day = path_at_centre().back();
    const QAccessible::Id id = QAccessible::uniqueId(day);
    form->close();
    view().repaint();
    for (int i = 0; i < tree()->childCount(); ++i)
        EXPECT_NE(tree()->child(i)->object(), nullptr) << "a block is left";
    QAccessibleInterface* after = QAccessible::accessibleInterface(id);
    EXPECT_TRUE(after == nullptr || !after->isValid());
}

}  // namespace
