// Events made, changed, deleted and undone in the window, by the keys of the Edit menu and by the
// controls beside the edit line, as a user does it.
#include <QAbstractButton>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/find/find_match_model.h"
#include "app/ical/ical_commands.h"
#include "app/window/repeat_panel.h"
#include "messages/event_blocks.h"
#include "tests/app/test_window.h"
#include "tests/messages/ical_helpers.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;

// Monday 11 January 2027 at 10:00, a week after the fixed clock's today, and the Mondays after.
const t_block_key monday{2027, 1, 11, 10, 0};
// Gives the 10:00 block a number of weeks after 11 January 2027: the date is moved by whole weeks,
// block_holding turns it into a day key, and the time is then set by hand. monday_in(1) is 18
// January, monday_in(9) 15 March and monday_in(50) 27 December 2027.
t_block_key monday_in(int weeks) {
    t_block_key k = block_holding(encode_date(2027, 1, 11) + 7.0 * weeks, level_day);
    k.hr = 10;
    k.qtr_hr = 0;
    return k;
}

// Runs a real window on a temporary directory under a fixed clock. Tests go to a block, type and
// press Enter, then check the store, the controls and the saved file. Assertions in the helpers
// only leave the helper, so a test goes on after one fails there.
class MainFormEvents : public testing::Test {
protected:
    // Also called by hand in a test that needs a second window on the same directory, so it must
    // not rely on a fresh fixture: the recorded questions and the answer are kept.
    void SetUp() override {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->settings().bitmapped_background = false;
        form->settings().animate_moves = false;
        // Every box the window opens is answered as the test says, or cancelled.
        form->services().dialog = [this](QDialog& d) {
            // The name is kept for every dialog, but texts and offered_this_one grow only for
            // message boxes, so the lists can differ in length.
            asked.push_back(d.objectName());
            auto* box = qobject_cast<QMessageBox*>(&d);
            if (box) texts.push_back(box->text());
            if (box) offered_this_one.push_back(box->findChild<QAbstractButton*>("ThisOneButton"));
            if (box && !answer.isEmpty()) {
                // The answer is the object name of a button. If the box has no such button the
                // question counts as cancelled, just as with an empty answer.
                auto* button = box->findChild<QAbstractButton*>(answer);
                if (!button) return int(QDialog::Rejected);
                // A real click lets the box itself record which button was pressed; returning
                // Accepted alone would not tell the choices apart.
                button->click();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        // A test may have closed or released the window already, so both cases are checked before
        // closing it.
        if (form && !form->is_closed()) form->close();
        // The window goes here and not with the fixture's members: its dialog handler writes to
        // asked and texts, which are declared after form and would be destroyed before it.
        form.reset();
    }

    // Brings key's block to the centre at its own level and lets the window repaint.
    void go_to(const t_block_key& key) {
        ASSERT_TRUE(form->view()->centre_on(key));
        paint();
        ASSERT_EQ(form->centre_key(), key);
        ASSERT_TRUE(form->MessageEdit()->isVisible());
    }
    void paint() {
        // grab() draws the widget at once, without waiting for a paint event; the events queued by
        // then are handled afterwards.
        form->CalendarPaintBox()->grab();
        QApplication::processEvents();
    }
    // Replaces the text of the edit line without entering it; enter() does that. Clicking the keys
    // of an empty string would send nothing and leave the old text selected, so empty text is
    // typed as Delete.
    void type(const QString& text) {
        form->MessageEdit()->selectAll();
        if (text.isEmpty()) QTest::keyClick(form->MessageEdit(), Qt::Key_Delete);
        else QTest::keyClicks(form->MessageEdit(), text);
    }
    void enter() {
        QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
        paint();
    }

    // The controls are looked up in the current window at each call, so no pointer outlives a
    // window that a test replaces.
    QComboBox* repeat_box() { return form->part<QComboBox>("RepeatBox"); }
    QSpinBox* length_box() { return form->part<QSpinBox>("LengthBox"); }
    QComboBox* end_box() { return form->part<QComboBox>("EndBox"); }
    void choose(QComboBox* box, const QString& text) {
        // findText wants the whole text in the same case and gives -1 when there is none. Passing
        // -1 on to setCurrentIndex would clear the choice, so the helper stops first.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }

    // What the block of key shows of the events.
    std::vector<std::string> shown(const t_block_key& key) {
        std::vector<std::string> out;
        const t_event_list& events = form->run().store()->events();
        // Reads the store's events, not the drawing and not the plain messages: an empty result
        // means no event covers the block, though a message may still stand there.
        for (const t_occurrence_ref& r : events.shown(key)) out.push_back(events.text_of(r));
        return out;
    }
    std::string events_file() {
        // Saved first, so that the file holds the latest change. With no events left there is no
        // file to read, so tests that delete them all call save() themselves.
        form->run().store()->save();
        return read_file(dir.file("vellamor.ics"));
    }

    // Weekly "Team meeting" on Monday, 90 minutes, made with the controls.
    void make_meeting() {
        // The block comes to the centre first, because the line and the controls beside it belong
        // to the centre block.
        go_to(monday);
        type("Team meeting");
        choose(repeat_box(), "Weekly");
        // Six quarter-hours from 10:00 end at 11:30.
        length_box()->setValue(6);
        enter();
        ASSERT_EQ(shown(monday_in(2)), std::vector<std::string>{"Team meeting"});
    }

    ical_test::zone berlin{"Europe/Berlin"};
    test_support::fixed_clock clock{{2027, 1, 4, 9, 0, 0, 0}};
    // Declared before form, so the directory outlives the window, and a second window finds the
    // files of the first.
    test_support::temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    // Object name of the button to press in the next questions; it stays in force until changed.
    // Empty cancels.
    QString answer;
    // These lists are never cleared during a test, so front() is the first question and back() the
    // latest.
    QStringList asked;
    QStringList texts;
    std::vector<bool> offered_this_one;
};

TEST_F(MainFormEvents, AWeeklyMeetingIsMadeByTheKeysOfTheEditMenu) {
    go_to(monday);
    type("Team meeting");
    // Ctrl+Shift+R opens the repeat choices; the arrows pick one.
    QTest::keyClick(form->MessageEdit(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(repeat_box()->view()->isVisible());
    repeat_box()->hidePopup();
    // Without a window manager the closed list stays the active window; one gives it back.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(repeat_box()->hasFocus());
    while (repeat_box()->currentText() != "Weekly") QTest::keyClick(repeat_box(), Qt::Key_Down);
    // Ctrl+Shift+L goes to the length, where the number is typed over.
    QTest::keyClick(repeat_box(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(length_box()->hasFocus());
    // The 6 must replace the 1 already there, not join it, so this also checks that the shortcut
    // selects the number.
    QTest::keyClicks(length_box(), "6");
    EXPECT_EQ(length_box()->text(), "6 quarter-hours");
    // Enter there enters the line, and the keyboard is back in the edit line.
    QTest::keyClick(length_box(), Qt::Key_Return);
    paint();
    EXPECT_TRUE(form->MessageEdit()->hasFocus());
    // The line became an event and left no plain message beside it.
    EXPECT_TRUE(form->messages()->empty());
    // 11:15 is the last quarter-hour of the first meeting, and week 50 shows that the repetition
    // has no early end.
    for (const t_block_key& k : {monday, t_block_key{2027, 1, 11, 11, 15}, monday_in(1), monday_in(50)})
        EXPECT_EQ(shown(k), std::vector<std::string>{"Team meeting"});
    // The end is exclusive: 10:00 plus 90 minutes is 11:30, and that block is free again.
    EXPECT_TRUE(shown({2027, 1, 11, 11, 30}).empty());
    // The line break right after WEEKLY matters: it proves that no count, end date or interval was
    // written.
    EXPECT_NE(events_file().find("RRULE:FREQ=WEEKLY\r\n"), std::string::npos);
    // The block shows what it holds.
    EXPECT_EQ(form->MessageEdit()->text(), "Team meeting");
    EXPECT_EQ(repeat_box()->currentText(), "Weekly");
    EXPECT_EQ(length_box()->value(), 6);
    // One undo step takes it away.
    form->trigger("UndoItm");
    paint();
    EXPECT_TRUE(form->run().store()->events().empty());
    // Text, repetition and length were entered as a single step, so nothing is left to undo.
    EXPECT_EQ(form->action("UndoItm")->isEnabled(), false);
    form->trigger("RedoItm");
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Team meeting"});
}

TEST_F(MainFormEvents, TheControlsEndARepetitionAndShowTheUnitsOfTheBlock) {
    // A key with -1 for hour and quarter-hour is a whole day, so the length is counted in days
    // here, not in quarter-hours.
    go_to({2027, 3, 14, -1, -1});
    EXPECT_EQ(repeat_box()->currentText(), "Once");
    EXPECT_EQ(length_box()->text(), "1 day");
    EXPECT_FALSE(end_box()->isVisible());
    type("Birthday");
    choose(repeat_box(), "Yearly");
    EXPECT_TRUE(end_box()->isVisible());
    choose(end_box(), "Times");
    form->part<QSpinBox>("EndCountBox")->setValue(3);
    enter();
    // Three times counts the first one: 2027, 2028 and 2029, so 2030 is empty.
    EXPECT_EQ(shown({2029, 3, 14, -1, -1}), std::vector<std::string>{"Birthday"});
    EXPECT_TRUE(shown({2030, 3, 14, -1, -1}).empty());
    EXPECT_NE(events_file().find("RRULE:FREQ=YEARLY;COUNT=3\r\n"), std::string::npos);

    // A three-day trip, until a date.
    go_to({2027, 5, 21, -1, -1});
    type("Trip");
    length_box()->setValue(3);
    EXPECT_EQ(length_box()->text(), "3 days");
    enter();
    for (int d : {21, 22, 23}) EXPECT_EQ(shown({2027, 5, d, -1, -1}), std::vector<std::string>{"Trip"});
    EXPECT_TRUE(shown({2027, 5, 24, -1, -1}).empty());
    // The month block lists the trip once, although it covers three of its days.
    EXPECT_EQ(shown({2027, 5, -1, -1, -1}), std::vector<std::string>{"Trip"});
    // Once and one block is a message, as it always was.
    go_to({2027, 5, 25, -1, -1});
    type("Dentist");
    enter();
    // Dentist neither repeats nor spans blocks, so it goes to the messages, and the events stay at
    // two: Birthday and Trip.
    EXPECT_EQ(form->messages()->size(), 1u);
    EXPECT_EQ(form->run().store()->events().size(), 2u);
}

TEST_F(MainFormEvents, TypingOverAnOccurrenceAsksWhichOnesAndEscCancels) {
    make_meeting();
    go_to(monday_in(1));
    EXPECT_EQ(form->MessageEdit()->text(), "Team meeting");
    type("Planning");
    // Esc in the question (no answer) changes nothing.
    enter();
    ASSERT_EQ(asked, QStringList{"SeriesQuestion"});
    // Only the text changed, so the question may offer this occurrence alone.
    EXPECT_EQ(offered_this_one, std::vector<bool>{true});
    EXPECT_NE(texts.front().indexOf("\"Team meeting\" repeats"), -1);
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Team meeting"});
    answer = "FollowingButton";
    type("Planning");
    enter();
    EXPECT_EQ(shown(monday), std::vector<std::string>{"Team meeting"});
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Planning"});
    EXPECT_EQ(shown(monday_in(9)), std::vector<std::string>{"Planning"});
    // Changing the following ones splits the series in two: the old event ends before 18 January,
    // and a new one starts there.
    EXPECT_EQ(form->run().store()->events().size(), 2u);
    // The old series ends one second before the first Planning, at 10:00 on 18 January, so the two
    // never share an occurrence.
    EXPECT_NE(events_file().find("UNTIL=20270118T095959"), std::string::npos);
    EXPECT_EQ(form->action("UndoItm")->text().contains("Planning"), true);

    answer = "ThisOneButton";
    go_to(monday_in(3));
    type("Off-site");
    enter();
    EXPECT_EQ(shown(monday_in(3)), std::vector<std::string>{"Off-site"});
    EXPECT_EQ(shown(monday_in(4)), std::vector<std::string>{"Planning"});

    answer = "AllButton";
    go_to(monday);
    type("Stand-up");
    enter();
    EXPECT_EQ(shown(monday), std::vector<std::string>{"Stand-up"});
    // After the split, "all" means all of the event under the block: the part from 11 January is
    // renamed, the Planning series is not.
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Planning"});
}

// A single occurrence cannot carry a repetition of its own, so the question leaves out that button
// when the repeat choice was changed.
TEST_F(MainFormEvents, AChangeOfHowItRepeatsIsNeverForThisOneAlone) {
    make_meeting();
    go_to(monday_in(2));
    choose(repeat_box(), "Every two weeks");
    answer = "FollowingButton";
    enter();
    ASSERT_EQ(offered_this_one, std::vector<bool>{false});
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Team meeting"});
    EXPECT_EQ(shown(monday_in(2)), std::vector<std::string>{"Team meeting"});
    // The new interval is counted from 25 January, where the change was made: 1 February drops out
    // and 8 February stays.
    EXPECT_TRUE(shown(monday_in(3)).empty());
    EXPECT_EQ(shown(monday_in(4)), std::vector<std::string>{"Team meeting"});
    EXPECT_NE(events_file().find("RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"), std::string::npos);
}

TEST_F(MainFormEvents, AnEmptyLineOnAnOccurrenceDeletesAsAnswered) {
    make_meeting();
    answer = "ThisOneButton";
    go_to(monday_in(1));
    type("");
    enter();
    EXPECT_NE(texts.back().indexOf("Delete which"), -1);
    EXPECT_TRUE(shown(monday_in(1)).empty());
    EXPECT_EQ(shown(monday_in(2)), std::vector<std::string>{"Team meeting"});
    // Deleting one occurrence keeps the series and adds its start as an exception date.
    EXPECT_NE(events_file().find("EXDATE:20270118T100000"), std::string::npos);
    form->trigger("UndoItm");
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Team meeting"});

    answer = "AllButton";
    go_to(monday_in(1));
    type("");
    enter();
    EXPECT_TRUE(form->run().store()->events().empty());
    form->run().store()->save();
    // Saving with no events leaves no file behind, not an empty calendar.
    EXPECT_FALSE(test_support::file_exists(dir.file("vellamor.ics")));
}

TEST_F(MainFormEvents, AnInvitationIsShownButNotChangedAndTheLineSaysWhy) {
    // The first window is closed before the file is written, so nothing it saves on closing can
    // replace the invitation, and the second window reads it at its start.
    form->close();
    form.reset();
    test_support::write_file(
        dir.file("vellamor.ics"),
        ical_test::with_crlf(ical_test::calendar(
            "BEGIN:VEVENT\nUID:invite@elsewhere\nDTSTAMP:20261201T000000Z\n"
            "DTSTART:20270111T100000\nDTEND:20270111T113000\nRRULE:FREQ=WEEKLY\n"
            "SUMMARY:Board meeting\nORGANIZER;CN=Ada Lovelace:mailto:ada@example.org\n"
            "ATTENDEE:mailto:me@example.org\nEND:VEVENT\n")));
    SetUp();
    go_to(monday_in(1));
    EXPECT_EQ(form->MessageEdit()->text(), "Board meeting");
    EXPECT_NE(form->MessageEdit()->toolTip().indexOf("invitation from Ada Lovelace"), -1)
        << form->MessageEdit()->toolTip().toStdString();
    EXPECT_FALSE(repeat_box()->isEnabled());
    const std::string before = read_file(dir.file("vellamor.ics"));
    type("Mine now");
    enter();
    EXPECT_NE(texts.back().indexOf("not changed here"), -1);
    EXPECT_EQ(shown(monday_in(1)), std::vector<std::string>{"Board meeting"});
    form->run().store()->save();
    // The whole file is compared, so a refused change may not alter even properties the window
    // does not show.
    EXPECT_EQ(read_file(dir.file("vellamor.ics")), before);
}

TEST_F(MainFormEvents, APrintedPageShowsTheOccurrencesAsTheWindowDoes) {
    make_meeting();
    go_to(monday_in(1));
    const std::string pdf = dir.file("week.pdf");
    // The layout argument is left as it was passed in; only the file name is supplied.
    form->services().print.save_file = [&](const QString&, t_print_layout&) {
        return QString::fromStdString(pdf);
    };
    bool written = false;
    form->services().print.message = [&written](const QString&) { written = true; };
    form->trigger("ExportPdfItm");
    // The PDF is written in a thread of its own; its message says it is there.
    QTRY_VERIFY_WITH_TIMEOUT(written, 20000);
    EXPECT_NE(pdf_tools::text(pdf).find("Team meeting"), std::string::npos);
}

TEST_F(MainFormEvents, FindAndTheAgendaListTheOccurrencesAmongTheMessages) {
    make_meeting();
    // A whole day entered once becomes a plain message, which gives the search one message among
    // the occurrences.
    go_to({2027, 1, 12, -1, -1});
    type("Team lunch");
    enter();
    form->trigger("FindItm");
    QTest::keyClicks(form->FindBar()->query_line(), "team");
    const t_find_match_model& found = form->FindBar()->matches();
    // The list is filled in parts, so only a lower bound holds before list_more is called.
    ASSERT_GE(found.count(), 3u);
    // Events and messages are merged in order of time: 11 January, the lunch on the 12th, then 18
    // January. The lower-case query finds "Team" as well.
    EXPECT_EQ(found.entry(0).key, monday);
    EXPECT_EQ(found.entry(1).key, (t_block_key{2027, 1, 12, -1, -1}));
    EXPECT_EQ(found.entry(2).key, monday_in(1));
    const QString second = found.data(found.index(2)).toString();
    EXPECT_TRUE(second.endsWith("Team meeting")) << second.toStdString();
    // Every Monday of the four years is there once the list is scrolled to its end: from 11
    // January 2027 to 30 December 2030, and the lunch.
    const_cast<t_find_match_model&>(found).list_more(100000);
    // From 11 January 2027 to 30 December 2030 are 1449 days, or 207 weeks, which makes 208
    // Mondays counting both ends.
    EXPECT_EQ(found.count(), 208u + 1u);
    // F3 brings the next match to the centre.
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_F3);
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_F3);
    QTest::keyClick(form->FindBar()->query_line(), Qt::Key_F3);
    paint();
    // Three presses of F3 arrive at the third match.
    EXPECT_EQ(form->centre_key(), monday_in(1));
    // The agenda, with nothing typed, begins with the meeting still to come today's week.
    form->FindBar()->query_line()->clear();
    ASSERT_GE(found.count(), 2u);
    EXPECT_EQ(found.entry(0).key, monday);
}

TEST_F(MainFormEvents, AnImportKeepsARepeatingEventWholeOrCopiesItAsTheUserAnswers) {
    const std::string file = dir.file("in.ics");
    test_support::write_file(
        file, ical_test::with_crlf(ical_test::calendar(
                  "BEGIN:VEVENT\nUID:course@other\nDTSTAMP:20261201T000000Z\n"
                  "DTSTART:20270111T100000\nDTEND:20270111T113000\nRRULE:FREQ=WEEKLY;COUNT=10\n"
                  "SUMMARY:Course\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nUID:rent@other\nDTSTAMP:20261201T000000Z\n"
                  "DTSTART;VALUE=DATE:20270301\nSUMMARY:Rent\nEND:VEVENT\n")));
    t_ical_dialogs& ical = form->services().ical;
    ical.open_file = [&](const QString&) { return QString::fromStdString(file); };
    // The progress callback returns true each time, which lets the import go on.
    ical.progress = [](const QString&) { return [](double) { return true; }; };
    // Any message box during the import fails the test.
    ical.message = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    QStringList questions;
    t_import_answer choice = t_import_answer::add;
    // Captured by reference, so changing choice later changes the answer of the second import.
    ical.ask_events = [&](const QString& text) {
        questions << text;
        return choice;
    };
    ical.confirm = [&](const QString& text) {
        questions << text;
        return true;
    };
    form->trigger("ImportItm");
    ASSERT_EQ(questions.size(), 1);
    // Course repeats and is offered as an event; Rent is a single day and counts as a message.
    EXPECT_NE(questions[0].indexOf("1 message and 1 event that repeats"), -1)
        << questions[0].toStdString();
    EXPECT_EQ(form->messages()->size(), 1u);
    EXPECT_EQ(form->run().store()->events().size(), 1u);
    // Week 9 is the tenth and last occurrence of COUNT=10.
    EXPECT_EQ(shown(monday_in(9)), std::vector<std::string>{"Course"});
    EXPECT_EQ(form->action("UndoItm")->text(), "&Undo Import of 1 Message and 1 Event");
    // One undo takes back both the message and the event.
    form->trigger("UndoItm");
    EXPECT_TRUE(form->messages()->empty());
    EXPECT_TRUE(form->run().store()->events().empty());

    // Copies instead: the file is planned again, and each occurrence is a message.
    choice = t_import_answer::copies;
    questions.clear();
    form->trigger("ImportItm");
    // Choosing copies changes what will be added, so a second question follows with the new total:
    // 10 occurrences of Course and 1 Rent make 11 messages.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_NE(questions[1].indexOf("Add 11 messages"), -1) << questions[1].toStdString();
    EXPECT_EQ(form->messages()->size(), 11u);
    EXPECT_TRUE(form->run().store()->events().empty());
}

}  // namespace
