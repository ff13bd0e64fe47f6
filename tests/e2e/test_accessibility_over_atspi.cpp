// The installed program as an assistive tool reads it: on an X server and a session bus of the
// test's own, with the accessibility bus that at-spi2-core starts there, the tree is read over
// AT-SPI by python3-pyatspi, as Orca reads it.

#include <csignal>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "model/block_key.h"
#include "model/block_steps.h"
#include "platform/block_words.h"
#include "tests/e2e/program_under_x.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::temp_dir;

// A session bus of the test's own with the accessibility bus on it: dbus-run-session runs
// at-spi-bus-launcher, which starts the accessibility bus and, through it, the registry. All of
// them run in a process group of their own, which ends with the object.
class accessibility_bus {
public:
    explicit accessibility_bus(const test_support::x_session& x) {
        process_.setProcessEnvironment(x.environment());
        process_.setChildProcessModifier([] { ::setsid(); });
        process_.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec "
                                       "/usr/libexec/at-spi-bus-launcher --launch-immediately")});
        if (!process_.waitForStarted(5000)) return;
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000)) return;
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~accessibility_bus() {
        if (process_.state() == QProcess::NotRunning) return;
        const pid_t group = static_cast<pid_t>(process_.processId());
        ::kill(-group, SIGTERM);
        if (!process_.waitForFinished(5000)) {
            ::kill(-group, SIGKILL);
            process_.waitForFinished(5000);
        }
    }
    accessibility_bus(const accessibility_bus&) = delete;
    accessibility_bus& operator=(const accessibility_bus&) = delete;

    bool ok() const { return !address_.isEmpty(); }
    // The environment of a program on this bus whose Qt offers its accessibility tree.
    QProcessEnvironment environment(QProcessEnvironment env) const {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

private:
    QProcess process_;
    QString address_;
};

class OverAtSpi : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
        ASSERT_TRUE(bus.ok()) << "the accessibility bus did not start";
        ASSERT_TRUE(test_support::install_program(dir));
        program.process.setProcessEnvironment(bus.environment(x.environment()));
        ASSERT_TRUE(program.start());
        window = program.wait_for_window();
        ASSERT_FALSE(window.empty());
        x.run(QStringLiteral("xdotool"),
              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromStdString(window)});
    }

    // What the reader says, as JSON; ok tells whether it found what it waited for.
    QJsonObject read(const QStringList& args, bool* ok = nullptr) {
        QProcess reader;
        reader.setProcessEnvironment(bus.environment(x.environment()));
        reader.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(VELLAMOOR_SOURCE_DIR "/tests/e2e/atspi_reader.py"),
                                 QStringLiteral("Vellamoor")} + args);
        if (!reader.waitForFinished(40000)) {
            reader.kill();
            reader.waitForFinished(2000);
        }
        if (ok) *ok = reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
        last_output = reader.readAllStandardOutput();
        // What went wrong in the reader itself is told with the output.
        last_error = reader.readAllStandardError();
        return QJsonDocument::fromJson(last_output).object();
    }
    QJsonObject snapshot() { return read({QStringLiteral("snapshot")}); }
    // Waits until the calendar's focused block is the one named, and returns what was read then.
    QJsonObject focus_on(const QString& name, bool* ok) {
        return read({QStringLiteral("focus"), name, QStringLiteral("20")}, ok);
    }
    // Waits until the focused block's description is text.
    bool described(const QString& text) {
        return QTest::qWaitFor([&] {
            return snapshot()["focused"].toObject()["description"].toString() == text;
        }, 20000);
    }
    void key(const char* keys) {
        x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    }
    void type(const char* text) {
        x.run(QStringLiteral("xdotool"),
              {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
               QString::fromLatin1(text)});
    }

    test_support::x_session x;
    accessibility_bus bus{x};
    temp_dir dir;
    test_support::program_under_x program{x, dir};
    std::string window;
    QByteArray last_output;
    QByteArray last_error;
};

QString words(const t_block_key& key) { return platform::block_words(key); }

// After Ctrl+N, an Alt+Right, an entry and a find, the block at the centre is the focused item
// of the calendar's tree, named by its date and described by its message; the edit line is
// named after the block it writes to, and the find bar's match after its block and text.
TEST_F(OverAtSpi, TheCentreBlockIsReadAfterEachMove) {
    const t_block_key now = now_key();
    const t_block_key today{now.yr, now.mth, now.day, -1, -1};
    const t_block_key tomorrow = block_after(today, 1);
    const t_block_key after = block_after(today, 2);

    key("ctrl+n");
    bool ok = false;
    QJsonObject s = focus_on(words(today), &ok);
    ASSERT_TRUE(ok) << (last_output + last_error).toStdString();
    EXPECT_EQ(s["calendar"].toObject()["name"].toString(), "Calendar");
    EXPECT_EQ(s["focused"].toObject()["role"].toString(), "table cell");
    // Today has begun: no entry goes there.
    EXPECT_EQ(s["focused"].toObject()["description"].toString(), "read-only");
    const QJsonArray path = s["focused_path"].toArray();
    ASSERT_EQ(path.size(), 3);
    EXPECT_EQ(path[0].toString(), words({now.yr, -1, -1, -1, -1}));
    EXPECT_EQ(path[1].toString(), words({now.yr, now.mth, -1, -1, -1}));

    key("alt+Right");
    s = focus_on(words(tomorrow), &ok);
    ASSERT_TRUE(ok) << (last_output + last_error).toStdString();
    EXPECT_EQ(s["focused"].toObject()["description"].toString(), "");
    bool named = false;
    for (const QJsonValue& t : s["texts"].toArray())
        named = named || t.toObject()["name"].toString() == "Message for " + words(tomorrow);
    EXPECT_TRUE(named) << "the edit line is not named after " << words(tomorrow).toStdString()
                       << ": " << (last_output + last_error).toStdString();

    type("Dentist");
    key("Return");
    EXPECT_TRUE(described(QStringLiteral("Dentist"))) << (last_output + last_error).toStdString();

    key("alt+Right");
    s = focus_on(words(after), &ok);
    ASSERT_TRUE(ok) << (last_output + last_error).toStdString();

    key("ctrl+f");
    type("Dentist");
    key("Return");
    s = focus_on(words(tomorrow), &ok);
    ASSERT_TRUE(ok) << (last_output + last_error).toStdString();
    EXPECT_EQ(s["focused"].toObject()["description"].toString(), "Dentist");
    EXPECT_TRUE(s["list_items"].toArray().contains(words(tomorrow) + ": Dentist"))
        << (last_output + last_error).toStdString();
}

// The program is "Vellamoor" to assistive tools and in its windows' class, and its menu items
// are named by their captions alone.
TEST_F(OverAtSpi, TheProgramAndItsMenusAreNamedRight) {
    const QJsonObject s = snapshot();
    EXPECT_EQ(s["application"].toString(), "Vellamoor") << (last_output + last_error).toStdString();
    EXPECT_TRUE(s["frames"].toArray().contains(QStringLiteral("Vellamoor")));
    const QJsonArray items = s["menu_items"].toArray();
    EXPECT_GT(items.size(), 30);
    for (const QJsonValue& item : items) {
        const QString name = item.toString();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QLatin1Char('\t'))) << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('&'))) << name.toStdString();
    }
    EXPECT_TRUE(items.contains(QStringLiteral("Messages...")));
    EXPECT_TRUE(items.contains(QStringLiteral("Month")));
    // The window manager knows the window by the program's name too.
    const std::string by_class = x.run(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
         QStringLiteral("^Vellamoor$")});
    EXPECT_NE(by_class.find(window), std::string::npos) << by_class;
}

}  // namespace
