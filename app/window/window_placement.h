#pragma once

#include <vector>

#include <QRect>
#include <QSize>

// Fits a stored outer placement (left, top, width, height) to the screens it is shown on. The
// size is at least minimum and, where the screen allows, no larger than the available area of the
// screen that holds most of the placement (the first area when none holds any of it); the
// placement is then moved just far enough to lie inside that area. areas lists the screens'
// available areas, the primary screen's first; with none, only the minimum is applied.
QRect fit_window_placement(int x, int y, int width, int height, const std::vector<QRect>& areas,
                           const QSize& minimum);
