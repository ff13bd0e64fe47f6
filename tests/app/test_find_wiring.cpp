/*
 * Tests how the find bar works together with the rest of the main window: the menu and shortcuts,
 * the calendar view, the edit line, the message store and the iCalendar commands. The window
 * starts on a data file written beforehand, keys go to whatever has the focus, and the tests then
 * wait until a repaint shows the expected block. Import and export run through the real menu
 * items, with file choice, question, message and progress replaced by callbacks. The last test
 * looks up the help topics for these commands.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "app/find/find_bar.h"
#include "app/find/find_match_model.h"
#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "messages/data_file.h"
#include "messages/message_log.h"
#include "model/block_mover.h"
#include "platform/help_viewer.h"
#include "tests/messages/ical_helpers.h"
#include "platform/canvas.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::file_exists;
using test_support::fixed_clock;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// One block for each level, from quarter-hour to year, with -1 from the first part a level does
// not use. They are named here in date order, the order in which the bar must list them.
const t_block_key dentist{2027, 1, 5, 10, 15};
const t_block_key dentist_hour{2027, 3, 9, 14, -1};
const t_block_key dentist_day{2027, 6, 1, -1, -1};
const t_block_key dentist_month{2028, 2, -1, -1, -1};
const t_block_key dentist_year{2029, -1, -1, -1, -1};

// A main window on messages that finding can reach, active so that its shortcuts work.
class FindWiring : public testing::Test {
protected:
    void SetUp() override {
        std::string data;
        // The lines are deliberately not in date order, so the bar's order cannot come from the
        // file. Library is the one message that a search for "dentist" must leave out.
        for (const auto& [key, text] :
             std::vector<std::pair<t_block_key, std::string>>{{dentist_year, "Dentist year"},
                                                              {dentist, "Dentist"},
                                                              {dentist_month, "Dentist month"},
                                                              {dentist_hour, "Dentist hour"},
                                                              {dentist_day, "Dentist day"},
                                                              {{2027, 4, 1, -1, -1}, "Library"}})
            data += data_line(key, text) + "\r\n";
        // The window is built on this directory, so the data file has to be there before it.
        write_file(dir.file("vellamor.dat"), data);
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->settings().bitmapped_background = false;
        form->activateWindow();
        // Shortcuts reach the window only while it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        // Some tests end with the window already closed by a request to quit; it is then just
        // destroyed.
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    // Sends keys where a user's would go, and to the window itself when no widget has the focus.
    QWidget* focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : form.get();
    }

    // Waits until a repaint has shown key at the centre.
    bool centre_becomes(const t_block_key& key) {
        // The wait runs the event loop, so pending repaints take place; it ends as soon as the
        // block matches and gives false after five seconds.
        return QTest::qWaitFor([&] { return form->centre_key() == key; }, 5000);
    }

    // The clock stands before the messages of the data file, so their blocks are still ahead and
    // can take entries.
    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(FindWiring, CtrlFOpensTheBarInTheFileMenuWithTheFocusInItsLine) {
    QStringList items;
    for (QAction* a : qobject_cast<QWidget*>(form->FindItm()->parent())->actions()) items << a->text();
    // The complete list is compared, so an item added to this menu or moved within it has to be
    // changed here too.
    EXPECT_EQ(items, (QStringList{"View &Log...", "&Find...", "&Export to iCalendar...",
                                  "&Import from iCalendar...", "&Print...", "Export P&DF...",
                                  "Sync &Now", "E&xit"}));
    EXPECT_EQ(form->FindItm()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_FALSE(form->FindBar()->isVisible());
    // Taken before the bar opens, to show afterwards that opening it did not lay out the calendar
    // anew.
    const QSize area = form->CalendarPaintBox()->size();
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form->FindBar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->FindBar()->query_line());
    // The bar lies over the calendar: the view keeps its size.
    EXPECT_EQ(form->CalendarPaintBox()->size(), area);
    // A widget's geometry is given in its parent's coordinates, so the two rectangles can be
    // compared directly.
    EXPECT_TRUE(form->CalendarPaintBox()->rect().contains(form->FindBar()->geometry()));
}

// The open bar leaves the crosshair's upper arm whole at every size the window may have, and
// the right arm too wherever the bar's least height fits above the centre.
TEST_F(FindWiring, TheOpenBarLeavesTheCrosshairWhole) {
    // Two plain colours let a single pixel tell the crosshair from what covers it.
    form->settings().background_colour = cl_white;
    form->settings().crosshair_colour = cl_red;
    // Nothing of the calendar near the centre.
    t_block_mover& m = *form->mover();
    // Moves the blocks far off to the upper left at a small size, but passes on the centre the
    // mover already had, read before the assignment replaces it.
    m = t_block_mover(-100000, -100000, 50, 50, m.get_cen_x(), m.get_cen_y());
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form->FindBar()->isVisible());
    const QRgb red = platform::to_qcolor(cl_red).rgb();
    for (const QSize area : {QSize(632, 411), QSize(632, 341), QSize(1200, 800), QSize(420, 200)}) {
        SCOPED_TRACE(testing::Message() << area.width() << "x" << area.height());
        ASSERT_TRUE(test_support::set_calendar_area(*form, area.width(), area.height()));
        // The calendar with the bar over it, as the screen shows it.
        const QImage shown = form->CalendarPaintBox()->grab().toImage();
        // The crosshair crosses in the middle. For 632 by 341 that is column 316 and row 170, so
        // the upper arm is checked in rows 80 to 159 and the right arm in columns 326 to 406. The
        // ten or so pixels next to the centre are left out.
        const int cx = area.width() / 2, cy = area.height() / 2;
        const QRect bar = form->FindBar()->geometry();
        EXPECT_GT(bar.width(), 0);
        EXPECT_GE(bar.height(), form->FindBar()->minimumSizeHint().height());
        for (int y = std::max(cy - 90, 0); y <= cy - 11; ++y)
            EXPECT_EQ(shown.pixel(cx, y), red) << "upper arm, row " << y;
        // When the bar's least height plus 4 reaches the centre row, the bar may cover the right
        // arm, so only the upper one is checked. In the area 200 high the centre is row 100, and a
        // least height of 96 or more skips the check.
        if (form->FindBar()->minimumSizeHint().height() + 4 >= cy) continue;
        for (int x = cx + 10; x <= std::min(cx + 90, area.width() - 1); ++x)
            EXPECT_EQ(shown.pixel(x, cy), red) << "right arm, column " << x;
    }
}

TEST_F(FindWiring, AChosenMatchIsAtTheCentreAtItsLevelsSizeAndF3GoesOn) {
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->FindBar()->query_line(), QStringLiteral("dentist"));
    // Five of the six messages match; Library does not.
    ASSERT_EQ(form->FindBar()->matches().count(), 5u);
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_Return);
    // Dates in order: the quarter-hour in January comes first.
    const std::vector<t_block_key> order = {dentist, dentist_hour, dentist_day, dentist_month,
                                            dentist_year};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        // Return has already chosen the first match, so F3 is pressed from the second on, four
        // times in all.
        if (i > 0) QTest::keyClick(focused(), Qt::Key_F3);
        ASSERT_TRUE(centre_becomes(order[i]));
        const t_level level = key_level(order[i]);
        // Going to a match also sets the zoom: a block is drawn at the size that belongs to the
        // level of its key, so a year is not shown at the scale of a quarter-hour.
        EXPECT_EQ(form->mover()->get_size_x(), level_size[level]);
        // The repaint leaves the keyboard in the find bar, so that F3 goes on from there.
        EXPECT_EQ(QApplication::focusWidget(), form->FindBar()->query_line());
    }
    // The loop ended on the year, the last match, so one step back is the month.
    QTest::keyClick(focused(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(centre_becomes(dentist_month));
}

TEST_F(FindWiring, EscClosesTheBarAndGivesTheKeyboardBack) {
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->FindBar()->query_line(), QStringLiteral("dentist"));
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_Return);
    ASSERT_TRUE(centre_becomes(dentist));
    // The focus is still in the bar's line, so Escape goes there as it would for a user.
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(form->FindBar()->isVisible());
    // The quarter-hour lies ahead, so the edit line takes entries for it.
    ASSERT_TRUE(form->MessageEdit()->isVisible());
    // The focus must move to the edit line by itself, as the test never sets it.
    EXPECT_EQ(QApplication::focusWidget(), form->MessageEdit());
    EXPECT_EQ(form->MessageEdit()->text(), QStringLiteral("Dentist"));
}

TEST_F(FindWiring, AnEntryAndAnImportReachTheOpenBarThroughTheStore) {
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->FindBar()->query_line(), QStringLiteral("library"));
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_Return);
    // This block stays at the centre through the import, and the entry further down is made on it.
    ASSERT_TRUE(centre_becomes({2027, 4, 1, -1, -1}));
    ASSERT_EQ(form->FindBar()->matches().count(), 1u);

    // An import through the menu's command, with the user's part played here.
    write_file(dir.file("in.ics"),
               ical_test::calendar(
                   ical_test::event("DTSTART:20270201T101700\nSUMMARY:Library books\n") +
                   ical_test::event("DTSTART;VALUE=DATE:20270401\nSUMMARY:Library\n")));
    // Of the two events, Library books is new, while Library on 1 April 2027 is in the data file
    // already. The question must therefore speak of one message to add and one already here.
    std::vector<std::string> questions;
    form->services().ical.open_file = [&](const QString&) { return QString::fromStdString(dir.file("in.ics")); };
    form->services().ical.confirm = [&](const QString& text) {
        questions.push_back(text.toStdString());
        return true;
    };
    // The import is expected to go through without a message to the user, so one that appears
    // fails the test.
    form->services().ical.message = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    form->services().ical.progress = [](const QString&) { return [](double) { return true; }; };
    // Read before the import, so that a later, higher count proves that the import itself caused a
    // repaint.
    const long repaints = form->repaint_count();
    form->trigger("ImportItm");
    ASSERT_EQ(questions.size(), 1u);
    // rfind() from position 0 finds the text only at the very start, so this tests how the
    // question begins.
    EXPECT_EQ(questions[0].rfind("Add 1 message from", 0), 0u) << questions[0];
    EXPECT_NE(questions[0].find("1 already here"), std::string::npos) << questions[0];
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->FindBar()->matches().count() == 2u; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->repaint_count() > repaints; }, 5000));
    // Six messages from the data file and the one that was imported.
    EXPECT_EQ(form->messages()->size(), 7u);
    EXPECT_TRUE(form->ViewItm()->isEnabled());
    // The event starts at 10:17 and is stored on the quarter-hour that holds it, 10:15. The log is
    // compared whole, so the message already present must leave no line, and the time of entry
    // comes from the fixed clock.
    EXPECT_EQ(read_file(dir.file("vellamor.log")),
              log_line({2027, 2, 1, 10, 15}, "Library books",
                       log_date_time_text({2026, 12, 20, 10, 7, 0, 0})) +
                  "\r\n");
    // The data file follows soon after, as after an entry.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The space before and the line end after make this the complete text of a line, not
            // part of a longer one.
            return read_file(dir.file("vellamor.dat")).find(" Library books\r\n") !=
                   std::string::npos;
        },
        5000));

    // An entry made while the bar is open is found as well: the block shows it now, in place
    // of the message it had.
    ASSERT_TRUE(form->MessageEdit()->isVisible());
    form->MessageEdit()->setFocus();
    form->MessageEdit()->setText(QStringLiteral("Library fine"));
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    const auto last_label = [&] {
        // Rows are in date order, so the last one is 1 April, after Library books on 1 February.
        const t_find_match_model& m = form->FindBar()->matches();
        return m.data(m.index(m.rowCount() - 1)).toString().toStdString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return last_label() == "Thu 1 Apr 2027 \u2014 Library fine"; },
                           5000))
        << last_label();
    // The count stays at two because the new text replaces the old one on the same block.
    EXPECT_EQ(form->FindBar()->matches().count(), 2u);
}

// Two meetings imported at the same time today both stay findable: the find bar lists the
// block with both its messages, and the edit line's tooltip names them all.
TEST_F(FindWiring, TwoImportedMeetingsOnOneBlockAreBothFound) {
    // Both events last from 14:00 to 14:15, so each falls on the same quarter-hour block, which is
    // still ahead of the clock.
    write_file(dir.file("in.ics"),
               ical_test::calendar(
                   ical_test::event("DTSTART:20261220T140000\nDTEND:20261220T141500\n"
                                    "SUMMARY:Team meeting\n") +
                   ical_test::event("DTSTART:20261220T140000\nDTEND:20261220T141500\n"
                                    "SUMMARY:Budget\n")));
    form->services().ical.open_file = [&](const QString&) { return QString::fromStdString(dir.file("in.ics")); };
    form->services().ical.confirm = [](const QString&) { return true; };
    form->services().ical.message = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    form->services().ical.progress = [](const QString&) { return [](double) { return true; }; };
    form->trigger("ImportItm");
    const t_block_key two{2026, 12, 20, 14, 0};
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->messages()->shown_count(two) == 2u; }, 5000));
    // Which of the two counts as newest is left open: the test asks the store and derives the
    // other from the answer. The wait above makes sure that the block has texts to read.
    const std::string newest = *form->messages()->shown_text(two);
    const std::string other = newest == "Budget" ? "Team meeting" : "Budget";

    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    for (const char* query : {"budget", "team meeting"}) {
        SCOPED_TRACE(query);
        form->FindBar()->query_line()->setText(QString::fromLatin1(query));
        // One row for each query, although the block holds two messages, as the bar lists the
        // block once with both texts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->FindBar()->matches().count() == 1u; }, 5000));
        const t_find_match_model& m = form->FindBar()->matches();
        // The label has the newest message first and the other after a semicolon, whichever of
        // them was searched for.
        EXPECT_EQ(m.data(m.index(0)).toString().toStdString(),
                  match_label(two, newest + "; " + other));
    }
    // The line still holds the last query, whose single match is the shared block.
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_Return);
    ASSERT_TRUE(centre_becomes(two));
    QTest::keyClick(focused(), Qt::Key_Escape);
    // The block lies ahead of 10:07, so the edit line offers its newest message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MessageEdit()->isVisible(); }, 5000));
    EXPECT_EQ(form->MessageEdit()->text().toStdString(), newest);
    const std::string tip = form->MessageEdit()->toolTip().toStdString();
    // The tooltip keeps the same order as the label, with each message on its own line.
    EXPECT_NE(tip.find(newest + "\n" + other), std::string::npos) << tip;
}

TEST_F(FindWiring, ARequestToEndTheProgramStopsAnImportOrExportAtItsNextStep) {
    write_file(dir.file("in.ics"),
               ical_test::calendar(ical_test::event("DTSTART:20270201T101700\nSUMMARY:Late\n")));
    // Kept to show that the stopped import changed nothing in the data file.
    const std::string before = read_file(dir.file("vellamor.dat"));
    int questions = 0;
    form->services().ical.open_file = [&](const QString&) { return QString::fromStdString(dir.file("in.ics")); };
    // Counts the question and then answers yes, so an import that got this far would go on to add
    // the message.
    form->services().ical.confirm = [&](const QString&) { return ++questions, true; };
    form->services().ical.message = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    // The request comes while the file is read, and the window closes at once, as it does
    // when the progress display lets the events through.
    form->services().ical.progress = [&](const QString&) -> t_progress_fn {
        // The first step asks the program to end and lets the window close in processEvents();
        // later steps see the request and do not repeat it. The answer stays true, so it must be
        // the request, not a cancelled progress display, that stops the import.
        return [&](double) {
            if (!form->quit_requested()) {
                form->quit_request();
                QApplication::processEvents();
            }
            return true;
        };
    };
    form->trigger("ImportItm");
    EXPECT_EQ(questions, 0);
    ASSERT_TRUE(form->is_closed());
    EXPECT_EQ(read_file(dir.file("vellamor.dat")), before);
    // The fixture writes no log, so a file here could only come from an entry made after the
    // request.
    EXPECT_FALSE(file_exists(dir.file("vellamor.log")));
}

TEST_F(FindWiring, ARequestToEndTheProgramDuringTheExportDialogWritesNoFile) {
    // The request comes while the dialog is open, yet a file name is still returned. The export
    // therefore cannot take this for a cancelled dialog and has to notice the request before it
    // writes.
    form->services().ical.save_file = [&](const QString&) {
        form->quit_request();
        QApplication::processEvents();
        return QString::fromStdString(dir.file("out.ics"));
    };
    form->services().ical.message = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    form->trigger("ExportItm");
    EXPECT_TRUE(form->is_closed());
    EXPECT_FALSE(file_exists(dir.file("out.ics")));
}

}  // namespace

namespace {

// The shipped help names the new topics, and its list of topics leads to each of them.
TEST(FindHelp, TheHelpFileHasTheFindImportAndExportTopics) {
    // Declared before the window, so the directory is still there when the window is destroyed.
    const temp_dir dir;
    // The program's files have to be in the directory before the window is built on it, as the
    // help is read from there.
    ASSERT_TRUE(test_support::install_program(dir));
    test_support::test_window form(dir.path());
    for (const char* topic : {"Find", "Export", "Import"}) {
        SCOPED_TRACE(topic);
        const std::string help = read_file(form.files().help_file_name);
        // Looks for the entry in the list of topics, a link to the anchor of that name; the lookup
        // below then tests that the anchor can be reached.
        EXPECT_NE(help.find(std::string("<li><a href=\"#") + topic + "\">"), std::string::npos);
        ASSERT_TRUE(form.services().viewer.show_keyword(QString::fromStdString(form.files().help_file_name),
                                             QString::fromLatin1(topic)));
        EXPECT_EQ(form.services().viewer.current_anchor(), QString::fromLatin1(topic));
    }
    // This window is neither shown nor closed, so the test calls its clean-up itself.
    form.FormDestroy();
}

}  // namespace
