/*
 * Runs small shell scripts from a temporary folder through the detached starter. The tests check
 * how an exit code or a signal becomes the callback's bool, that a program which cannot be started
 * gives false at once and no callback, and that a started program runs on after its context object
 * is destroyed. Where a test needs a result, qWaitFor keeps the event loop turning until it is
 * there or ten seconds have passed. Each test also checks that this process is left without
 * children.
 */
#include "platform/detached_program.h"

#include <cerrno>
#include <memory>
#include <optional>

#include <sys/wait.h>

#include <QFile>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::temp_dir;

// A shell script at path that runs body.
QString script(const temp_dir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    test_support::write_file(path, "#!/bin/sh\n" + body + "\n");
    // The system runs a "#!" file directly only if it is executable, so the owner's execute bit is
    // set here, once the file exists.
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QString::fromStdString(path);
}

// No child of this process is left behind, running or as a zombie.
bool no_children_left() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(DetachedProgram, ReportsHowTheProgramEnded) {
    temp_dir dir;
    struct row {
        const char* what;
        std::string body;
        bool ok;
    };
    const row rows[] = {
        {"exit 0", "echo \"$1\" > \"$(dirname \"$0\")/argument\"; exit 0", true},
        {"exit 3, as xdg-open without a handler", "exit 3", false},
        {"killed", "kill -TERM $$", false},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        QObject context;
        std::optional<bool> result;
        // The counter gives each row a file of its own, prog0 to prog2, in the shared folder. The
        // first script writes its argument beside itself, for the check after the loop.
        const QString program = script(dir, "prog" + std::to_string(n++), r.body);
        ASSERT_TRUE(platform::t_detached_program::start(program, {QStringLiteral("a b.log")}, &context,
                                                      [&](bool ok) { result = ok; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        EXPECT_EQ(*result, r.ok);
        EXPECT_TRUE(no_children_left());
    }
    // The argument arrives whole, blanks and all: no shell reads the command line.
    EXPECT_EQ(test_support::read_file(dir.file("argument")), "a b.log\n");
}

TEST(DetachedProgram, AProgramThatCannotBeStartedIsRefusedAtOnce) {
    temp_dir dir;
    test_support::write_file(dir.file("not-executable"), "#!/bin/sh\nexit 0\n");
    QObject context;
    bool called = false;
    for (const QString& program :
         {QString::fromStdString(dir.file("missing")), QString::fromStdString(dir.file("not-executable")),
          QStringLiteral("no-such-program-anywhere-on-the-path")}) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_FALSE(platform::t_detached_program::start(program, QStringList{}, &context, [&](bool) { called = true; }));
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(no_children_left());
}

// The started program is not this process's: it runs on after whoever started it is gone.
TEST(DetachedProgram, TheProgramOutlivesItsStarter) {
    temp_dir dir;
    const QString program = script(dir, "slow",
                                   "while [ ! -e \"$1/go\" ]; do sleep 0.05; done; touch \"$1/finished\"");
    bool called = false;
    {
        // The script loops until the file "go" exists, and that is written only after this block.
        // So the program is still running when the context dies, and the callback must stay silent
        // from then on.
        auto context = std::make_unique<QObject>();
        ASSERT_TRUE(platform::t_detached_program::start(program, {QString::fromStdString(dir.path())},
                                                      context.get(), [&](bool) { called = true; }));
    }
    EXPECT_TRUE(no_children_left());
    test_support::write_file(dir.file("go"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return test_support::file_exists(dir.file("finished")); }, 10000));
    EXPECT_FALSE(called);
}

}  // namespace
