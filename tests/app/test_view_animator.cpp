#include "app/window/view_animator.h"

#include <cstring>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_session.h"

namespace {

// Stricter than comparing the numbers: 0.0 and -0.0 differ here. It relies on t_view having no
// padding bytes, whose content would be arbitrary.
bool same_bits(const t_view& a, const t_view& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A calendar stand-in: each paint asks the animator for its frame and keeps it.
class frame_recorder : public QWidget {
public:
    frame_recorder() : animator(*this) {
        resize(400, 300);
        show();
    }
    t_view_animator animator;
    t_view target{0, 0, 100, 100};
    std::vector<t_view> frames;

protected:
    void paintEvent(QPaintEvent*) override { frames.push_back(animator.frame(target)); }
};

// qWaitFor keeps handling events while it waits, so the glide can advance; the result is false if
// it still runs after five seconds.
bool finishes(frame_recorder& w) {
    return QTest::qWaitFor([&] { return !w.animator.running(); }, 5000);
}

TEST(ViewAnimator, GlidesToTheTargetAndEndsOnItExactly) {
    frame_recorder w;
    const t_view before{10, 20, 500, 500};
    w.target = {-1234.5, 77.25, 4800, 4800};
    w.animator.glide(before, w.target);
    EXPECT_TRUE(w.animator.running());
    EXPECT_TRUE(same_bits(w.animator.path().from(), before));
    ASSERT_TRUE(finishes(w));
    // Delivers a paint still queued when running() turned false, so that the last recorded frame
    // is the final one.
    QApplication::processEvents();
    ASSERT_FALSE(w.frames.empty());
    EXPECT_TRUE(same_bits(w.frames.back(), w.target));
    // Every frame lies on the way there, each one further than the last.
    double last_size = before.size_x;
    for (const t_view& f : w.frames) {
        // Equal sizes are allowed, as two paints may fall on the same point of the glide.
        EXPECT_GE(f.size_x, last_size);
        EXPECT_LE(f.size_x, w.target.size_x);
        last_size = f.size_x;
    }
    // Once over, a paint shows the target without starting again.
    const std::size_t painted = w.frames.size();
    // The glide is over, so the test has to ask for this paint itself.
    w.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames.size() > painted; }, 5000));
    EXPECT_TRUE(same_bits(w.frames.back(), w.target));
    EXPECT_FALSE(w.animator.running());
}

TEST(ViewAnimator, ATargetAlreadyOnShowDoesNotGlide) {
    frame_recorder w;
    w.animator.glide(w.target, w.target);
    EXPECT_FALSE(w.animator.running());
}

TEST(ViewAnimator, ASecondGlideStartsFromTheFrameOnShow) {
    frame_recorder w;
    const t_view before{10, 20, 500, 500};
    w.target = {-2000, -3000, 4800, 4800};
    w.animator.glide(before, w.target);
    // The second glide needs a picture on show to start from, so at least one frame must have been
    // painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.frames.empty(); }, 5000));
    // The view before the second command is the first one's target in the mover; the glide
    // carries on from the picture on show instead of jumping there.
    const t_view first_target = w.target;
    w.target = {-9000, -9500, 26600, 26600};
    w.animator.glide(first_target, w.target);
    const t_view from = w.animator.path().from();
    if (w.animator.running()) {
        EXPECT_FALSE(same_bits(from, first_target));
        // The start lies strictly between the first glide's ends, 500 and 4800.
        EXPECT_GT(from.size_x, before.size_x);
        EXPECT_LT(from.size_x, first_target.size_x);
    }
    EXPECT_TRUE(same_bits(w.animator.path().to(), w.target));
    ASSERT_TRUE(finishes(w));
    QApplication::processEvents();
    EXPECT_TRUE(same_bits(w.frames.back(), w.target));
}

TEST(ViewAnimator, AGlideFollowsThePictureWhenTheAreaMoves) {
    frame_recorder w;
    w.animator.glide({10, 20, 500, 500}, w.target);
    const t_view old_target = w.target;
    // The target moves from 0, 0 to 4, 2. follow() has to move the start by the same amounts, so
    // 10, 20 becomes 14, 22.
    w.target.pos_x = (w.target.pos_x + 320) - 316;
    w.target.pos_y = (w.target.pos_y + 172) - 170;
    w.animator.follow(old_target, w.target);
    EXPECT_TRUE(same_bits(w.animator.path().to(), w.target));
    EXPECT_EQ(w.animator.path().from().pos_x, 14);
    EXPECT_EQ(w.animator.path().from().pos_y, 22);
    ASSERT_TRUE(finishes(w));
    QApplication::processEvents();
    EXPECT_TRUE(same_bits(w.frames.back(), w.target));
}

TEST(ViewAnimator, StopShowsTheTargetAtTheNextPaint) {
    frame_recorder w;
    w.animator.glide({10, 20, 500, 500}, w.target);
    w.animator.stop();
    EXPECT_FALSE(w.animator.running());
    EXPECT_TRUE(same_bits(w.animator.frame(w.target), w.target));
}

TEST(ViewAnimator, AViewSetByOtherMeansEndsTheGlide) {
    frame_recorder w;
    w.animator.glide({10, 20, 500, 500}, w.target);
    const t_view elsewhere{5, 5, 175, 175};
    // A view other than the glide's target tells frame() that the view was changed elsewhere: it
    // returns that view at once and drops the glide.
    EXPECT_TRUE(same_bits(w.animator.frame(elsewhere), elsewhere));
    EXPECT_FALSE(w.animator.running());
}

TEST(ViewAnimator, FramesComeAtTheScreensRefreshRate) {
    frame_recorder w;
    const double hz = w.screen()->refreshRate();
    EXPECT_DOUBLE_EQ(w.animator.frame_period_ms(), 1000.0 / (hz > 1 ? hz : 60));
    // A rate asked for in the environment, as for a faster screen than the one reported; one that
    // cannot be is passed over.
    {
        const test_support::scoped_env fast("VELLAMOOR_REFRESH_HZ", "120");
        EXPECT_DOUBLE_EQ(w.animator.frame_period_ms(), 1000.0 / 120);
    }
    for (const char* bad : {"0", "-5", "fast", "120hz", "1e9"}) {
        const test_support::scoped_env odd("VELLAMOOR_REFRESH_HZ", bad);
        EXPECT_DOUBLE_EQ(w.animator.frame_period_ms(), 1000.0 / (hz > 1 ? hz : 60)) << bad;
    }
}

// Moves that come faster than the frames, as a turning wheel's, join the next frame: no two
// frames come closer than half a refresh, also where a move starts as soon as another has ended,
// and the glide still lands on the last target.
TEST(ViewAnimator, MovesDuringAGlideShowAtTheNextFrame) {
    const test_support::scoped_env fast("VELLAMOOR_REFRESH_HZ", "120");
    struct t_stamped : frame_recorder {
        std::vector<qint64> at;
        QElapsedTimer clock;
        t_stamped() { clock.start(); }
        void paintEvent(QPaintEvent* e) override {
            at.push_back(clock.nsecsElapsed());
            frame_recorder::paintEvent(e);
        }
    } w;
    const double period_ns = w.animator.frame_period_ms() * 1e6;
    QApplication::processEvents();
    w.at.clear();
    w.frames.clear();
    QElapsedTimer turning;
    turning.start();
    t_view before = w.target;
    // A notch every 2 ms for a tenth of a second: each a new glide from the frame on show.
    while (turning.elapsed() < 100) {
        w.target = {before.pos_x - 10, before.pos_y - 5, before.size_x * 1.01, before.size_y * 1.01};
        w.animator.glide(before, w.target);
        before = w.target;
        QTest::qWait(2);
    }
    ASSERT_TRUE(finishes(w));
    // A move right after the last frame of the one before waits for the clock too.
    w.target = {before.pos_x + 40, before.pos_y, before.size_x, before.size_y};
    w.animator.glide(before, w.target);
    ASSERT_TRUE(finishes(w));
    QApplication::processEvents();
    ASSERT_GE(w.at.size(), 3u);
    for (std::size_t i = 1; i < w.at.size(); ++i)
        EXPECT_GE(static_cast<double>(w.at[i] - w.at[i - 1]), period_ns / 2 - 1e6) << i;
    EXPECT_TRUE(same_bits(w.frames.back(), w.target));
}

}  // namespace
