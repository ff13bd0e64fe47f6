#include "app/window/view_animator.h"

#include <algorithm>
#include <cmath>

#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Screens that report no rate get the common 60 Hz.
constexpr double fallback_refresh_hz = 60;

}  // namespace

t_view_animator::t_view_animator(QWidget& view)
    : QObject(&view), view_(view), timer_(new QTimer(this)) {
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { view_.update(); });
}

int t_view_animator::frame_interval_ms() const {
    const QScreen* screen = view_.screen();
    const double hz = screen && screen->refreshRate() > 1 ? screen->refreshRate()
                                                          : fallback_refresh_hz;
    return std::max(1, static_cast<int>(std::lround(1000.0 / hz)));
}

void t_view_animator::glide(const t_view& before, const t_view& target) {
    // Carrying on from the picture on show keeps the motion whole.
    start(t_view_glide(running_ ? on_show_ : before, target));
}

void t_view_animator::fly(const t_view& before, const t_view& target,
                          const t_flight_area& area) {
    const t_view from = running_ ? on_show_ : before;
    if (flight_length(from, target, area) > flight_least_length)
        start(t_view_glide::flight(from, target, area));
    else
        start(t_view_glide(from, target));
}

void t_view_animator::start(const t_view_glide& path) {
    if (path.from() == path.to()) {
        stop();
        return;
    }
    glide_ = path;
    on_show_ = path.from();
    clock_.start();
    running_ = true;
    timer_->start(frame_interval_ms());
    view_.update();
}

double t_view_animator::fraction() const {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e6 / glide_.duration_ms();
}

void t_view_animator::stop() {
    if (!running_) return;
    running_ = false;
    timer_->stop();
    view_.update();
}

void t_view_animator::follow(const t_view& old_target, const t_view& new_target) {
    if (!running_ || old_target == new_target) return;
    t_view from = glide_.from();
    from.pos_x += new_target.pos_x - old_target.pos_x;
    from.pos_y += new_target.pos_y - old_target.pos_y;
    on_show_.pos_x += new_target.pos_x - old_target.pos_x;
    on_show_.pos_y += new_target.pos_y - old_target.pos_y;
    glide_ = glide_.with_ends(from, new_target);
}

t_view t_view_animator::frame(const t_view& target) {
    if (!running_) return target;
    const double share = fraction();
    if (share >= 1 || glide_.to() != target) {
        // The glide is over, or the view was set by other means meanwhile: the target it is.
        running_ = false;
        timer_->stop();
        return target;
    }
    on_show_ = glide_.view_at(share);
    return on_show_;
}
