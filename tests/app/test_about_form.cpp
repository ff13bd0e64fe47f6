/*
 * Checks the About box and the pictures that go with it. The form tests build a TAboutForm from
 * the build folder, find its parts by object name through child, and compare them with expected
 * values or close the box by events. The icon tests compare the built file, the committed file and
 * draw_program_icon pixel by pixel. The jade.bmp tests read the file's header fields through le32,
 * then judge its colours and edges as pixels.
 */
#include "app/dialogs/about_form.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

const std::string build_dir = std::string(VELLAMOOR_BUILD_DIR) + "/";
const std::string source_assets = std::string(VELLAMOOR_SOURCE_DIR) + "/assets/";

// findChild searches the whole tree below parent and gives null when the name is absent or belongs
// to another type, so null covers both a renamed and a retyped child.
template <typename T>
T* child(QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

TEST(AboutForm, DialogIsAFixedSizeAboutBox) {
    TAboutForm form(build_dir);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(form.size(), QSize(252, 275));
    EXPECT_EQ(form.minimumSize(), QSize(252, 275));
    EXPECT_EQ(form.maximumSize(), QSize(252, 275));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(AboutForm, LabelsHaveTheirTextsPlacesAndFonts) {
    TAboutForm form(build_dir);
    struct row {
        const char* name;
        QString text;
        QRect geometry;
        const char* family;  // nullptr: the window's font
        int pixel_size;
        bool bold;
        bool italic;
        bool centred;
    };
    const std::vector<row> rows = {
        {"ProductLabel", QStringLiteral("Vellamoor"), QRect(45, 14, 157, 45), "Arial", 28, true, true, true},
        {"VersionLabel", QStringLiteral("V e r s i o n    1 . 0 2"), QRect(56, 42, 125, 16), "Arial", 13, false,
         false, false},
        {"CreditLabel", QStringLiteral("Written by the\nVellamoor team"), QRect(70, 79, 109, 47), nullptr, 11,
         false, false, true},
        {"WebLabel", QStringLiteral("https://vellamoor.example.org"), QRect(3, 160, 242, 14), "Arial", 12, false,
         false, true},
        {"MailLabel", QStringLiteral("vellamoor@example.org"), QRect(47, 180, 157, 15), "Arial", 12, false, false,
         false},
    };
    auto* group = child<QGroupBox>(form, "MainGroupBox");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->geometry(), QRect(0, 0, 251, 219));
    EXPECT_TRUE(group->title().isEmpty());
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* label = child<QLabel>(*group, r.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), group);
        EXPECT_EQ(label->text(), r.text);
        // Positions count from the group box. ProductLabel covers y 14 to 58 and VersionLabel
        // starts at 42, so the two boxes overlap.
        EXPECT_EQ(label->geometry(), r.geometry);
        // family() gives the name asked for, not the font found on the machine, so the test does
        // not need these fonts installed.
        EXPECT_EQ(label->font().family(), QString::fromLatin1(r.family ? r.family : "MS Sans Serif"));
        // pixelSize() is -1 for a font sized in points, so this also pins the unit.
        EXPECT_EQ(label->font().pixelSize(), r.pixel_size);
        EXPECT_EQ(label->font().bold(), r.bold);
        EXPECT_EQ(label->font().italic(), r.italic);
        EXPECT_EQ(label->alignment().testFlag(Qt::AlignHCenter), r.centred);
        // The text sits at the top of its box, as the layout of overlapping labels expects.
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignTop));
    }
}

TEST(AboutForm, BevelsIconAndOkButton) {
    TAboutForm form(build_dir);
    struct bevel_row {
        const char* name;
        QRect geometry;
    };
    for (const bevel_row& b : std::vector<bevel_row>{{"CreditBevel", QRect(56, 68, 137, 65)},
                                                    {"IconBevel", QRect(192, 224, 57, 49)}}) {
        SCOPED_TRACE(b.name);
        auto* frame = child<QFrame>(form, b.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->geometry(), b.geometry);
        EXPECT_EQ(frame->frameShape(), QFrame::Panel);
        EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
    }

    auto* icon = child<QLabel>(form, "AboutIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(206, 234, 30, 30));
    EXPECT_TRUE(icon->hasScaledContents());
    // Two null images compare equal, so without this check a picture missing on both sides would
    // pass below. The conversions are needed because QImage counts images of different formats as
    // unequal.
    ASSERT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(QString::fromStdString(build_dir + "vellamoor.png")).convertToFormat(QImage::Format_ARGB32));

    auto* ok = child<QPushButton>(form, "OKBitBtn");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(2, 224, 57, 49));
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_EQ(ok->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(ok->font().pixelSize(), 12);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->icon().isNull());
}

// A plain QDialog answers Esc and its close box with Rejected; this box has a single outcome, so
// each way must hide it and give Accepted.
TEST(AboutForm, EveryWayOfClosingGivesTheOkResult) {
    struct row {
        const char* what;
        std::function<void(TAboutForm&)> close;
    };
    const std::vector<row> rows = {
        {"Enter", [](TAboutForm& f) { QTest::keyClick(&f, Qt::Key_Return); }},
        {"keypad Enter", [](TAboutForm& f) { QTest::keyClick(&f, Qt::Key_Enter); }},
        {"Esc", [](TAboutForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"OK button", [](TAboutForm& f) { QTest::mouseClick(child<QPushButton>(f, "OKBitBtn"), Qt::LeftButton); }},
        {"close box", [](TAboutForm& f) { f.close(); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TAboutForm form(build_dir);
        // -1 is neither Accepted (1) nor Rejected (0), so the result checked below has to come
        // from the closing itself.
        form.setResult(-1);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        r.close(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
}

TEST(AboutForm, ModalRunEndsWithEsc) {
    TAboutForm form(build_dir);
    // exec() does not return until the box closes, so the key press is queued beforehand and
    // delivered by exec's own event loop.
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
    // A box that Esc does not close fails the test here instead of holding it until its time runs out.
    bool timed_out = false;
    // The form is the timer's context, so the call is dropped if the form is gone first. -2
    // differs from Accepted, so the result check fails too.
    QTimer::singleShot(5000, &form, [&form, &timed_out] {
        timed_out = true;
        form.done(-2);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_FALSE(timed_out);
}

TEST(ProgramIcon, ComesFromTheProgramsFolderOrIsDrawn) {
    test_support::temp_dir empty;
    test_support::temp_dir broken;
    test_support::write_file(broken.file("vellamoor.png"), "this is not a picture");
    const QImage shipped = QImage(QString::fromStdString(build_dir + "vellamoor.png"));
    ASSERT_FALSE(shipped.isNull());
    const QImage drawn = draw_program_icon(64);
    struct row {
        const char* what;
        std::string dir;
        QImage expected;
    };
    const std::vector<row> rows = {
        {"beside the program", build_dir, shipped},
        {"missing file", empty.path(), drawn},
        {"unreadable file", broken.path(), drawn},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const QIcon icon = program_icon(r.dir);
        ASSERT_FALSE(icon.isNull());
        // The drawing is made at 64 by 64 and the icon is asked for the same size, so that scaling
        // does not disturb the exact comparison.
        EXPECT_EQ(icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32),
                  r.expected.convertToFormat(QImage::Format_ARGB32));
    }
}

// The committed icon is the drawing itself, so regenerating the assets changes nothing.
TEST(ProgramIcon, CommittedPngIsTheDrawing) {
    const QImage committed(QString::fromStdString(source_assets + "vellamoor.png"));
    ASSERT_EQ(committed.size(), QSize(64, 64));
    EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32),
              draw_program_icon(64).convertToFormat(QImage::Format_ARGB32));
    // Its colours: aqua ground, yellow blocks, a red mark.
    const QImage icon = committed.convertToFormat(QImage::Format_ARGB32);
    // A QColor built from a QRgb ignores alpha, so these three lines check colour alone; the
    // corner's transparency needs qAlpha.
    EXPECT_EQ(QColor(icon.pixel(4, 32)), QColor(0, 255, 255));
    EXPECT_EQ(QColor(icon.pixel(20, 30)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(icon.pixel(44, 47)), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
}

// Reads four bytes, lowest first: 36 00 00 00 gives 0x36 = 54. The casts to uint8 stop a signed
// char such as 0xE0 from spreading ones into the higher bits, and the top byte is widened to
// uint32 because 0x80 shifted by 24 does not fit an int. at + 3 must lie inside the string.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

TEST(JadeBitmap, IsAnUncompressed24BitBmp) {
    const std::string bytes = test_support::read_file(source_assets + "jade.bmp");
    // 14 bytes of file header and 40 of info header; the fixed offsets read below lie within them.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(le32(bytes, 2), bytes.size());
    EXPECT_EQ(le32(bytes, 14), 40u);
    const std::uint32_t w = le32(bytes, 18), h = le32(bytes, 22);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[28]) | static_cast<std::uint8_t>(bytes[29]) << 8, 24);
    EXPECT_EQ(le32(bytes, 30), 0u);
    // Rows are padded to a multiple of four bytes: at a width of 5, 15 bytes become (15 + 3) & ~3
    // = 16. The pixel data's start, held at offset 10, plus the padded rows must account for the
    // entire file.
    EXPECT_EQ(bytes.size(), le32(bytes, 10) + ((w * 3 + 3) & ~3u) * h);
    const QImage image(QString::fromStdString(source_assets + "jade.bmp"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(static_cast<int>(w), static_cast<int>(h)));
    EXPECT_EQ(test_support::read_file(build_dir + "jade.bmp"), bytes);
}

// Tiled, the texture shows no edges: stepping across the wrap-around is no rougher than stepping
// between neighbours inside the tile. It is green, and not flat.
TEST(JadeBitmap, TilesWithoutSeamsInJadeGreens) {
    const QImage image = QImage(QString::fromStdString(source_assets + "jade.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const int w = image.width(), h = image.height();
    // Sums the differences of the three channels: (10, 20, 30) against (12, 17, 30) gives 2 + 3 +
    // 0 = 5.
    auto diff = [&](int x1, int y1, int x2, int y2) {
        const QRgb a = image.pixel(x1, y1), b = image.pixel(x2, y2);
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    double inner_x = 0, seam_x = 0, inner_y = 0, seam_y = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) inner_x += diff(x, y, x + 1, y);
        seam_x += diff(w - 1, y, 0, y);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y + 1 < h; ++y) inner_y += diff(x, y, x, y + 1);
        seam_y += diff(x, h - 1, x, 0);
    }
    // Divides by the number of pairs, so that many inner steps compare with few seam steps: a 4 by
    // 3 image has 3 * 3 = 9 horizontal pairs inside and 3 across the seam.
    inner_x /= double(w - 1) * h;
    inner_y /= double(h - 1) * w;
    seam_x /= h;
    seam_y /= w;
    EXPECT_LT(seam_x, inner_x * 1.5);
    EXPECT_LT(seam_y, inner_y * 1.5);

    double r = 0, g = 0, b = 0, g_min = 255, g_max = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            g_min = std::min<double>(g_min, qGreen(p));
            g_max = std::max<double>(g_max, qGreen(p));
        }
    }
    // The sums cover the same pixels, so their ratios are those of the averages: at a mean green
    // of 150, red must stay below 100 and blue below 125.
    EXPECT_GT(g, r * 1.5);
    EXPECT_GT(g, b * 1.2);
    EXPECT_GT(g_max - g_min, 60);
}

}  // namespace
