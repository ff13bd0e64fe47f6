#include <gtest/gtest.h>

#include "app/window/window_placement.h"

namespace {

TEST(FitWindowPlacement, KeepsTheMinimumAndStaysOnTheScreen) {
    const QSize minimum(410, 171);
    const std::vector<QRect> one_screen{QRect(0, 0, 1280, 1024)};
    // A second screen right of the primary, with a panel taking its top 30 rows.
    const std::vector<QRect> two_screens{QRect(0, 0, 1280, 1024), QRect(1280, 30, 1920, 1050)};
    const struct {
        QRect stored;
        const std::vector<QRect>& areas;
        QRect fitted;
    } cases[] = {
        {QRect(320, 256, 640, 512), one_screen, QRect(320, 256, 640, 512)},
        {QRect(100, 120, 300, 100), one_screen, QRect(100, 120, 410, 171)},
        {QRect(320, 256, 30000, 500), one_screen, QRect(0, 256, 1280, 500)},
        {QRect(320, 256, 30000, 30000), one_screen, QRect(0, 0, 1280, 1024)},
        {QRect(1000, 900, 640, 512), one_screen, QRect(640, 512, 640, 512)},
        {QRect(-5000, -20, 700, 500), one_screen, QRect(0, 0, 700, 500)},
        {QRect(0, 0, -50, 0), one_screen, QRect(0, 0, 410, 171)},
        // Most of it on the second screen: fitted there, below its panel.
        {QRect(1500, 0, 800, 600), two_screens, QRect(1500, 30, 800, 600)},
        // On neither screen: brought to the primary one.
        {QRect(9000, 5000, 800, 600), two_screens, QRect(480, 424, 800, 600)},
        // A screen smaller than the minimum still gets the minimum.
        {QRect(0, 0, 640, 480), {QRect(0, 0, 320, 160)}, QRect(0, 0, 410, 171)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.x() << "," << c.stored.y() << " "
                                        << c.stored.width() << "x" << c.stored.height());
        EXPECT_EQ(fit_window_placement(c.stored.x(), c.stored.y(), c.stored.width(),
                                       c.stored.height(), c.areas, minimum),
                  c.fitted);
    }
}

TEST(FitWindowPlacement, ExtremeStoredValuesDoNotOverflow) {
    const QRect r = fit_window_placement(2147483647, -2147483647 - 1, 2147483647, 2147483647,
                                         {QRect(0, 0, 1280, 1024)}, QSize(410, 171));
    EXPECT_EQ(r, QRect(0, 0, 1280, 1024));
    // Without a screen only the minimum applies.
    EXPECT_EQ(fit_window_placement(5, 6, 7, 8, {}, QSize(410, 171)), QRect(5, 6, 410, 171));
}

}  // namespace
