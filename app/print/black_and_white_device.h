#pragma once

#include <memory>

#include <QColor>
#include <QPaintDevice>

class QImage;
class QPainter;
class t_black_and_white_engine;

// Light colours (a grey of at least this lightness, 0..255) become white, the others black.
// The calendar's silver title bands and yellow blocks are light, its grey outlines and its
// red, purple and blue texts dark.
inline constexpr int black_and_white_threshold = 160;

QColor black_or_white(const QColor& c);
// Every pixel black or white, its transparency kept.
QImage black_and_white_image(const QImage& image);

// A paint device that hands all drawing on to another painter with every colour black or
// white, for a printer that prints in greys: pale fills and thin grey lines would come out as
// faint, muddy greys. Shapes stay shapes and texts stay texts on the target. The target must be
// active for the device's lifetime; what the device's painter changes of its state is undone
// when that painter ends.
class t_black_and_white_device : public QPaintDevice {
public:
    explicit t_black_and_white_device(QPainter& target);
    ~t_black_and_white_device() override;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPainter& target_;
    std::unique_ptr<t_black_and_white_engine> engine_;
};
