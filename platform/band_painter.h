#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QPainter>

#include "platform/canvas.h"

namespace platform {

// Paints one picture in horizontal bands at once, each band on a thread of its own with a
// canvas of its own that writes only the band's rows. Every band is handed the same drawing
// in the same order, told which rows it paints so that it can leave out what falls outside
// them, so the picture is the one a single canvas would paint: the canvas's drawing does not
// depend on where its surface ends.
class t_band_painter {
public:
    // threads: how many bands are painted at once, the calling thread's own included; at
    // least 1.
    explicit t_band_painter(int threads);
    ~t_band_painter();
    t_band_painter(const t_band_painter&) = delete;
    t_band_painter& operator=(const t_band_painter&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // The drawing of one band: a canvas that writes rows [top, bottom) of the area and no
    // other, in the coordinates of the whole area.
    using t_draw = std::function<void(t_canvas& canvas, int top, int bottom)>;

    // Paints rows 0 to h - 1 of a w x h area whose top-left corner is the painter's origin, in
    // bands, and returns when every band is done. Where the painter's surface cannot be split
    // (it is not an image the canvas writes itself, or the painter clips or transforms), or
    // one band is asked for, draw is called once with a canvas on the painter itself.
    void paint(QPainter& painter, int w, int h, const t_draw& draw);

    // The number of threads the calendar paints with unless told otherwise: the environment
    // variable VELLAMOOR_PAINT_THREADS when it holds a number from 1 to 64, else the number of
    // processors, at most 4.
    static int default_threads();

private:
    struct t_band {
        QImage image;  // the band's rows of the surface, sharing its pixels
        int left = 0, top = 0, bottom = 0;
    };
    void run_bands();
    // Paints the bands of one thread: 0 is the calling one, 1 and on the workers.
    void paint_bands(std::size_t thread);
    void work(std::size_t worker);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    bool stopping_ = false;
    std::uint64_t round_ = 0;
    std::size_t busy_ = 0;
    // The job of the round under way.
    std::vector<t_band> bands_;
    const t_draw* draw_ = nullptr;
    // What each worker's band threw, if anything; thrown again to the caller.
    std::vector<std::exception_ptr> failures_;
};

}  // namespace platform
