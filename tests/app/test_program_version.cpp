#include "app/startup/program_version.h"

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

// The number the program shows is the one the build sets in its project line, the single
// place a new version is written.
TEST(ProgramVersion, IsTheBuildsProjectVersion) {
    const std::string cmake = test_support::read_file(std::string(VELLAMOOR_SOURCE_DIR) + "/CMakeLists.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(vellamoor VERSION ([0-9.]+))")));
    EXPECT_EQ(std::string(program_version), m[1].str());
}

TEST(ProgramVersion, TheAboutBoxSpellsItOut) {
    const struct {
        const char* version;
        const char* text;
    } rows[] = {
        {"1.02", "V e r s i o n    1 . 0 2"},
        {"2.10.3", "V e r s i o n    2 . 1 0 . 3"},
        {"7", "V e r s i o n    7"},
    };
    for (const auto& r : rows) EXPECT_EQ(spaced_version_text(r.version), r.text) << r.version;
}

}  // namespace

namespace {

// The package takes its version from its changelog, whose newest entry must name the same one.
TEST(ProgramVersion, TheNewestChangelogEntryNamesIt) {
    const std::string changelog =
        test_support::read_file(std::string(VELLAMOOR_SOURCE_DIR) + "/debian/changelog");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(changelog, m, std::regex(R"(^vellamoor \(([^)]+)\) )")));
    EXPECT_EQ(m[1].str(), program_version);
}

}  // namespace
