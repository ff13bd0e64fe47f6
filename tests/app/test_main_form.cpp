#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "display/block.h"
#include "app/dialogs/option_commands.h"
#include "platform/help_viewer.h"
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QInputDialog>
#include <QMessageBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "messages/data_file.h"
#include "model/block_mover.h"
#include "platform/canvas.h"
#include "tests/fifo_guard.h"
#include "tests/dialog_closer.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::dialog_closer;
using test_support::fixed_clock;
using test_support::temp_dir;

// A main window in a fresh program directory whose calendar area is 632 x 341.
class MainForm : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        set_area(632, 341);
        form->settings().bitmapped_background = false;
        // Moves without the glide: instant, each shown at the repaint that follows.
        form->settings().animate_moves = false;
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    void set_area(int w, int h) { ASSERT_TRUE(test_support::set_calendar_area(*form, w, h)); }

    QImage paint() {
        return form->CalendarPaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void set_view(double pos_x, double pos_y, double size) {
        t_block_mover& m = *form->mover();
        m = t_block_mover(pos_x, pos_y, size, size, m.get_cen_x(), m.get_cen_y());
    }

    // Where the keyboard sends a key now.
    QWidget* focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : form.get();
    }

    long repaints_after_events() {
        QApplication::processEvents();
        return form->repaint_count();
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(MainForm, ControlsAndCaptions) {
    EXPECT_EQ(form->windowTitle(), "Vellamoor");
    EXPECT_EQ(form->ButtonPanel()->height(), 57);
    EXPECT_EQ(form->MessageEdit()->geometry().topLeft(), QPoint(3, 4));
    EXPECT_EQ(form->MessageEdit()->height(), 21);
    EXPECT_EQ(form->MessageEdit()->width(), form->ButtonPanel()->width() - 6);
    EXPECT_EQ(form->DateTimePanel()->size(), QSize(205, 25));
    EXPECT_EQ(form->DateTimePanel()->y(), 28);
    EXPECT_EQ(form->DateTimePanel()->x(), form->frameGeometry().width() / 2 - 102);
    const QLabel* labels[] = {form->HourLabel(), form->DayLabel(), form->MonthLabel(), form->YearLabel()};
    const int lefts[] = {12, 76, 132, 164};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(labels[i]->pos(), QPoint(lefts[i], 4));
        EXPECT_EQ(labels[i]->font().pixelSize(), 12);
    }
    EXPECT_EQ(form->ZoomTimer()->interval(), 500);
    EXPECT_FALSE(form->ZoomTimer()->isActive());
    EXPECT_FALSE(form->ViewItm()->isEnabled());  // no log file yet

    QStringList menus;
    for (QAction* a : form->menuBar()->actions()) menus << a->text();
    // The Edit menu (Undo, Redo) sits between the File and Level menus.
    EXPECT_EQ(menus.mid(0, 3), (QStringList{"&File", "&Edit", "&Level"}));
    QStringList levels;
    for (QAction* a : form->LevelMenu()->actions())
        levels << a->text() + "|" + a->shortcut().toString() + "|" + a->data().toString();
    EXPECT_EQ(levels, (QStringList{"&Year|Ctrl+Y|0", "&Month|Ctrl+M|1", "&Day|Ctrl+D|2",
                                   "&Hour|Ctrl+H|3", "&Qtr. Hour|Ctrl+Q|4", "&Today|Ctrl+N|",
                                   "&Go to Date...|Ctrl+J|"}));
}

TEST_F(MainForm, CrosshairPixels) {
    form->settings().background_colour = cl_white;
    form->settings().crosshair_colour = cl_red;
    set_view(-100000, -100000, 50);  // nothing of the calendar near the centre
    const QImage img = paint();
    const QRgb red = platform::to_qcolor(cl_red).rgb();
    auto is_red = [&](int x, int y) { return img.pixel(x, y) == red; };
    EXPECT_TRUE(is_red(316, 170));                  // the centre pixel
    for (int x = 226; x <= 305; ++x) EXPECT_TRUE(is_red(x, 170)) << x;
    for (int x = 326; x <= 406; ++x) EXPECT_TRUE(is_red(x, 170)) << x;
    for (int y = 80; y <= 159; ++y) EXPECT_TRUE(is_red(316, y)) << y;
    for (int y = 180; y <= 260; ++y) EXPECT_TRUE(is_red(316, y)) << y;
    EXPECT_FALSE(is_red(225, 170));
    EXPECT_FALSE(is_red(407, 170));
    EXPECT_FALSE(is_red(316, 79));
    EXPECT_FALSE(is_red(316, 261));
    EXPECT_FALSE(is_red(316, 165));  // inside the ring
    // The ring lies in the box (306, 160, 326, 180).
    bool ring_left = false, ring_top = false, ring_outside = false;
    for (int y = 150; y < 190; ++y)
        for (int x = 296; x < 336; ++x) {
            if (!is_red(x, y) || y == 170 || x == 316) continue;
            if (x < 306 || x > 325 || y < 160 || y > 179) ring_outside = true;
            if (x == 306) ring_left = true;
            if (y == 160) ring_top = true;
        }
    EXPECT_TRUE(ring_left);
    EXPECT_TRUE(ring_top);
    EXPECT_FALSE(ring_outside);

    set_area(631, 341);
    const QImage odd = paint();
    EXPECT_EQ(odd.pixel(315, 170), red);
    EXPECT_EQ(form->mover()->get_cen_x(), 315);
}

TEST(BackgroundTiles, ColumnsThenRowsFromZero) {
    struct row {
        int w, h, bw, bh;
        int cols, rows;
    };
    const row rows[] = {{632, 341, 100, 80, 7, 5}, {600, 320, 100, 80, 7, 5}, {632, 341, 800, 600, 1, 1},
                        {632, 341, 1, 1, 633, 342}};
    for (const auto& r : rows) {
        const std::vector<QPoint> tiles = background_tiles(r.w, r.h, r.bw, r.bh);
        ASSERT_EQ(tiles.size(), static_cast<size_t>(r.cols * r.rows));
        EXPECT_EQ(tiles.front(), QPoint(0, 0));
        if (tiles.size() > 1) {
            EXPECT_EQ(tiles[1], r.rows > 1 ? QPoint(0, r.bh) : QPoint(r.bw, 0));
        }
        EXPECT_EQ(tiles.back(), QPoint((r.cols - 1) * r.bw, (r.rows - 1) * r.bh));
    }
}

TEST_F(MainForm, BitmapBackgroundIsTiledAndReadAgainWhenItChanges) {
    QImage tile(100, 80, QImage::Format_RGB888);
    tile.fill(Qt::green);
    tile.setPixelColor(0, 0, Qt::blue);
    const std::string path = dir.file("tile.bmp");
    ASSERT_TRUE(tile.save(QString::fromStdString(path), "BMP"));
    form->settings().bitmapped_background = true;
    form->settings().background_bitmap_file = path;
    set_view(-100000, -100000, 50);
    QImage img = paint();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(600, 320), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(500, 240), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(50, 40), QColor(Qt::green));

    tile.fill(Qt::red);
    ASSERT_TRUE(tile.save(QString::fromStdString(path), "BMP"));
    img = paint();
    EXPECT_EQ(img.pixelColor(50, 40), QColor(Qt::red));
}

TEST_F(MainForm, MissingBitmapPaintsNoBackgroundAndSaysNothing) {
    form->settings().bitmapped_background = true;
    form->settings().background_bitmap_file = dir.file("nowhere.bmp");
    form->settings().background_colour = cl_red;
    set_view(-100000, -100000, 50);
    const QImage img = paint();
    EXPECT_NE(img.pixel(5, 5), platform::to_qcolor(cl_red).rgb());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Paints the calendar onto whatever the surface held before, as a repaint does on the screen.
QImage paint_over(QWidget* box, QRgb before) {
    QImage surface(box->size(), QImage::Format_RGB32);
    surface.fill(before);
    box->render(&surface, QPoint(), QRegion(), QWidget::RenderFlags());
    return surface;
}

// Where no background is painted, the panel under the calendar shows, and nothing of an
// earlier frame (such as the hint line just switched off) stays on the screen.
TEST_F(MainForm, WithoutABitmapFileThePanelColourShows) {
    form->settings().bitmapped_background = true;
    form->settings().background_colour = cl_red;
    set_view(-100000, -100000, 50);
    if (form->settings().hints_on) form->trigger("HintItm");
    const QRgb panel = form->CalendarPanel()->palette().color(QPalette::Window).rgb();
    const QRgb stale = qRgb(1, 2, 3);
    ASSERT_NE(panel, stale);
    for (const std::string& name : {dir.file("nowhere.bmp"), dir.path()}) {
        SCOPED_TRACE(name);
        form->settings().background_bitmap_file = name;
        const QImage img = paint_over(form->CalendarPaintBox(), stale);
        for (const QPoint p : {QPoint(5, 5), QPoint(600, 20), QPoint(5, 335), QPoint(316, 335), QPoint(630, 339)})
            EXPECT_EQ(img.pixel(p), panel) << p.x() << "," << p.y();
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainForm, UnreadableBitmapIsReportedOnceThenTheColourIsUsed) {
    const std::string path = dir.file("broken.bmp");
    test_support::write_file(path, "BM this is not a picture");
    form->settings().bitmapped_background = true;
    form->settings().background_bitmap_file = path;
    form->settings().background_colour = cl_red;
    set_view(-100000, -100000, 50);
    int boxes = 0;
    QString text;
    // Close each message box as it appears and remember what it said.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            ++boxes;
            text = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            w->close();
        }
    });
    closer.start(20);
    const QImage first = paint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes == 1; }));
    const QImage second = paint();
    QTest::qWait(200);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(text.contains(QString::fromStdString(path)));
    EXPECT_EQ(first.pixel(5, 5), platform::to_qcolor(cl_red).rgb());
    EXPECT_EQ(second.pixel(5, 5), platform::to_qcolor(cl_red).rgb());
}

// A bitmap that could not be read is read again as soon as its file changes, and each state of
// the file that cannot be read is reported once.
TEST_F(MainForm, AMendedBitmapShowsAtTheNextRepaint) {
    const std::string path = dir.file("mended.bmp");
    form->settings().bitmapped_background = true;
    form->settings().background_bitmap_file = path;
    form->settings().background_colour = cl_red;
    set_view(-100000, -100000, 50);
    dialog_closer closer;
    const QRgb red = platform::to_qcolor(cl_red).rgb();

    test_support::write_file(path, "BM this is not a picture");
    EXPECT_EQ(paint().pixel(5, 5), red);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    EXPECT_EQ(paint().pixel(5, 5), red);

    // Still broken, but another state of the file: one more report.
    test_support::write_file(path, "BM still not a picture, and longer");
    EXPECT_EQ(paint().pixel(5, 5), red);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 2; }));
    paint();

    QImage tile(40, 30, QImage::Format_RGB888);
    tile.fill(Qt::green);
    ASSERT_TRUE(tile.save(QString::fromStdString(path), "BMP"));
    EXPECT_EQ(paint().pixelColor(5, 5), QColor(Qt::green));
    QApplication::processEvents();
    EXPECT_EQ(closer.texts.size(), 2);
    for (const QString& text : closer.texts) EXPECT_TRUE(text.contains(QString::fromStdString(path)));
}

// A bitmap path naming a pipe or a device is never opened in a way that waits or reads without
// end: it is a file that cannot be shown, reported once, and the colour is used.
TEST_F(MainForm, ABitmapThatIsNoRegularFileIsReportedNotRead) {
    form->settings().bitmapped_background = true;
    form->settings().background_colour = cl_red;
    set_view(-100000, -100000, 50);
    const QRgb red = platform::to_qcolor(cl_red).rgb();
    test_support::fifo_guard fifo(dir.file("pipe.bmp"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QString::fromStdString(dir.file("zero.bmp"))));
    dialog_closer closer;
    for (const std::string& name : {dir.file("pipe.bmp"), dir.file("zero.bmp")}) {
        SCOPED_TRACE(name);
        form->settings().background_bitmap_file = name;
        const int before = closer.texts.size();
        EXPECT_EQ(paint().pixel(5, 5), red);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == before + 1; }));
        ASSERT_EQ(closer.texts.size(), before + 1);
        EXPECT_TRUE(closer.texts.back().contains(QString::fromStdString(name)));
        EXPECT_EQ(paint().pixel(5, 5), red);
        QApplication::processEvents();
        EXPECT_EQ(closer.texts.size(), before + 1);
    }
    EXPECT_FALSE(fifo.intervened());
}

TEST_F(MainForm, ZoomCirclePressesAndPans) {
    struct row {
        QPoint at;
        Qt::MouseButton button;
        bool zooms;
    };
    const row rows[] = {
        {{326, 173}, Qt::LeftButton, true},  {{323, 177}, Qt::LeftButton, true},
        {{326, 174}, Qt::LeftButton, false}, {{324, 177}, Qt::LeftButton, false},
        {{400, 100}, Qt::RightButton, false}, {{316, 170}, Qt::MiddleButton, true},
        {{316, 170}, Qt::RightButton, true},
    };
    for (const auto& r : rows) {
        set_view(266, 120.5, 175);
        form->mover()->set_centre(316, 170);
        SCOPED_TRACE(testing::Message() << r.at.x() << "," << r.at.y() << " button " << r.button);
        QTest::mousePress(form->CalendarPaintBox(), r.button, {}, r.at);
        if (r.zooms) {
            const double expected = r.button == Qt::LeftButton ? 500 : 50;
            EXPECT_EQ(form->mover()->get_size_x(), expected);
            EXPECT_TRUE(form->ZoomTimer()->isActive());
        } else {
            EXPECT_EQ(form->mover()->get_size_x(), 175);
            EXPECT_NEAR(form->mover()->get_pos_x(), 266 + 316 - r.at.x(), 1e-9);
            EXPECT_NEAR(form->mover()->get_pos_y(), 120.5 + 170 - r.at.y(), 1e-9);
            EXPECT_FALSE(form->ZoomTimer()->isActive());
        }
        QTest::mouseRelease(form->CalendarPaintBox(), r.button, {}, r.at);
        EXPECT_FALSE(form->ZoomTimer()->isActive());
    }
}

TEST_F(MainForm, PressIsShownAtTheRelease) {
    const long before = repaints_after_events();
    QTest::mousePress(form->CalendarPaintBox(), Qt::LeftButton, {}, QPoint(400, 100));
    EXPECT_EQ(repaints_after_events(), before);
    QTest::mouseRelease(form->CalendarPaintBox(), Qt::LeftButton, {}, QPoint(400, 100));
    EXPECT_GT(repaints_after_events(), before);
}

TEST_F(MainForm, HeldPressAutoZoomsWithoutCrosshair) {
    form->settings().background_colour = cl_white;
    form->settings().crosshair_colour = cl_red;
    set_view(316 - 87.5, 170 - 87.5, 175);
    form->mover()->set_centre(316, 170);
    // The press starts the timer, so the half second is counted from the press.
    QElapsedTimer waited;
    waited.start();
    QTest::mousePress(form->CalendarPaintBox(), Qt::LeftButton, {}, QPoint(316, 170));
    EXPECT_EQ(form->mover()->get_size_x(), 500);
    form->view()->ZoomTimerTimer();
    EXPECT_EQ(form->mover()->get_size_x(), 4800);
    const QImage during = paint();
    // The timer itself makes the next step, half a second after the press; a busy machine may
    // be late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->mover()->get_size_x() != 4800; }));
    EXPECT_GE(waited.elapsed(), 450);
    EXPECT_EQ(form->mover()->get_size_x(), 26600);
    QTest::mouseRelease(form->CalendarPaintBox(), Qt::LeftButton, {}, QPoint(316, 170));
    EXPECT_EQ(form->mover()->get_size_x(), 26600);
    const QImage after = paint();
    const QRgb red = platform::to_qcolor(cl_red).rgb();
    // The left arm of the crosshair, 50 pixels left of the centre.
    EXPECT_NE(during.pixel(266, 170), red);
    EXPECT_EQ(after.pixel(266, 170), red);
}

// A second press in the circle while the timer runs makes its step and takes its direction,
// but the timer keeps its interval: the next tick comes when it would have come anyway.
TEST_F(MainForm, SecondPressWhileZoomingLeavesTheTimerRunning) {
    set_view(316 - 87.5, 170 - 87.5, 175);
    form->mover()->set_centre(316, 170);
    QTest::mousePress(form->CalendarPaintBox(), Qt::LeftButton, {}, QPoint(316, 170));
    ASSERT_TRUE(form->ZoomTimer()->isActive());
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->ZoomTimer()->remainingTime() <= 300; }));
    const int remaining = form->ZoomTimer()->remainingTime();
    ASSERT_LE(remaining, 300);
    const double size = form->mover()->get_size_x();
    QTest::mousePress(form->CalendarPaintBox(), Qt::RightButton, {}, QPoint(316, 170));
    EXPECT_LT(form->mover()->get_size_x(), size);  // one step out at once
    EXPECT_FALSE(form->mover()->zooming_in());
    EXPECT_TRUE(form->ZoomTimer()->isActive());
    EXPECT_LE(form->ZoomTimer()->remainingTime(), remaining);
    QTest::mouseRelease(form->CalendarPaintBox(), Qt::RightButton, {}, QPoint(316, 170));
    EXPECT_FALSE(form->ZoomTimer()->isActive());
}

TEST_F(MainForm, ShiftArrowsPanByAFifth) {
    struct row {
        int key;
        double dx, dy;
    };
    const row rows[] = {{Qt::Key_Left, 126.4, -0.5},
                        {Qt::Key_Right, -126.4, -0.5},
                        {Qt::Key_Up, 0, 67.7},
                        {Qt::Key_Down, 0, -68.7}};
    for (const auto& r : rows) {
        set_view(100, 50, 500);
        form->mover()->set_centre(316, 170);
        const long before = repaints_after_events();
        QTest::keyClick(focused(), static_cast<Qt::Key>(r.key), Qt::ShiftModifier);
        EXPECT_NEAR(form->mover()->get_pos_x(), 100 + r.dx, 1e-9) << r.key;
        EXPECT_NEAR(form->mover()->get_pos_y(), 50 + r.dy, 1e-9) << r.key;
        EXPECT_GT(repaints_after_events(), before);
    }
}

TEST_F(MainForm, KeysThatDoNothing) {
    set_view(100, 50, 500);
    form->mover()->set_centre(316, 170);
    struct row {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const row rows[] = {{Qt::Key_Left, Qt::NoModifier},  {Qt::Key_PageUp, Qt::NoModifier},
                        {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_End, Qt::ShiftModifier},
                        {Qt::Key_A, Qt::ShiftModifier}};
    for (const auto& r : rows) {
        const long before = repaints_after_events();
        QTest::keyClick(form.get(), r.key, r.mods);
        EXPECT_EQ(repaints_after_events(), before) << r.key;
        EXPECT_EQ(form->mover()->get_pos_x(), 100);
        EXPECT_EQ(form->mover()->get_size_x(), 500);
    }
}

TEST_F(MainForm, ShiftPageKeysZoom) {
    set_view(100, 50, 500);
    form->mover()->set_centre(316, 170);
    QTest::keyClick(focused(), Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(form->mover()->get_size_x(), 4800);
    QTest::keyClick(focused(), Qt::Key_PageDown, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(form->mover()->get_size_x(), 500);
}

TEST_F(MainForm, LevelShortcutsWorkFromTheEditLine) {
    set_view(100, 50, 175);
    form->MessageEdit()->setVisible(true);
    form->MessageEdit()->setFocus();
    form->MessageEdit()->setText("abc");
    struct row {
        Qt::Key key;
        double size;
    };
    const row rows[] = {{Qt::Key_M, 500}, {Qt::Key_D, 4800}, {Qt::Key_H, 26600},
                        {Qt::Key_Q, 95000}, {Qt::Key_Y, 175}};
    for (const auto& r : rows) {
        QTest::keyClick(form->MessageEdit(), r.key, Qt::ControlModifier);
        EXPECT_EQ(form->mover()->get_size_x(), r.size) << r.key;
    }
    // A key that is no shortcut still reaches the edit line.
    form->MessageEdit()->setText("abc");
    form->MessageEdit()->selectAll();
    QTest::keyClick(form->MessageEdit(), Qt::Key_Backspace);
    EXPECT_EQ(form->MessageEdit()->text(), "");
}

TEST_F(MainForm, CtrlXInTheEditLineClosesTheWindow) {
    form->MessageEdit()->setVisible(true);
    form->MessageEdit()->setFocus();
    form->MessageEdit()->setText("keep me");
    form->MessageEdit()->selectAll();
    QTest::keyClick(form->MessageEdit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(form->is_closed());
    EXPECT_FALSE(form->isVisible());
}

struct rect {
    double x, y, w, h;
};

// A block where the display pass puts it when the top-level block is the square (0, 0, size).
rect cell(const t_block_key& key, double size) {
    const t_block_rect r = block_rect(key, {0, 0, size, size}).value();
    return {r.x, r.y, r.w, r.h};
}

TEST_F(MainForm, EditLineOnlyForFutureBlocks) {
    struct row {
        int day;
        bool visible;
    };
    const row rows[] = {{20, false}, {21, true}};
    for (const auto& r : rows) {
        form->centre_on_day({2026, 12, r.day, -1, -1});
        paint();
        EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, r.day, -1, -1}));
        EXPECT_EQ(form->MessageEdit()->isVisible(), r.visible) << r.day;
    }
}

TEST_F(MainForm, EditLineAtYearSizeAndAboveForAFutureYear) {
    struct row {
        double size;
        bool visible;
    };
    const row rows[] = {{175, false}, {500, true}};
    for (const auto& r : rows) {
        // The year after this one lies at the top right of the top-level block.
        const double s = r.size;
        const rect year = cell({2027, -1, -1, -1, -1}, s);
        const double year_cx = year.x + year.w / 2;
        const double year_cy = year.y + year.h / 2;
        set_view(316 - year_cx, 170 - year_cy, s);
        form->mover()->set_centre(316, 170);
        paint();
        EXPECT_EQ(form->centre_key().yr, 2027);
        EXPECT_EQ(form->MessageEdit()->isVisible(), r.visible) << s;
    }
}

TEST_F(MainForm, WindowDoesNotShrinkBelowItsMinimum) {
    form->resize(200, 100);
    QApplication::processEvents();
    EXPECT_GE(form->frameGeometry().width(), 410);
    EXPECT_GE(form->frameGeometry().height(), 171);
    form->resize(300, 500);
    QApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().width(), 410);
    // The window's outer size includes whatever frame the platform gives it.
    const QSize frame_extra = form->frameGeometry().size() - form->size();
    form->resize(500 - frame_extra.width(), 20);
    QApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().height(), 171);
    EXPECT_EQ(form->MessageEdit()->width(), form->ButtonPanel()->width() - 6);
    EXPECT_EQ(form->DateTimePanel()->x(), form->frameGeometry().width() / 2 - 102);
    EXPECT_EQ(form->frameGeometry().width(), 500);
}

// The calendar view fills the calendar panel inside its 1 px bevel.
TEST_F(MainForm, PaintBoxFillsThePanelInsideItsBevel) {
    EXPECT_EQ(form->CalendarPaintBox()->pos(), QPoint(1, 1));
    EXPECT_EQ(form->CalendarPanel()->size(), form->CalendarPaintBox()->size() + QSize(2, 2));
}

// A stored placement below the minimum size is enlarged before the window is shown, and the
// date/time panel is centred on the enlarged width from the first show.
TEST(MainFormPlacement, MinimumSizeAndCentredPanelFromTheFirstShow) {
    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    test_support::write_file(dir.file("vellamor.ini"),
                             "[Window]\nX=10\nY=20\nSize X=300\nSize Y=100\n");
    test_support::test_window form(dir.path());
    form.show();
    EXPECT_EQ(form.frameGeometry(), QRect(10, 20, 410, 171));
    EXPECT_EQ(form.DateTimePanel()->x(), 410 / 2 - 102);
    form.close();
}

TEST_F(MainForm, PanelShowsTheCentreBlock) {
    set_view(-100000, -100000, 50);
    paint();
    EXPECT_EQ(form->centre_key(), no_block_key);
    EXPECT_EQ(form->YearLabel()->text(), "");
    EXPECT_EQ(form->HourLabel()->text(), "");
    EXPECT_FALSE(form->MessageEdit()->isVisible());
}

}  // namespace

namespace {

class MainFormEntry : public MainForm {
protected:
    // Puts 21 December 2026, a day after the fixed clock's today, under the centre.
    void centre_on_tomorrow() {
        form->centre_on_day({2026, 12, 21, -1, -1});
        paint();
        ASSERT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
        ASSERT_TRUE(form->MessageEdit()->isVisible());
    }

    void type_and_enter(const QString& text) {
        // Keys reach only the active window, as they do on the desktop.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        paint();
        form->MessageEdit()->setText(text);
        QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
        paint();
    }

    std::string find(const t_block_key& k) {
        std::string text;
        bool below = false;
        form->messages()->find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, text, below);
        return text;
    }
};

TEST_F(MainFormEntry, EnterStoresLogsAndDeletes) {
    centre_on_tomorrow();
    EXPECT_FALSE(form->ViewItm()->isEnabled());
    type_and_enter("A");
    type_and_enter(" B ");
    const t_block_key tomorrow{2026, 12, 21, -1, -1};
    EXPECT_EQ(form->messages()->size(), 2u);
    EXPECT_EQ(find(tomorrow), " B ");
    EXPECT_EQ(form->MessageEdit()->text(), " B ");  // the repaint shows the stored text
    EXPECT_TRUE(form->ViewItm()->isEnabled());
    const std::string log = test_support::read_file(form->files().log_file_name);
    EXPECT_NE(log.find("  2026  12  21  -1  -1  A\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  2026  12  21  -1  -1   B \r\n"), std::string::npos) << log;

    type_and_enter("");
    EXPECT_EQ(form->messages()->size(), 0u);
    EXPECT_EQ(form->MessageEdit()->text(), "");
    EXPECT_NE(test_support::read_file(form->files().log_file_name).find("  -1  -1  \r\n"),
              std::string::npos);
}

// The calendar repaints because the messages or the settings say they changed; no handler asks
// for it by hand.
TEST_F(MainFormEntry, AnEntryAndAChangedSettingRepaintTheCalendar) {
    centre_on_tomorrow();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->run().set_autosave_delay(10);
    long before = repaints_after_events();
    form->MessageEdit()->setText(QStringLiteral("Ferry"));
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    // Read before the events run: the short autosave delay may end while they do.
    EXPECT_TRUE(form->SaveTimer()->isActive());
    EXPECT_GT(repaints_after_events(), before);
    EXPECT_EQ(find({2026, 12, 21, -1, -1}), "Ferry");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->SaveTimer()->isActive(); }));

    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"hints", [&] { form->trigger("HintItm"); }},
        {"hints again", [&] { form->trigger("HintItm"); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        before = repaints_after_events();
        c.command();
        EXPECT_GT(repaints_after_events(), before);
        EXPECT_FALSE(form->SaveTimer()->isActive());
    }
}

// Text typed into the edit line and not yet entered survives any repaint while the centre stays
// on the same block; once the centre moves to another block, the line shows that block's
// message.
TEST_F(MainFormEntry, TypedTextSurvivesRepaintsOfTheSameBlock) {
    centre_on_tomorrow();
    type_and_enter("Stored");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->MessageEdit()->clear();
    QTest::keyClicks(form->MessageEdit(), "Typed");
    const std::function<void()> repaints[] = {
        [&] { paint(); },
        [&] { form->settings().block_colour = cl_red; },
        [&] { form->trigger("HintItm"); },
        [&] { form->trigger("HintItm"); },
        [&] { set_area(600, 320); },
    };
    for (const auto& repaint : repaints) {
        repaint();
        paint();
        EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
        EXPECT_EQ(form->MessageEdit()->text(), "Typed");
    }
    // Another block: its message; back again: the stored message, the typing is gone.
    t_block_mover& m = *form->mover();
    const double x = m.get_pos_x();
    m.click(m.get_cen_x() + 4800.0 / 2, m.get_cen_y());
    paint();
    EXPECT_NE(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
    EXPECT_EQ(form->MessageEdit()->text(), "");
    m.click(m.get_cen_x() - (x - m.get_pos_x()), m.get_cen_y());
    paint();
    EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
    EXPECT_EQ(form->MessageEdit()->text(), "Stored");
    // Typed and entered: the line shows what is stored.
    QTest::keyClicks(form->MessageEdit(), " again");
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    paint();
    EXPECT_EQ(find({2026, 12, 21, -1, -1}), "Stored again");
    EXPECT_EQ(form->MessageEdit()->text(), "Stored again");
}

TEST_F(MainFormEntry, CloseSavesMessagesThenSettings) {
    centre_on_tomorrow();
    type_and_enter("Dentist");
    const std::string dat = form->files().dat_file_name;
    const std::string ini = form->files().ini_file_name;
    QTest::keyClick(form->MessageEdit(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(form->is_closed());
    EXPECT_EQ(test_support::read_file(dat), "  2026  12  21  -1  -1 Dentist\r\n");
    EXPECT_FALSE(test_support::file_exists(ini));  // the settings follow when the window goes
    form->FormDestroy();
    EXPECT_TRUE(test_support::file_exists(ini));
    EXPECT_NE(test_support::read_file(ini).find("Size X=4800"), std::string::npos);

    // The next start finds the message where it was.
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    EXPECT_EQ(find({2026, 12, 21, -1, -1}), "Dentist");
    EXPECT_EQ(form->mover()->get_size_x(), 4800);
}

TEST_F(MainForm, OptionsAndHelpMenus) {
    QStringList items;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            items << a->text() + "|" + a->shortcut().toString();
            if (a->menu()) walk(a->menu());
        }
    };
    walk(form->OptionsMenu());
    walk(form->HelpMenu());
    EXPECT_EQ(items, (QStringList{"&Hints|", "Set &Fonts...|", "&Titles (Font and Color only)...|Ctrl+T",
                                  "&Messages...|", "Set &Colors...|", "&Blocks...|Ctrl+B",
                                  "&Crosshair...|Ctrl+C", "Bac&kground...|Ctrl+K", "&Graphics...|Ctrl+G",
                                  "&Expiry Days...|Ctrl+E", "&Reminders...|Ctrl+R", "&Animate Moves|",
                                  "&Mark Entry Block|", "Standard Editing &Keys|",
                                  "Messages on Blocks &Under Way|", "&Week Starts|", "&Sunday|",
                                  "&Monday|",
                                  "As in the &Locale (" +
                                      QLocale().dayName(QLocale().firstDayOfWeek()) + ")|",
                                  "Calendar &Server...|", "&Tutorial...|", "&Index...|F1",
                                  "&About...|Ctrl+A"}));
    EXPECT_TRUE(form->HintItm()->isChecked());
    EXPECT_NE(form->hinter(), nullptr);
    form->trigger("HintItm");
    EXPECT_FALSE(form->HintItm()->isChecked());
    EXPECT_EQ(form->hinter(), nullptr);
    form->trigger("HintItm");
    EXPECT_TRUE(form->settings().hints_on);
    EXPECT_NE(form->hinter(), nullptr);
    // The mark of the block Enter writes to is on until switched off, and repaints at once.
    ASSERT_TRUE(form->MarkEntryItm()->isCheckable());
    EXPECT_TRUE(form->MarkEntryItm()->isChecked());
    const long before = form->repaint_count();
    form->trigger("MarkEntryItm");
    EXPECT_FALSE(form->settings().mark_entry_block);
    EXPECT_FALSE(form->MarkEntryItm()->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->repaint_count() > before; }));
    form->trigger("MarkEntryItm");
    EXPECT_TRUE(form->settings().mark_entry_block);
}

TEST_F(MainForm, CtrlCInTheEditLineOpensTheCrosshairColours) {
    int runs = 0;
    form->services().dialog = [&](QDialog& dialog) {
        EXPECT_NE(qobject_cast<QColorDialog*>(&dialog), nullptr);
        ++runs;
        return int(QDialog::Rejected);
    };
    form->MessageEdit()->setVisible(true);
    form->MessageEdit()->setFocus();
    form->MessageEdit()->setText("text");
    form->MessageEdit()->selectAll();
    const t_colour before = form->settings().crosshair_colour;
    QTest::keyClick(form->MessageEdit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form->settings().crosshair_colour, before);
    EXPECT_EQ(form->MessageEdit()->text(), "text");
}

TEST_F(MainForm, F1OpensTheHelpIndex) {
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_NE(form->services().viewer.window(), nullptr);
    EXPECT_TRUE(form->services().viewer.window()->isVisible());
    // Closing the main window takes the help window with it, so the program can end.
    form->close();
    EXPECT_FALSE(form->services().viewer.window()->isVisible());
}

TEST_F(MainForm, HintLineIsDrawnOnTheBottomEdge) {
    form->settings().background_colour = cl_white;
    set_view(-100000, -100000, 50);
    form->settings().bitmapped_background = false;
    QImage img = paint();
    bool text_pixels = false;
    for (int x = 200; x < 430; ++x)
        for (int y = 328; y < 341; ++y)
            if (img.pixel(x, y) != QColor(Qt::white).rgb()) text_pixels = true;
    EXPECT_TRUE(text_pixels);
    form->trigger("HintItm");
    img = paint();
    for (int x = 200; x < 430; ++x)
        for (int y = 328; y < 341; ++y) ASSERT_EQ(img.pixel(x, y), QColor(Qt::white).rgb());
}

TEST_F(MainFormEntry, AnUnreadableDataFileIsNeverReplaced) {
    form->close();
    form.reset();
    QFile::remove(QString::fromStdString(dir.file("vellamor.dat")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("vellamor.dat"))));
    test_support::write_file(dir.file("vellamor.dat/keep.txt"), "mine");
    dialog_closer closer;
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    set_area(632, 341);
    form->settings().bitmapped_background = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].contains("unsaved")) << closer.texts[0].toStdString();
    centre_on_tomorrow();
    type_and_enter("kept aside");
    form->close();
    ASSERT_TRUE(form->is_closed());
    EXPECT_EQ(test_support::read_file(dir.file("vellamor.dat/keep.txt")), "mine");
    const QStringList aside = QDir(QString::fromStdString(dir.path()))
                                  .entryList({QStringLiteral("vellamor.dat.unsaved-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test_support::read_file(dir.file(aside[0].toStdString())),
              "  2026  12  21  -1  -1 kept aside\r\n");
}

// With nothing entered there is nothing to keep aside, so no file is made beside an
// unreadable data file.
TEST_F(MainFormEntry, NoFileBesideAnUnreadableDataFileWhenNothingWasEntered) {
    form->close();
    form.reset();
    QFile::remove(QString::fromStdString(dir.file("vellamor.dat")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("vellamor.dat"))));
    dialog_closer closer;
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    ASSERT_EQ(closer.texts.size(), 1);
    form->close();
    ASSERT_TRUE(form->is_closed());
    form->FormDestroy();
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files),
              QStringList{"vellamor.ini"});
}

// A data file beyond the size limit is refused with a clear message and survives the run
// byte for byte: no backup is written and it is not replaced at close.
TEST_F(MainFormEntry, ADataFileBeyondTheSizeLimitSurvivesTheRun) {
    form->close();
    form.reset();
    const std::string dat = dir.file("vellamor.dat");
    const std::string first_line = "  2027   1  -1  -1  -1 first\r\n";
    test_support::write_file(dat, first_line);
    ASSERT_EQ(::truncate(dat.c_str(), static_cast<off_t>(max_data_file_size + 10)), 0);
    dialog_closer closer;
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    set_area(632, 341);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].contains("File too large")) << closer.texts[0].toStdString();
    EXPECT_TRUE(closer.texts[0].contains("256 MiB")) << closer.texts[0].toStdString();
    EXPECT_EQ(form->messages()->size(), 0u);
    centre_on_tomorrow();
    type_and_enter("kept aside");
    form->close();
    ASSERT_TRUE(form->is_closed());
    QFile file(QString::fromStdString(dat));
    EXPECT_EQ(static_cast<std::uint64_t>(file.size()), max_data_file_size + 10);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(64).toStdString(), first_line + std::string(64 - first_line.size(), '\0'));
    EXPECT_FALSE(test_support::file_exists(dir.file("vellamor.bak")));
    const QStringList aside = QDir(QString::fromStdString(dir.path()))
                                  .entryList({QStringLiteral("vellamor.dat.unsaved-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test_support::read_file(dir.file(aside[0].toStdString())),
              "  2026  12  21  -1  -1 kept aside\r\n");
}

TEST_F(MainFormEntry, ABadLineIsReportedAndKept) {
    form->close();
    form.reset();
    const std::string good = "  2027   1  -1  -1  -1 first\r\n";
    const std::string rest = "  2027  13  -1  -1  -1 bad month\r\n  2027   2  -1  -1  -1 after\r\n";
    test_support::write_file(dir.file("vellamor.dat"), good + rest);
    dialog_closer closer;
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].contains("Invalid argument to date encode"));
    EXPECT_TRUE(closer.texts[0].contains(QString::fromStdString(dir.file("vellamor.dat"))));
    EXPECT_EQ(form->messages()->size(), 1u);
    form->close();
    EXPECT_EQ(test_support::read_file(dir.file("vellamor.dat")), good + rest);
}

}  // namespace

namespace {

TEST_F(MainForm, ViewLogSaysSoWhenTheEditorCannotStart) {
    form->services().program = QString::fromStdString(dir.file("no-such-editor"));
    dialog_closer closer;
    form->ViewItm()->setEnabled(true);  // as it is once the log exists
    form->trigger("ViewItm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !closer.texts.isEmpty(); }));
    EXPECT_EQ(closer.texts, QStringList{"Unable to run NotePad"});
}

// xdg-open that finds no program for the log exits with 3: that is a failed start too.
TEST_F(MainForm, ViewLogSaysSoWhenTheOpenerFails) {
    const std::string opener = dir.file("opener");
    test_support::write_file(opener, "#!/bin/sh\necho \"$1\" > \"$0.ran\"\nexit 3\n");
    QFile::setPermissions(QString::fromStdString(opener), QFile::ReadOwner | QFile::ExeOwner);
    form->services().program = QString::fromStdString(opener);
    dialog_closer closer;
    form->ViewItm()->setEnabled(true);  // as it is once the log exists
    form->trigger("ViewItm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.texts.size() == 1; }));
    EXPECT_EQ(closer.texts, QStringList{"Unable to run NotePad"});
    EXPECT_EQ(test_support::read_file(opener + ".ran"), form->files().log_file_name + "\n");
}

// The help viewer's refusal is a plain box with the application title, like the program's
// other notices, not an information box.
TEST_F(MainForm, TheHelpRefusalIsAPlainBox) {
    struct seen {
        QMessageBox::Icon icon = QMessageBox::Information;
        QString title, text;
        QMessageBox::StandardButtons buttons;
    } box;
    bool shown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box = {m->icon(), m->windowTitle(), m->text(), m->standardButtons()};
            shown = true;
            m->close();
        }
    });
    closer.start(10);
    // A help request the viewer refuses.
    form->services().help = [](const QString&, const QString&) { return false; };
    form->trigger("IndexItm");
    ASSERT_TRUE(shown);
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.title, QApplication::applicationName());
    EXPECT_EQ(box.text, "Unable to open Help file)");
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
}

}  // namespace

namespace {

// Ends the test program with a message unless done() is called within 20 seconds. A loop that
// re-creates its dialogs without end handles no events any more, so only another thread can
// tell.
class loop_watchdog {
public:
    explicit loop_watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!finished_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
                  std::fprintf(stderr, "%s\n", what);
                  std::_Exit(1);
              }
          }) {}
    ~loop_watchdog() { done(); }
    void done() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

// A request to end the program while any of the program's dialogs is open closes the dialog,
// the command returns, and the window closes.
TEST_F(MainForm, QuitRequestEndsEveryDialog) {
    const struct {
        const char* name;
        const char* command;
        const char* nested_button;  // pressed in the dialog to open a dialog inside it
    } cases[] = {
        {"titles font", "TitlesFontItm", nullptr},
        {"messages font", "MessagesFontItm", nullptr},
        {"block colour", "BlocksItm", nullptr},
        {"crosshair colour", "CrossHairItm", nullptr},
        {"background colour", "BackgroundItm", nullptr},
        {"graphics", "GraphicsLevelItm", nullptr},
        {"graphics, load bitmap", "GraphicsLevelItm", "BackgroundButton"},
        {"expiry days", "ExpiryDays", nullptr},
        {"reminders", "RemindersItm", nullptr},
        {"about", "AboutItm", nullptr},
        {"go to date", "GoToDateItm", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        form->settings().bitmapped_background = true;
        int requests = 0;
        bool nested_opened = false;
        QTimer system;
        QObject::connect(&system, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || requests > 0) return;
            if (c.nested_button && !nested_opened) {
                auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(c.nested_button));
                ASSERT_NE(button, nullptr);
                nested_opened = true;
                // Pressed once this tick is over: the file dialog runs a loop of its own.
                QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
                return;
            }
            if (c.nested_button && !qobject_cast<QFileDialog*>(modal)) return;
            ++requests;
            form->quit_request();
        });
        system.start(10);
        loop_watchdog watchdog("a dialog did not end on a quit request");
        form->trigger(c.command);
        watchdog.done();
        EXPECT_EQ(requests, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->is_closed(); }, 5000));
        system.stop();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        form->FormDestroy();
        EXPECT_TRUE(test_support::file_exists(form->files().ini_file_name));
        QFile::remove(QString::fromStdString(form->files().ini_file_name));
    }
}

// The end of the desktop session (a Quit event from the session manager) while the Expiry
// Days error box shows ends the prompt loop and closes the window; the settings follow.
TEST_F(MainForm, SessionEndEndsTheExpiryDaysLoopAndCloses) {
    loop_watchdog watchdog("the Expiry Days loop did not end after the Quit event");
    int step = 0;
    int reopened = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto* prompt = qobject_cast<QInputDialog*>(modal);
        if (step == 0 && prompt) {
            prompt->setTextValue("abc");
            prompt->accept();
            step = 1;
        } else if (step == 1 && qobject_cast<QMessageBox*>(modal)) {
            step = 2;
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        } else if (step == 2) {
            // Neither box nor prompt may come back; if they do, a valid entry ends the loop.
            ++reopened;
            if (prompt && reopened > 3) prompt->setTextValue("7");
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
        }
    });
    user.start(10);
    form->trigger("ExpiryDays");
    user.stop();
    watchdog.done();
    EXPECT_EQ(step, 2);
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(form->settings().expiry_days, 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->is_closed(); }, 5000));
    EXPECT_TRUE(test_support::file_exists(form->files().dat_file_name));
    form->FormDestroy();
    EXPECT_TRUE(test_support::file_exists(form->files().ini_file_name));
}

// A request to end the program while the data file cannot be written: nobody is asked, the
// close's Retry box ends with the request when the user's own close opened it, and the messages
// go to a file beside the data file.
TEST_F(MainFormEntry, QuitRequestWithAnUnwritableDataFileKeepsTheMessages) {
    const struct {
        const char* name;
        bool user_closes_first;  // the user's close opens the Retry box; the request comes then
        int boxes;
    } cases[] = {{"request", false, 0}, {"request at the close's box", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        set_area(632, 341);
        form->settings().animate_moves = false;
        centre_on_tomorrow();
        type_and_enter("Dentist");
        // A directory in the data file's place cannot be replaced by the new file.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(form->files().dat_file_name)));
        int boxes = 0;
        QTimer system;
        QObject::connect(&system, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (++boxes > 3) box->reject();
            if (!form->quit_requested()) form->quit_request();
        });
        system.start(10);
        if (c.user_closes_first)
            form->trigger("ExitItm");
        else
            form->quit_request();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->is_closed(); }));
        system.stop();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(form->services().ended_at_once, 0);
        QDir folder(QString::fromStdString(dir.path()));
        const QStringList rescued = folder.entryList({QStringLiteral("vellamor.dat.unsaved-*")});
        ASSERT_EQ(rescued.size(), 1);
        EXPECT_EQ(test_support::read_file(dir.file(rescued[0].toStdString())),
                  "  2026  12  21  -1  -1 Dentist\r\n");
        form->FormDestroy();
        form.reset();
        ASSERT_TRUE(folder.remove(rescued[0]));
        ASSERT_TRUE(folder.rmdir(QStringLiteral("vellamor.dat")));
        ASSERT_TRUE(folder.remove(QStringLiteral("vellamor.ini")));
    }
}

// A second request ends the program at once: the messages are saved, or rescued when they
// cannot be, and nothing waits for the close.
TEST_F(MainFormEntry, ASecondRequestEndsAtOnce) {
    centre_on_tomorrow();
    type_and_enter("Dentist");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(form->files().dat_file_name)));
    form->quit_request();
    form->quit_request();
    EXPECT_EQ(form->services().ended_at_once, 1);
    EXPECT_TRUE(form->is_closed());
    const QStringList rescued = QDir(QString::fromStdString(dir.path()))
                                    .entryList({QStringLiteral("vellamor.dat.unsaved-*")});
    ASSERT_EQ(rescued.size(), 1);
    EXPECT_EQ(test_support::read_file(dir.file(rescued[0].toStdString())),
              "  2026  12  21  -1  -1 Dentist\r\n");
}

TEST_F(MainFormEntry, AnEndingSessionSavesMessagesAndSettings) {
    centre_on_tomorrow();
    type_and_enter("before logout");
    form->save_for_session_end();
    EXPECT_FALSE(form->is_closed());
    EXPECT_EQ(test_support::read_file(form->files().dat_file_name),
              "  2026  12  21  -1  -1 before logout\r\n");
    EXPECT_NE(test_support::read_file(form->files().ini_file_name).find("[Top Block]"),
              std::string::npos);
}

// Undo from the edit line: an accidental empty Enter takes every message of the block, Ctrl+Z
// brings them back, Ctrl+Shift+Z takes them again; the Edit menu names each step or is grey.
TEST_F(MainFormEntry, CtrlZInTheEditLineUndoesAnAccidentalDelete) {
    form->run().set_autosave_delay(10);
    QAction* undo = form->action("UndoItm");
    QAction* redo = form->action("RedoItm");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo");
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    centre_on_tomorrow();
    type_and_enter("Dentist");
    type_and_enter("Dentist at 3");
    EXPECT_EQ(undo->text(), "&Undo Entry \"Dentist at 3\"");
    type_and_enter("");
    ASSERT_EQ(form->messages()->size(), 0u);
    EXPECT_EQ(undo->text(), "&Undo Delete \"Dentist at 3\"");

    ASSERT_EQ(focused(), form->MessageEdit());
    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
    paint();
    ASSERT_EQ(form->messages()->size(), 2u);
    EXPECT_EQ(find({2026, 12, 21, -1, -1}), "Dentist at 3");
    EXPECT_EQ(form->MessageEdit()->text(), "Dentist at 3");
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "&Redo Delete \"Dentist at 3\"");
    EXPECT_EQ(undo->text(), "&Undo Entry \"Dentist at 3\"");
    // The step reaches the data file like any change.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return test_support::read_file(form->files().dat_file_name) ==
               "  2026  12  21  -1  -1 Dentist\r\n  2026  12  21  -1  -1 Dentist at 3\r\n";
    }));

    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    paint();
    EXPECT_EQ(form->messages()->size(), 0u);
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(redo->text(), "&Redo");
}

// An undone step brings its block to the centre, wherever the view was.
TEST_F(MainFormEntry, AnUndoneStepShowsItsBlock) {
    centre_on_tomorrow();
    type_and_enter("Dentist");
    form->level(0);
    paint();
    ASSERT_NE(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
    form->trigger("UndoItm");
    paint();
    EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
    EXPECT_EQ(form->messages()->size(), 0u);
}

// A whole import is one step.
TEST_F(MainFormEntry, AnImportIsUndoneAsOneStep) {
    test_support::write_file(dir.file("in.ics"),
                             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270301\r\n"
                             "SUMMARY:Rent\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20270401\r\n"
                             "SUMMARY:Tax\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    form->services().ical.open_file = [&](const QString&) { return QString::fromStdString(dir.file("in.ics")); };
    form->services().ical.confirm = [](const QString&) { return true; };
    form->services().ical.message = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    form->services().ical.progress = [](const QString&) { return [](double) { return true; }; };
    form->trigger("ImportItm");
    ASSERT_EQ(form->messages()->size(), 2u);
    EXPECT_EQ(form->action("UndoItm")->text(), "&Undo Import of 2 Messages");
    form->trigger("UndoItm");
    EXPECT_EQ(form->messages()->size(), 0u);
}

}  // namespace

namespace {

// Ctrl+X ends the program also with text typed and not entered: the text is kept with its
// block, and the next start shows it in the edit line again once that block is at the centre,
// still as typing, until it is entered.
TEST_F(MainFormEntry, ADraftIsKeptOverCtrlXAndComesBackAtItsBlock) {
    centre_on_tomorrow();
    type_and_enter("Stored");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->MessageEdit()->selectAll();
    QTest::keyClicks(form->MessageEdit(), "Dentist at 10?");
    QTest::keyClick(form->MessageEdit(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(form->is_closed());
    form->FormDestroy();
    const std::string draft_file = form->files().draft_file_name;
    EXPECT_EQ(test_support::read_file(draft_file), "  2026  12  21  -1  -1 Dentist at 10?\r\n");
    // It is no message.
    EXPECT_EQ(test_support::read_file(form->files().dat_file_name),
              "  2026  12  21  -1  -1 Stored\r\n");

    // The next start has the block at the centre: the typing is back, and stays over repaints.
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    form->settings().animate_moves = false;
    paint();
    ASSERT_EQ(form->centre_key(), (t_block_key{2026, 12, 21, -1, -1}));
    EXPECT_EQ(form->MessageEdit()->text(), "Dentist at 10?");
    EXPECT_TRUE(form->MessageEdit()->isModified());
    paint();
    EXPECT_EQ(form->MessageEdit()->text(), "Dentist at 10?");
    EXPECT_EQ(find({2026, 12, 21, -1, -1}), "Stored");

    // A close by the close box before it was entered keeps it again; at the start after that
    // another block is at the centre: the draft waits for its block.
    form->close();
    form->FormDestroy();
    EXPECT_EQ(test_support::read_file(draft_file), "  2026  12  21  -1  -1 Dentist at 10?\r\n");
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    form->settings().animate_moves = false;
    ASSERT_TRUE(form->view()->centre_on({2026, 12, 22, -1, -1}));
    paint();
    EXPECT_EQ(form->MessageEdit()->text(), "");
    form->close();
    form->FormDestroy();
    EXPECT_TRUE(test_support::file_exists(draft_file));

    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    form->settings().animate_moves = false;
    ASSERT_TRUE(form->view()->centre_on({2026, 12, 22, -1, -1}));
    paint();
    EXPECT_EQ(form->MessageEdit()->text(), "");
    ASSERT_TRUE(form->view()->centre_on({2026, 12, 21, -1, -1}));
    paint();
    EXPECT_EQ(form->MessageEdit()->text(), "Dentist at 10?");
    // Entered, it is a message like any other, and nothing is kept at the close.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->MessageEdit(), Qt::Key_Return);
    paint();
    EXPECT_EQ(find({2026, 12, 21, -1, -1}), "Dentist at 10?");
    form->close();
    form->FormDestroy();
    EXPECT_FALSE(test_support::file_exists(draft_file));
}

// Cut, copy and paste in the edit line by the keys the line knows that no menu item takes; the
// menus keep Ctrl+X, Ctrl+C and Ctrl+A.
TEST_F(MainFormEntry, CutCopyAndPasteByTheKeysNoMenuTakes) {
    centre_on_tomorrow();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* edit = form->MessageEdit();
    QClipboard* clipboard = QApplication::clipboard();
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int select_from, select_length;  // before the key
        QString text, clipboard;         // after it
    } keys[] = {
        {"Ctrl+Insert copies", Qt::Key_Insert, Qt::ControlModifier, 0, 5, "Lunch with Bob",
         "Lunch"},
        {"Shift+Delete cuts", Qt::Key_Delete, Qt::ShiftModifier, 5, 9, "Lunch", " with Bob"},
        {"Shift+Insert pastes", Qt::Key_Insert, Qt::ShiftModifier, 5, 0, "Lunch with Bob",
         " with Bob"},
        {"Ctrl+V pastes", Qt::Key_V, Qt::ControlModifier, 0, 0, " with BobLunch with Bob",
         " with Bob"},
    };
    edit->setText("Lunch with Bob");
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        edit->setSelection(k.select_from, k.select_length);
        QTest::keyClick(edit, k.key, k.modifiers);
        EXPECT_EQ(edit->text(), k.text);
        EXPECT_EQ(clipboard->text(), k.clipboard);
        EXPECT_FALSE(form->is_closed());
    }
    // The menus' keys still do what the menus say.
    int colour_dialogs = 0;
    form->services().dialog = [&](QDialog& dialog) {
        if (qobject_cast<QColorDialog*>(&dialog)) ++colour_dialogs;
        return int(QDialog::Rejected);
    };
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(colour_dialogs, 1);
    EXPECT_EQ(clipboard->text(), " with Bob");
}

// The edit line's own menu cuts and copies, and names beside each command a key that does it
// there: not Ctrl+X, Ctrl+C or Ctrl+A, which the menus hold.
TEST_F(MainFormEntry, TheEditLinesMenuNamesTheKeysThatWorkThere) {
    centre_on_tomorrow();
    QLineEdit* edit = form->MessageEdit();
    edit->setText("Lunch with Bob");
    edit->setSelection(0, 5);
    QStringList captions;
    QTimer::singleShot(0, form.get(), [&] {
        QMenu* menu = form->findChild<QMenu*>(QStringLiteral("MessageEditMenu"));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) captions << a->text();
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLineEdit::tr("Cu&t"))) a->trigger();
        menu->close();
    });
    const QPoint at = edit->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    const auto caption = [&](const char* command) {
        return captions.filter(QRegularExpression("^" + QRegularExpression::escape(QLineEdit::tr(command)) + "(\t|$)")).value(0);
    };
    const QString cut = caption("Cu&t");
    const QString copy = caption("&Copy");
    const QString select_all = caption("Select All");
    const auto key_text = [](QKeyCombination k) {
        return QKeySequence(k).toString(QKeySequence::NativeText);
    };
    EXPECT_EQ(cut.section('\t', 1), key_text(Qt::SHIFT | Qt::Key_Delete)) << cut.toStdString();
    EXPECT_EQ(copy.section('\t', 1), key_text(Qt::CTRL | Qt::Key_Insert)) << copy.toStdString();
    EXPECT_FALSE(select_all.isEmpty());
    EXPECT_FALSE(select_all.contains('\t')) << select_all.toStdString();
    // Ctrl+Z is Edit > Undo of the messages, not the line's own undo.
    const QString undo = caption("&Undo");
    EXPECT_FALSE(undo.isEmpty());
    EXPECT_NE(undo.section('\t', 1), key_text(Qt::CTRL | Qt::Key_Z)) << undo.toStdString();
    EXPECT_EQ(edit->text(), " with Bob");
    EXPECT_EQ(QApplication::clipboard()->text(), "Lunch");
    EXPECT_FALSE(form->is_closed());
}

}  // namespace

namespace {

// Import and export open first in the same place, the home folder, and then where a file was
// last chosen in either, also after a restart.
TEST_F(MainFormEntry, ImportAndExportOpenWhereAFileWasLastChosen) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("exports"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("downloads"))));
    test_support::write_file(dir.file("downloads/in.ics"),
                             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270301\r\n"
                             "SUMMARY:Rent\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    std::vector<std::string> opened_in;  // the folder each file dialog showed first
    std::string choose;                  // the file the user picks; empty: Cancel
    const auto use = [&](test_support::test_window& w) {
        w.services().ical.save_file = [&](const QString& suggested) {
            opened_in.push_back(QFileInfo(suggested).absolutePath().toStdString());
            EXPECT_EQ(QFileInfo(suggested).fileName(), "vellamoor.ics");
            return QString::fromStdString(choose);
        };
        w.services().ical.open_file = [&](const QString& start_dir) {
            opened_in.push_back(QDir(start_dir).absolutePath().toStdString());
            return QString::fromStdString(choose);
        };
        w.services().ical.confirm = [](const QString&) { return true; };
        w.services().ical.message = [](const QString&) {};
        w.services().ical.progress = [](const QString&) { return [](double) { return true; }; };
    };
    use(*form);
    const std::string home = QDir::homePath().toStdString();
    const std::string exports = dir.file("exports");
    const std::string downloads = dir.file("downloads");
    const struct {
        const char* item;
        std::string choice;
        std::string opened_in;
    } steps[] = {
        {"ImportItm", "", home},  // both open at home first, and a Cancel changes nothing
        {"ExportItm", exports + "/week.ics", home},
        {"ImportItm", downloads + "/in.ics", exports},
        {"ExportItm", "", downloads},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.item) + " " + step.choice);
        choose = step.choice;
        form->trigger(step.item);
        ASSERT_FALSE(opened_in.empty());
        EXPECT_EQ(opened_in.back(), step.opened_in);
    }
    EXPECT_TRUE(test_support::file_exists(exports + "/week.ics"));
    EXPECT_EQ(form->messages()->size(), 1u);

    // The next start opens where the last one left off.
    form->close();
    form->FormDestroy();
    const std::string ini = test_support::read_file(form->files().ini_file_name);
    const std::size_t key = ini.find("iCalendar Folder=" + downloads);
    ASSERT_NE(key, std::string::npos) << ini;
    EXPECT_TRUE(std::isspace(static_cast<unsigned char>(ini[key + 17 + downloads.size()]))) << ini;
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    use(*form);
    choose.clear();
    form->trigger("ExportItm");
    EXPECT_EQ(opened_in.back(), downloads);
}

}  // namespace
