#include "app/window/view_animator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Screens that report no rate get the common 60 Hz.
constexpr double fallback_refresh_hz = 60;

// The rate VELLAMOOR_REFRESH_HZ asks for, or 0 when it asks for none that can be.
double asked_refresh_hz() {
    const char* text = std::getenv("VELLAMOOR_REFRESH_HZ");
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    const double hz = std::strtod(text, &end);
    return *end == '\0' && hz >= 1 && hz <= 1000 ? hz : 0;
}

}  // namespace

t_view_animator::t_view_animator(QWidget& view)
    : QObject(&view), view_(view), timer_(new QTimer(this)) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { view_.update(); });
    frames_.start();
}

double t_view_animator::frame_period_ms() const {
    const double asked = asked_refresh_hz();
    if (asked > 0) return 1000.0 / asked;
    const QScreen* screen = view_.screen();
    const double hz = screen && screen->refreshRate() > 1 ? screen->refreshRate()
                                                          : fallback_refresh_hz;
    return 1000.0 / hz;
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
    // A move that follows one running shows at the frame already asked for.
    if (running_) return;
    running_ = true;
    const qint64 now = frames_.nsecsElapsed();
    const double period_ns = frame_period_ms() * 1e6;
    if (last_frame_ns_ < 0 || now - last_frame_ns_ > 2 * period_ns) {
        // After a pause the first frame comes at once, and the clock takes its phase from it.
        phase_ns_ = -1;
        view_.update();
        return;
    }
    // Right after a move ended, the clock keeps its phase.
    ask_frame_after(std::max<qint64>(now, last_frame_ns_ + static_cast<qint64>(period_ns / 2)));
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

double t_view_animator::fraction() const {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e6 / glide_.duration_ms();
}

t_view t_view_animator::frame(const t_view& target) {
    if (!running_) return target;
    const qint64 now = frames_.nsecsElapsed();
    last_frame_ns_ = now;
    if (phase_ns_ < 0) phase_ns_ = now;
    const double share = fraction();
    if (share >= 1 || glide_.to() != target) {
        // The glide is over, or the view was set by other means meanwhile: the target it is.
        running_ = false;
        timer_->stop();
        return target;
    }
    on_show_ = glide_.view_at(share);
    ask_frame_after(now + static_cast<qint64>(frame_period_ms() * 1e6 / 2));
    return on_show_;
}

void t_view_animator::ask_frame_after(qint64 earliest_ns) {
    const qint64 now = frames_.nsecsElapsed();
    const double period_ns = frame_period_ms() * 1e6;
    // The first tick of the clock's phase from earliest_ns on.
    const double ticks = std::ceil((earliest_ns - phase_ns_) / period_ns);
    const qint64 next = phase_ns_ + static_cast<qint64>(ticks * period_ns);
    timer_->start(std::max(1, static_cast<int>(std::lround((next - now) / 1e6))));
}
