#pragma once

#include <QElapsedTimer>
#include <QObject>

#include "model/view_glide.h"

class QTimer;
class QWidget;

// Plays a glide or a flight from the view on show to the view a command set, repainting the
// calendar at the screen's refresh rate. The mover always holds the target, so a command given
// during a glide starts from where the previous one will end, and whatever reads the mover (the
// settings at close among them) sees the target; only the paint asks for the frame of the moment.
class t_view_animator : public QObject {
    Q_OBJECT

public:
    // Repaints view on every frame.
    explicit t_view_animator(QWidget& view);

    // Starts a glide to target from the frame on show, or from before when none runs; a target
    // that is already on show ends any glide.
    void glide(const t_view& before, const t_view& target);
    // The same for a long jump across area: it flies along the optimal path when that is longer
    // than flight_least_length, and glides otherwise.
    void fly(const t_view& before, const t_view& target, const t_flight_area& area);
    // Ends the glide at once: the next paint shows the target.
    void stop();
    // The mover's view went from old_target to new_target by other means than a command, as
    // when the calendar area changes size and the picture moves with its centre: the glide
    // moves along and ends on new_target.
    void follow(const t_view& old_target, const t_view& new_target);

    // The view to paint now: the glide's frame of this moment, or target when no glide runs.
    // The first paint at or after the glide's time shows its target exactly and ends it.
    t_view frame(const t_view& target);

    bool running() const { return running_; }
    bool flying() const { return running_ && glide_.flies(); }
    // The frame the last paint showed while a move runs, target when none runs.
    t_view on_show(const t_view& target) const { return running_ ? on_show_ : target; }
    // The glide or flight running now, or the last one.
    const t_view_glide& path() const { return glide_; }
    // The time between frames, from the refresh rate of the calendar's screen.
    int frame_interval_ms() const;

private:
    // Starts the move along path, which begins at the frame on show.
    void start(const t_view_glide& path);
    // The share of the move's time gone by.
    double fraction() const;

    QWidget& view_;
    QTimer* timer_;
    QElapsedTimer clock_;
    t_view_glide glide_{{0, 0, 1, 1}, {0, 0, 1, 1}};
    // The frame the last paint showed.
    t_view on_show_{0, 0, 1, 1};
    bool running_ = false;
};
