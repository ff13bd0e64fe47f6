#pragma once

#include <QElapsedTimer>
#include <QObject>

#include "model/view_glide.h"

class QTimer;
class QWidget;

// Plays a glide or a flight from the view on show to the view a command set. The mover always
// holds the target, so a command given during a glide starts from where the previous one will
// end, and whatever reads the mover (the settings at close among them) sees the target; only the
// paint asks for the frame of the moment.
//
// Frames are paced by the display: one repaint per refresh of the calendar's screen, on a clock
// that keeps its phase for as long as moves follow one another. A move that starts while another
// runs (a wheel turning, a key held down) shows at the next frame instead of asking for one of its
// own, so that no two frames come closer than half a refresh. Qt's window update requests are
// tied to the refresh only where the platform paces them (on X11 without a compositor they come
// from a short timer), so the clock runs at the screen's rate; VELLAMOOR_REFRESH_HZ sets another,
// as for a 120 Hz screen under a virtual X server that reports 60.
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
    // The first paint at or after the glide's time shows its target exactly and ends it. Each
    // paint during a move asks for the next frame.
    t_view frame(const t_view& target);

    bool running() const { return running_; }
    bool flying() const { return running_ && glide_.flies(); }
    // The frame the last paint showed while a move runs, target when none runs.
    t_view on_show(const t_view& target) const { return running_ ? on_show_ : target; }
    // The glide or flight running now, or the last one.
    const t_view_glide& path() const { return glide_; }
    // The time between frames: VELLAMOOR_REFRESH_HZ's rate, else the calendar screen's, else
    // 60 Hz.
    double frame_period_ms() const;

private:
    // Starts the move along path, which begins at the frame on show.
    void start(const t_view_glide& path);
    // The share of the move's time gone by.
    double fraction() const;
    // Asks for a frame at the first refresh of the clock's phase from earliest_ns on.
    void ask_frame_after(qint64 earliest_ns);

    QWidget& view_;
    QTimer* timer_;
    QElapsedTimer clock_;
    // The frame clock: frames fall on its phase, the time of the first frame of the moves that
    // have run one after the other since; -1 before that frame.
    QElapsedTimer frames_;
    qint64 phase_ns_ = -1;
    // When the last frame of a move was painted; -1 before the first.
    qint64 last_frame_ns_ = -1;
    t_view_glide glide_{{0, 0, 1, 1}, {0, 0, 1, 1}};
    // The frame the last paint showed.
    t_view on_show_{0, 0, 1, 1};
    bool running_ = false;
};
