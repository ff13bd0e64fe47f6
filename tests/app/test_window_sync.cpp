#include <memory>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/dialogs/calendar_server_form.h"
#include "app/run/run_sync.h"
#include "display/block.h"
#include "messages/data_file.h"
#include "app/undo/message_history.h"
#include "model/block_mover.h"
#include "tests/app/test_window.h"
#include "tests/dbus_session.h"
#include "tests/hostile_server.h"
#include "tests/sync/sync_fixture.h"
#include "tests/test_support.h"

namespace {

// The password's lookups reach a session bus of the tests' own, where no secret service answers.
auto* const bus_environment =
    testing::AddGlobalTestEnvironment(new test_support::private_session_bus_environment);

using test_support::fixed_clock;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// The window with a calendar server in its settings: a real Radicale, the password from a file
// through the password command. Its centre is 21 December 2026, the day after the fixed clock's
// today, so that the edit line takes entries.
class WindowSync : public testing::Test {
protected:
    void open(const std::string& sync_section) {
        write_file(dir.file("password"), "wonderland\n");
        write_file(dir.file("vellamor.ini"), sync_section);
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->centre_on_day({2026, 12, 21, -1, -1});
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->CalendarPaintBox()->grab();
    }
    std::string section(const std::string& password_file = "password") {
        return "[Sync]\r\nServer=" + server.url() + "/\r\nUser=alice\r\nPassword Command=cat \"" +
               dir.file(password_file) + "\"\r\nInterval=0\r\n";
    }
    // A server and no password command: the password comes from the secret service, which does
    // not answer here.
    std::string section_without_command() {
        return "[Sync]\r\nServer=" + server.url() + "/\r\nUser=alice\r\nInterval=0\r\n";
    }
    // Answers each question for the password with the next of answers (an empty one is
    // Cancel), and records what each said.
    void answer_password(std::vector<std::string> answers) {
        form->services().dialog = [this, answers](QDialog& d) {
            auto* input = qobject_cast<QInputDialog*>(&d);
            if (!input || input->objectName() != QStringLiteral("ServerPasswordForm"))
                return int(QDialog::Rejected);
            asked.push_back(input->labelText());
            EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
            if (asked.size() > answers.size() || answers[asked.size() - 1].empty())
                return int(QDialog::Rejected);
            input->setTextValue(QString::fromStdString(answers[asked.size() - 1]));
            return int(QDialog::Accepted);
        };
    }
    // None of the files the program wrote holds the text.
    void expect_in_no_file(const std::string& text) {
        for (const char* name : {"vellamor.ini", "vellamor.log", "vellamor.sync", "vellamor.dat"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(test_support::file_exists(dir.file(name)));
            EXPECT_EQ(read_file(dir.file(name)).find(text), std::string::npos);
        }
    }
    // The server's calendar holds an event with that summary, as another device reads it.
    bool on_phone(const std::string& summary) {
        test_support::t_phone phone(server.url());
        for (const auto& [href, body] : phone.events("/alice/vellamoor/"))
            if (body.find("SUMMARY:" + summary + "\r\n") != std::string::npos ||
                body.find("SUMMARY:" + summary + "\n") != std::string::npos)
                return true;
        return false;
    }
    bool reaches_phone(const std::string& summary) {
        return QTest::qWaitFor([&] { return on_phone(summary); }, 30000);
    }
    // A server on 127.0.0.2, and one in front that answers every request with a redirect of
    // the given status to that server's path; false when either cannot start.
    bool start_redirect(int status, const std::string& path) {
        test_support::t_hostile_scenario elsewhere_scenario;
        elsewhere_scenario.host = "127.0.0.2";
        elsewhere = std::make_unique<test_support::t_hostile_server>(elsewhere_scenario);
        if (!elsewhere->start()) return false;
        test_support::t_hostile_scenario scenario;
        test_support::t_hostile_scenario::t_rule away;
        away.status = status;
        away.headers["Location"] = elsewhere->url() + path;
        scenario.rules.push_back(away);
        redirecting = std::make_unique<test_support::t_hostile_server>(scenario);
        return redirecting->start();
    }
    QLabel* status() { return form->part<QLabel>("SyncStatus"); }
    bool status_starts(const char* text) {
        return QTest::qWaitFor([&] { return status()->text().startsWith(QString::fromLatin1(text)); },
                               30000);
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    test_support::t_radicale_server server;
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    std::vector<QString> asked;
    std::unique_ptr<test_support::t_hostile_server> elsewhere, redirecting;
};

TEST_F(WindowSync, WithoutAServerNothingSyncsAndNothingShows) {
    open("[Options]\r\n");
    ASSERT_NE(status(), nullptr);
    EXPECT_FALSE(status()->isVisible());
    EXPECT_FALSE(form->action("SyncNowItm")->isEnabled());
    QTest::keyClick(form.get(), Qt::Key_F5);
    // Waits past the delay of the first sync, so that a sync started by the window or by F5 would
    // have had its chance to show.
    QTest::qWait(t_run_sync::start_delay_ms + 200);
    EXPECT_FALSE(form->run().sync()->busy());
    EXPECT_TRUE(status()->text().isEmpty());
    EXPECT_FALSE(test_support::file_exists(dir.file("vellamor.sync")));
}

TEST_F(WindowSync, SyncsAtStartAfterAnEntryAndOnF5) {
    ASSERT_TRUE(server.start()) << server.error();
    open(section());
    EXPECT_TRUE(status()->isVisible());
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    EXPECT_TRUE(form->action("SyncNowItm")->isEnabled());

    // An entry goes out a moment after it was made, without any command.
    form->run().sync()->set_change_delay(100);
    form->MessageEdit()->setText(QStringLiteral("Dentist"));
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    EXPECT_TRUE(reaches_phone("Dentist"));

    // An event made on the phone arrives with F5, and the calendar shows it.
    test_support::t_phone phone(server.url());
    ASSERT_EQ(phone.put_event("/alice/vellamoor/lunch.ics", "lunch-1",
                              "DTSTART;VALUE=DATE:20261222\r\nDTEND;VALUE=DATE:20261223\r\n"
                              "SUMMARY:Lunch\r\n"),
              201);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->run().sync()->busy(); }, 30000));
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::string text;
            bool below = false;
            form->messages()->find_mess(2026, 12, 22, -1, -1, text, below);
            return text == "Lunch";
        },
        30000));
    EXPECT_TRUE(status_starts("Synced"));
}

// An invitation from someone else arrives as an event shown every week and is not changed
// here: the edit line's tooltip names the reason, Enter on an empty line leaves it and says
// why, and the server's event stays exactly as it was.
TEST_F(WindowSync, AnInvitationFromSomeoneElseStaysAsItIsAndTheEditLineSaysWhy) {
    ASSERT_TRUE(server.start()) << server.error();
    test_support::t_phone phone(server.url());
    ASSERT_EQ(phone.send("MKCALENDAR", "/alice/vellamoor/", mkcalendar_body("Vellamoor")).status, 201);
    const std::string weekly = "/alice/vellamoor/weekly.ics";
    ASSERT_EQ(phone.put_event(weekly, "weekly-1",
                              "DTSTART;VALUE=DATE:20261221\r\nDTEND;VALUE=DATE:20261222\r\n"
                              "RRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Choir\r\n"
                              "ORGANIZER:mailto:conductor@example.org\r\n"
                              "ATTENDEE:mailto:alice@example.org\r\n"),
              201);
    const std::string before = phone.send("GET", weekly).body;
    open(section());
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    const t_block_key day{2026, 12, 21, -1, -1};
    ASSERT_EQ(form->run().store()->events().shown(day).size(), 1u);
    EXPECT_EQ(form->run().store()->events().shown({2026, 12, 28, -1, -1}).size(), 1u);
    form->CalendarPaintBox()->grab();
    const QString tip = form->MessageEdit()->toolTip();
    EXPECT_NE(tip.indexOf(QStringLiteral("conductor@example.org")), -1) << tip.toStdString();

    QString told;
    form->services().dialog = [&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) told = box->text();
        return int(QMessageBox::Ok);
    };
    form->MessageEdit()->setText(QString());
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    EXPECT_EQ(form->run().store()->events().shown(day).size(), 1u);
    EXPECT_NE(told.indexOf(QStringLiteral("only its organizer changes it")), -1) << told.toStdString();
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->run().sync()->busy(); }, 30000));
    EXPECT_EQ(phone.send("GET", weekly).body, before);
}

TEST_F(WindowSync, WithoutASecretServiceThePasswordIsAskedAtStartAndKeptOnlyInMemory) {
    ASSERT_TRUE(server.start()) << server.error();
    // The first answer is mistyped: the server refuses it, and the question comes again.
    open(section_without_command());
    answer_password({"looking-glass", "wonderland"});
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].indexOf(QStringLiteral("secret service does not answer")), -1)
        << asked[0].toStdString();
    EXPECT_NE(asked[1].indexOf(QStringLiteral("refused the password")), -1) << asked[1].toStdString();
    EXPECT_TRUE(test_support::file_exists(dir.file("vellamor.sync")));

    // The password serves every later sync of the run without another question.
    form->run().sync()->set_change_delay(50);
    form->MessageEdit()->setText(QStringLiteral("Dentist"));
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    EXPECT_TRUE(reaches_phone("Dentist"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->run().sync()->busy(); }, 30000));
    EXPECT_EQ(asked.size(), 2u);
    form->close();
    expect_in_no_file("wonderland");
    expect_in_no_file("looking-glass");

    // The next start asks again.
    form.reset();
    asked.clear();
    open(section_without_command());
    answer_password({"wonderland"});
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(WindowSync, CancelOfThePasswordLeavesSyncOffUntilSyncNowAsksAgain) {
    ASSERT_TRUE(server.start()) << server.error();
    open(section_without_command());
    answer_password({""});
    ASSERT_TRUE(status_starts("Sync off")) << status()->text().toStdString();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(status()->isVisible());

    // A change made now starts no sync and asks nothing.
    form->run().sync()->set_change_delay(10);
    server.mark();
    form->MessageEdit()->setText(QStringLiteral("Dentist"));
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(status()->text().startsWith(QStringLiteral("Sync off")));

    // Sync Now asks again, and with the password the change goes out.
    answer_password({"", "wonderland"});
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(on_phone("Dentist"));
}

// A server that sends one byte a second meets the request's deadline: the status says so, and
// the next sync (F5 here) starts and reaches the server again.
TEST_F(WindowSync, AServerThatTricklesEndsTheSyncInTimeAndTheNextOneStarts) {
    test_support::t_hostile_scenario scenario;
    test_support::t_hostile_scenario::t_rule slow;
    slow.method = "PROPFIND";
    slow.status = 207;
    slow.body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + std::string(200, ' ') +
                "</d:multistatus>";
    slow.trickle_ms = 1000;
    scenario.rules.push_back(slow);
    test_support::t_hostile_server trickling(scenario);
    ASSERT_TRUE(trickling.start()) << trickling.error();
    open("[Sync]\r\nServer=" + trickling.calendar_url() + "\r\nUser=alice\r\nPassword Command=cat \"" +
         dir.file("password") + "\"\r\nInterval=0\r\nTimeout=2\r\n");
    ASSERT_TRUE(status_starts("Sync failed:")) << status()->text().toStdString();
    EXPECT_NE(status()->toolTip().indexOf(QStringLiteral("the server did not answer in time")), -1)
        << status()->toolTip().toStdString();
    const std::size_t asked_before = trickling.requests().size();
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_TRUE(status()->text().startsWith(QStringLiteral("Syncing")))
        << status()->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return trickling.requests().size() > asked_before; }, 10000));
    EXPECT_TRUE(status_starts("Sync failed:")) << status()->text().toStdString();
}

// A redirect to another server ends the sync with both addresses named: nothing, the password
// least of all, goes there, and the window does not ask for a password the other server would
// refuse.
TEST_F(WindowSync, ARedirectElsewhereIsNotFollowedAndThePasswordStaysHome) {
    ASSERT_TRUE(start_redirect(302, "/cal/"));
    open("[Sync]\r\nServer=" + redirecting->calendar_url() + "\r\nUser=alice\r\nInterval=0\r\n");
    answer_password({"wonderland", "wonderland"});
    ASSERT_TRUE(status_starts("Sync failed:")) << status()->text().toStdString();
    EXPECT_NE(status()->toolTip().indexOf(QString::fromStdString(elsewhere->url())), -1)
        << status()->toolTip().toStdString();
    EXPECT_NE(status()->toolTip().indexOf(QStringLiteral("it was not followed")), -1);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(elsewhere->requests().empty());
    EXPECT_EQ(read_file(dir.file("vellamor.ini")).find("127.0.0.2"), std::string::npos);
    EXPECT_FALSE(test_support::file_exists(dir.file("vellamor.sync")));
}

// The whole of a report fits the field made for it: the label is as tall as its text needs at
// its width, and lies inside the dialog.
void expect_shown_whole(const t_calendar_server_form& form) {
    const auto* result = form.findChild<QLabel*>(QStringLiteral("ConnectResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_GE(result->height(), result->heightForWidth(result->width())) << result->text().toStdString();
    const QRect in_form(result->mapTo(&form, QPoint(0, 0)), result->size());
    EXPECT_TRUE(form.rect().contains(in_form)) << in_form.bottom() << " " << form.height();
}

// Connect in Options > Calendar Server with the password field left empty uses the password
// the run holds (typed at its question, no secret service running), and a report of several
// lines is shown whole.
TEST_F(WindowSync, TheServerDialogConnectsWithThePasswordTheRunHoldsAndShowsAllItSays) {
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_TRUE(start_redirect(307, "/a/rather/long/path/to/a/calendar/elsewhere/"));

    open(section_without_command());
    answer_password({"wonderland"});
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    std::vector<QString> reports;
    form->services().dialog = [&](QDialog& d) {
        auto* dialog = qobject_cast<t_calendar_server_form*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        auto* connect = dialog->findChild<QPushButton*>(QStringLiteral("ConnectButton"));
        auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("ServerEdit"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
        // The held password is the run's server's alone: for another address it is typed.
        for (const std::string& url : {server.url() + "/", redirecting->url() + "/cal/"}) {
            if (url != server.url() + "/") password->setText(QStringLiteral("wonderland"));
            address->setText(QString::fromStdString(url));
            connect->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return connect->isEnabled(); }, 30000));
            reports.push_back(dialog->connect_result());
            expect_shown_whole(*dialog);
        }
        return int(QDialog::Rejected);
    };
    form->action("CalendarServerItm")->trigger();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Connected."))) << reports[0].toStdString();
    EXPECT_TRUE(reports[1].contains(QStringLiteral("another server"))) << reports[1].toStdString();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(elsewhere->requests().empty());
}

// Without a password anywhere, Connect says what is missing: no secret service runs here.
TEST(CalendarServerForm, WithoutAnyPasswordConnectNamesTheCause) {
    t_sync_settings settings;
    settings.server = "http://127.0.0.1:9/";
    settings.user = "alice";
    t_calendar_server_form form(settings);
    auto* connect = form.findChild<QPushButton*>(QStringLiteral("ConnectButton"));
    connect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connect->isEnabled(); }, 30000));
    EXPECT_TRUE(form.connect_result().contains(QStringLiteral("no secret service")))
        << form.connect_result().toStdString();
    EXPECT_TRUE(form.connect_result().contains(QStringLiteral("enter the password")))
        << form.connect_result().toStdString();
}

TEST_F(WindowSync, AFailureShowsInThePlaceAndTheWholeReasonInTheLog) {
    ASSERT_TRUE(server.start()) << server.error();
    write_file(dir.file("wrong"), "looking-glass\n");
    open(section("wrong"));
    ASSERT_TRUE(status_starts("Sync failed:")) << status()->text().toStdString();
    // The label gives the short form, so the reason is looked for in its tool tip.
    EXPECT_NE(status()->toolTip().indexOf(QStringLiteral("refused the password")), -1);
    const std::string log = read_file(dir.file("vellamor.log"));
    EXPECT_NE(log.find("Sync failed: 127.0.0.1"), std::string::npos) << log;
    EXPECT_EQ(log.find("looking-glass"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("vellamor.ini")).find("looking-glass"), std::string::npos);
}

// The lines of a data file with messages on days of December 2026 and January 2027.
std::string days_data(int n) {
    std::string bytes;
    for (int d = 1; d <= n; ++d)
        bytes += data_line({2027, 1, d, -1, -1}, "Task " + std::to_string(d)) + "\r\n";
    return bytes;
}

int events_on(test_support::t_phone& phone) {
    return static_cast<int>(phone.events("/alice/vellamoor/").size());
}

// A data file that cannot be read at the start leaves the calendar as it is: the run starts no
// sync, and the menu bar and the log say why.
TEST_F(WindowSync, ADataFileThatCannotBeReadStartsNoSync) {
    ASSERT_TRUE(server.start()) << server.error();
    write_file(dir.file("vellamor.dat"), days_data(6));
    open(section());
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    form->close();
    form.reset();
    test_support::t_phone phone(server.url());
    ASSERT_EQ(events_on(phone), 6);

    std::remove(dir.file("vellamor.dat").c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("vellamor.dat"))));
    t_program_run run(dir.path());
    run.start(now_date_time());
    QTest::qWait(t_run_sync::start_delay_ms + 1500);
    EXPECT_FALSE(run.sync()->busy());
    EXPECT_EQ(events_on(phone), 6);
    EXPECT_TRUE(run.sync()->status().startsWith(QStringLiteral("Sync off"))) << run.sync()->status().toStdString();
    EXPECT_NE(run.sync()->status().indexOf(QStringLiteral("could not be read")), -1);
    const std::string log = read_file(dir.file("vellamor.log"));
    EXPECT_NE(log.find("Sync off: " + dir.file("vellamor.dat") + " could not be read"),
              std::string::npos)
        << log;
    run.sync()->sync_now();
    QTest::qWait(500);
    EXPECT_EQ(events_on(phone), 6);
}

// What a sync brought is one step for Undo; undoing it sends what it took back.
TEST_F(WindowSync, ASyncIsOneStepForUndoAndUndoingItSendsWhatItTookBack) {
    ASSERT_TRUE(server.start()) << server.error();
    open(section());
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    test_support::t_phone phone(server.url());
    ASSERT_EQ(phone.put_event("/alice/vellamoor/lunch.ics", "lunch-1",
                              "DTSTART;VALUE=DATE:20261222\r\nDTEND;VALUE=DATE:20261223\r\n"
                              "SUMMARY:Lunch\r\n"),
              201);
    QTest::keyClick(form.get(), Qt::Key_F5);
    const auto lunch_here = [&] {
        std::string text;
        bool below = false;
        form->messages()->find_mess(2026, 12, 22, -1, -1, text, below);
        return text == "Lunch";
    };
    ASSERT_TRUE(QTest::qWaitFor(lunch_here, 30000));
    t_message_history& history = *form->run().history();
    EXPECT_EQ(history.stack().undoText(), QStringLiteral("Sync: 1 received"));
    EXPECT_NE(form->action("UndoItm")->text().indexOf(QStringLiteral("Sync: 1 received")), -1)
        << form->action("UndoItm")->text().toStdString();

    form->run().sync()->set_change_delay(50);
    history.stack().undo();
    EXPECT_FALSE(lunch_here());
    EXPECT_TRUE(QTest::qWaitFor([&] { return events_on(phone) == 0; }, 30000));
}

// A sync that would delete many messages at once waits for the user's word: Not Now leaves
// everything as it is, Delete and Sync makes the deletions.
TEST_F(WindowSync, ASyncThatWouldDeleteMuchAtOnceAsksFirst) {
    ASSERT_TRUE(server.start()) << server.error();
    write_file(dir.file("vellamor.dat"), days_data(8));
    open(section());
    ASSERT_TRUE(status_starts("Synced")) << status()->text().toStdString();
    test_support::t_phone phone(server.url());
    for (const auto& [href, body] : phone.events("/alice/vellamoor/"))
        ASSERT_EQ(phone.send("DELETE", href).status, 200);

    std::vector<QString> questions;
    bool yes = false;
    form->services().dialog = [&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box || box->objectName() != QStringLiteral("SyncRemovalsQuestion"))
            return int(QDialog::Rejected);
        questions.push_back(box->text());
        return int(yes ? QMessageBox::Yes : QMessageBox::No);
    };
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !questions.empty(); }, 30000));
    EXPECT_NE(questions[0].indexOf(QStringLiteral("\"Vellamoor\"")), -1) << questions[0].toStdString();
    EXPECT_NE(questions[0].indexOf(QStringLiteral("8 of the 8")), -1) << questions[0].toStdString();
    QTest::qWait(200);
    EXPECT_EQ(form->messages()->size(), 8u);
    EXPECT_TRUE(status()->text().startsWith(QStringLiteral("Sync held"))) << status()->text().toStdString();
    EXPECT_NE(read_file(dir.file("vellamor.log")).find("Sync held: the sync would delete 8 of the 8"),
              std::string::npos);

    yes = true;
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() == 2; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->messages()->empty(); }, 30000));
    EXPECT_TRUE(status_starts("Synced")) << status()->text().toStdString();
}

}  // namespace

namespace {

// Works on the dialog's widgets directly, without a window or a modal loop; the waits below run
// the event loop that the connection attempt needs.
TEST(CalendarServerForm, ConnectReportsTheCalendarsFoundOrWhyNone) {
    test_support::t_radicale_server server;
    ASSERT_TRUE(server.start()) << server.error();
    test_support::t_phone phone(server.url());
    ASSERT_EQ(phone.send("MKCALENDAR", "/alice/family/", mkcalendar_body("Family")).status, 201);

    t_sync_settings settings;
    settings.server = server.url() + "/";
    settings.user = "alice";
    settings.interval = 15;
    temp_dir dir;
    write_file(dir.file("password"), "wonderland\n");
    // The command yields the right password, so a failure with a typed one shows that the typed
    // one took precedence.
    settings.password_command = "cat \"" + dir.file("password") + "\"";
    t_calendar_server_form form(settings);
    auto* password = form.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
    auto* connect = form.findChild<QPushButton*>(QStringLiteral("ConnectButton"));
    auto* calendars = form.findChild<QComboBox*>(QStringLiteral("CalendarBox"));
    ASSERT_TRUE(password && connect && calendars);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // result is a part of the text expected after Connect: the host for a failure, the quoted
    // calendar name for a success.
    struct t_case {
        const char* password;
        const char* result;
    };
    // A password typed is tried; without one, the password command's.
    for (const t_case& c : {t_case{"looking-glass", "Not connected: 127.0.0.1"},
                            t_case{"", "\"Family\""}, t_case{"wonderland", "\"Family\""}}) {
        SCOPED_TRACE(c.password);
        password->setText(QString::fromLatin1(c.password));
        connect->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form.connect_result().contains(QString::fromLatin1(c.result)); }, 30000))
            << form.connect_result().toStdString();
        // An empty string is contained in every text, so the check that the password is not shown
        // makes sense only for a typed one.
        if (*c.password) {
            EXPECT_FALSE(form.connect_result().contains(QString::fromLatin1(c.password)));
        }
    }
    EXPECT_EQ(calendars->findText(QStringLiteral("Family")), 0);
    calendars->setCurrentIndex(0);
    // The interval was never touched in the dialog, so 15 shows that settings() carries over the
    // values it was given along with the calendar chosen.
    const t_sync_settings chosen = form.settings();
    EXPECT_EQ(chosen.calendar, "Family");
    EXPECT_EQ(chosen.interval, 15);
    // The typed password is handed out by a call of its own, and is the one from the last case.
    EXPECT_EQ(form.password(), "wonderland");
}

}  // namespace
