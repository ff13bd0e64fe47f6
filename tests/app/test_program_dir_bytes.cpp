#include <filesystem>
#include <sys/stat.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/graphics_form.h"
#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "messages/data_file.h"
#include "platform/help_viewer.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::fixed_clock;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// A program directory named "café" in Latin-1, where the é is the single byte 0xE9 and the
// name is no UTF-8. Qt's own file names are text, so the directory is made and removed with
// the system's calls.
class ProgramDirectoryBytes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::create_directory(dir));
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "BMP"));
        write_file(dir + "jade.bmp", bmp.toStdString());
        write_file(dir + "vellamor.log", "");
        write_file(dir + "vellamor.ini", "[Options]\r\nGraphics Level=2\r\nHints=0\r\n");
        write_file(dir + "vellamor.dat", data);
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(VELLAMOOR_BUILD_DIR) / "Vellamor.hlp",
                                   dir + "Vellamor.hlp", error);
        ASSERT_FALSE(error) << error.message();
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir base;
    std::string dir = base.path() + "caf\xE9/";
    const std::string data = data_line({2027, 3, -1, -1, -1}, "spring") + "\r\n";
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(ProgramDirectoryBytes, EveryFileIsFoundAndWrittenThere) {
    form = std::make_unique<test_support::test_window>(dir);
    form->show();
    ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
    // Settings, messages and log were found.
    EXPECT_EQ(form->settings().graphics_level, 2);
    EXPECT_FALSE(form->settings().hints_on);
    EXPECT_EQ(form->messages()->size(), 1u);
    EXPECT_TRUE(form->ViewItm()->isEnabled());
    EXPECT_EQ(read_file(dir + "vellamor.bak"), data);
    // The default background is the directory's own bitmap.
    EXPECT_EQ(form->settings().background_bitmap_file, dir + "jade.bmp");
    const QImage painted = form->CalendarPaintBox()->grab().toImage();
    EXPECT_EQ(painted.pixel(1, 1), QColor(Qt::red).rgb());
    // The help file opens at its tutorial.
    form->trigger("TutorialItm");
    EXPECT_EQ(form->services().viewer.current_page(), platform::t_help_viewer::page::topic);
    if (QWidget* help = form->services().viewer.window()) help->close();

    // The editor is handed the log's path as it is.
    const std::string editor = base.file("editor");
    write_file(editor, "#!/bin/sh\nprintf %s \"$1\" > \"$0.arg\"\n");
    ASSERT_EQ(::chmod(editor.c_str(), 0755), 0);
    form->services().program = QString::fromStdString(editor);
    form->trigger("ViewItm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return read_file(editor + ".arg") == dir + "vellamor.log"; }, 10000))
        << read_file(editor + ".arg");

    form->close();
    ASSERT_TRUE(form->is_closed());
    EXPECT_EQ(read_file(dir + "vellamor.dat"), data);
    write_file(dir + "vellamor.ini", "[Options]\r\nMine=kept\r\n");
    form->FormDestroy();
    const std::string ini = read_file(dir + "vellamor.ini");
    EXPECT_NE(ini.find("Mine=kept"), std::string::npos) << ini;
    const std::string bitmap_line = "Background Bitmap File=" + dir + "jade.bmp";
    const std::size_t at = ini.find(bitmap_line);
    ASSERT_NE(at, std::string::npos) << ini;
    EXPECT_TRUE(ini[at + bitmap_line.size()] == '\r' || ini[at + bitmap_line.size()] == '\n') << ini;
}

// The Graphics dialog shows the stored path as text; its OK button keeps the stored bytes
// unless another file was chosen.
TEST(GraphicsFormBytes, OkKeepsAPathThatIsNoText) {
    t_display_settings s;
    s.bitmapped_background = true;
    s.background_bitmap_file = "/home/caf\xE9/jade.bmp";
    TGraphicsForm form(s);
    form.show();
    form.OKBitBtn->click();
    EXPECT_EQ(s.background_bitmap_file, "/home/caf\xE9/jade.bmp");
}

}  // namespace
