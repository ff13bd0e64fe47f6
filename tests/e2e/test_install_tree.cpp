/*
 * Installs the build twice with cmake --install, once under a prefix and once as the portable
 * component, and checks the file lists, contents, permissions, metadata and behaviour of what
 * arrives. The fixture does both installs before its first test and keeps the folders and cmake's
 * results in static members, which the tests share. A failed install therefore fails each test in
 * SetUp, with cmake's output as the message. The file lists are compared exactly, so a test must
 * leave the installed trees as it found them; the user data of the exporting test goes to a
 * temporary folder of its own.
 */
#include <filesystem>
#include <set>
#include <vector>
#include <sys/stat.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "app/dialogs/about_form.h"
#include "app/settings/program_files.h"
#include "tests/test_support.h"
#include "program_version_number.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;

// The closing slash matters here and in source_dir: names such as "translations" are appended
// directly.
const std::string build_dir = std::string(VELLAMOOR_BUILD_DIR) + "/";
const std::string source_dir = std::string(VELLAMOOR_SOURCE_DIR) + "/";

struct t_run {
    // Stays -1 for a program that did not start, ran out of time or crashed, so a comparison with
    // 0 fails for these too.
    int code = -1;
    std::string output;  // standard output and standard error together
};

// Blocks until the program ends, for 60 seconds at most. After a timeout the output stays empty,
// and the QProcess destructor kills a program that is still running.
t_run run(const QString& program, const QStringList& args,
          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Merged so that a check for empty or exact output also catches anything written to standard
    // error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    t_run r;
    if (!p.waitForFinished(60000)) return r;
    // The exit code means something only after a normal exit; a crash is turned into -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll().toStdString();
    return r;
}

// Every regular file under root, relative to it.
std::set<std::string> files_under(const std::string& root) {
    std::set<std::string> names;
    // Cutting off root.size() characters gives "bin/vellamoor" only if root ends in a slash;
    // without it each name would begin with one. Directories are skipped, so an empty one goes
    // unnoticed.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) names.insert(entry.path().string().substr(root.size()));
    return names;
}

// The build installed as the package installs it, once for all the tests here: the default
// install under one prefix, and the portable component into a folder of its own.
class InstallTree : public testing::Test {
protected:
    // Runs once, before the first test. The results are stored here and asserted in SetUp, where a
    // failure stops the test concerned before its body runs.
    static void SetUpTestSuite() {
        prefix = new temp_dir;
        portable = new temp_dir;
        system_install = run(QStringLiteral("cmake"),
                             {QStringLiteral("--install"), QString::fromStdString(build_dir),
                              QStringLiteral("--prefix"), QString::fromStdString(prefix->path())});
        portable_install =
            run(QStringLiteral("cmake"),
                {QStringLiteral("--install"), QString::fromStdString(build_dir), QStringLiteral("--prefix"),
                 QString::fromStdString(portable->path()), QStringLiteral("--component"),
                 QStringLiteral("portable")});
    }
    static void TearDownTestSuite() {
        delete prefix;
        delete portable;
    }
    void SetUp() override {
        ASSERT_EQ(system_install.code, 0) << system_install.output;
        ASSERT_EQ(portable_install.code, 0) << portable_install.output;
    }

    // Joins by plain concatenation, so name is relative and has no leading slash. Valid only
    // between SetUpTestSuite and TearDownTestSuite, while prefix points to a folder.
    static std::string in_prefix(const std::string& name) { return prefix->path() + name; }

    static temp_dir* prefix;
    static temp_dir* portable;
    static t_run system_install;
    static t_run portable_install;
};

temp_dir* InstallTree::prefix = nullptr;
temp_dir* InstallTree::portable = nullptr;
t_run InstallTree::system_install;
t_run InstallTree::portable_install;

const std::string id = desktop_id;

// The translation built from each translations/vellamoor_LANG.ts of the sources.
std::vector<std::string> translation_files() {
    // Derived from the sources, so a new .ts file whose .qm is not installed makes the file lists
    // differ. Dropping the three characters of ".ts" turns vellamoor_de.ts into vellamoor_de.qm.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(source_dir + "translations")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".ts")
            names.push_back(name.substr(0, name.size() - 3) + ".qm");
    }
    return names;
}

// Relative to the prefix: size 48 gives share/icons/hicolor/48x48/apps/ followed by the id and
// ".png".
std::string icon_path(int size) {
    return "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/" +
           id + ".png";
}

TEST_F(InstallTree, EveryFileIsInItsPlaceAndNothingElse) {
    std::set<std::string> expected = {
        "bin/vellamoor",
        "share/vellamoor/Vellamor.hlp",
        "share/vellamoor/jade.bmp",
        "share/vellamoor/vellamoor.png",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/man/man1/vellamoor.1",
    };
    for (const std::string& qm : translation_files())
        expected.insert("share/vellamoor/translations/" + qm);
    for (const int size : desktop_icon_sizes) expected.insert(icon_path(size));
    // Set equality fails for a surplus file as well as for a missing one, so a newly installed
    // file has to be added above.
    EXPECT_EQ(files_under(prefix->path()), expected);

    struct stat st {};
    ASSERT_EQ(::stat(in_prefix("bin/vellamoor").c_str(), &st), 0);
    // Owner, group and others must all have the execute bit; one missing bit makes the masked
    // value differ from 0111.
    EXPECT_EQ(st.st_mode & 0111, 0111u);
    for (const char* name : {"Vellamor.hlp", "jade.bmp", "vellamoor.png"})
        EXPECT_EQ(read_file(in_prefix("share/vellamoor/") + name),
                  read_file(source_dir + "assets/" + name))
            << name;
    // Each icon is the program's drawing at its folder's size.
    for (const int size : desktop_icon_sizes) {
        SCOPED_TRACE(size);
        const QImage icon(QString::fromStdString(in_prefix(icon_path(size))));
        // An icon that cannot be read loads as a null image of size 0x0 and stops the test here,
        // before the pixels are compared.
        ASSERT_EQ(icon.size(), QSize(size, size));
        // QImage's == treats images of different pixel formats as unequal, and a loaded PNG need
        // not have the format of the drawing, so both are brought to ARGB32 first.
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
                  draw_program_icon(size).convertToFormat(QImage::Format_ARGB32));
    }
}

// The installed program finds itself a system install: --version answers, and a command keeps
// the user's files in the user's data folder, none beside the program.
TEST_F(InstallTree, TheInstalledProgramIsASystemInstall) {
    temp_dir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program at the temporary folder, so the test neither reads nor changes the data
    // of whoever runs it.
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data.path()));
    const QString program = QString::fromStdString(in_prefix("bin/vellamoor"));
    const t_run version = run(program, {QStringLiteral("--version")}, env);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, std::string("Vellamoor ") + VELLAMOOR_VERSION + "\n");
    // It finds its translations among the files it ships.
    QProcessEnvironment german = env;
    german.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    // Each of these takes precedence over LANG for messages, so one inherited from the environment
    // could hide the German setting.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        german.remove(QString::fromLatin1(name));
    const t_run help = run(program, {QStringLiteral("--help")}, german);
    // rfind with position 0 can match only at the very start: it returns 0 if the text begins so,
    // and npos otherwise.
    EXPECT_EQ(help.output.rfind("Aufruf: vellamoor", 0), 0u) << help.output;

    // Taken before the export and compared after it, to show that the command added no file beside
    // the program and removed none.
    const std::set<std::string> before = files_under(prefix->path());
    const t_run exported =
        run(program, {QStringLiteral("--export"), QString::fromStdString(data.file("all.ics"))}, env);
    EXPECT_EQ(exported.code, 0) << exported.output;
    EXPECT_TRUE(file_exists(data.file("all.ics")));
    struct stat st {};
    ASSERT_EQ(::stat(data.file("vellamoor").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits; what remains must give the owner full access and nobody
    // else any.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(files_under(prefix->path()), before);
}

TEST_F(InstallTree, ThePortableComponentIsOneFolder) {
    // Here the files lie directly in the folder, without bin or share; only the translations have
    // a subfolder.
    std::set<std::string> expected = {"vellamoor", "Vellamor.hlp", "jade.bmp", "vellamoor.png"};
    for (const std::string& qm : translation_files()) expected.insert("translations/" + qm);
    EXPECT_EQ(files_under(portable->path()), expected);
}

TEST_F(InstallTree, TheDesktopFilesNameTheProgramAndItsVersion) {
    const std::string desktop = read_file(in_prefix("share/applications/" + id + ".desktop"));
    // The line breaks on both sides make each entry match a whole line: "\nName=" is not satisfied
    // by a key that merely ends in Name. The group header has none in front because it may open
    // the file.
    for (const std::string& line : std::vector<std::string>{"[Desktop Entry]\n", "\nType=Application\n", "\nName=Vellamoor\n",
                                   "\nExec=vellamoor\n", "\nIcon=" + id + "\n",
                                   "\nCategories=Office;Calendar;\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line << " in\n" << desktop;

    const std::string metainfo = read_file(in_prefix("share/metainfo/" + id + ".metainfo.xml"));
    // The release piece stops after the opening quote of the date, so the version is checked while
    // the date may be anything.
    for (const std::string& piece : std::vector<std::string>{
             "<id>" + id + "</id>",
          "<launchable type=\"desktop-id\">" + id + ".desktop</launchable>",
             std::string("<release version=\"") + VELLAMOOR_VERSION + "\" date=\"",
             "<screenshot type=\"default\">", "<binary>vellamoor</binary>"})
        EXPECT_NE(metainfo.find(piece), std::string::npos) << piece << " in\n" << metainfo;
    // Any @ at all fails, so literal text containing one, such as a mail address, cannot be put in
    // this file or in the manual page without changing the check.
    EXPECT_EQ(metainfo.find('@'), std::string::npos) << "a placeholder was left:\n" << metainfo;

    const std::string man = read_file(in_prefix("share/man/man1/vellamoor.1"));
    // The .TH request has to be the first thing in the page; even a comment line above it would
    // fail here.
    EXPECT_EQ(man.rfind(".TH VELLAMOOR 1 ", 0), 0u) << man.substr(0, 80);
    EXPECT_NE(man.find(std::string("\"Vellamoor ") + VELLAMOOR_VERSION + "\""), std::string::npos);
    for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH FILES", ".SH ENVIRONMENT"})
        EXPECT_NE(man.find(section), std::string::npos) << section;
    EXPECT_EQ(man.find('@'), std::string::npos) << "a placeholder was left";
}

// The desktop's own checkers accept the installed files: no error, no warning, and for the
// manual page no complaint from groff.
TEST_F(InstallTree, TheValidatorsAcceptTheInstalledFiles) {
    const t_run desktop = run(QStringLiteral("desktop-file-validate"),
                              {QString::fromStdString(in_prefix("share/applications/" + id + ".desktop"))});
    EXPECT_EQ(desktop.code, 0) << desktop.output;
    // Checked besides the exit code because the validator can print warnings and still exit with
    // 0.
    EXPECT_EQ(desktop.output, "");

    // --no-net: the screenshot's address is not fetched.
    const t_run appstream = run(QStringLiteral("appstreamcli"),
                                {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                 QStringLiteral("--no-net"), QStringLiteral("--no-color"),
                                 QString::fromStdString(in_prefix("share/metainfo/" + id + ".metainfo.xml"))});
    EXPECT_EQ(appstream.code, 0) << appstream.output;
    EXPECT_NE(appstream.output.find("Validation was successful"), std::string::npos) << appstream.output;
    // Looks for a level tag at the start of a line. The first line has no line break before it, so
    // the two checks below look at the very start of the output.
    for (const char* level : {"E:", "W:", "I:"})
        EXPECT_EQ(appstream.output.find(std::string("\n") + level), std::string::npos) << appstream.output;
    EXPECT_NE(appstream.output.rfind("E:", 0), 0u) << appstream.output;
    EXPECT_NE(appstream.output.rfind("W:", 0), 0u) << appstream.output;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // With -ww groff reports all its warnings and with -z it prints no formatted page, so whatever
    // appears in the output is a complaint.
    const t_run groff = run(QStringLiteral("groff"),
                            {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                             QStringLiteral("-Tutf8"),
                             QString::fromStdString(in_prefix("share/man/man1/vellamoor.1"))},
                            env);
    EXPECT_EQ(groff.code, 0) << groff.output;
    EXPECT_EQ(groff.output, "");
}

}  // namespace
