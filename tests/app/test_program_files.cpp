#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "app/settings/program_files.h"
#include "tests/app/test_window.h"
#include "messages/data_file.h"
#include "platform/help_viewer.h"
#include "platform/program_location.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::file_exists;
using test_support::fixed_clock;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

using t_layout = t_program_files::t_layout;

void make_dirs(const std::string& path) { std::filesystem::create_directories(path); }

mode_t mode_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Sets an environment variable (or unsets it, for nullopt) for the lifetime of the object.
class scoped_env {
public:
    scoped_env(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~scoped_env() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The executable's folder decides the layout: only a folder named "bin" beside a
// share/vellamoor/ folder is a system install.
TEST(ProgramFiles, TheExecutablesFolderDecidesTheLayout) {
    const temp_dir root;
    const std::string r = root.path();
    make_dirs(r + "usr/bin");
    make_dirs(r + "usr/share/vellamoor");
    make_dirs(r + "bare/bin");
    make_dirs(r + "plain");
    make_dirs(r + "share/vellamoor");  // beside "xbin", which is no bin folder
    make_dirs(r + "xbin");
    make_dirs(r + "filed/bin");
    make_dirs(r + "filed/share");
    write_file(r + "filed/share/vellamoor", "a file, not a folder");
    const std::string home = r + "home/.local/share/";

    const struct {
        std::string exe_dir;
        t_layout layout;
        std::string user_dir;
        std::string shipped_dir;
    } rows[] = {
        {r + "usr/bin/", t_layout::system, home + "vellamoor/", r + "usr/share/vellamoor/"},
        {r + "bare/bin/", t_layout::portable, r + "bare/bin/", r + "bare/bin/"},
        {r + "plain/", t_layout::portable, r + "plain/", r + "plain/"},
        {r + "xbin/", t_layout::portable, r + "xbin/", r + "xbin/"},
        {r + "filed/bin/", t_layout::portable, r + "filed/bin/", r + "filed/bin/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.exe_dir);
        const t_program_files f = find_program_files(row.exe_dir, home);
        EXPECT_EQ(f.layout, row.layout);
        EXPECT_EQ(f.user_dir, row.user_dir);
        EXPECT_EQ(f.shipped_dir, row.shipped_dir);
        // The names are the same both ways; only the folders differ.
        EXPECT_EQ(f.ini_file_name, row.user_dir + "vellamor.ini");
        EXPECT_EQ(f.log_file_name, row.user_dir + "vellamor.log");
        EXPECT_EQ(f.dat_file_name, row.user_dir + "vellamor.dat");
        EXPECT_EQ(f.bak_file_name, row.user_dir + "vellamor.bak");
        EXPECT_EQ(f.draft_file_name, row.user_dir + "vellamor.draft");
        EXPECT_EQ(f.help_file_name, row.shipped_dir + "Vellamor.hlp");
        EXPECT_EQ(f.default_bitmap_file, row.shipped_dir + "jade.bmp");
        EXPECT_EQ(f.icon_file_name, row.shipped_dir + "vellamoor.png");
    }
}

// $XDG_DATA_HOME when it is an absolute path, else the home folder's .local/share/.
TEST(ProgramFiles, TheDataHomeFollowsTheXdgRules) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string account_home = pw->pw_dir;
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } rows[] = {
        {"/data/me", "/home/me", "/data/me/"},
        {"/data/me//", "/home/me", "/data/me/"},
        {"relative/share", "/home/me", "/home/me/.local/share/"},
        {"", "/home/me/", "/home/me/.local/share/"},
        {std::nullopt, "/home/me", "/home/me/.local/share/"},
        {std::nullopt, "/", "/.local/share/"},
        {std::nullopt, std::nullopt,
         account_home + (account_home == "/" ? "" : "/") + ".local/share/"},
        {"/", "/home/me", "/"},
        {"/srv/caf\xE9", "/home/me", "/srv/caf\xE9/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xdg.value_or("(unset)") + " " + row.home.value_or("(unset)"));
        const scoped_env xdg("XDG_DATA_HOME", row.xdg);
        const scoped_env home("HOME", row.home);
        EXPECT_EQ(platform::data_home(), row.expected);
    }
}

// A missing user folder is made with mode 0700, with the folders above it that are missing;
// folders that exist keep their modes.
TEST(ProgramFiles, TheUsersFolderIsMadePrivateWhereItIsMissing) {
    const temp_dir root;
    const std::string shipped = root.path() + "usr/share/vellamoor/";
    make_dirs(shipped);
    make_dirs(root.path() + "home");
    ASSERT_EQ(::chmod((root.path() + "home").c_str(), 0755), 0);
    const t_program_files f =
        find_program_files(root.path() + "usr/bin/", root.path() + "home/.local/share/");
    ASSERT_EQ(f.layout, t_layout::system);

    // The umask would take the owner's write bit; the folders are usable all the same.
    const mode_t old_mask = ::umask(0277);
    const std::string problem = make_user_dir(f);
    ::umask(old_mask);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(mode_of(root.path() + "home/.local"), 0700u);
    EXPECT_EQ(mode_of(root.path() + "home/.local/share"), 0700u);
    EXPECT_EQ(mode_of(f.user_dir), 0700u);
    EXPECT_EQ(mode_of(root.path() + "home"), 0755u);

    // Made once, left as the user set it afterwards.
    ASSERT_EQ(::chmod(f.user_dir.c_str(), 0750), 0);
    EXPECT_EQ(make_user_dir(f), "");
    EXPECT_EQ(mode_of(f.user_dir), 0750u);
}

TEST(ProgramFiles, AUsersFolderThatCannotBeHadIsReported) {
    const temp_dir root;
    make_dirs(root.path() + "usr/share/vellamoor");
    write_file(root.file("blocked"), "a file where the data home should be");
    const t_program_files blocked =
        find_program_files(root.path() + "usr/bin/", root.path() + "blocked/");
    EXPECT_EQ(make_user_dir(blocked), "Cannot make the folder \"" + root.path() +
                                          "blocked/vellamoor/\" for your files: Not a directory");
    EXPECT_FALSE(file_exists(root.path() + "blocked/vellamoor"));

    const t_program_files homeless = find_program_files(root.path() + "usr/bin/", "");
    EXPECT_EQ(homeless.layout, t_layout::system);
    EXPECT_NE(make_user_dir(homeless).find("cannot find a folder for your files"), std::string::npos);

    // A portable copy's folder is its own, and nothing is made for it.
    const t_program_files portable = make_program_files(root.path() + "nowhere/");
    EXPECT_EQ(make_user_dir(portable), "");
    EXPECT_FALSE(file_exists(root.path() + "nowhere"));
}

// A relative bitmap name from the settings: the user's folder first, then the shipped files;
// an absolute name is the file itself.
// A portable copy's settings and sync state name the server's account: where other users could
// read them, they are made their owner's alone, and the log says so once. Other files, and a
// system install's (in a private folder), keep their modes.
TEST(ProgramFiles, APortableCopysAccountIsMadePrivateOnceWithALineInTheLog) {
    struct t_case {
        const char* name;
        const char* ini;
        mode_t ini_mode;
        bool with_state;
        mode_t ini_after;
        std::size_t lines;
    };
    const t_case cases[] = {
        {"open settings with an account", "[Sync]\r\nServer=https://dav.example.org/\r\n", 0644,
         false, 0600, 1},
        {"open settings and state", "[Sync]\r\nServer=https://dav.example.org/\r\n", 0640, true,
         0600, 2},
        {"private settings", "[Sync]\r\nServer=https://dav.example.org/\r\n", 0600, false, 0600,
         0},
        {"open settings without an account", "[Options]\r\nHints=1\r\n", 0644, false, 0644, 0},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const temp_dir dir;
        const t_program_files files = make_program_files(dir.path());
        write_file(files.ini_file_name, c.ini);
        ASSERT_EQ(::chmod(files.ini_file_name.c_str(), c.ini_mode), 0);
        if (c.with_state) {
            write_file(files.sync_state_file_name, "{}");
            ASSERT_EQ(::chmod(files.sync_state_file_name.c_str(), 0644), 0);
        }
        write_file(files.dat_file_name, "");
        ASSERT_EQ(::chmod(files.dat_file_name.c_str(), 0644), 0);
        const std::string said = make_account_files_private(files);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<long>(c.lines)) << said;
        EXPECT_EQ(mode_of(files.ini_file_name), c.ini_after);
        if (c.with_state) {
            EXPECT_EQ(mode_of(files.sync_state_file_name), 0600u);
        }
        EXPECT_EQ(mode_of(files.dat_file_name), 0644u);
        EXPECT_EQ(file_exists(files.log_file_name), c.lines > 0);
        if (c.lines > 0) {
            EXPECT_EQ(read_file(files.log_file_name), said);
            EXPECT_NE(said.find(files.ini_file_name + " could be read by other users"),
                      std::string::npos);
        }
        // Once private, there is nothing more to say.
        EXPECT_EQ(make_account_files_private(files), "");
    }
    const temp_dir dir;
    const t_program_files system = system_program_files(dir.path(), dir.path());
    write_file(system.ini_file_name, "[Sync]\r\nServer=https://dav.example.org/\r\n");
    ASSERT_EQ(::chmod(system.ini_file_name.c_str(), 0644), 0);
    EXPECT_EQ(make_account_files_private(system), "");
    EXPECT_EQ(mode_of(system.ini_file_name), 0644u);
}

TEST(ProgramFiles, ARelativeBitmapIsLookedUpInTheUsersFolderThenAmongTheShippedFiles) {
    const temp_dir root;
    const std::string user = root.path() + "user/";
    const std::string shipped = root.path() + "shipped/";
    make_dirs(user + "pictures");
    make_dirs(shipped);
    write_file(user + "mine.bmp", "");
    write_file(user + "both.bmp", "");
    write_file(shipped + "both.bmp", "");
    write_file(shipped + "jade.bmp", "");
    write_file(user + "pictures/sea.bmp", "");
    const t_program_files f = system_program_files(shipped, user);
    const t_program_files portable = make_program_files(user);

    const struct {
        const t_program_files& files;
        std::string name;
        std::string expected;
    } rows[] = {
        {f, "mine.bmp", user + "mine.bmp"},
        {f, "both.bmp", user + "both.bmp"},
        {f, "jade.bmp", shipped + "jade.bmp"},
        {f, "pictures/sea.bmp", user + "pictures/sea.bmp"},
        {f, "missing.bmp", user + "missing.bmp"},
        {f, shipped + "both.bmp", shipped + "both.bmp"},
        {f, "/elsewhere/none.bmp", "/elsewhere/none.bmp"},
        {f, "", ""},
        {portable, "jade.bmp", user + "jade.bmp"},
        {portable, "mine.bmp", user + "mine.bmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.files.bitmap_file(row.name), row.expected);
    }
}

QByteArray solid_bmp(Qt::GlobalColor colour) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp;
}

// The window of a system install: it reads and writes the user's files in the user's folder,
// and reads the help file and the bitmap from the shipped files, which it leaves alone.
class SystemInstallWindow : public testing::Test {
protected:
    void SetUp() override {
        make_dirs(shipped);
        make_dirs(user);
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(VELLAMOOR_BUILD_DIR) / "Vellamor.hlp",
                                   shipped + "Vellamor.hlp", error);
        ASSERT_FALSE(error) << error.message();
        write_file(shipped + "jade.bmp", solid_bmp(Qt::red).toStdString());
        write_file(shipped + "green.bmp", solid_bmp(Qt::green).toStdString());
        write_file(user + "vellamor.dat", data);
        write_file(user + "vellamor.log", "");
        files = find_program_files(root.path() + "usr/bin/", root.path() + "home/.local/share/");
        ASSERT_EQ(files.layout, t_layout::system);
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    QRgb background_pixel() {
        form->CalendarPaintBox()->update();
        return form->CalendarPaintBox()->grab().toImage().pixel(1, 1);
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir root;
    const std::string shipped = root.path() + "usr/share/vellamoor/";
    const std::string user = root.path() + "home/.local/share/vellamoor/";
    t_program_files files;
    const std::string data = data_line({2027, 3, -1, -1, -1}, "spring") + "\r\n";
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(SystemInstallWindow, UsersFilesLiveInTheUsersFolderAndShippedFilesAreRead) {
    write_file(user + "vellamor.ini", "[Options]\r\nGraphics Level=2\r\nHints=0\r\n");
    form = std::make_unique<test_support::test_window>(files);
    form->show();
    ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
    EXPECT_EQ(form->settings().graphics_level, 2);
    EXPECT_EQ(form->messages()->size(), 1u);
    EXPECT_EQ(read_file(user + "vellamor.bak"), data);
    EXPECT_TRUE(form->ViewItm()->isEnabled());

    // The default background is the shipped bitmap, and it shows.
    EXPECT_EQ(form->settings().background_bitmap_file, shipped + "jade.bmp");
    EXPECT_EQ(background_pixel(), QColor(Qt::red).rgb());
    // The help file opens, at its tutorial and at its index.
    platform::t_help_viewer& help = form->services().viewer;
    form->trigger("TutorialItm");
    EXPECT_EQ(help.current_page(), platform::t_help_viewer::page::topic);
    EXPECT_EQ(help.current_anchor(), QStringLiteral("Tutorial"));
    form->trigger("IndexItm");
    EXPECT_EQ(help.current_page(), platform::t_help_viewer::page::topic);
    EXPECT_EQ(help.current_anchor(), QStringLiteral("Index"));
    if (QWidget* window = help.window()) window->close();

    // View Log opens the user's log.
    const std::string editor = root.file("editor");
    write_file(editor, "#!/bin/sh\nprintf %s \"$1\" > \"$0.arg\"\n");
    ASSERT_EQ(::chmod(editor.c_str(), 0755), 0);
    form->services().program = QString::fromStdString(editor);
    form->trigger("ViewItm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return read_file(editor + ".arg") == user + "vellamor.log"; }, 10000))
        << read_file(editor + ".arg");

    form->close();
    form->FormDestroy();
    EXPECT_EQ(read_file(user + "vellamor.dat"), data);
    const std::string ini = read_file(user + "vellamor.ini");
    EXPECT_NE(ini.find("Background Bitmap File=" + shipped + "jade.bmp"), std::string::npos) << ini;
    // Nothing was written among the shipped files.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Vellamor.hlp", "green.bmp", "jade.bmp"}));
}

// A bitmap named without a folder in the settings shows from the user's folder when it is
// there and from the shipped files otherwise; the settings keep the name as it was written.
TEST_F(SystemInstallWindow, ARelativeBitmapNameShowsTheUsersOwnPictureFirst) {
    write_file(user + "vellamor.ini", "[Options]\r\nHints=0\r\nBackground Bitmap File=green.bmp\r\n");
    form = std::make_unique<test_support::test_window>(files);
    form->show();
    ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
    EXPECT_EQ(background_pixel(), QColor(Qt::green).rgb());

    write_file(user + "green.bmp", solid_bmp(Qt::blue).toStdString());
    EXPECT_EQ(background_pixel(), QColor(Qt::blue).rgb());

    form->close();
    form->FormDestroy();
    const std::string ini = read_file(user + "vellamor.ini");
    const std::string kept = "Background Bitmap File=green.bmp";
    const std::size_t at = ini.find(kept);
    ASSERT_NE(at, std::string::npos) << ini;
    EXPECT_TRUE(ini[at + kept.size()] == '\r' || ini[at + kept.size()] == '\n') << ini;
}

}  // namespace
