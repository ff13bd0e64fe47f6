#include <string>

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString build_dir = QStringLiteral(VELLAMOOR_BUILD_DIR);

// The build this test belongs to is complete when it runs: the program and the files it ships
// are up to date, so building them again must find nothing to do. A rule that runs every time
// (a copy of the shipped files, a link made afresh) makes every scripts/run rebuild and
// relink.
TEST(SecondBuild, FindsNothingToDoForTheProgramAndItsFiles) {
    if (!QFileInfo::exists(build_dir + QStringLiteral("/build.ninja")))
        GTEST_SKIP() << "the build was not made with Ninja";
    QProcess ninja;
    ninja.setProcessChannelMode(QProcess::MergedChannels);
    // A real run, not a dry one: a dry run cannot check the globbed folders and so always
    // reports that CMake would run again. With everything up to date it writes nothing the tests
    // running beside this one read.
    ninja.start(QStringLiteral("ninja"), {QStringLiteral("-C"), build_dir,
                                          QStringLiteral("vellamoor"), QStringLiteral("assets")});
    ASSERT_TRUE(ninja.waitForFinished(60000));
    const std::string output = ninja.readAll().toStdString();
    EXPECT_EQ(ninja.exitCode(), 0) << output;
    EXPECT_NE(output.find("ninja: no work to do."), std::string::npos) << output;
}

}  // namespace
