#include <csignal>
#include <map>

#include <QRect>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_program.h"
#include "tests/x_session.h"

namespace {

using test_support::temp_dir;
using test_support::x_program;

// The keys of one section of the settings file, "Window" unless named.
std::map<std::string, std::string> window_keys(const std::string& ini,
                                               const std::string& section = "[Window]") {
    std::map<std::string, std::string> keys;
    bool in_window = false;
    size_t start = 0;
    while (start < ini.size()) {
        size_t end = ini.find('\n', start);
        if (end == std::string::npos) end = ini.size();
        std::string line = ini.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            in_window = line == section;
            continue;
        }
        const size_t eq = line.find('=');
        if (in_window && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// The outer placement and state written at close, as "X,Y WxH state".
std::string stored_placement(const temp_dir& dir) {
    auto keys = window_keys(test_support::read_file(dir.file("vellamor.ini")));
    return keys["X"] + "," + keys["Y"] + " " + keys["Size X"] + "x" + keys["Size Y"] + " " +
           keys["State"];
}

class WindowPlacement : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
        ASSERT_TRUE(test_support::install_program(dir));
    }

    // Starts the program, waits until its window is framed and the client has given the frame
    // its share of the outer width (client narrower than outer), runs act, then ends it with
    // SIGTERM, which writes the settings.
    void run_once(int outer_width, const std::function<void(x_program&, const std::string&)>& act = {}) {
        x_program p(x, dir);
        ASSERT_TRUE(p.started());
        const std::string window = p.wait_for_window(QStringLiteral("Vellamoor"));
        ASSERT_FALSE(window.empty());
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QSize client = p.client_size(window);
            return client.isValid() && client.width() < outer_width;
        }, 10000)) << "the client keeps the whole outer width " << outer_width;
        if (act) act(p, window);
        p.send_signal(SIGTERM);
        ASSERT_TRUE(p.wait_for_exit());
        EXPECT_TRUE(p.exited_normally());
        EXPECT_EQ(p.exit_code(), 0);
    }

    test_support::x_session x{1280, 1024};
    temp_dir dir;
};

// The stored outer size and position come back unchanged at every start, under a window
// manager that frames the window.
TEST_F(WindowPlacement, FirstStartAndEveryStartAfterKeepTheOuterPlacement) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        run_once(640);
        EXPECT_EQ(stored_placement(dir), "320,256 640x512 0");
    }
}

// The first start's top block is centred in the calendar area the framed window really has,
// and so is a top block whose file gives only its centre's X.
TEST_F(WindowPlacement, FirstStartCentresTheTopBlockInTheFramedArea) {
    const struct {
        const char* top_block;
        const char* pos_y;
    } cases[] = {{"", "155"}, {"[Top Block]\r\nCentre X=300\r\n", "155"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top_block);
        test_support::write_file(dir.file("vellamor.ini"), c.top_block);
        run_once(640);
        const auto top = window_keys(test_support::read_file(dir.file("vellamor.ini")), "[Top Block]");
        EXPECT_EQ(top.at("Pos Y"), c.pos_y);
    }
}

// Stored placements that the window cannot take as they are.
TEST_F(WindowPlacement, StoredPlacementsAreFittedToTheMinimumAndTheScreen) {
    const struct {
        const char* window;
        int outer_width;
        const char* stored;
    } cases[] = {
        // Below the minimum: 410 x 171 outer, with the frame where it was stored.
        {"X=100\nY=120\nSize X=300\nSize Y=100\n", 410, "100,120 410x171 0"},
        // Beyond the screen: as large as the screen's available area, moved inside it.
        {"X=320\nY=256\nSize X=30000\nSize Y=500\n", 1280, "0,256 1280x500 0"},
        {"X=-5000\nY=900\nSize X=700\nSize Y=30000\n", 700, "0,0 700x1024 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        test_support::write_file(dir.file("vellamor.ini"), std::string("[Window]\n") + c.window);
        run_once(c.outer_width);
        EXPECT_EQ(stored_placement(dir), c.stored);
    }
}

// The first shrink already stops at the minimum outer size.
TEST_F(WindowPlacement, FirstShrinkStopsAtTheMinimumOuterSize) {
    run_once(640, [&](x_program& p, const std::string& window) {
        x.run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"),
                                          QString::fromStdString(window), QStringLiteral("50"),
                                          QStringLiteral("50")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.client_size(window).width() < 410; }, 10000));
    });
    EXPECT_EQ(stored_placement(dir), "320,256 410x171 0");
}

// "State" 1 opens the window minimised, and it stays so until the user restores it.
TEST_F(WindowPlacement, StoredMinimisedStateOpensMinimised) {
    test_support::write_file(dir.file("vellamor.ini"),
                             "[Window]\nX=10\nY=10\nSize X=700\nSize Y=500\nState=1\n");
    x_program p(x, dir);
    ASSERT_TRUE(p.started());
    ASSERT_FALSE(p.wait_for_window(QStringLiteral("Vellamoor"), false).empty());
    // A minimised window is never mapped.
    EXPECT_TRUE(p.wait_for_window(QStringLiteral("Vellamoor"), true, 1000).empty());
    p.send_signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit());
    EXPECT_EQ(p.exit_code(), 0);
    EXPECT_EQ(window_keys(test_support::read_file(dir.file("vellamor.ini")))["State"], "1");
}

}  // namespace
