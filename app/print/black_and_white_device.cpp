/*
 * Repeats everything drawn on the device on another painter, with colours reduced to black or
 * white by a grey threshold. A painter opened on the device drives the engine, which first copies
 * state changes to the target, mapping pens and brushes on the way, and then passes on the draw
 * calls. Shapes and text therefore need no colour work of their own; only pixmaps and images are
 * converted at the moment they are drawn. Device and engine refer to the same target, which has to
 * be active before the device's painter begins.
 */
#include "app/print/black_and_white_device.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QColor black_or_white(const QColor& c) {
    const QColor rgb = c.toRgb();
    // qGray weighs the channels, so hue matters: pure yellow gives 215 and turns white, pure red
    // gives 87 and turns black.
    const int v = qGray(rgb.red(), rgb.green(), rgb.blue()) >= black_and_white_threshold ? 255 : 0;
    return QColor(v, v, v, rgb.alpha());
}

QImage black_and_white_image(const QImage& image) {
    // Unpremultiplied pixels are needed here. With colour scaled by alpha, white at alpha 100
    // would read as grey 100 and turn black. A null image has no rows and comes back null.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        // An image already in this format shares its pixels with out; the non-const scanLine
        // detaches them, so the caller's image is not altered.
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int v = qGray(p) >= black_and_white_threshold ? 255 : 0;
            row[x] = qRgba(v, v, v, qAlpha(p));
        }
    }
    return out;
}

namespace {

QBrush black_and_white_brush(const QBrush& b) {
    switch (b.style()) {
        case Qt::NoBrush:
            return b;
        case Qt::TexturePattern:
            return QBrush(black_and_white_image(b.textureImage()));
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern:
        case Qt::ConicalGradientPattern: {
            // A gradient has no one colour; it is drawn in that of its start.
            const QGradientStops stops = b.gradient()->stops();
            // The result is a solid brush: a gradient from yellow to red fills plain white,
            // because only its first stop counts.
            return QBrush(
                black_or_white(stops.isEmpty() ? QColor(Qt::black) : stops.first().second));
        }
        default: {
            // Copying the brush keeps its pattern, so a hatch stays a hatch in the new colour.
            QBrush mapped = b;
            mapped.setColor(black_or_white(b.color()));
            return mapped;
        }
    }
}

}  // namespace

// Takes every feature, so that the device's painter hands each call over as it was made,
// transformations and clips included, and the target does the work.
class t_black_and_white_engine : public QPaintEngine {
public:
    explicit t_black_and_white_engine(QPainter& target)
        : QPaintEngine(QPaintEngine::AllFeatures), target_(target) {}

    // Refusing here makes the painter's own begin fail. The save is paired with the restore in
    // end, which gives the target its state back.
    bool begin(QPaintDevice*) override {
        if (!target_.isActive()) return false;
        target_.save();
        base_ = target_.worldTransform();
        return true;
    }

    bool end() override {
        target_.restore();
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    // Copies only what is flagged as changed; the rest keeps its value on the target.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        // The transformation first: a clip is given in the coordinates of the one in force.
        if (f & DirtyTransform) target_.setWorldTransform(s.transform() * base_);
        if (f & DirtyPen) {
            // A pen keeps its colour in its brush, so mapping that is enough, and width, dashes
            // and caps carry over.
            QPen pen = s.pen();
            pen.setBrush(black_and_white_brush(pen.brush()));
            target_.setPen(pen);
        }
        if (f & DirtyBrush) target_.setBrush(black_and_white_brush(s.brush()));
        if (f & DirtyBrushOrigin) target_.setBrushOrigin(s.brushOrigin());
        if (f & DirtyFont) target_.setFont(s.font());
        if (f & DirtyBackground) target_.setBackground(black_and_white_brush(s.backgroundBrush()));
        if (f & DirtyBackgroundMode) target_.setBackgroundMode(s.backgroundMode());
        if (f & DirtyHints) {
            const QPainter::RenderHints all =
                QPainter::Antialiasing | QPainter::TextAntialiasing |
                QPainter::SmoothPixmapTransform | QPainter::VerticalSubpixelPositioning |
                QPainter::LosslessImageRendering;
            // Setting hints to true only adds to those in force. Clearing them first lets the
            // device's painter also switch off a hint, such as antialiasing, that the target had
            // on.
            target_.setRenderHints(all, false);
            target_.setRenderHints(s.renderHints(), true);
        }
        if (f & DirtyCompositionMode) target_.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity) target_.setOpacity(s.opacity());
        if (f & DirtyClipRegion) target_.setClipRegion(s.clipRegion(), s.clipOperation());
        if (f & DirtyClipPath) target_.setClipPath(s.clipPath(), s.clipOperation());
        // Comes last because setting a clip region or path also turns clipping on; if both are
        // flagged, the on/off state has to win.
        if (f & DirtyClipEnabled) target_.setClipping(s.isClipEnabled());
    }

    void drawRects(const QRect* rects, int n) override { target_.drawRects(rects, n); }
    void drawRects(const QRectF* rects, int n) override { target_.drawRects(rects, n); }
    void drawLines(const QLine* lines, int n) override { target_.drawLines(lines, n); }
    void drawLines(const QLineF* lines, int n) override { target_.drawLines(lines, n); }
    void drawEllipse(const QRectF& r) override { target_.drawEllipse(r); }
    void drawEllipse(const QRect& r) override { target_.drawEllipse(r); }
    void drawPath(const QPainterPath& path) override { target_.drawPath(path); }
    void drawPoints(const QPointF* points, int n) override { target_.drawPoints(points, n); }
    void drawPoints(const QPoint* points, int n) override { target_.drawPoints(points, n); }

    // The mode carries the fill rule, which QPainter takes as a separate argument or call. The
    // middle of a five-pointed star drawn in one stroke is filled by the winding rule and left
    // empty by the odd-even rule.
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
        switch (mode) {
            case PolylineMode: target_.drawPolyline(points, n); break;
            case ConvexMode: target_.drawConvexPolygon(points, n); break;
            case WindingMode: target_.drawPolygon(points, n, Qt::WindingFill); break;
            default: target_.drawPolygon(points, n, Qt::OddEvenFill); break;
        }
    }

    void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override {
        switch (mode) {
            case PolylineMode: target_.drawPolyline(points, n); break;
            case ConvexMode: target_.drawConvexPolygon(points, n); break;
            case WindingMode: target_.drawPolygon(points, n, Qt::WindingFill); break;
            default: target_.drawPolygon(points, n, Qt::OddEvenFill); break;
        }
    }

    // The text goes over as text, in the pen's colour, which is black or white already.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        target_.drawTextItem(p, item);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        // Conversion keeps the image's size, so sr still selects the same pixels.
        target_.drawImage(r, black_and_white_image(pm.toImage()), sr);
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
        target_.drawTiledPixmap(r, QPixmap::fromImage(black_and_white_image(pm.toImage())), s);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override {
        target_.drawImage(r, black_and_white_image(image), sr, flags);
    }

private:
    QPainter& target_;
    // The target's transform as begin found it, applied after the device painter's own. If it
    // scales by 2, a translation by 10 on the device moves the drawing by 20 on the target.
    QTransform base_;
};

t_black_and_white_device::t_black_and_white_device(QPainter& target)
    : target_(target), engine_(std::make_unique<t_black_and_white_engine>(target)) {}

// Defined here because unique_ptr needs the complete engine type to delete it, and the header only
// declares that type.
t_black_and_white_device::~t_black_and_white_device() = default;

QPaintEngine* t_black_and_white_device::paintEngine() const { return engine_.get(); }

// The target's size and resolution, so that fonts and lengths come out as on the target; the
// pixel ratio is 1, since the target applies its own.
int t_black_and_white_device::metric(PaintDeviceMetric m) const {
    const QPaintDevice* d = target_.device();
    // A painter that is not active has no device, so the base class answers instead.
    if (d == nullptr) return QPaintDevice::metric(m);
    switch (m) {
        case PdmWidth: return d->width();
        case PdmHeight: return d->height();
        case PdmWidthMM: return d->widthMM();
        case PdmHeightMM: return d->heightMM();
        case PdmNumColors: return d->colorCount();
        case PdmDepth: return d->depth();
        // Point sizes turn into device units through this value: at 600 dpi, 12 points become 12 /
        // 72 * 600 = 100 units.
        case PdmDpiX: return d->logicalDpiX();
        case PdmDpiY: return d->logicalDpiY();
        case PdmPhysicalDpiX: return d->physicalDpiX();
        case PdmPhysicalDpiY: return d->physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        // Qt passes a fractional ratio as an integer multiplied by this scale, so the bare scale
        // means 1.0 and agrees with the case above.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(m);
}
