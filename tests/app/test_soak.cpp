// A long run of seeded random user actions on the real main window. After every action the
// view must still be usable, the window's rules must hold and the message list must equal a
// plain model of the entries made; at the end the data file must read back to that model.
//
// VELLAMOOR_SOAK_SEED chooses the run and VELLAMOOR_SOAK_ACTIONS its length (20000 by
// default); a failure names the seed and the action, so the same run can be replayed.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "display/block.h"
#include "messages/data_file.h"
#include "messages/mess_list.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/local_clock.h"
#include "model/view_defaults.h"
#include "tests/test_support.h"

namespace {

using test_support::fixed_clock;
using test_support::temp_dir;

constexpr unsigned long long default_seed = 20260310;
constexpr long default_actions = 20000;
// The program is closed and started again in the same directory this often.
constexpr long restart_every = 5000;
// The calendar area the run starts with.
constexpr int start_width = 480;
constexpr int start_height = 300;

// A positive whole number from the environment, the fallback when the variable is unset.
std::optional<unsigned long long> env_number(const char* name, unsigned long long fallback,
                                             std::string& error) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(v, &end, 10);
    if (errno != 0 || *end != '\0' || v[0] == '-') {
        error = std::string(name) + " must be a whole number, not \"" + v + "\"";
        return std::nullopt;
    }
    return n;
}

struct t_entry {
    t_block_key key;
    std::string text;
};

std::string key_text(const t_block_key& k) {
    std::ostringstream s;
    s << "(" << k.yr << "," << k.mth << "," << k.day << "," << k.hr << "," << k.qtr_hr << ")";
    return s.str();
}

// One step of the zoom ladder 50, 175, 500, 4800, 26600, 95000 from size s.
double ladder_step(double s, bool zoom_in) {
    const double ladder[] = {min_size,      level_size[0], level_size[1],
                             level_size[2], level_size[3], level_size[4]};
    if (zoom_in) {
        for (double v : ladder)
            if (v > s) return v;
        return s;
    }
    for (int i = 5; i >= 0; --i)
        if (ladder[i] < s) return ladder[i];
    return min_size;
}

bool on_ladder(double s) {
    if (s == min_size || s == default_top_size) return true;
    for (double v : level_size)
        if (s == v) return true;
    return false;
}

// find_mess done the plain way, over the model in entry order.
void model_find(const std::vector<t_entry>& model, const t_block_key& q, std::string& text,
                bool& found_below) {
    text.clear();
    found_below = false;
    for (const t_entry& e : model) {
        const t_block_key& i = e.key;
        if (i == q) text = e.text;
        if (q.qtr_hr != -1) continue;
        if (q.hr != -1) {
            if (i.yr == q.yr && i.mth == q.mth && i.day == q.day && i.hr == q.hr && i.qtr_hr != -1)
                found_below = true;
        } else if (q.day != -1) {
            if (i.yr == q.yr && i.mth == q.mth && i.day == q.day && (i.hr != -1 || i.qtr_hr != -1))
                found_below = true;
        } else if (q.mth != -1) {
            if (i.yr == q.yr && i.mth == q.mth && (i.day != -1 || i.hr != -1 || i.qtr_hr != -1))
                found_below = true;
        } else if (i.yr == q.yr && (i.mth != -1 || i.day != -1 || i.hr != -1 || i.qtr_hr != -1)) {
            found_below = true;
        }
    }
}

// The keys of a block and of every block around it: the block itself and its parents.
std::vector<t_block_key> key_and_parents(const t_block_key& k) {
    std::vector<t_block_key> keys{k};
    t_block_key p = k;
    std::int32_t* fields[] = {&p.qtr_hr, &p.hr, &p.day, &p.mth};
    for (std::int32_t* f : fields) {
        if (*f == -1) continue;
        *f = -1;
        keys.push_back(p);
    }
    return keys;
}

class Soak : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto s = env_number("VELLAMOOR_SOAK_SEED", default_seed, error);
        const auto n = env_number("VELLAMOOR_SOAK_ACTIONS", default_actions, error);
        ASSERT_TRUE(s && n) << error;
        seed = *s;
        actions = static_cast<long>(*n);
        rng.seed(seed);
        // Any message box is an error the run did not expect: note what it said and close it,
        // so that the run goes on to report it instead of waiting for a user.
        QObject::connect(&box_closer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                const auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                boxes.push_back(label ? label->text().toStdString() : w->windowTitle().toStdString());
                w->close();
            }
        });
        box_closer.start(20);
        start_form();
    }

    void TearDown() override {
        box_closer.stop();
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    void start_form() {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        // Every check holds for the view on show once a glide has ended; the run checks after
        // each action, so its moves are instant (the glides have tests of their own).
        form->settings().animate_moves = false;
        set_area(start_width, start_height);
    }

    void set_area(int w, int h) { ASSERT_TRUE(test_support::set_calendar_area(*form, w, h)); }

    int rnd(int n) { return static_cast<int>(rng() % static_cast<unsigned long long>(n)); }
    bool chance(int percent) { return rnd(100) < percent; }
    QWidget* box() const { return form->CalendarPaintBox(); }
    t_block_mover& mover() { return *form->mover(); }
    int cx() const { return box()->width() / 2; }
    int cy() const { return box()->height() / 2; }

    // Where keys go: the control with the focus, or the window when nothing has it.
    QWidget* key_target() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : form.get();
    }

    Qt::MouseButton random_button() {
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
                                                  Qt::RightButton, Qt::MiddleButton};
        return buttons[rnd(5)];
    }

    static const char* button_name(Qt::MouseButton b) {
        return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
    }

    bool in_zoom_circle(QPoint p) const {
        const long dx = p.x() - cx();
        const long dy = p.y() - cy();
        return dx * dx + dy * dy <= 110;
    }

    // One press as the mouse handler must take it: a pan by the distance to the centre, or one
    // zoom step in the button's direction that starts the auto-zoom.
    void expect_press(Qt::MouseButton b, QPoint p, double pos_x, double pos_y, double size) {
        if (in_zoom_circle(p)) {
            EXPECT_EQ(mover().get_size_x(), ladder_step(size, b == Qt::LeftButton));
            EXPECT_TRUE(form->ZoomTimer()->isActive());
        } else {
            EXPECT_EQ(mover().get_size_x(), size);
            EXPECT_DOUBLE_EQ(mover().get_pos_x(), pos_x + mover().get_cen_x() - p.x());
            EXPECT_DOUBLE_EQ(mover().get_pos_y(), pos_y + mover().get_cen_y() - p.y());
        }
    }

    // A press and release; QTest takes (0, 0) for "the middle of the widget", so that corner
    // is never pressed.
    void click(Qt::MouseButton b, QPoint p, bool twice) {
        if (p == QPoint(0, 0)) p = QPoint(1, 0);
        describe() << (twice ? "double click " : "click ") << button_name(b) << " at (" << p.x()
                   << "," << p.y() << ")";
        const bool timer_was_active = form->ZoomTimer()->isActive();
        double x = mover().get_pos_x(), y = mover().get_pos_y(), s = mover().get_size_x();
        QTest::mousePress(box(), b, {}, p);
        expect_press(b, p, x, y, s);
        if (!in_zoom_circle(p)) {
            EXPECT_EQ(form->ZoomTimer()->isActive(), timer_was_active);
        }
        if (twice) {
            QTest::mouseRelease(box(), b, {}, p);
            x = mover().get_pos_x(), y = mover().get_pos_y(), s = mover().get_size_x();
            // The second press of a double click arrives as a double-click event.
            QTest::mouseDClick(box(), b, {}, p);
            expect_press(b, p, x, y, s);
        }
        QTest::mouseRelease(box(), b, {}, p);
        EXPECT_FALSE(form->ZoomTimer()->isActive());
        repaint_wanted = true;
    }

    void click_anywhere() {
        click(random_button(), QPoint(rnd(box()->width()), rnd(box()->height())), chance(5));
    }

    // A click on some point of the calendar, so that the run keeps coming back to it instead
    // of wandering off into the empty plane.
    void click_towards_calendar() {
        const double u = 0.05 + 0.9 * rnd(1000) / 1000.0;
        const double v = 0.05 + 0.9 * rnd(1000) / 1000.0;
        const double tx = mover().get_pos_x() + u * mover().get_size_x();
        const double ty = mover().get_pos_y() + v * mover().get_size_y();
        const int x = static_cast<int>(std::clamp(tx, 0.0, box()->width() - 1.0));
        const int y = static_cast<int>(std::clamp(ty, 0.0, box()->height() - 1.0));
        click(random_button(), QPoint(x, y), false);
    }

    QPoint point_in_circle() {
        for (;;) {
            const int dx = rnd(21) - 10;
            const int dy = rnd(21) - 10;
            if (dx * dx + dy * dy <= 110) return QPoint(cx() + dx, cy() + dy);
        }
    }

    void click_zoom_circle() { click(random_button(), point_in_circle(), chance(10)); }

    // A press held in the zoom circle: the timer's ticks each make one more step.
    void held_press() {
        const Qt::MouseButton b = random_button();
        const QPoint p = point_in_circle();
        const int ticks = 1 + rnd(4);
        describe() << "hold " << button_name(b) << " at (" << p.x() << "," << p.y() << ") for "
                   << ticks << " ticks";
        double s = ladder_step(mover().get_size_x(), b == Qt::LeftButton);
        QTest::mousePress(box(), b, {}, p);
        EXPECT_EQ(mover().get_size_x(), s);
        EXPECT_TRUE(form->ZoomTimer()->isActive());
        for (int i = 0; i < ticks; ++i) {
            form->view()->ZoomTimerTimer();
            s = ladder_step(s, b == Qt::LeftButton);
            EXPECT_EQ(mover().get_size_x(), s);
            if (chance(50)) QApplication::processEvents();  // repaints while zooming
        }
        QTest::mouseRelease(box(), b, {}, p);
        EXPECT_FALSE(form->ZoomTimer()->isActive());
        repaint_wanted = true;
    }

    void shift_key() {
        static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right,
                                       Qt::Key_Down,   Qt::Key_PageUp,   Qt::Key_PageDown,
                                       Qt::Key_Home,   Qt::Key_End};
        const Qt::Key key = keys[rnd(8)];
        // Now and then a key without Shift, which must do nothing.
        const bool shift = !chance(10);
        Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        if (shift && chance(10)) mods |= Qt::AltModifier;
        describe() << (shift ? "shift+" : "") << QKeySequence(key).toString().toStdString();
        const double x = mover().get_pos_x(), y = mover().get_pos_y(), s = mover().get_size_x();
        const double w = box()->width(), h = box()->height();
        const double cen_x = mover().get_cen_x(), cen_y = mover().get_cen_y();
        QTest::keyClick(key_target(), key, mods);
        double ex = x, ey = y, es = s;
        if (shift) {
            switch (key) {
                case Qt::Key_Left: ex = (x + cen_x) - (w * 0.5 - w * 0.2); break;
                case Qt::Key_Right: ex = (x + cen_x) - (w * 0.5 + w * 0.2); break;
                case Qt::Key_Up: ey = (y + cen_y) - (h * 0.5 - h * 0.2); break;
                case Qt::Key_Down: ey = (y + cen_y) - (h * 0.5 + h * 0.2); break;
                case Qt::Key_PageUp: es = ladder_step(s, true); break;
                case Qt::Key_PageDown: es = ladder_step(s, false); break;
                default: break;
            }
        }
        const bool active = shift && key != Qt::Key_Home && key != Qt::Key_End;
        EXPECT_EQ(mover().get_size_x(), es);
        if (key != Qt::Key_PageUp && key != Qt::Key_PageDown) {
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                ey = (y + cen_y) - h * 0.5;
                if (!active) ey = y;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                ex = (x + cen_x) - w * 0.5;
                if (!active) ex = x;
            }
            EXPECT_DOUBLE_EQ(mover().get_pos_x(), ex);
            EXPECT_DOUBLE_EQ(mover().get_pos_y(), ey);
        }
        if (active) repaint_wanted = true;
        if (!active) no_repaint_wanted = true;
    }

    void level_jump() {
        const int tag = rnd(5);
        static const Qt::Key letters[] = {Qt::Key_Y, Qt::Key_M, Qt::Key_D, Qt::Key_H, Qt::Key_Q};
        if (chance(50)) {
            describe() << "Level menu tag " << tag;
            form->level(tag);
        } else {
            QWidget* target = form->MessageEdit()->isVisible() ? form->MessageEdit() : key_target();
            describe() << "ctrl+" << QKeySequence(letters[tag]).toString().toStdString() << " to "
                       << target->objectName().toStdString();
            QTest::keyClick(target, letters[tag], Qt::ControlModifier);
        }
        EXPECT_EQ(mover().get_size_x(), level_size[tag]);
        EXPECT_EQ(mover().get_size_y(), level_size[tag]);
        repaint_wanted = true;
    }

    std::string random_text() {
        static const char* const pool[] = {"A", "B", "Dentist", "  two blanks first",
                                           "trailing blank ", " ", "caf\xc3\xa9 \xc3\xbc\xc3\x9f",
                                           "100 \xe2\x82\xac"};
        if (chance(40)) return pool[rnd(8)];
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-_()/'\"&%#";
        std::string t;
        const int n = 1 + rnd(30);
        for (int i = 0; i < n; ++i) t += letters[rnd(sizeof letters - 1)];
        return t;
    }

    // Types text as key presses, so that every character goes through the window's key preview
    // and the edit line's own handling.
    void type(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, static_cast<char>(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Typing into the visible edit line and pressing Enter: an entry, or a deletion when the
    // line is emptied first.
    void entry() {
        QLineEdit* edit = form->MessageEdit();
        const t_block_key key = form->centre_key();
        const bool deletion = chance(30);
        const bool keep_shown = !deletion && chance(40);
        QString expected = keep_shown ? edit->text() : QString();
        const QString typed = deletion ? QString() : QString::fromStdString(random_text());
        expected += typed;
        describe() << (deletion ? "delete" : "enter \"" + typed.toStdString() + "\"") << " at "
                   << key_text(key) << (keep_shown ? " after the shown text" : "");
        QTest::keyClick(edit, Qt::Key_End);
        if (!keep_shown) {
            const int n = edit->text().size();
            for (int i = 0; i < n; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
        }
        type(edit, typed);
        ASSERT_EQ(edit->text(), expected) << "the edit line lost keys";
        const bool accepted = edit->isVisible() && key_is_real(key);
        QTest::keyClick(edit, Qt::Key_Return);
        if (accepted) {
            const std::string text = expected.toStdString();
            // An entry that changed nothing (a deletion on an empty block) is no change to paint.
            bool changed = true;
            if (text.empty()) {
                const auto kept = std::remove_if(model.begin(), model.end(),
                                                 [&](const t_entry& e) { return e.key == key; });
                changed = kept != model.end();
                model.erase(kept, model.end());
            } else {
                model.push_back({key, text});
            }
            char numbers[64];
            std::snprintf(numbers, sizeof numbers, "%6d%4d%4d%4d%4d", key.yr, key.mth, key.day,
                          key.hr, key.qtr_hr);
            log_ends.push_back(std::string(numbers) + "  " + text + "\r\n");
            entered_key = key;
            repaint_wanted = changed;
        }
    }

    // Typing and Enter while the edit line is hidden, wherever the keyboard goes then: no entry
    // may come of it.
    void enter_while_hidden() {
        QWidget* target = key_target();
        describe() << "type and Enter while the edit line is hidden, to "
                   << target->objectName().toStdString();
        type(target, QStringLiteral("blind"));
        QTest::keyClick(target, Qt::Key_Return);
    }

    void resize_window() {
        const int w = chance(20) ? 100 + rnd(310) : 410 + rnd(300);
        const int h = chance(20) ? 60 + rnd(111) : 171 + rnd(330);
        describe() << "resize to " << w << "x" << h;
        form->resize(w, h);
    }

    void toggle_hints() {
        describe() << "hints " << (form->settings().hints_on ? "off" : "on");
        form->trigger("HintItm");
        EXPECT_EQ(form->hinter() != nullptr, form->settings().hints_on);
        EXPECT_EQ(form->HintItm()->isChecked(), form->settings().hints_on);
    }

    std::ostringstream& describe() {
        what.str({});
        return what;
    }

    // Everything that must hold after any action once the events have been handled.
    void check_state() {
        ASSERT_FALSE(form->is_closed());
        ASSERT_NE(form->mover(), nullptr);
        const t_block_mover& m = mover();
        ASSERT_TRUE(view_is_usable(m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()))
            << "view " << m.get_pos_x() << "," << m.get_pos_y() << " size " << m.get_size_x();
        EXPECT_EQ(m.get_size_x(), m.get_size_y());
        EXPECT_TRUE(on_ladder(m.get_size_x())) << m.get_size_x();
        EXPECT_FALSE(form->ZoomTimer()->isActive());
        // The last repaint gave the mover the centre of the calendar area.
        EXPECT_EQ(m.get_cen_x(), cx());
        EXPECT_EQ(m.get_cen_y(), cy());
        EXPECT_GE(form->frameGeometry().width(), 410);
        EXPECT_GE(form->frameGeometry().height(), 171);
        EXPECT_EQ(form->MessageEdit()->width(), form->ButtonPanel()->width() - 6);

        // The edit line is offered only for a real block that begins in the future, above the
        // year size. (The program may withhold it more often: where the nearest blocks of the
        // levels do not nest, the key names a block the line does not show.)
        const t_block_key key = form->centre_key();
        const bool real = key_is_real(key);
        const bool allowed = real && now_date_time() < key_to_date_time(key) &&
                             (m.get_size_x() > level_size[level_yr] || m.get_size_y() > level_size[level_yr]);
        if (form->MessageEdit()->isVisible()) {
            EXPECT_TRUE(allowed) << "the edit line is offered at " << key_text(key);
            EXPECT_EQ(QApplication::focusWidget(), form->MessageEdit());
        }
        if (key.yr >= 0) {
            EXPECT_EQ(form->YearLabel()->text().toStdString(), std::to_string(key.yr));
        }

        // The message list, whole and in order.
        const t_mess_list& list = *form->messages();
        ASSERT_EQ(list.size(), model.size()) << "message count";
        std::size_t i = 0;
        for (const t_list_itm& item : list) {
            ASSERT_EQ(item.key(), model[i].key) << "item " << i << " " << key_text(item.key());
            ASSERT_EQ(item.mess, model[i].text) << "item " << i;
            ++i;
        }
        // The list's look-ups agree with a plain scan around the block just written to.
        if (entered_key != no_block_key) {
            for (const t_block_key& k : key_and_parents(entered_key)) {
                std::string text, want;
                bool below = false, want_below = false;
                list.find_mess(k.yr, k.mth, k.day, k.hr, k.qtr_hr, text, below);
                model_find(model, k, want, want_below);
                EXPECT_EQ(text, want) << "find_mess " << key_text(k);
                EXPECT_EQ(below, want_below) << "found_below " << key_text(k);
            }
            // After the entry's repaint the line shows what was stored, and the block it names
            // is still the one at the centre.
            if (form->centre_key() == entered_key && form->MessageEdit()->isVisible()) {
                std::string want;
                bool want_below = false;
                model_find(model, entered_key, want, want_below);
                EXPECT_EQ(form->MessageEdit()->text().toStdString(), want)
                    << "the edit line after an entry at " << key_text(entered_key);
            }
        }
        EXPECT_TRUE(boxes.empty()) << "a message box appeared: " << boxes.front();
    }

    // The data file holds exactly the model's messages, in order.
    void check_data_file() {
        t_mess_list loaded;
        const t_load_result r = load_messages(form->files().dat_file_name, dir.file("check.bak"), 60,
                                              to_date_time(clock.now()), loaded);
        EXPECT_FALSE(r.stopped) << r.error_text << " at line " << r.line;
        EXPECT_TRUE(r.kept_tail.empty());
        ASSERT_EQ(loaded.size(), model.size());
        std::size_t i = 0;
        for (const t_list_itm& item : loaded) {
            EXPECT_EQ(item.key(), model[i].key) << "line " << i + 1;
            EXPECT_EQ(item.mess, model[i].text) << "line " << i + 1;
            ++i;
        }
    }

    void close_form() {
        form->close();
        ASSERT_TRUE(form->is_closed());
        form->FormDestroy();
        QApplication::processEvents();
        EXPECT_TRUE(boxes.empty()) << "a message box appeared at close: " << boxes.front();
    }

    // Closing and starting again in the same directory brings back the messages and the view.
    void restart() {
        describe() << "close and start again";
        const double s = mover().get_size_x();
        const double x = mover().get_pos_x();
        const double y = mover().get_pos_y();
        const QSize area = box()->size();
        const QRect frame = form->frameGeometry();
        ASSERT_NO_FATAL_FAILURE(close_form());
        ASSERT_NO_FATAL_FAILURE(check_data_file());
        const std::string saved = test_support::read_file(form->files().dat_file_name);
        form.reset();
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(test_support::read_file(form->files().bak_file_name), saved);
        // The window and the view come back as they were, the view to the precision of the
        // settings file's numbers.
        EXPECT_EQ(form->frameGeometry(), frame);
        EXPECT_EQ(box()->size(), area);
        EXPECT_EQ(mover().get_size_x(), s);
        EXPECT_NEAR(mover().get_pos_x(), x, 1e-9 * (1 + std::abs(x)));
        EXPECT_NEAR(mover().get_pos_y(), y, 1e-9 * (1 + std::abs(y)));
        EXPECT_GT(form->repaint_count(), 0);
    }

    void act() {
        const int r = rnd(1000);
        if (r < 200) {
            click_anywhere();
        } else if (r < 330) {
            click_towards_calendar();
        } else if (r < 420) {
            click_zoom_circle();
        } else if (r < 470) {
            held_press();
        } else if (r < 590) {
            shift_key();
        } else if (r < 650) {
            level_jump();
        } else if (r < 940) {
            if (form->MessageEdit()->isVisible()) {
                entry();
            } else if (chance(20)) {
                enter_while_hidden();
            } else {
                click_towards_calendar();
            }
        } else if (r < 985) {
            resize_window();
        } else {
            toggle_hints();
        }
    }

    unsigned long long seed = default_seed;
    long actions = default_actions;
    std::mt19937_64 rng;
    fixed_clock clock{{2026, 3, 10, 9, 20, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    std::vector<t_entry> model;
    std::vector<std::string> log_ends;
    std::vector<std::string> boxes;
    QTimer box_closer;
    std::ostringstream what;
    bool repaint_wanted = false;
    bool no_repaint_wanted = false;
    t_block_key entered_key = no_block_key;
};

TEST_F(Soak, RandomUserActionsKeepTheViewAndTheMessagesSound) {
    ASSERT_NO_FATAL_FAILURE(check_state());
    std::deque<std::string> recent;
    for (long n = 1; n <= actions; ++n) {
        std::ostringstream where;
        where << "seed " << seed << ", action " << n;
        SCOPED_TRACE(where.str());
        const long before = form->repaint_count();
        repaint_wanted = false;
        no_repaint_wanted = false;
        entered_key = no_block_key;
        if (n % restart_every == 0 && n < actions)
            restart();
        else
            act();
        recent.push_back(what.str());
        if (recent.size() > 12) recent.pop_front();
        if (!HasFailure()) {
            QApplication::processEvents();
            if (repaint_wanted) {
                EXPECT_GT(form->repaint_count(), before) << "no repaint after " << what.str();
            }
            if (no_repaint_wanted) {
                EXPECT_EQ(form->repaint_count(), before) << "a repaint after " << what.str();
            }
            // Painting into a picture as well, now and then, as a screen grab does.
            if (n % 7 == 0) box()->grab();
            check_state();
        }
        if (HasFailure()) {
            std::ostringstream last;
            for (const std::string& s : recent) last << "\n  " << s;
            ADD_FAILURE() << "replay with VELLAMOOR_SOAK_SEED=" << seed
                          << " VELLAMOOR_SOAK_ACTIONS=" << n << "; the last actions:" << last.str();
            return;
        }
    }

    std::printf("soak: seed %llu, %ld actions, %zu entries, %zu messages at the end\n", seed,
                actions, log_ends.size(), model.size());
    ASSERT_NO_FATAL_FAILURE(close_form());
    ASSERT_NO_FATAL_FAILURE(check_data_file());
    // One log line per accepted entry, in order, each ending with its key and text.
    const std::string log = test_support::read_file(form->files().log_file_name);
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < log.size();) {
        const std::size_t end = log.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "a log line without CR LF";
        lines.push_back(log.substr(pos, end + 2 - pos));
        pos = end + 2;
    }
    ASSERT_EQ(lines.size(), log_ends.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_GE(lines[i].size(), log_ends[i].size());
        EXPECT_EQ(lines[i].substr(lines[i].size() - log_ends[i].size()), log_ends[i]) << "log line " << i + 1;
    }
}

// Faults the soak ran into, each on its own.
class SoakFindings : public testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    void start() {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        // These faults are those of instant moves.
        form->settings().animate_moves = false;
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            const QSize box = form->CalendarPaintBox()->size();
            form->resize(form->size() + QSize(start_width - box.width(), start_height - box.height()));
            QApplication::processEvents();
        }
        ASSERT_EQ(form->CalendarPaintBox()->size(), QSize(start_width, start_height));
    }

    struct rect {
        double x, y, w, h;
    };

    // A block where the display pass puts it when the top-level block is the square
    // (0, 0, size).
    static rect cell(const t_block_key& key, double size) {
        const t_block_rect r = block_rect(key, {0, 0, size, size}).value();
        return {r.x, r.y, r.w, r.h};
    }

    // Puts the point (x, y) of a top-level block of the given size under the window centre.
    void centre_on(double x, double y, double size) {
        t_block_mover& m = *form->mover();
        const int cx = start_width / 2, cy = start_height / 2;
        m = t_block_mover(cx - x, cy - y, size, size, cx, cy);
        form->CalendarPaintBox()->grab();
    }

    QWidget* key_target() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : form.get();
    }

    fixed_clock clock{{2026, 3, 10, 9, 20, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

// At the year size the edit line is hidden even over a future year. It must not keep the
// keyboard focus, where typing would go into a line nobody sees, and Enter there must store
// nothing.
TEST_F(SoakFindings, HiddenEditLineTakesNoEntry) {
    const double s = level_size[level_mth];
    const rect next_year = cell({2027, -1, -1, -1, -1}, s);
    centre_on(next_year.x + next_year.w / 2, next_year.y + next_year.h / 2, s);
    ASSERT_EQ(form->centre_key().yr, 2027);
    ASSERT_TRUE(form->MessageEdit()->isVisible());

    QTest::keyClick(key_target(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(form->mover()->get_size_x(), level_size[level_yr]);
    ASSERT_EQ(form->centre_key(), (t_block_key{2027, -1, -1, -1, -1}));
    ASSERT_FALSE(form->MessageEdit()->isVisible());

    EXPECT_NE(QApplication::focusWidget(), form->MessageEdit()) << "the hidden line has the focus";
    QWidget* target = key_target();
    QTest::keyClicks(target, QStringLiteral("blind"));
    QTest::keyClick(target, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->messages()->size(), 0u);
    EXPECT_FALSE(test_support::file_exists(form->files().log_file_name));
}

// With the window centre in September's title band, right under the last row of May (2027
// begins May on a Saturday, so the 30th lies there), the nearest day is 30 May while the
// nearest month is September. The edit line shows 30 May's message; an entry made from it
// must go to that block, not to 30 September, which the line never showed.
TEST_F(SoakFindings, EntryGoesToTheBlockTheEditLineShows) {
    form->close();
    form->FormDestroy();
    form.reset();
    test_support::write_file(dir.file("vellamor.dat"),
                             data_line({2027, 5, 30, -1, -1}, "May note") + "\r\n");
    ASSERT_NO_FATAL_FAILURE(start());

    const double s = level_size[level_day];
    const rect september = cell({2027, 9, -1, -1, -1}, s);
    const rect may_30 = cell({2027, 5, 30, -1, -1}, s);
    centre_on(may_30.x + may_30.w / 2, september.y + 1, s);
    QLineEdit* edit = form->MessageEdit();
    ASSERT_EQ(form->centre_key().yr, 2027);
    ASSERT_EQ(form->centre_key().day, 30);
    ASSERT_EQ(form->mover()->get_size_x(), s);

    if (edit->isVisible()) {
        ASSERT_EQ(edit->text(), "May note");
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral(", moved"));
        QTest::keyClick(edit, Qt::Key_Return);
        form->CalendarPaintBox()->grab();
        std::vector<t_block_key> keys;
        for (const t_list_itm& item : *form->messages()) keys.push_back(item.key());
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[1], (t_block_key{2027, 5, 30, -1, -1})) << "stored at " << key_text(keys[1]);
        EXPECT_EQ(edit->text(), "May note, moved");
    } else {
        // A line that is not offered takes nothing either.
        QTest::keyClicks(key_target(), QStringLiteral("x"));
        QTest::keyClick(key_target(), Qt::Key_Return);
        EXPECT_EQ(form->messages()->size(), 1u);
    }
}

std::string rect_text(const QRect& r) {
    std::ostringstream s;
    s << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
    return s.str();
}

// The window is stored with its frame; the next start must give it the same outer size,
// not the stored size plus the frame once more.
TEST_F(SoakFindings, WindowComesBackWhereItWas) {
    form->resize(523, 287);
    QApplication::processEvents();
    const QRect frame = form->frameGeometry();
    ASSERT_EQ(form->size(), QSize(523, 287));
    for (int run = 0; run < 2; ++run) {
        form->close();
        form->FormDestroy();
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(rect_text(form->frameGeometry()), rect_text(frame)) << "start " << run + 2;
    }
}

// The first resize after start-up is the user's and stays; it must not be taken back to the
// stored size.
TEST(SoakFindingsAtStart, FirstResizeAfterStartIsKept) {
    fixed_clock clock{{2026, 3, 10, 9, 20, 0, 0}};
    temp_dir dir;
    test_support::test_window form(dir.path());
    form.show();
    QApplication::processEvents();
    const QSize wanted = form.size() + QSize(150, 90);
    form.resize(wanted);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), wanted);
    form.close();
}

}  // namespace
