#include "app/window/calendar_view.h"

#include <cmath>
#include <functional>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "app/settings/settings_file.h"
#include "app/settings/settings_store.h"
#include "display/block_geometry.h"
#include "display/block_painter.h"
#include "display/centred_view.h"
#include "display/vis_block_processor.h"
#include "messages/mess_list.h"
#include "model/local_clock.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

constexpr int area_w = 400;
constexpr int area_h = 300;

// A calendar view on its own, 400 x 300, showing a view whose centre is the area's centre.
class CalendarView : public testing::Test {
protected:
    void SetUp() override {
        settings.bitmapped_background = false;
        // Moves without the glide: instant, each shown at the repaint that follows.
        settings.animate_moves = false;
        view.resize(area_w, area_h);
        view.on_found = [this](const t_view_found& f) { found = f; };
        view.set_messages(&messages);
        view.set_view(start);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(QTest::qWaitFor([this] { return view.repaint_count() > 0; }));
    }

    // A mover where the view's is now, as the view's repaint leaves it.
    t_block_mover reference() const {
        t_block_mover m(start.pos_x, start.pos_y, start.size_x, start.size_y, start.centre_x,
                        start.centre_y);
        m.set_centre(area_w / 2, area_h / 2);
        return m;
    }

    void expect_same_view(const t_block_mover& want) {
        const t_block_mover& got = *view.mover();
        EXPECT_DOUBLE_EQ(got.get_pos_x(), want.get_pos_x());
        EXPECT_DOUBLE_EQ(got.get_pos_y(), want.get_pos_y());
        EXPECT_DOUBLE_EQ(got.get_size_x(), want.get_size_x());
        EXPECT_DOUBLE_EQ(got.get_size_y(), want.get_size_y());
    }

    test_support::fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    t_display_settings settings;
    t_mess_list messages;
    const t_stored_view start{area_w / 2.0, area_h / 2.0, 100, 50, 4800, 4800};
    t_calendar_view view{settings, nullptr};
    std::optional<t_view_found> found;
};

TEST_F(CalendarView, EveryViewOperationMovesTheViewAsTheMoverDoesAndRepaints) {
    struct t_case {
        const char* name;
        std::function<void(t_calendar_view&)> operation;
        std::function<void(t_block_mover&)> same_on_the_mover;
    };
    const t_case cases[] = {
        {"click", [](t_calendar_view& v) { v.click(250, 100); },
         [](t_block_mover& m) { m.click(250, 100); }},
        {"zoom in", [](t_calendar_view& v) { v.zoom_step(true); },
         [](t_block_mover& m) { m.init_zoom(true); m.step_magnify(); }},
        {"zoom out", [](t_calendar_view& v) { v.zoom_step(false); },
         [](t_block_mover& m) { m.init_zoom(false); m.step_magnify(); }},
        {"pan left", [](t_calendar_view& v) { v.pan(t_pan::left); },
         [](t_block_mover& m) { m.click(200 - 80, 150); }},
        {"pan down", [](t_calendar_view& v) { v.pan(t_pan::down); },
         [](t_block_mover& m) { m.click(200, 150 + 60); }},
        {"level jump", [](t_calendar_view& v) { v.level_jump(level_yr); },
         [](t_block_mover& m) { m.jump_magnify(level_yr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.set_view(start);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QApplication::processEvents();
        const long before = view.repaint_count();
        t_block_mover want = reference();
        c.operation(view);
        c.same_on_the_mover(want);
        expect_same_view(want);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.repaint_count() > before; }));
    }
}

TEST_F(CalendarView, TheViewTakesItsOwnMouseInput) {
    // In the zoom circle: one step at once, the timer runs until the release, and the step is
    // shown at the release.
    QApplication::processEvents();
    const long before = view.repaint_count();
    t_block_mover want = reference();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(205, 155));
    want.init_zoom(true);
    want.step_magnify();
    expect_same_view(want);
    EXPECT_TRUE(view.ZoomTimer()->isActive());
    QApplication::processEvents();
    EXPECT_EQ(view.repaint_count(), before);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(205, 155));
    EXPECT_FALSE(view.ZoomTimer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.repaint_count() > before; }));

    // Outside it: the view pans towards the press.
    view.set_view(start);
    want = reference();
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(300, 40));
    want.click(300, 40);
    expect_same_view(want);
    EXPECT_FALSE(view.ZoomTimer()->isActive());
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(300, 40));
}

TEST_F(CalendarView, WithoutMessagesNothingIsPaintedAndNoInputTaken) {
    view.set_messages(nullptr);
    QApplication::processEvents();
    const long before = view.repaint_count();
    const double pos_x = view.mover()->get_pos_x();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(20, 20));
    view.ZoomTimerTimer();
    EXPECT_FALSE(view.ZoomTimer()->isActive());
    EXPECT_EQ(view.mover()->get_pos_x(), pos_x);
    view.grab();
    EXPECT_EQ(view.repaint_count(), before);
}

// What the window is handed is what the display pass finds for the same view and area.
TEST_F(CalendarView, EachRepaintHandsOverWhatThePassFound) {
    messages.append(t_list_itm("Harbour", 2027, 3, -1, -1, -1));
    const t_stored_view views[] = {start,
                                   {200, 150, -280, -80, 500, 500},
                                   {200, 150, -3000, -2000, 26600, 26600},
                                   {200, 150, 0, 0, 175, 175}};
    bool some_edit_line = false;
    for (const t_stored_view& v : views) {
        view.set_view(v);
        found.reset();
        view.grab();
        ASSERT_TRUE(found.has_value());

        QImage image(area_w, area_h, QImage::Format_RGB32);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context context{{cv, settings, area_w, area_h}, messages, area_w, area_h};
        t_top_level_block top(context, v.pos_x, v.pos_y, v.size_x, v.size_y);
        const t_pass_result want = top.display();
        EXPECT_EQ(found->pass.centre_key, want.centre_key);
        EXPECT_EQ(found->pass.centre_is_one_block, want.centre_is_one_block);
        EXPECT_EQ(found->pass.panel.year, want.panel.year);
        EXPECT_EQ(found->pass.panel.message, want.panel.message);
        EXPECT_EQ(found->edit_line_wanted,
                  edit_line_wanted(want.centre_key, want.centre_is_one_block, now_date_time(),
                                   v.size_x, v.size_y));
        some_edit_line = some_edit_line || found->edit_line_wanted;
    }
    EXPECT_TRUE(some_edit_line);
}

// The tooltip over a block shows what the block shows, whole, however little of it the block's
// line has room for: the finest block under the pointer, its own messages only.
TEST_F(CalendarView, TheBlockUnderThePointerTellsItsWholeMessages) {
    const std::string trip = "Trip to Hamburg with the whole family, the train at 7:12 from "
                             "platform 4 <not> & back";
    messages.append(t_list_itm(trip, 2026, 12, 28, -1, -1));
    messages.append(t_list_itm("Lunch with Bob", 2026, 12, 29, -1, -1));
    messages.append(t_list_itm("Lunch with Bob at 1pm", 2026, 12, 29, -1, -1));
    messages.append(t_list_itm("Holidays", 2027, 1, -1, -1, -1));
    messages.append(t_list_itm("A good year", 2027, -1, -1, -1, -1));
    // Two events an import put on one day, beside a text typed before them.
    messages.append(t_list_itm("Dentist", 2026, 12, 30, -1, -1));
    messages.append(joining_item("Team meeting", {2026, 12, 30, -1, -1}));
    messages.append(joining_item("Budget", {2026, 12, 30, -1, -1}));
    struct t_case {
        t_block_key centre;  // brought to the centre at its level's size
        double dx, dy;       // the pointer's offset from the centre
        std::vector<std::string> texts;
    };
    const std::vector<t_case> cases = {
        {{2026, 12, 28, -1, -1}, 0, 0, {trip}},
        // A replaced text is history: only what the block shows.
        {{2026, 12, 29, -1, -1}, 0, 0, {"Lunch with Bob at 1pm"}},
        // Events from outside join what the block shows: every one, the newest first.
        {{2026, 12, 30, -1, -1}, 0, 0, {"Budget", "Team meeting", "Dentist"}},
        // A day without a message tells nothing of its month's.
        {{2027, 1, 5, -1, -1}, 0, 0, {}},
        {{2027, 1, -1, -1, -1}, 0, 0, {"Holidays"}},
        {{2027, -1, -1, -1, -1}, 0, 0, {"A good year"}},
        // Far outside the years: no block.
        {{2027, -1, -1, -1, -1}, -190, -140, {}},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.centre.mth) + "/" +
                     ::testing::PrintToString(c.centre.day));
        ASSERT_TRUE(view.centre_on(c.centre));
        view.grab();
        EXPECT_EQ(view.messages_at(area_w / 2 + c.dx, area_h / 2 + c.dy), c.texts);
    }

    // The tooltip itself, and none over a block without a message.
    ASSERT_TRUE(view.centre_on({2026, 12, 28, -1, -1}));
    view.grab();
    const QPoint centre(area_w / 2, area_h / 2);
    QHelpEvent over(QEvent::ToolTip, centre, view.mapToGlobal(centre));
    QApplication::sendEvent(&view, &over);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().contains(QString::fromStdString(trip).toHtmlEscaped()))
        << QToolTip::text().toStdString();
    ASSERT_TRUE(view.centre_on({2027, 1, 5, -1, -1}));
    view.grab();
    QHelpEvent elsewhere(QEvent::ToolTip, centre, view.mapToGlobal(centre));
    QApplication::sendEvent(&view, &elsewhere);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// The picture of a view as the paint pipeline's rules give it, painted here step by step: the
// solid background, the display pass and the crosshair, nothing else. The pass runs twice so
// that its first title is measured in the style the one before left, as the view's repaints do.
QImage plain_picture(const t_display_settings& settings, const t_mess_list& messages,
                     const t_view& v) {
    QImage image(area_w, area_h, QImage::Format_RGB32);
    QPainter painter(&image);
    platform::t_canvas cv(painter);
    for (int round = 0; round < 2; ++round) {
        cv.set_brush_colour(settings.background_colour);
        cv.set_brush_solid(true);
        cv.rectangle(-1, -1, area_w + 1, area_h + 1);
        t_pass_context context{{cv, settings, area_w, area_h}, messages, area_w, area_h};
        t_top_level_block(context, v.pos_x, v.pos_y, v.size_x, v.size_y).display();
    }
    const int cx = area_w / 2, cy = area_h / 2;
    cv.set_pen_colour(settings.crosshair_colour);
    cv.set_pen_width(1);
    cv.set_brush_solid(false);
    cv.ellipse(cx - 10, cy - 10, cx + 10, cy + 10);
    cv.line(cx - 90, cy, cx - 10, cy);
    cv.line(cx + 10, cy, cx + 91, cy);
    cv.line(cx, cy - 90, cx, cy - 10);
    cv.line(cx, cy + 10, cx, cy + 91);
    cv.set_pixel(cx, cy, settings.crosshair_colour);
    return image;
}

// While the edit line is offered, the block Enter writes to is outlined in the crosshair's
// colour, just outside its edges; with the mark switched off, or with no edit line, the picture
// is the plain one pixel for pixel, at every graphics level.
TEST_F(CalendarView, TheBlockEnterWritesToIsOutlinedUnlessSwitchedOff) {
    settings.crosshair_colour = cl_red;
    messages.append(t_list_itm("Dentist", 2026, 12, 23, -1, -1));
    messages.append(t_list_itm("Call", 2026, 12, 23, 3, -1));
    struct t_case {
        t_block_key centre;
        int graphics;
        bool mark_on;
        bool marked;
    };
    const t_block_key tomorrow{2026, 12, 21, -1, -1}, three_am{2026, 12, 23, 3, -1};
    // The clock reads 20 December, 10:07: today has begun and offers no edit line.
    const t_block_key today{2026, 12, 20, -1, -1};
    const std::vector<t_case> cases = {
        {tomorrow, graphics_2d, true, true},     {tomorrow, graphics_2d, false, false},
        {tomorrow, graphics_minimal, true, true}, {tomorrow, graphics_minimal, false, false},
        {three_am, graphics_3d, true, true},     {three_am, graphics_3d, false, false},
        {today, graphics_2d, true, false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.centre.day) + " " +
                     ::testing::PrintToString(c.centre.hr) + " graphics " +
                     ::testing::PrintToString(c.graphics) + (c.mark_on ? " on" : " off"));
        settings.graphics_level = static_cast<std::uint8_t>(c.graphics);
        settings.mark_entry_block = c.mark_on;
        ASSERT_TRUE(view.centre_on(c.centre));
        view.grab();
        const QImage got = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->edit_line_wanted, c.centre != today);
        const QImage plain = plain_picture(settings, messages, view.shown_view());
        ASSERT_EQ(got.size(), plain.size());
        if (!c.marked) {
            EXPECT_TRUE(got == plain);
            continue;
        }
        // Every changed pixel lies in a thin frame round the block (at the corners it reaches
        // into the block's box, outside its rounded shape), and the frame is whole.
        const t_view& v = view.shown_view();
        const t_block_rect r =
            block_rect(c.centre, {v.pos_x, v.pos_y, v.size_x, v.size_y}, 2026).value();
        const QRect block(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                          static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h)));
        const QRect outer = block.adjusted(-6, -6, 6, 6), inner = block.adjusted(2, 2, -2, -2);
        ASSERT_TRUE(QRect(0, 0, area_w, area_h).contains(outer));
        int changed = 0;
        for (int y = 0; y < area_h; ++y)
            for (int x = 0; x < area_w; ++x) {
                if (got.pixel(x, y) == plain.pixel(x, y)) continue;
                ++changed;
                EXPECT_TRUE(outer.contains(x, y) && !inner.contains(x, y)) << x << "," << y;
            }
        EXPECT_GT(changed, 2 * (block.width() + block.height()));
        const QRgb red = platform::to_qcolor(cl_red).rgb();
        const int mid_x = block.center().x(), mid_y = block.center().y();
        const auto red_between = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (got.pixel(x, y) == red) return true;
            return false;
        };
        EXPECT_TRUE(red_between(block.left() - 6, block.left() - 1, mid_y, mid_y));
        EXPECT_TRUE(red_between(block.right() + 1, block.right() + 6, mid_y, mid_y));
        EXPECT_TRUE(red_between(mid_x - 15, mid_x - 15, block.top() - 6, block.top() - 1));
        EXPECT_TRUE(red_between(mid_x - 15, mid_x - 15, block.bottom() + 1, block.bottom() + 6));
    }
}

// Frames are paced by the display: wheel turns that come faster than the refresh join the next
// frame instead of each painting one of its own.
TEST_F(CalendarView, AWheelTurningFastPaintsOneFramePerRefresh) {
    const test_support::scoped_env fast("VELLAMOOR_REFRESH_HZ", "120");
    settings.animate_moves = true;
    struct t_paints : QObject {
        QElapsedTimer clock;
        std::vector<qint64> at;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) at.push_back(clock.nsecsElapsed());
            return false;
        }
    } paints;
    paints.clock.start();
    view.installEventFilter(&paints);
    QApplication::processEvents();
    paints.at.clear();
    QElapsedTimer turning;
    turning.start();
    while (turning.elapsed() < 150) {
        QWheelEvent e(QPointF(150, 120), view.mapToGlobal(QPointF(150, 120)), QPoint(), QPoint(0, 15),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
        QTest::qWait(2);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.gliding(); }, 5000));
    QApplication::processEvents();
    view.removeEventFilter(&paints);
    ASSERT_GE(paints.at.size(), 4u);
    for (std::size_t i = 1; i < paints.at.size(); ++i)
        EXPECT_GE(paints.at[i] - paints.at[i - 1], static_cast<qint64>(1e9 / 120 / 2 - 1e6)) << i;
    const t_view& shown = view.shown_view();
    EXPECT_EQ(shown.size_x, view.mover()->get_size_x());
    EXPECT_EQ(shown.pos_x, view.mover()->get_pos_x());
}

// The view knows its centre from the geometry: a block-by-block move needs no repaint to know
// where it starts, and the block it lands on is known before the picture shows it.
TEST(CalendarViewGeometry, MovesBlockByBlockBeforeAnyRepaint) {
    test_support::fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    t_display_settings settings;
    settings.animate_moves = true;
    t_mess_list messages;
    messages.append(t_list_itm("Boxing Day", 2026, 12, 26, -1, -1));
    QWidget panel;
    panel.resize(area_w + 2, area_h + 2);
    t_calendar_view view(settings, &panel);
    view.setGeometry(1, 1, area_w, area_h);
    view.set_messages(&messages);
    const t_view_geometry day = *centred_view({2026, 12, 24, -1, -1}, area_w, area_h);
    view.set_view({static_cast<double>(day.cen_x), static_cast<double>(day.cen_y), day.pos_x,
                   day.pos_y, day.size_x, day.size_y});
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(view.move_block(t_block_move::next));
    EXPECT_EQ(view.repaint_count(), 0);
    const std::optional<t_view_found> found = view.found();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pass.centre_key, (t_block_key{2026, 12, 26, -1, -1}));
    EXPECT_EQ(found->pass.panel.message, "Boxing Day");
    EXPECT_TRUE(found->edit_line_wanted);
    const t_view_geometry want = *centred_view({2026, 12, 26, -1, -1}, area_w, area_h);
    EXPECT_EQ(view.mover()->get_pos_x(), want.pos_x);
    EXPECT_EQ(view.mover()->get_pos_y(), want.pos_y);
}

TEST(SettingsStore, EveryListenerHearsEveryChange) {
    t_settings_store store;
    int a = 0;
    int b = 0;
    store.on_settings_change([&] { ++a; });
    store.on_settings_change([&] { ++b; });
    store.values().hints_on = !store.values().hints_on;
    store.changed();
    store.changed();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

}  // namespace
