#include <filesystem>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>

#include "platform/native_path.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// A directory whose name holds a given byte sequence, removed with the system's own calls
// (the temporary directory's clean-up names files as text and could not reach it).
class named_dir {
public:
    named_dir(const temp_dir& base, const std::string& name) : path_(base.path() + name + "/") {
        std::filesystem::create_directory(path_);
    }
    ~named_dir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(QtFilePath, TextPathsStayAsTheyAre) {
    EXPECT_EQ(platform::qt_file_path("/home/me/vellamor.ini"), QStringLiteral("/home/me/vellamor.ini"));
    EXPECT_EQ(platform::qt_file_path("/home/m\xC3\xA9/a"), QStringLiteral("/home/m\u00E9/a"));
    EXPECT_EQ(platform::qt_file_path("relative.txt"), QStringLiteral("relative.txt"));
}

// Qt reads, writes through a temporary file and rename, and tells existence of files in a
// directory whose name is not UTF-8, and each reaches the file the bytes name.
TEST(QtFilePath, ReachesFilesInADirectoryWhoseNameIsNotUtf8) {
    temp_dir base;
    const struct {
        const char* name;
    } rows[] = {{"caf\xE9"}, {"\xFF\xFE"}, {"half \xC3"}};
    for (const auto& row : rows) {
        const named_dir dir(base, row.name);
        const std::string file = dir.path() + "vellamor.ini";
        write_file(file, "[Options]\r\n");
        const QString name = platform::qt_file_path(file);
        EXPECT_TRUE(name.startsWith(QStringLiteral("/proc/self/fd/"))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(name)) << row.name;

        QFile in(name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << row.name;
        EXPECT_EQ(in.readAll(), QByteArray("[Options]\r\n"));
        in.close();

        QSaveFile out(platform::qt_file_path(dir.path() + "new.ini"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << row.name;
        out.write("written by Qt");
        ASSERT_TRUE(out.commit()) << row.name;
        EXPECT_EQ(read_file(dir.path() + "new.ini"), "written by Qt");
        // Nothing landed under the name the bytes would have as text.
        EXPECT_FALSE(QFileInfo::exists(platform::display_path(dir.path() + "new.ini")));
    }
}

TEST(QtFilePath, ShowsTheUserReadableText) {
    EXPECT_EQ(platform::display_path("/tmp/caf\xE9/"), QStringLiteral("/tmp/caf\uFFFD/"));
    EXPECT_EQ(platform::display_path("/tmp/cafe/"), QStringLiteral("/tmp/cafe/"));
}

}  // namespace
