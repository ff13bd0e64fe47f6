#include "app/window/outer_placement.h"

#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QWidget>

#include "app/window/window_placement.h"

t_outer_placement::t_outer_placement(QWidget& window, const QSize& minimum_outer)
    : QObject(&window), window_(window), minimum_outer_(minimum_outer) {
    window_.installEventFilter(this);
    // Until the window manager has framed the window, client and outer size are the same.
    window_.setMinimumSize(minimum_outer_);
}

namespace {

QSize screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

}  // namespace

t_settings_host t_outer_placement::settings_host(
    std::function<std::pair<int, int>()> calendar_area) {
    t_settings_host host;
    host.set_window_state = [this](int state) {
        if (state != window_state_normal) {
            // The stored placement is not read in these states; the window still gets the
            // first-start placement to return to, and its size is settled before it is shown,
            // since a later change of size would end the minimised state.
            const QSize s = screen_size();
            place(s.width() / 4, s.height() / 4, s.width() / 2, s.height() / 2);
        }
        window_.setWindowState(state == window_state_maximised   ? Qt::WindowMaximized
                               : state == window_state_minimised ? Qt::WindowMinimized
                                                                 : Qt::WindowNoState);
    };
    host.set_placement = [this](int x, int y, int w, int h) { place(x, y, w, h); };
    host.screen_size = [] { return std::make_pair(screen_size().width(), screen_size().height()); };
    host.calendar_area_size = std::move(calendar_area);
    return host;
}

t_window_placement t_outer_placement::stored() const {
    const QRect frame = window_.frameGeometry();
    const Qt::WindowStates state = window_.windowState();
    return {frame.x(), frame.y(), frame.width(), frame.height(),
            state & Qt::WindowMaximized   ? window_state_maximised
            : state & Qt::WindowMinimized ? window_state_minimised
                                          : window_state_normal};
}

bool t_outer_placement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)
            settle();
        if ((type == QEvent::Move || type == QEvent::Resize) && on_moved) on_moved();
    }
    return QObject::eventFilter(watched, event);
}

void t_outer_placement::place(int x, int y, int width, int height) {
    std::vector<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.push_back(screen->availableGeometry());
    // The minimum size is part of the placement from the start, so the window is not resized
    // once it is shown.
    const QRect outer = fit_window_placement(x, y, width, height, areas, minimum_outer_);
    // Before the window exists, move() places its frame.
    wanted_outer_ = outer;
    window_.move(outer.topLeft());
    window_.resize(outer.size());
}

void t_outer_placement::settle() {
    // The frame's size is known only once the window manager has framed the window, which it
    // tells by moving the client into the frame, not by resizing it; so this runs after every
    // move and resize, and acts when the frame has changed.
    if (!window_.isVisible()) return;
    const QRect frame = window_.frameGeometry();
    const QRect client = window_.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QSize frame_extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (margins != frame_margins_) {
        frame_margins_ = margins;
        window_.setMinimumSize(minimum_outer_ - frame_extra);
    }
    // A minimised or maximised window gets its outer size once it is back in the normal state.
    if (!wanted_outer_.isValid() || margins.isNull() || window_.windowState() != Qt::WindowNoState)
        return;
    const QRect wanted = std::exchange(wanted_outer_, QRect());
    // The frame stays where the window manager put it; only the client shrinks by the frame.
    if (window_.size() == wanted.size()) {
        window_.resize(wanted.size() - frame_extra);
        if (on_settled) on_settled();
    }
}
