#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/run/program_run.h"
#include "messages/data_file.h"
#include "tests/small_disk.h"
#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::temp_dir;

// Fills a disk until nothing more can be written to it.
void fill(const std::string& path) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1024, 'x');
    while (f.write(block) == block.size() && f.flush()) {
    }
}

// The one file of a folder whose name starts with prefix, with the folder; empty when there is
// not exactly one.
std::string only_file(const std::string& folder, const QString& prefix) {
    const QStringList names = QDir(QString::fromStdString(folder)).entryList({prefix + "*"});
    return names.size() == 1 ? folder + "/" + names[0].toStdString() : std::string();
}

// When the data file's folder is full, the rescue of the messages writes to the second place it
// can, and standard error says where; with no place at all, standard error holds the lines of
// the data file.
TEST(ProgramRunRescue, AFullDiskSendsTheMessagesToASecondPlace) {
    const temp_dir elsewhere;
    const std::string data_folder = elsewhere.path() + "data/vellamoor";
    const struct {
        const char* name;
        std::vector<std::string> second_places;
        bool written;  // to data_folder; else only standard error has them
    } cases[] = {
        {"the data folder", {data_folder}, true},
        {"past a place that cannot be made", {"/proc/no-such-place", data_folder}, true},
        {"nowhere", {"/proc/no-such-place"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::small_disk disk(64);
        if (!disk.ok()) GTEST_SKIP() << "no file system could be mounted (needs root)";
        QDir(QString::fromStdString(elsewhere.path() + "data")).removeRecursively();
        t_program_run run(disk.path());
        run.set_second_places(c.second_places);
        run.start(45000.0);
        ASSERT_NE(run.store(), nullptr);
        run.store()->enter({2030, 1, 2, -1, -1}, "Dentist");
        run.store()->enter({2030, 1, 3, -1, -1}, "Ferry");
        fill(disk.path() + "filler");
        ASSERT_FALSE(run.save_messages([](const QString&) { return false; }));

        testing::internal::CaptureStderr();
        run.rescue_messages();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string lines = data_line({2030, 1, 2, -1, -1}, "Dentist") + "\r\n" +
                                  data_line({2030, 1, 3, -1, -1}, "Ferry") + "\r\n";
        EXPECT_EQ(only_file(disk.path(), QStringLiteral("vellamor.dat.unsaved-")), "")
            << "a rescue file on the full disk";
        if (c.written) {
            const std::string file = only_file(data_folder, QStringLiteral("vellamor.dat.unsaved-"));
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(read_file(file), lines);
            EXPECT_NE(said.find(file), std::string::npos) << said;
        } else {
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(data_folder)));
            EXPECT_NE(said.find(data_line({2030, 1, 2, -1, -1}, "Dentist") + "\n"), std::string::npos) << said;
            EXPECT_NE(said.find(data_line({2030, 1, 3, -1, -1}, "Ferry") + "\n"), std::string::npos) << said;
        }
        EXPECT_NE(said.find(disk.path() + "vellamor.dat"), std::string::npos) << said;
    }
}

}  // namespace
