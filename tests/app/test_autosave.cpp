#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/window/main_form.h"
#include "messages/data_file.h"
#include "messages/event_edits.h"
#include "messages/message_store.h"
#include "tests/app/test_window.h"
#include "display/block.h"
#include "model/block_mover.h"
#include "tests/dialog_closer.h"
#include "tests/small_disk.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::dialog_closer;
using test_support::fixed_clock;
using test_support::read_file;
using test_support::temp_dir;

// A main window in a fresh directory, its centre on 21 December 2026, the day after the fixed
// clock's today, so that the edit line takes entries.
class Autosave : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->settings().bitmapped_background = false;
        form->centre_on_day({2026, 12, 21, -1, -1});
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        paint();
        ASSERT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
        ASSERT_TRUE(form->MessageEdit()->isVisible());
    }
    void TearDown() override {
        // A test that failed half-way may leave the data file blocked; the close must not wait
        // on a box then.
        QDir(QString::fromStdString(dir.file("vellamor.dat"))).removeRecursively();
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    void paint() { form->CalendarPaintBox()->grab(); }
    void enter(const QString& text) {
        // Keys reach only the active window, as they do on the desktop; a box may have been in
        // front of it.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        paint();
        form->MessageEdit()->setText(text);
        QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
        paint();
    }
    std::string data() const { return read_file(dir.file("vellamor.dat")); }
    static std::string line(const std::string& text) { return "  2026  12  21  -1  -1 " + text + "\r\n"; }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(Autosave, ABurstOfEntriesIsWrittenOnceSoonAfterTheFirst) {
    EXPECT_EQ(form->SaveTimer()->interval(), t_program_run::default_autosave_delay_ms);
    EXPECT_LE(t_program_run::default_autosave_delay_ms, 1000);
    // Long enough for the burst, shorter than the real delay.
    form->run().set_autosave_delay(300);
    ASSERT_FALSE(form->SaveTimer()->isActive());
    enter("one");
    ASSERT_TRUE(form->SaveTimer()->isActive());
    EXPECT_TRUE(form->SaveTimer()->isSingleShot());
    const int left_after_first = form->SaveTimer()->remainingTime();
    for (const char* text : {"two", "three", "", "four", "five"}) enter(QString::fromLatin1(text));
    // Later entries of the burst do not put the write off.
    EXPECT_LE(form->SaveTimer()->remainingTime(), left_after_first);
    EXPECT_EQ(form->autosave_count(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return form->autosave_count() > 0; }, 5000));
    EXPECT_EQ(form->autosave_count(), 1);
    EXPECT_EQ(data(), line("four") + line("five"));
    EXPECT_FALSE(form->SaveTimer()->isActive());

    // The next change is written by a write of its own.
    enter("six");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->autosave_count() == 2; }, 5000));
    EXPECT_EQ(data(), line("four") + line("five") + line("six"));
}

TEST_F(Autosave, AFailingWriteIsReportedOnceAndTriedAgainOnItsOwn) {
    form->run().set_autosave_delay(20);
    form->run().set_autosave_retry(20);
    // A directory where the data file should be: every write of it fails, the log still works.
    const QString blocker = QString::fromStdString(dir.file("vellamor.dat"));
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/inside")));
    dialog_closer closer;

    enter("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    EXPECT_TRUE(closer.texts[0].contains(QStringLiteral("still in memory"))) << closer.texts[0].toStdString();
    // The write is tried again without another entry, and the box is not shown again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->run().autosave_failures() >= 3; }));
    enter("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->run().autosave_failures() >= 5; }));
    QApplication::processEvents();
    EXPECT_EQ(closer.texts.size(), 1) << "a second box for the same trouble";
    EXPECT_EQ(form->autosave_count(), 0);

    // Once the trouble is gone, the next try writes everything the run holds, with no entry.
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->autosave_count() == 1; }));
    EXPECT_EQ(data(), line("first") + line("second"));
    EXPECT_EQ(form->run().autosave_failures(), 0);
    EXPECT_FALSE(form->SaveTimer()->isActive());
    EXPECT_EQ(closer.texts.size(), 1);

    // A new failure after a success is news again.
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/inside")));
    enter("third");
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 2; }));
    ASSERT_TRUE(QDir(blocker).removeRecursively());
}

// An entry made on a full disk reaches the data file once there is room again, with nothing
// more done in the window.
TEST(AutosaveOnAFullDisk, TheEntryIsWrittenOnceSpaceReturns) {
    test_support::small_disk disk(256);
    if (!disk.ok()) GTEST_SKIP() << "no file system could be mounted (needs root)";
    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    dialog_closer closer;
    test_support::test_window form(disk.path());
    form.run().set_autosave_delay(20);
    form.run().set_autosave_retry(20);
    form.show();
    ASSERT_TRUE(test_support::set_calendar_area(form, 632, 341));
    ASSERT_TRUE(form.view()->centre_on({2026, 12, 21, -1, -1}));
    form.view()->finish_glide();
    form.CalendarPaintBox()->grab();
    ASSERT_EQ(form.centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
    // Fill the disk, all but one page: room for the log line and not for the data file.
    const std::string filler = disk.path() + "filler";
    {
        QFile f(QString::fromStdString(filler));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    QFile::resize(QString::fromStdString(filler), QFileInfo(QString::fromStdString(filler)).size() - 4096);
    form.MessageEdit()->setText(QString(2000, QLatin1Char('m')));
    QTest::keyClick(form.MessageEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.run().autosave_failures() >= 2; }));
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].contains(QStringLiteral("still in memory"))) << closer.texts[0].toStdString();
    EXPECT_FALSE(test_support::file_exists(disk.path() + "vellamor.dat"));

    ASSERT_TRUE(QFile::remove(QString::fromStdString(filler)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.autosave_count() == 1; }));
    EXPECT_EQ(read_file(disk.path() + "vellamor.dat"),
              "  2026  12  21  -1  -1 " + std::string(2000, 'm') + "\r\n");
    form.close();
}

// The events file is written by the autosave beside the messages, which go on another thread;
// a write of it that fails is told once and tried again until it works, as the data file's.
TEST_F(Autosave, EventsAreWrittenBesideTheMessagesAndAFailedWriteOfThemIsTriedAgain) {
    form->run().set_autosave_delay(20);
    form->run().set_autosave_retry(20);
    const QString events_file = QString::fromStdString(dir.file("vellamor.ics"));
    // A directory in the events file's place: its writes fail, the data file's do not.
    ASSERT_TRUE(QDir().mkpath(events_file + QStringLiteral("/inside")));
    dialog_closer closer;
    t_event_shape weekly;
    weekly.repeat = t_repeat::weekly;
    weekly.length = 4;
    form->run().store()->enter_event({2026, 12, 21, 9, -1}, "Weekly review", weekly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->run().autosave_failures() >= 3; }));
    QApplication::processEvents();
    EXPECT_EQ(closer.texts.size(), 1) << "a second box for the same trouble";
    EXPECT_EQ(form->autosave_count(), 0);

    ASSERT_TRUE(QDir(events_file).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->autosave_count() == 1; }));
    const std::string events = read_file(dir.file("vellamor.ics"));
    EXPECT_NE(events.find("SUMMARY:Weekly review"), std::string::npos) << events;
    EXPECT_NE(events.find("RRULE:FREQ=WEEKLY"), std::string::npos) << events;
    EXPECT_EQ(form->run().autosave_failures(), 0);
    EXPECT_FALSE(form->SaveTimer()->isActive());
}

TEST_F(Autosave, ClosingWithAWritePendingWritesOnceAndStopsTheTimer) {
    enter("just before the close");
    ASSERT_TRUE(form->SaveTimer()->isActive());
    form->close();
    ASSERT_TRUE(form->is_closed());
    EXPECT_FALSE(form->SaveTimer()->isActive());
    EXPECT_EQ(data(), line("just before the close"));
    EXPECT_EQ(form->autosave_count(), 0);
}

// Enough messages beside the window's own entries that a write takes a while.
class AutosaveOfManyMessages : public Autosave {
protected:
    void SetUp() override {
        std::string bytes;
        for (int i = 0; i < many; ++i)
            bytes += data_line({2027 + i % 3, 1 + i % 12, 1 + i % 28, i % 24, -1},
                               "message number " + std::to_string(i)) +
                     "\r\n";
        test_support::write_file(dir.file("vellamor.dat"), bytes);
        Autosave::SetUp();
    }
    static constexpr int many = 200000;
    bool ends_with(const std::string& tail) const {
        const std::string d = data();
        return d.size() >= tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
    }
};

// The autosave writes on a thread of its own: the window goes on taking entries while it
// writes, an entry made meanwhile is written by the next write, and the close waits for the
// write under way and then writes everything once more.
TEST_F(AutosaveOfManyMessages, EntriesMadeDuringAWriteAreWrittenNextAndTheCloseWaits) {
    form->run().set_autosave_delay(20);
    // The write under way is seen from the window's thread (unless it was done at once).
    const auto writing_or = [&](long count) {
        return QTest::qWaitFor(
            [&] { return form->run().autosave_writing() || form->autosave_count() >= count; },
            5000);
    };
    enter("one");
    ASSERT_TRUE(writing_or(1));
    enter("two");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->autosave_count() == 2; }, 20000));
    EXPECT_FALSE(form->run().autosave_writing());
    EXPECT_TRUE(ends_with(line("one") + line("two")));
    EXPECT_EQ(form->run().store()->list().size(), static_cast<std::size_t>(many) + 2);

    enter("three");
    ASSERT_TRUE(writing_or(3));
    enter("four");
    form->close();
    ASSERT_TRUE(form->is_closed());
    EXPECT_TRUE(ends_with(line("one") + line("two") + line("three") + line("four")));
    EXPECT_EQ(data().size(), static_cast<std::size_t>(QFileInfo(QString::fromStdString(
                                                           dir.file("vellamor.dat")))
                                                           .size()));
}

}  // namespace

