#pragma once

#include <functional>
#include <utility>

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include "app/settings/settings_file.h"

class QWidget;

// The main window's placement is its outer (frame) geometry. Before the window manager has
// framed the window the client takes the whole placement; once the frame is known the client
// gives the frame its share, so that the outer size is the one asked for.
class t_outer_placement : public QObject {
    Q_OBJECT
public:
    // minimum_outer is the least outer size the window may have. The placement watches the
    // window's moves, resizes and changes of state.
    t_outer_placement(QWidget& window, const QSize& minimum_outer);

    // Places the window's frame at (x, y) with the outer size width x height, fitted to the
    // screens.
    void place(int x, int y, int width, int height);
    // Runs after every move, resize and change of state: acts once the frame has changed.
    void settle();

    // What the settings file's reader needs to place the window: its state, the placement,
    // the screen, and calendar_area for the size of the calendar area once placed.
    t_settings_host settings_host(std::function<std::pair<int, int>()> calendar_area);
    // The placement as the settings file stores it: the outer geometry and the state.
    t_window_placement stored() const;

    // Called after each move and resize of the window, once the placement has settled it.
    std::function<void()> on_moved;
    // Called once the client has been shrunk to give the frame its share, when the sizes
    // inside the window are at last the ones it keeps.
    std::function<void()> on_settled;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QSize minimum_outer_;
    // The outer placement still to be given once the window manager has told the frame's size.
    QRect wanted_outer_;
    QMargins frame_margins_;
};
