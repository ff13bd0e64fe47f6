// The wheel, the touchpad, the glides between views, Today and Go to Date and the standard zoom
// keys, driven through the real main window and its calendar view.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "app/dialogs/go_to_date_form.h"
#include "app/settings/week_starts.h"
#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "display/block_geometry.h"
#include "display/centred_view.h"
#include "model/block_mover.h"
#include "model/view_glide.h"
#include "model/week_start.h"
#include "platform/ini_file.h"
#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

using test_support::fixed_clock;
using test_support::temp_dir;

constexpr int area_w = 632;
constexpr int area_h = 341;
constexpr int cen_x = area_w / 2;
constexpr int cen_y = area_h / 2;

bool same_bits(const t_view& a, const t_view& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string text(const t_view& v) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "(%.17g, %.17g, %.17g, %.17g)", v.pos_x, v.pos_y, v.size_x,
                  v.size_y);
    return buf;
}

// The day view of 20 December 2026 10:07, the clock's time: the top-level block at day size
// with the day's block at the centre.
const t_view day_view{cen_x - 2400.0 + 7.25, cen_y - 2400.0 - 3.5, 4800, 4800};

class Navigation : public testing::Test {
public:
    void SetUp() override {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, area_w, area_h));
        form->settings().bitmapped_background = false;
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    t_calendar_view& view() { return *form->view(); }
    QWidget* box() { return form->CalendarPaintBox(); }

    t_view mover_view() {
        const t_block_mover& m = *form->mover();
        return {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
    }

    // Shows v, instantly, and paints it.
    void start_at(const t_view& v) {
        view().finish_glide();
        form->mover()->set_view(v.pos_x, v.pos_y, v.size_x, v.size_y, cen_x, cen_y);
        box()->repaint();
        ASSERT_TRUE(same_bits(view().shown_view(), v));
    }

    void set_animate(bool on) {
        if (form->settings().animate_moves != on) form->trigger("AnimateItm");
        ASSERT_EQ(form->settings().animate_moves, on);
    }

    // Waits until a glide has ended; its last frame has then been painted.
    void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !view().gliding(); }, 5000)); }

    QWidget* focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : form.get();
    }

    void wheel(QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent e(at, box()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(box(), &e);
    }

    void pinch(QPointF at, double value) {
        QNativeGestureEvent e(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              at, at, box()->mapToGlobal(at), value, QPointF(), 1);
        QApplication::sendEvent(box(), &e);
    }

    void press(Qt::MouseButton b, QPoint at) {
        QTest::mousePress(box(), b, {}, at);
        QTest::mouseRelease(box(), b, {}, at);
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

// The content under (x, y) in units of the top-level block.
struct t_place {
    double u;
    double v;
};
t_place place(const t_view& view, double x, double y) {
    return {(x - view.pos_x) / view.size_x, (y - view.pos_y) / view.size_y};
}

TEST_F(Navigation, WheelSidewaysWheelAndPinchMoveTheView) {
    set_animate(false);
    struct row {
        const char* name;
        std::function<void(Navigation&)> input;
        double x, y;  // the point held by a zoom
        double size;  // the size afterwards
        double dx = 0, dy = 0;  // or the shift of a pan
        bool pan = false;
    };
    const row rows[] = {
        {"a notch up", [](Navigation& t) { t.wheel({100, 40}, {0, 120}); }, 100, 40, 6000},
        {"a notch down", [](Navigation& t) { t.wheel({600, 300}, {0, -120}); }, 600, 300, 3840},
        {"two notches up at once", [](Navigation& t) { t.wheel({5, 330}, {0, 240}); }, 5, 330,
         7500},
        {"a quarter notch", [](Navigation& t) { t.wheel({316, 170}, {0, 30}); }, 316, 170,
         4800 * std::pow(1.25, 0.25)},
        {"a touchpad's turn", [](Navigation& t) { t.wheel({250.5, 99.25}, {0, -12}); }, 250.5,
         99.25, 4800 * std::pow(0.8, 0.1)},
        {"pinch apart", [](Navigation& t) { t.pinch({420, 60}, 0.1); }, 420, 60, 5280},
        {"pinch together", [](Navigation& t) { t.pinch({20, 200}, -0.5); }, 20, 200, 2400},
        {"a pinch that cannot be", [](Navigation& t) { t.pinch({20, 200}, -1.5); }, 20, 200,
         4800},
        // Sideways: a notch to the left shows what lies left, as Shift+Left does on a 632 x 341
        // area (the half pixel comes from the odd height).
        {"a notch left", [](Navigation& t) { t.wheel({10, 10}, {120, 0}); }, 0, 0, 4800,
         126.4, -0.5, true},
        {"a notch right", [](Navigation& t) { t.wheel({10, 10}, {-120, 0}); }, 0, 0, 4800,
         -126.4, -0.5, true},
        {"Shift and a notch up", [](Navigation& t) {
             t.wheel({10, 10}, {0, 120}, Qt::ShiftModifier);
         }, 0, 0, 4800, 126.4, -0.5, true},
        {"Shift and half a notch down", [](Navigation& t) {
             t.wheel({10, 10}, {0, -60}, Qt::ShiftModifier);
         }, 0, 0, 4800, -63.2, -0.5, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_at(day_view);
        r.input(*this);
        const t_view v = mover_view();
        EXPECT_NEAR(v.size_x, r.size, 1e-9 * r.size);
        EXPECT_EQ(v.size_y, v.size_x);
        if (r.pan) {
            EXPECT_NEAR(v.pos_x - day_view.pos_x, r.dx, 1e-9);
            EXPECT_NEAR(v.pos_y - day_view.pos_y, r.dy, 1e-9);
        } else {
            const t_place before = place(day_view, r.x, r.y);
            EXPECT_NEAR(v.pos_x + before.u * v.size_x, r.x, 1e-9);
            EXPECT_NEAR(v.pos_y + before.v * v.size_y, r.y, 1e-9);
        }
        // The repaint shows it.
        box()->repaint();
        EXPECT_TRUE(same_bits(view().shown_view(), v)) << text(view().shown_view());
    }
}

// Aim at a quarter-hour with the wheel, zoom until it fills the view's range and back out: the
// point under the pointer stays on that quarter-hour all the way, and the size stops at the
// ends of the ladder.
TEST_F(Navigation, TheWheelZoomsIntoAQuarterHourAndBackAboutThePointer) {
    set_animate(false);
    start_at({cen_x - 2400.0, cen_y - 2400.0, 4800, 4800});
    const t_block_key qtr{2027, 3, 14, 17, 45};
    const t_view start = mover_view();
    const t_block_rect r =
        block_rect(qtr, {start.pos_x, start.pos_y, start.size_x, start.size_y}).value();
    const QPointF at(r.x + r.w * 0.4, r.y + r.h * 0.7);
    const t_place held = place(start, at.x(), at.y());
    // The pointer may lie outside the area; the zoom holds that point all the same.
    for (int notch = 0; notch < 40; ++notch) wheel(at, {0, 120});
    t_view v = mover_view();
    EXPECT_EQ(v.size_x, level_size[level_qtr_hr]);
    EXPECT_NEAR(v.pos_x + held.u * v.size_x, at.x(), 1e-6);
    EXPECT_NEAR(v.pos_y + held.v * v.size_y, at.y(), 1e-6);
    const t_block_rect inside = block_rect(qtr, {v.pos_x, v.pos_y, v.size_x, v.size_y}).value();
    EXPECT_GT(at.x(), inside.x);
    EXPECT_LT(at.x(), inside.x + inside.w);
    EXPECT_GT(at.y(), inside.y);
    EXPECT_LT(at.y(), inside.y + inside.h);
    for (int notch = 0; notch < 60; ++notch) wheel(at, {0, -120});
    v = mover_view();
    EXPECT_EQ(v.size_x, min_size);
    EXPECT_NEAR(v.pos_x + held.u * v.size_x, at.x(), 1e-6);
    EXPECT_NEAR(v.pos_y + held.v * v.size_y, at.y(), 1e-6);
}

// Each command once without the glide and once with it: the glide's last frame, and the view
// it leaves in the mover, are the instant view bit for bit.
TEST_F(Navigation, EveryCommandGlidesToTheViewItMakesInstantly) {
    struct command {
        const char* name;
        std::function<void(Navigation&)> run;
    };
    const command commands[] = {
        {"click pan", [](Navigation& t) { t.press(Qt::LeftButton, {500, 70}); }},
        {"right click pan", [](Navigation& t) { t.press(Qt::RightButton, {3, 300}); }},
        {"zoom circle in", [](Navigation& t) { t.press(Qt::LeftButton, {320, 172}); }},
        {"zoom circle out", [](Navigation& t) { t.press(Qt::MiddleButton, {310, 170}); }},
        {"Shift+Left", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_Left, Qt::ShiftModifier);
         }},
        {"Shift+Down", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"Shift+Page Up", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_PageUp, Qt::ShiftModifier);
         }},
        {"Shift+Page Down", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_PageDown, Qt::ShiftModifier);
         }},
        {"Ctrl+Y", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_Y, Qt::ControlModifier);
         }},
        {"Ctrl+Q", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_Q, Qt::ControlModifier);
         }},
        {"Ctrl++", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_Plus, Qt::ControlModifier);
         }},
        {"Ctrl+-", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_Minus, Qt::ControlModifier);
         }},
        {"wheel", [](Navigation& t) { t.wheel({123.5, 45}, {0, 120}); }},
        {"sideways wheel", [](Navigation& t) { t.wheel({10, 10}, {-120, 0}); }},
        {"pinch", [](Navigation& t) { t.pinch({600, 20}, 0.35); }},
        {"Today", [](Navigation& t) {
             QTest::keyClick(t.focused(), Qt::Key_N, Qt::ControlModifier);
         }},
        {"auto-zoom tick", [](Navigation& t) {
             t.form->mover()->init_zoom(false);
             t.view().ZoomTimerTimer();
         }},
    };
    // A view away from today, between two stops of the ladder.
    const t_view start{-3000.75, 1234.5, 3000, 3000};
    for (const command& c : commands) {
        SCOPED_TRACE(c.name);
        set_animate(false);
        start_at(start);
        c.run(*this);
        QApplication::processEvents();
        const t_view instant = mover_view();
        ASSERT_FALSE(same_bits(instant, start));

        set_animate(true);
        start_at(start);
        c.run(*this);
        EXPECT_TRUE(view().gliding());
        // The mover holds the target from the start; the picture gets there over the frames.
        EXPECT_TRUE(same_bits(mover_view(), instant));
        settle();
        EXPECT_TRUE(same_bits(view().shown_view(), instant))
            << text(view().shown_view()) << " against " << text(instant);
        EXPECT_TRUE(same_bits(mover_view(), instant));
    }
}

// Quick repeated commands each start from the target of the one before, so they land where
// they would without the glide; the picture carries on from where it is.
TEST_F(Navigation, ACommandDuringAGlideStartsFromItsTarget) {
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_PageUp, Qt::ShiftModifier},
        {Qt::Key_PageUp, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Minus, Qt::ControlModifier},
        {Qt::Key_Up, Qt::ShiftModifier},
    };
    const t_view start{-100.25, 20.5, 500, 500};
    set_animate(false);
    start_at(start);
    for (const auto& k : keys) QTest::keyClick(focused(), k.first, k.second);
    const t_view instant = mover_view();

    set_animate(true);
    start_at(start);
    QTest::keyClick(focused(), keys[0].first, keys[0].second);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        ASSERT_TRUE(view().gliding());
        // Let a frame or two show before the next key.
        box()->repaint();
        const t_view on_show = view().shown_view();
        QTest::keyClick(focused(), keys[i].first, keys[i].second);
        if (view().gliding()) {
            EXPECT_TRUE(same_bits(view().glide_path().from(), on_show)) << i;
        }
    }
    settle();
    EXPECT_TRUE(same_bits(mover_view(), instant));
    EXPECT_TRUE(same_bits(view().shown_view(), instant));
}

// The settings keep where a glide was going, not the frame that was on show.
TEST_F(Navigation, ACloseDuringAGlideStoresItsTarget) {
    set_animate(true);
    start_at({10.5, -20.25, 500, 500});
    QTest::keyClick(focused(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(view().gliding());
    box()->repaint();
    const t_view target = mover_view();
    EXPECT_EQ(target.size_x, level_size[level_hr]);
    form->close();
    form->FormDestroy();
    const platform::t_ini_file ini(dir.file("vellamor.ini"), QLocale::system());
    const auto read = [&ini](const char* key) {
        return ini.text_to_float(ini.read_string("Top Block", key, "")).value_or(-1);
    };
    EXPECT_EQ(read("Size X"), level_size[level_hr]);
    EXPECT_EQ(read("Size Y"), level_size[level_hr]);
    EXPECT_NEAR(read("Pos X"), target.pos_x, 1e-9 * std::fabs(target.pos_x));
    EXPECT_NEAR(read("Pos Y"), target.pos_y, 1e-9 * std::fabs(target.pos_y));
    EXPECT_EQ(ini.read_integer("Options", "Animate", -1), 1);
}

TEST_F(Navigation, AnimateMovesIsAnOptionKeptInTheSettings) {
    ASSERT_NE(form->AnimateItm(), nullptr);
    EXPECT_TRUE(form->AnimateItm()->isCheckable());
    EXPECT_TRUE(form->AnimateItm()->isChecked());
    EXPECT_TRUE(form->settings().animate_moves);
    QTest::keyClick(focused(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(view().gliding());
    // Switched off during a glide, the picture goes straight to the target.
    form->AnimateItm()->trigger();
    EXPECT_FALSE(form->settings().animate_moves);
    EXPECT_FALSE(form->AnimateItm()->isChecked());
    EXPECT_FALSE(view().gliding());
    box()->repaint();
    EXPECT_TRUE(same_bits(view().shown_view(), mover_view()));
    QTest::keyClick(focused(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(view().gliding());

    form->close();
    form->FormDestroy();
    // The key follows the other keys of section Options.
    const std::string ini = test_support::read_file(dir.file("vellamor.ini"));
    const std::size_t animate = ini.find("\nAnimate=0\n");
    ASSERT_NE(animate, std::string::npos) << ini;
    EXPECT_LT(ini.find("Expiry Days=7\n"), animate) << ini;
    form = std::make_unique<test_support::test_window>(dir.path());
    form->show();
    EXPECT_FALSE(form->settings().animate_moves);
    EXPECT_FALSE(form->AnimateItm()->isChecked());
}

// Today and a chosen day come to the centre at day size, from anywhere.
TEST_F(Navigation, TodayAndGoToDatePutTheDayAtTheCentre) {
    for (bool animate : {false, true}) {
        SCOPED_TRACE(animate ? "gliding" : "instant");
        // Shortcuts reach an active window; a closed dialog may leave none active here.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        set_animate(animate);
        start_at({-90000, 500, 50, 50});
        QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
        settle();
        box()->repaint();
        EXPECT_EQ(form->centre_key(), (t_block_key{2026, 12, 20, -1, -1}));
        EXPECT_EQ(mover_view().size_x, 4800);
        EXPECT_EQ(mover_view().size_y, 4800);
        EXPECT_EQ(form->DayLabel()->text().right(2), "20");

        // Go to Date opens on the day at the centre; Enter takes the chosen day.
        QDate opened;
        QTimer::singleShot(0, form.get(), [&] {
            auto* dialog = qobject_cast<TGoToDateForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->date();
            dialog->DateCalendar->setSelectedDate(QDate(2028, 2, 29));
            QTest::keyClick(dialog->DateCalendar->findChild<QTableView*>(), Qt::Key_Return);
        });
        QTest::keyClick(focused(), Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(opened, QDate(2026, 12, 20));
        settle();
        box()->repaint();
        EXPECT_EQ(form->centre_key(), (t_block_key{2028, 2, 29, -1, -1}));
        EXPECT_EQ(mover_view().size_x, 4800);
        EXPECT_EQ(form->YearLabel()->text(), "2028");

        // Esc leaves the view as it was.
        const t_view before = mover_view();
        QTimer::singleShot(0, form.get(), [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<TGoToDateForm*>(dialog), nullptr);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        form->trigger("GoToDateItm");
        EXPECT_FALSE(view().gliding());
        EXPECT_TRUE(same_bits(mover_view(), before));
    }
}

// The dialog offers the four years on show and opens on today when the centre is no day.
TEST_F(Navigation, GoToDateOffersTheYearsOnShow) {
    set_animate(false);
    start_at({-90000, 500, 50, 50});
    box()->repaint();
    QDate opened, first, last;
    QTimer::singleShot(0, form.get(), [&] {
        auto* dialog = qobject_cast<TGoToDateForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = dialog->date();
        first = dialog->DateCalendar->minimumDate();
        last = dialog->DateCalendar->maximumDate();
        dialog->reject();
    });
    form->trigger("GoToDateItm");
    EXPECT_EQ(opened, QDate(2026, 12, 20));
    EXPECT_EQ(first, QDate(2026, 1, 1));
    EXPECT_EQ(last, QDate(2029, 12, 31));
}

// Options > Week Starts: Sunday until the user chooses another day; the choice turns the month
// grid and Go to Date's calendar at once and is kept in the settings file.
TEST_F(Navigation, TheWeeksStartWhereTheOptionsSay) {
    set_animate(false);
    const auto item = [this](const char* name) {
        return form->findChild<QAction*>(QString::fromLatin1(name));
    };
    const auto go_to_date_first_day = [this] {
        Qt::DayOfWeek first = Qt::Saturday;
        QTimer::singleShot(0, form.get(), [&] {
            auto* dialog = qobject_cast<TGoToDateForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            first = dialog->DateCalendar->firstDayOfWeek();
            dialog->reject();
        });
        form->trigger("GoToDateItm");
        return first;
    };
    // December 2026 begins on a Tuesday: its 1st lies in the third column, or in the second.
    const auto first_day_cell_left = [this] {
        box()->repaint();
        const t_block_rect top{mover_view().pos_x, mover_view().pos_y, 4800, 4800};
        const t_block_rect december = block_rect({2026, 12}, top, 2026).value();
        const t_block_rect first = block_rect({2026, 12, 1}, top, 2026).value();
        return (first.x - december.x) / december.w;
    };
    start_at(day_view);
    EXPECT_TRUE(item("WeekStartsSundayItm")->isChecked());
    EXPECT_EQ(week_start(), 1);
    EXPECT_EQ(go_to_date_first_day(), Qt::Sunday);
    const double on_sunday = first_day_cell_left();

    form->trigger("WeekStartsMondayItm");
    EXPECT_EQ(form->settings().week_starts, t_week_starts::monday);
    EXPECT_TRUE(item("WeekStartsMondayItm")->isChecked());
    EXPECT_FALSE(item("WeekStartsSundayItm")->isChecked());
    EXPECT_EQ(week_start(), 2);
    EXPECT_EQ(go_to_date_first_day(), Qt::Monday);
    EXPECT_LT(first_day_cell_left(), on_sunday);
    // The day at the centre is named after its own weekday in either grid.
    const t_block_key centre = form->centre_key();
    ASSERT_GE(centre.day, 1);
    EXPECT_EQ(form->DayLabel()->text().toStdString(), day_title(centre.yr, centre.mth, centre.day));

    form->trigger("WeekStartsLocaleItm");
    EXPECT_EQ(week_start(), first_weekday(t_week_starts::locale));
    form->trigger("WeekStartsMondayItm");
    form->FormDestroy();
    const platform::t_ini_file ini(dir.file("vellamor.ini"), QLocale::system());
    EXPECT_EQ(ini.read_string("Options", "Week Starts", ""), "Monday");
    set_week_start(1);
}

// Ctrl++, Ctrl+= and Ctrl+- step the ladder like Shift+Page Up and Down, also from the edit
// line, which keeps its text.
TEST_F(Navigation, TheStandardZoomKeysStepTheLadderAlsoFromTheEditLine) {
    set_animate(false);
    start_at({100, 50, 500, 500});
    form->MessageEdit()->setVisible(true);
    form->MessageEdit()->setFocus();
    form->MessageEdit()->setText("abc");
    struct row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double size;
    };
    const row rows[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 4800},
        {Qt::Key_Equal, Qt::ControlModifier, 26600},
        {Qt::Key_Minus, Qt::ControlModifier, 4800},
        {Qt::Key_Minus, Qt::ControlModifier, 500},
    };
    for (const row& r : rows) {
        const t_view before = mover_view();
        QTest::keyClick(form->MessageEdit(), r.key, r.modifiers);
        EXPECT_EQ(mover_view().size_x, r.size) << r.key;
        // About the centre, as a ladder step always is.
        t_block_mover same(before.pos_x, before.pos_y, before.size_x, before.size_y, cen_x, cen_y);
        same.init_zoom(r.size > before.size_x);
        same.step_magnify();
        EXPECT_EQ(mover_view().pos_x, same.get_pos_x()) << r.key;
        EXPECT_EQ(mover_view().pos_y, same.get_pos_y()) << r.key;
    }
    EXPECT_EQ(form->MessageEdit()->text(), "abc");
}

}  // namespace

namespace {

// Alt and the arrows step block by block along the centre block's level, Alt and Page Up or
// Page Down up and down the nesting: from the edit line too, across a month's and a year's
// edge, and, pressed quickly while a move glides, each from where the one before lands.
TEST_F(Navigation, AltKeysMoveBlockByBlockAlsoFromTheEditLine) {
    struct t_press {
        Qt::Key key;
        t_block_key centre;
        double size;
    };
    const t_press presses[] = {
        {Qt::Key_Right, {2027, 1, 1, -1, -1}, 4800},   // the next day, in the next year
        {Qt::Key_Left, {2026, 12, 31, -1, -1}, 4800},  // and back
        {Qt::Key_Down, {2027, 1, 7, -1, -1}, 4800},    // a week on
        {Qt::Key_Up, {2026, 12, 31, -1, -1}, 4800},    // a week back
        {Qt::Key_Up, {2026, 12, 24, -1, -1}, 4800},
        {Qt::Key_Down, {2026, 12, 31, -1, -1}, 4800},
        {Qt::Key_PageDown, {2026, 12, 31, 9, -1}, 26600},  // the hour nearest the centre
        {Qt::Key_Right, {2026, 12, 31, 10, -1}, 26600},
        {Qt::Key_PageDown, {2026, 12, 31, 10, 0}, 95000},
        {Qt::Key_Down, {2026, 12, 31, 10, 30}, 95000},      // a row of the hour's 2 x 2 grid
        {Qt::Key_Right, {2026, 12, 31, 10, 45}, 95000},
        {Qt::Key_Right, {2026, 12, 31, 11, 0}, 95000},      // the next hour's first quarter
        {Qt::Key_PageUp, {2026, 12, 31, 11, -1}, 26600},
        {Qt::Key_PageUp, {2026, 12, 31, -1, -1}, 4800},
        {Qt::Key_PageUp, {2026, 12, -1, -1, -1}, 500},
        {Qt::Key_Right, {2027, 1, -1, -1, -1}, 500},        // the next month, in the next year
        {Qt::Key_Left, {2026, 12, -1, -1, -1}, 500},
        {Qt::Key_Left, {2026, 11, -1, -1, -1}, 500},
    };
    for (bool animate : {false, true}) {
        SCOPED_TRACE(animate ? "gliding" : "instant");
        set_animate(animate);
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        view().finish_glide();
        ASSERT_TRUE(view().centre_on({2026, 12, 31, -1, -1}));
        settle();
        box()->repaint();
        ASSERT_TRUE(form->MessageEdit()->isVisible());
        form->MessageEdit()->setFocus();
        for (const t_press& p : presses) {
            QTest::keyClick(focused(), p.key, Qt::AltModifier);
            EXPECT_EQ(mover_view().size_x, p.size) << p.key;
            settle();
            box()->repaint();
            EXPECT_EQ(form->centre_key(), p.centre) << p.key;
            // A block still to come offers the edit line, which keeps the keyboard.
            if (key_to_date_time(p.centre) > to_date_time(clock.now())) {
                EXPECT_EQ(focused(), form->MessageEdit()) << p.key;
            }
        }
    }

    // Three presses while the first still glides land three days on.
    set_animate(true);
    view().finish_glide();
    ASSERT_TRUE(view().centre_on({2026, 12, 30, -1, -1}));
    settle();
    box()->repaint();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(focused(), Qt::Key_Right, Qt::AltModifier);
        EXPECT_TRUE(view().gliding());
        box()->repaint();
    }
    settle();
    box()->repaint();
    EXPECT_EQ(form->centre_key(), (t_block_key{2027, 1, 2, -1, -1}));

    // A press during another move's glide starts from where that glide lands: the zoom to hour
    // size puts an hour at the centre, so up is its day again, not the day's month.
    QTest::keyClick(focused(), Qt::Key_PageUp, Qt::ShiftModifier);
    ASSERT_TRUE(view().gliding());
    box()->repaint();
    QTest::keyClick(focused(), Qt::Key_PageUp, Qt::AltModifier);
    settle();
    box()->repaint();
    EXPECT_EQ(form->centre_key(), (t_block_key{2027, 1, 2, -1, -1}));
    EXPECT_EQ(mover_view().size_x, 4800);
}

// The view that centres a block at its level's size, as centre_on makes it.
t_view centred_on(const t_block_key& key) {
    const std::optional<t_view_geometry> v = centred_view(key, area_w, area_h, 2026);
    return {v->pos_x, v->pos_y, v->size_x, v->size_y};
}

// A long jump, from a quarter-hour in 2027 to a day in 2029, flies out and back in and lands on
// the view the jump makes without animation; a short one glides as every step does.
TEST_F(Navigation, ALongJumpFliesAndAShortOneGlides) {
    const t_block_key quarter{2027, 3, 9, 14, 15}, far_day{2029, 5, 17, -1, -1};
    set_animate(true);
    start_at(centred_on(quarter));
    ASSERT_TRUE(view().centre_on(far_day));
    ASSERT_TRUE(view().gliding());
    EXPECT_TRUE(view().glide_path().flies());
    EXPECT_GE(view().glide_path().duration_ms(), flight_least_ms);
    EXPECT_LE(view().glide_path().duration_ms(), flight_most_ms);
    // What the window shows already is the block the flight lands on.
    const std::optional<t_view_found> found = view().found();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pass.centre_key, far_day);
    double least = 1e300;
    int frames = 0;
    while (view().gliding()) {
        box()->repaint();
        least = std::min(least, view().shown_view().size_x);
        ++frames;
        QTest::qWait(5);
    }
    EXPECT_GT(frames, 3);
    EXPECT_LT(least, level_size[level_day]);
    EXPECT_TRUE(same_bits(view().shown_view(), centred_on(far_day)))
        << text(view().shown_view()) << " against " << text(centred_on(far_day));
    EXPECT_EQ(form->centre_key(), far_day);

    // The next day is a step away.
    ASSERT_TRUE(view().centre_on({2029, 5, 18, -1, -1}));
    ASSERT_TRUE(view().gliding());
    EXPECT_FALSE(view().glide_path().flies());
    EXPECT_EQ(view().glide_path().duration_ms(), glide_ms);
    settle();

    // Without animation the jump is made at once.
    set_animate(false);
    start_at(centred_on(quarter));
    ASSERT_TRUE(view().centre_on(far_day));
    EXPECT_FALSE(view().gliding());
    EXPECT_TRUE(same_bits(mover_view(), centred_on(far_day)));
}

// A key or a click during a flight acts at once on the picture on show: the flight stops where it
// has got to and the command starts from there, not from where the flight was going.
TEST_F(Navigation, ACommandDuringAFlightStartsFromWhereTheFlightHasGot) {
    const t_block_key quarter{2027, 3, 9, 14, 15}, far_day{2029, 5, 17, -1, -1};
    const std::function<void(Navigation&)> commands[] = {
        [](Navigation& t) { QTest::keyClick(t.focused(), Qt::Key_Right, Qt::ShiftModifier); },
        [](Navigation& t) { t.press(Qt::LeftButton, {cen_x + 100, cen_y}); },
        [](Navigation& t) { t.view().centre_on({2028, 1, 2, -1, -1}); },
    };
    set_animate(true);
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(i);
        start_at(centred_on(quarter));
        ASSERT_TRUE(view().centre_on(far_day));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view().shown_view().size_x < 0.5 * level_size[level_qtr_hr]; }, 5000));
        box()->repaint();
        const t_view on_show = view().shown_view();
        commands[i](*this);
        // The new move carries on from the picture on show, without a jump back or ahead.
        ASSERT_TRUE(view().gliding());
        EXPECT_TRUE(same_bits(view().glide_path().from(), on_show));
        if (i < 2) {
            // A fifth of the area (or the click's 100 pixels) to the right of the picture on
            // show, at its size: far from where the flight was going.
            const t_view to = mover_view();
            EXPECT_EQ(to.size_x, on_show.size_x);
            EXPECT_NEAR(to.pos_x - on_show.pos_x, i == 0 ? -area_w / 5.0 : -100.0, 1e-6);
            EXPECT_NEAR(to.pos_y - on_show.pos_y, i == 0 ? cen_y - area_h * 0.5 : 0, 1e-6);
            EXPECT_FALSE(view().glide_path().flies());
        } else {
            EXPECT_TRUE(same_bits(mover_view(), centred_on({2028, 1, 2, -1, -1})));
        }
        settle();
        EXPECT_TRUE(same_bits(view().shown_view(), mover_view()));
    }
}

// A block-by-block move during a flight steps on from the block the flight lands on, and the
// flight flies on to the block it steps to.
TEST_F(Navigation, ABlockMoveDuringAFlightStepsOnFromWhereItLands) {
    set_animate(true);
    start_at(centred_on({2027, 3, 9, 14, 15}));
    ASSERT_TRUE(view().centre_on({2029, 5, 17, -1, -1}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view().shown_view().size_x < 0.5 * level_size[level_qtr_hr]; }, 5000));
    box()->repaint();
    const t_view on_show = view().shown_view();
    QTest::keyClick(focused(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(view().glide_path().flies());
    EXPECT_TRUE(same_bits(view().glide_path().from(), on_show));
    EXPECT_TRUE(same_bits(mover_view(), centred_on({2029, 5, 18, -1, -1})));
    settle();
    box()->repaint();
    EXPECT_EQ(form->centre_key(), (t_block_key{2029, 5, 18, -1, -1}));
}

// Go to Date right after Today, before any repaint, opens on the day Today goes to.
TEST_F(Navigation, GoToDateDuringAMoveOpensOnTheDayTheMoveLandsOn) {
    for (bool animate : {true, false}) {
        SCOPED_TRACE(animate ? "gliding" : "instant");
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        set_animate(animate);
        start_at(centred_on({2027, 1, 29, -1, -1}));
        box()->repaint();
        QDate opened;
        QTimer::singleShot(0, form.get(), [&] {
            auto* dialog = qobject_cast<TGoToDateForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->date();
            dialog->reject();
        });
        QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(opened, QDate(2026, 12, 20));
        settle();
    }
}

// Ctrl+click brings the clicked block to the centre at its own level's size, at every level;
// without Ctrl the click pans.
TEST_F(Navigation, CtrlClickBringsTheClickedBlockToTheCentreAtItsLevelsSize) {
    struct t_case {
        const char* name;
        t_view start;
        t_block_key clicked;
        double fy = 0.7;  // the height in the block clicked, as a share of its own
    };
    const std::vector<t_case> cases = {
        {"a year from the years", {cen_x - 300.0, cen_y - 250.0, 400, 400}, {2028}},
        {"a month from the months", centred_on({2027, 5}), {2027, 6}},
        // The day's title band lies in none of its hours.
        {"a day from the hours", centred_on({2026, 12, 24, 2}), {2026, 12, 24}, 0.08},
        {"an hour from the hours", centred_on({2026, 12, 24, 10}), {2026, 12, 24, 11}},
        {"a quarter-hour", centred_on({2026, 12, 24, 10, 15}), {2026, 12, 24, 10, 30}},
    };
    for (bool animate : {false, true}) {
        set_animate(animate);
        for (const t_case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (animate ? ", gliding" : ""));
            start_at(c.start);
            // A point inside the block, away from its title band.
            const t_block_rect r = *block_rect(
                c.clicked, {c.start.pos_x, c.start.pos_y, c.start.size_x, c.start.size_y}, 2026);
            const QPoint at(static_cast<int>(r.x + r.w * 0.5), static_cast<int>(r.y + r.h * c.fy));
            ASSERT_TRUE(QRect(0, 0, area_w, area_h).contains(at));
            ASSERT_EQ(view().block_at(at.x(), at.y()), c.clicked);
            QTest::mouseClick(box(), Qt::LeftButton, Qt::ControlModifier, at);
            EXPECT_TRUE(same_bits(mover_view(), centred_on(c.clicked)))
                << text(mover_view()) << " against " << text(centred_on(c.clicked));
            settle();
            box()->repaint();
            EXPECT_EQ(form->centre_key(), c.clicked);
        }
    }
    // Over the top-level block's title band: the whole of it at the years' size.
    set_animate(false);
    start_at({cen_x - 300.0, cen_y - 20.0, 400, 400});
    QTest::mouseClick(box(), Qt::LeftButton, Qt::ControlModifier, QPoint(cen_x, cen_y));
    EXPECT_TRUE(same_bits(mover_view(), t_view{cen_x - 87.5, cen_y - 87.5, 175, 175}))
        << text(mover_view());
    // A plain click pans.
    start_at(centred_on({2027, 5}));
    const t_view before = mover_view();
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(cen_x + 50, cen_y));
    EXPECT_TRUE(same_bits(mover_view(), t_view{before.pos_x - 50, before.pos_y, 500, 500}));
}

}  // namespace
