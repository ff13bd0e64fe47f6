#include "app/dialogs/about_form.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "program_version_number.h"

namespace {

// The text in file between the first start that follows after and the first end after it;
// empty when either is missing.
std::string between(const std::string& file, const std::string& after, char end) {
    const std::size_t from = file.find(after);
    if (from == std::string::npos) return {};
    const std::size_t start = from + after.size();
    const std::size_t stop = file.find(end, start);
    return stop == std::string::npos ? std::string() : file.substr(start, stop - start);
}

// The number the program shows is the one the build sets in its project line, the single
// place a new version is written.
TEST(ProgramVersion, IsTheBuildsProjectVersion) {
    const std::string cmake = test_support::read_file(std::string(VELLAMOOR_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string version = between(cmake, "project(vellamoor VERSION ", ' ');
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(std::string(VELLAMOOR_VERSION), version);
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

// The package takes its version from its changelog, whose newest entry must name the same one.
TEST(ProgramVersion, TheNewestChangelogEntryNamesIt) {
    const std::string changelog =
        test_support::read_file(std::string(VELLAMOOR_SOURCE_DIR) + "/debian/changelog");
    // The newest entry is the first line: "vellamoor (VERSION) ...".
    ASSERT_EQ(changelog.rfind("vellamoor (", 0), 0u) << changelog.substr(0, 40);
    EXPECT_EQ(between(changelog, "vellamoor (", ')'), VELLAMOOR_VERSION);
}

}  // namespace
