#include "platform/band_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include <QPaintEngine>

namespace platform {

namespace {

constexpr int max_threads = 64;

}  // namespace

t_band_painter::t_band_painter(int threads) {
    const int n = std::clamp(threads, 1, max_threads);
    // Numbering starts at 1 because the calling thread is the first painter; worker i reports into
    // failure slot i - 1.
    for (int i = 1; i < n; ++i) workers_.emplace_back([this, i] { work(static_cast<std::size_t>(i)); });
}

t_band_painter::~t_band_painter() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between testing
        // its condition and falling asleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int t_band_painter::default_threads() {
    if (const char* v = std::getenv("VELLAMOOR_PAINT_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && n >= 1 && n <= max_threads) return static_cast<int>(n);
    }
    // Measured (bench_repaint's bands): four bands take a third of one band's time and cost
    // a tenth more CPU time; more take no less time and cost more.
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 4u));
}

namespace {

// The part of the painter's surface that the area [0, w) x [0, h) covers, in the surface's
// own pixels, and where the area's origin lies in them; false when the surface cannot be
// split into bands that a canvas writes itself.
bool split_surface(QPainter& painter, int w, int h, QImage*& image, QRect& part, int& origin_x,
                   int& origin_y) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* surface = engine != nullptr ? engine->paintDevice() : nullptr;
    if (surface == nullptr || surface->devType() != QInternal::Image) return false;
    image = static_cast<QImage*>(surface);
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Only whole-pixel shifts map rows of the area onto rows of the image; the bound keeps the
    // conversion to int in range.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
        device.dy() != std::floor(device.dy()) || std::abs(device.dx()) > 1e6 ||
        std::abs(device.dy()) > 1e6)
        return false;
    if (painter.hasClipping() || painter.worldTransform().type() != QTransform::TxNone ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    origin_x = static_cast<int>(device.dx());
    origin_y = static_cast<int>(device.dy());
    part = image->rect() & QRect(origin_x, origin_y, w, h);
    const QRegion system_clip = engine->systemClip();
    // An empty system clip means no clip; one of several rectangles cannot be expressed as a
    // single part.
    if (!system_clip.isEmpty()) {
        if (system_clip.rectCount() != 1) return false;
        part &= system_clip.boundingRect();
    }
    return !part.isEmpty();
}

}  // namespace

void t_band_painter::paint(QPainter& painter, int w, int h, const t_draw& draw) {
    QImage* image = nullptr;
    QRect part;
    int origin_x = 0, origin_y = 0;
    if (w <= 0 || h <= 0 ||
        !split_surface(painter, w, h, image, part, origin_x, origin_y)) {
        t_canvas cv(painter);
        draw(cv, 0, h);
        return;
    }
    // Bands of whole rows, as even as they come; each shares the pixels of the surface.
    const int n = std::min(threads(), part.height());
    bands_.assign(static_cast<std::size_t>(n), t_band{});
    for (int i = 0; i < n; ++i) {
        // Each band ends where the next begins: 10 rows in 3 bands split at 0, 3, 6 and 10. No
        // band is empty, since n is at most the height.
        const int top = part.top() + part.height() * i / n;
        const int bottom = part.top() + part.height() * (i + 1) / n;
        t_band& b = bands_[static_cast<std::size_t>(i)];
        // This image wraps the surface's memory without owning it; the surface's own line length
        // makes each step down land on its next row.
        b.image = QImage(image->bits() + std::ptrdiff_t{top} * image->bytesPerLine() +
                             std::ptrdiff_t{part.left()} * 4,
                         part.width(), bottom - top, image->bytesPerLine(), image->format());
        b.left = part.left() - origin_x;
        b.top = top - origin_y;
        b.bottom = bottom - origin_y;
    }
    draw_ = &draw;
    run_bands();
    draw_ = nullptr;
    bands_.clear();
}

namespace {

// One band's drawing, with its canvas on the band's rows moved to the area's coordinates.
void paint_band(QImage& band_image, int left, int top, int bottom,
                const t_band_painter::t_draw& draw) {
    QPainter p(&band_image);
    p.translate(-left, -top);
    t_canvas cv(p);
    draw(cv, top, bottom);
}

}  // namespace

void t_band_painter::paint_bands(std::size_t thread) {
    // Each thread paints the same bands every time, so that what it keeps of their drawing
    // (the texts it has shaped) serves it again in the next picture.
    for (std::size_t i = thread; i < bands_.size(); i += workers_.size() + 1) {
        t_band& b = bands_[i];
        paint_band(b.image, b.left, b.top, b.bottom, *draw_);
    }
}

void t_band_painter::run_bands() {
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = workers_.size();
        ++round_;
        failures_.assign(workers_.size(), nullptr);
    }
    start_.notify_all();
    try {
        paint_bands(0);
    } catch (...) {
        failure = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    for (const std::exception_ptr& f : failures_)
        if (!failure && f) failure = f;
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

void t_band_painter::work(std::size_t worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        std::exception_ptr failure;
        try {
            paint_bands(worker);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failures_[worker - 1] = failure;
            --busy_;
        }
        done_.notify_one();
    }
}

}  // namespace platform
