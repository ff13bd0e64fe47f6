/*
 * Drives a real main window by menu items and key presses to test two options of the edit line:
 * the standard editing keys, and messages on blocks already under way. Each test has its own
 * temporary directory and a clock stopped at one moment. Closing the window and opening another on
 * the same directory carries the settings over through the files, which is how the tests see what
 * was saved. Dialogs go to a hook that counts them, so no test waits for a user.
 */
#include <memory>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/dialogs/about_form.h"
#include "messages/data_file.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

namespace {

using test_support::fixed_clock;
using test_support::read_file;
using test_support::temp_dir;

// The window on a tomorrow, the edit line on offer with the keyboard; the dialogs it opens are
// counted and closed at once.
class EditLineOptions : public testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }

    // Call close() first when a window is already open. The directory stays, so the new window
    // starts from the files the old one left there.
    void open() {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->settings().bitmapped_background = false;
        // centre() expects the block in place after a single paint, so moves are not animated.
        form->settings().animate_moves = false;
        // The hook returns without running the dialog, so no modal loop holds up the test;
        // Rejected is the answer of a user who cancels.
        form->services().dialog = [this](QDialog& d) {
            if (qobject_cast<QColorDialog*>(&d) != nullptr) ++colour_dialogs;
            if (qobject_cast<TAboutForm*>(&d) != nullptr) ++about_boxes;
            return int(QDialog::Rejected);
        };
    }
    void close() {
        // A key press may have closed the window already, and form may be null; neither case
        // closes it a second time.
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    // Centres the block and paints, as a user's move does.
    void centre(const t_block_key& key) {
        ASSERT_TRUE(form->view()->centre_on(key));
        // grab() renders at once, without the event loop, so centre_key() can be compared straight
        // after it.
        form->CalendarPaintBox()->grab();
        ASSERT_EQ(form->centre_key(), key);
    }

    void focus_line() {
        // Qt gives a widget the keyboard focus only in the active window, so activation has to
        // succeed before setFocus() counts.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->MessageEdit()->setFocus();
    }

    // At 10:07 on 20 December 2026 that day and its hour 10 are under way, while 21 December is
    // still ahead. Clock and directory are declared before the window, so they are destroyed after
    // it.
    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    int colour_dialogs = 0;
    int about_boxes = 0;
};

// Off, the menus keep Ctrl+X, Ctrl+C and Ctrl+A in the edit line too; on, the line takes them
// while it has something to act on, and the menus keep them otherwise.
TEST_F(EditLineOptions, StandardEditingKeysActOnTheLineOnlyWithSomethingToActOn) {
    enum t_outcome { cut, copied, selected, exits, crosshair, about };
    const struct {
        const char* name;
        bool on;
        const char* text;
        bool select;
        Qt::Key key;
        t_outcome outcome;
    } cases[] = {
        {"off: Ctrl+X exits", false, "Plumber", true, Qt::Key_X, exits},
        {"off: Ctrl+C sets the crosshair colour", false, "Plumber", true, Qt::Key_C, crosshair},
        {"off: Ctrl+A shows About", false, "Plumber", false, Qt::Key_A, about},
        {"on: Ctrl+X cuts the selection", true, "Plumber", true, Qt::Key_X, cut},
        {"on: Ctrl+C copies the selection", true, "Plumber", true, Qt::Key_C, copied},
        {"on: Ctrl+A selects the text", true, "Plumber", false, Qt::Key_A, selected},
        {"on: Ctrl+X without a selection exits", true, "Plumber", false, Qt::Key_X, exits},
        {"on: Ctrl+C without a selection", true, "Plumber", false, Qt::Key_C, crosshair},
        {"on: Ctrl+A on an empty line", true, "", false, Qt::Key_A, about},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases end with the window closed, so each case gets a new one.
        close();
        open();
        // The counters belong to the fixture and outlive the window, so they start again from zero
        // by hand.
        colour_dialogs = about_boxes = 0;
        // The file of the last case keeps its choice.
        if (form->settings().standard_editing_keys != c.on) form->trigger("EditingKeysItm");
        // Triggering the item flips the setting, so it is done only on a difference: the fourth
        // case switches the option on, and the later ones find it on in the settings file.
        ASSERT_EQ(form->settings().standard_editing_keys, c.on);
        // A whole day, as hour and quarter are -1. It is tomorrow, so the edit line is offered
        // without the other option.
        centre({2026, 12, 21, -1, -1});
        ASSERT_TRUE(form->MessageEdit()->isVisible());
        focus_line();
        // A known text on the clipboard shows whether the key copied something or left it alone.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        form->MessageEdit()->setText(QString::fromLatin1(c.text));
        if (c.select) form->MessageEdit()->selectAll();
        QTest::keyClick(form->MessageEdit(), c.key, Qt::ControlModifier);

        EXPECT_EQ(form->is_closed(), c.outcome == exits);
        // After an exit there is no open line left to examine; close() at the start of the next
        // case just destroys the window.
        if (c.outcome == exits) continue;
        // Both counters are compared in each remaining case, so a key taken by the line must also
        // open no dialog.
        EXPECT_EQ(colour_dialogs, c.outcome == crosshair ? 1 : 0);
        EXPECT_EQ(about_boxes, c.outcome == about ? 1 : 0);
        const QString clipboard = QApplication::clipboard()->text();
        EXPECT_EQ(clipboard, c.outcome == cut || c.outcome == copied ? QStringLiteral("Plumber")
                                                                      : QStringLiteral("before"));
        EXPECT_EQ(form->MessageEdit()->text(),
                  c.outcome == cut ? QString() : QString::fromLatin1(c.text));
        // A selection survives whatever does not remove the text: with the option off, Ctrl+C
        // opens the colour dialog and "Plumber" stays selected, while a cut leaves nothing to
        // select.
        EXPECT_EQ(form->MessageEdit()->selectedText(),
                  c.outcome == selected || (c.select && c.outcome != cut)
                      ? QString::fromLatin1(c.text)
                      : QString());
    }
}

// The option is an item with a check mark in the Options menu, kept in the settings file, and
// the edit line's own menu then names Ctrl+X, Ctrl+C and Ctrl+A beside its commands.
TEST_F(EditLineOptions, StandardEditingKeysAreAnOptionTheLinesMenuNames) {
    QAction* item = form->action("EditingKeysItm");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Standard Editing &Keys");
    ASSERT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    const auto line_menu = [this] {
        QStringList captions;
        // The menu has to run its own event loop inside sendEvent(), so the timer is set
        // beforehand: it fires in that loop, reads the captions and closes the menu, which lets
        // sendEvent() return.
        QTimer::singleShot(0, [&] {
            for (QMenu* m : form->findChildren<QMenu*>(QStringLiteral("MessageEditMenu"))) {
                for (QAction* a : m->actions()) captions << a->text();
                m->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                form->MessageEdit()->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(form->MessageEdit(), &event);
        return captions;
    };
    // No block has been centred here, so the line is shown by hand.
    form->MessageEdit()->setVisible(true);
    const QStringList off = line_menu();
    EXPECT_TRUE(off.contains(QStringLiteral("Cu&t\tShift+Del"))) << off.join('|').toStdString();
    // contains() compares whole entries, so this also proves that Select All names no key while
    // the option is off.
    EXPECT_TRUE(off.contains(QStringLiteral("Select All"))) << off.join('|').toStdString();
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    // The same window is asked again, so the change must take effect without a restart.
    const QStringList on = line_menu();
    for (const char* caption : {"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "Select All\tCtrl+A"})
        EXPECT_TRUE(on.contains(QString::fromLatin1(caption))) << caption << " in "
                                                               << on.join('|').toStdString();
    close();
    EXPECT_NE(read_file(dir.file("vellamor.ini")).find("Standard Editing Keys=1\n"),
              std::string::npos);
    open();
    EXPECT_TRUE(form->settings().standard_editing_keys);
    EXPECT_TRUE(form->action("EditingKeysItm")->isChecked());
}

// Off, today takes no message, as always; on, today and the hour of now take one, which is
// stored, kept in the file and shown like any other, and a block that has ended still takes
// none.
TEST_F(EditLineOptions, MessagesOnBlocksUnderWayOnlyWithTheOption) {
    QAction* item = form->action("UnderWayItm");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Messages on Blocks &Under Way");
    ASSERT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    // The keys stop at their level with -1: a whole day, the hour from 10:00 to 11:00, and a day
    // that is over.
    const t_block_key today{2026, 12, 20, -1, -1};
    const t_block_key this_hour{2026, 12, 20, 10, -1};
    const t_block_key yesterday{2026, 12, 19, -1, -1};
    centre(today);
    EXPECT_FALSE(form->MessageEdit()->isVisible());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(form->settings().messages_under_way);
    for (const auto& [key, text] : {std::pair<t_block_key, const char*>{today, "Call the plumber"},
                                    {this_hour, "Ring back"}}) {
        centre(key);
        ASSERT_TRUE(form->MessageEdit()->isVisible());
        focus_line();
        form->MessageEdit()->setText(QString::fromLatin1(text));
        QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
        std::string found;
        bool below = false;
        // found receives the stored text; below is needed for the call but not examined.
        form->messages()->find_mess(key.yr, key.mth, key.day, key.hr, key.qtr_hr, found, below);
        EXPECT_EQ(found, text);
    }
    // The option is still on here, so it is the block's end that keeps the line away.
    centre(yesterday);
    EXPECT_FALSE(form->MessageEdit()->isVisible());

    close();
    // The whole file is compared, so exactly these two lines may be in it, the day before its
    // hour.
    EXPECT_EQ(read_file(dir.file("vellamor.dat")),
              data_line(today, "Call the plumber") + "\r\n" + data_line(this_hour, "Ring back") +
                  "\r\n");
    EXPECT_NE(read_file(dir.file("vellamor.ini")).find("Messages on Blocks Under Way=1\n"),
              std::string::npos);
}

}  // namespace
