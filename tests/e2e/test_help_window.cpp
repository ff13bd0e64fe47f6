#include <map>
#include <string>

#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_program.h"
#include "tests/x_session.h"

namespace {

using test_support::temp_dir;
using test_support::x_program;

// The numbers of xdotool's "getwindowgeometry --shell": X, Y, WIDTH, HEIGHT of the client area
// in screen pixels.
std::map<std::string, int> geometry(const test_support::x_session& x, const std::string& window) {
    std::map<std::string, int> numbers;
    const std::string shell = x.run(QStringLiteral("xdotool"),
                                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                     QString::fromStdString(window)});
    for (const QString& line : QString::fromStdString(shell).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) numbers[line.left(eq).toStdString()] = line.mid(eq + 1).toInt();
    }
    return numbers;
}

// On a small screen the help window opens whole on it, framed by the window manager: its client
// area lies inside the screen with room above it for the title bar.
TEST(HelpWindowUnderX, OpensWholeOnASmallScreen) {
    constexpr int screen_w = 800;
    constexpr int screen_h = 480;
    test_support::x_session x(screen_w, screen_h);
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    temp_dir dir;
    ASSERT_TRUE(test_support::install_program(dir));
    test_support::write_file(dir.file("vellamor.ini"),
                             "[Window]\r\nX=10\r\nY=10\r\nSize X=500\r\nSize Y=300\r\n"
                             "[Options]\r\nHints=0\r\nBitmapped Background=0\r\n");
    x_program p(x, dir);
    ASSERT_TRUE(p.started());
    const std::string main_window = p.wait_for_window(QStringLiteral("Vellamoor"));
    ASSERT_FALSE(main_window.empty());
    p.activate(main_window);
    p.key(QStringLiteral("F1"));
    const std::string help = p.wait_for_window(QStringLiteral("Vellamoor Help - Vellamor.hlp"));
    ASSERT_FALSE(help.empty());
    // The window manager may still move it onto its place; wait until it is mapped where it
    // stays, then judge.
    std::map<std::string, int> g;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        g = geometry(x, help);
        return g.count("WIDTH") && g["WIDTH"] > 0 && g["Y"] > 0;
    }, 10000));
    EXPECT_GE(g["X"], 0);
    // The title bar lies above the client area.
    EXPECT_GE(g["Y"], 10);
    EXPECT_LE(g["X"] + g["WIDTH"], screen_w);
    EXPECT_LE(g["Y"] + g["HEIGHT"], screen_h);
    // Esc closes it; the program carries on.
    p.activate(help);
    p.key(QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"),
                                                 QStringLiteral("^Vellamoor Help")}).empty();
    }, 10000));
    EXPECT_FALSE(p.wait_for_window(QStringLiteral("Vellamoor")).empty());
}

}  // namespace
