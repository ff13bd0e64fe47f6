#include "platform/canvas.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/canvas_pixels.h"
#include "platform/stretch_picture.h"

namespace platform {

void t_canvas::draw_image(int x, int y, const QImage& image) {
    if (image.isNull()) return;
    painter_.drawImage(QPoint(x, y), image);
}

void t_canvas::stamp(const t_stretch_picture& picture, int x, int y, int w, int h) {
    if (!picture.valid_) return;
    const bool mid_cols = picture.left_ + picture.right_ < picture.width_;
    const bool mid_rows = picture.stretches_down();
    if (mid_cols ? w < picture.width_ : w != picture.width_) return;
    if (mid_rows ? h < picture.height_ : h != picture.height_) return;
    begin_draw();
    // Narrowed column c (row r) covers [first(c), last(c) + 1) of the stamped picture: the
    // fixed columns one each, the middle one all the columns between them.
    const auto first = [](int c, int fixed_before, bool stretched, int size, int fixed_after) {
        if (!stretched || c <= fixed_before) return c;
        return size - fixed_after + (c - fixed_before - 1);
    };
    const auto last = [](int c, int fixed_before, bool stretched, int size, int fixed_after) {
        if (!stretched || c < fixed_before) return c;
        if (c == fixed_before) return size - fixed_after - 1;
        return size - fixed_after + (c - fixed_before - 1);
    };
    const int left = picture.left_, right = picture.right_;
    const int top = picture.top_, bottom = picture.bottom_;
    for (std::size_t i = 0; i < picture.rows_.size(); ++i) {
        const int r = static_cast<int>(i);
        const int y0 = y + first(r, top, mid_rows, h, bottom);
        const int y1 = y + last(r, top, mid_rows, h, bottom) + 1;
        for (const t_stretch_picture::t_run& run : picture.rows_[i].runs) {
            const int x0 = x + first(run.x0, left, mid_cols, w, right);
            const int x1 = x + last(run.x1 - 1, left, mid_cols, w, right) + 1;
            if (direct_) {
                fill_value(x0, y0, x1, y1, run.value);
            } else if (x1 > x0 && y1 > y0) {
                painter_.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), QColor::fromRgba(run.value));
            }
        }
    }
}

const t_stretch_picture& t_canvas::kept_picture(std::uint64_t key,
                                                t_stretch_picture (*make)(std::uint64_t key)) {
    thread_local std::unordered_map<std::uint64_t, std::unique_ptr<t_stretch_picture>> kept;
    auto found = kept.find(key);
    if (found != kept.end()) return *found->second;
    // A handful of pictures per look; a thread that somehow asks for many starts over.
    if (kept.size() >= 256) kept.clear();
    return *kept.emplace(key, std::make_unique<t_stretch_picture>(make(key))).first->second;
}

namespace {

// A small picture is repeated into a tile at least this wide and high, so that the copies
// are long runs instead of a few pixels at a time.
constexpr int min_tile_width = 4096;
constexpr int min_tile_height = 16;
constexpr std::int64_t max_tile_bytes = std::int64_t{1} << 20;

struct t_tile_cache {
    qint64 key = 0;
    QImage tile;
};

// The picture repeated into a larger tile that starts with it at (0, 0), so that tiling
// either gives the same pixels.
const QImage& expanded_tile(const QImage& image, QImage::Format format) {
    thread_local t_tile_cache cache;
    if (cache.key == image.cacheKey() && !cache.tile.isNull() && cache.tile.format() == format)
        return cache.tile;
    const int ny = (min_tile_height + image.height() - 1) / image.height();
    int nx = (min_tile_width + image.width() - 1) / image.width();
    // A tile that no longer fits the cache costs more than the copies it saves.
    const auto bytes = [&](int n) {
        return std::int64_t{image.width()} * n * image.height() * ny * 4;
    };
    while (nx > 1 && bytes(nx) > max_tile_bytes) --nx;
    QImage tile = image.convertToFormat(format);
    if (nx > 1 || ny > 1) {
        tile = QImage(image.width() * nx, image.height() * ny, format);
        QPainter p(&tile);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) p.drawImage(i * image.width(), j * image.height(), image);
    }
    cache.key = image.cacheKey();
    cache.tile = tile;
    return cache.tile;
}

}  // namespace

// The enlarged tile is copied at its own size, a few dozen copies for any picture; on an image
// the canvas writes itself its rows are copied straight in.
void t_canvas::tile_image(int w, int h, const QImage& image) {
    if (image.isNull() || w <= 0 || h <= 0) return;
    begin_draw();
    // Opaque 32-bit pixels, as every surface the canvas writes itself holds them.
    const QImage& tile = expanded_tile(image, QImage::Format_RGB32);
    const int tw = tile.width(), th = tile.height();
    if (direct_) {
        const QRect area = QRect(0, 0, w, h) & pixels_rect_;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(tile.constScanLine(y % th));
            auto* row = row_at(y);
            for (int x = area.left(); x <= area.right(); x += tw - x % tw) {
                const int n = std::min(tw - x % tw, area.right() + 1 - x);
                copy_row(row + x, from + x % tw, n);
            }
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        return;
    }
    for (int x = 0; x < w; x += tw)
        for (int y = 0; y < h; y += th) painter_.drawImage(QPoint(x, y), tile);
}

}  // namespace platform
