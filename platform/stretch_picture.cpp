/*
 * Turns a small picture into rows of one-colour runs, with the repeating middle rows and middle
 * columns each reduced to one. The constructor first checks that the picture can be stretched and
 * returns early if not, leaving valid_ false and rows_ empty; t_canvas, a friend, can read the
 * runs directly.
 */
#include "platform/stretch_picture.h"

namespace platform {

t_stretch_picture::t_stretch_picture(const QImage& picture, int left, int right, int top,
                                     int bottom)
    : width_(picture.width()), height_(picture.height()), left_(left), right_(right), top_(top),
      bottom_(bottom) {
    if (picture.isNull() || left < 0 || right < 0 || top < 0 || bottom < 0 ||
        left + right > width_ || top + bottom > height_)
        return;
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto at = [&](int x, int y) { return reinterpret_cast<const QRgb*>(p.constScanLine(y))[x]; };
    const bool mid_cols = left + right < width_, mid_rows = top + bottom < height_;
    // Every middle column must equal the first of them, and every middle row the first of them.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int a = qAlpha(at(x, y));
            // Pixels must be fully opaque or fully transparent, since a run is either one solid
            // colour or left out; one half-transparent pixel makes the picture invalid.
            if (a != 0 && a != 255) return;
            if (mid_cols && x > left && x < width_ - right && at(x, y) != at(left, y)) return;
            if (mid_rows && y > top && y < height_ - bottom && at(x, y) != at(x, top)) return;
        }
    }
    std::vector<int> ys;
    for (int y = 0; y < height_; ++y)
        if (!(mid_rows && y > top && y < height_ - bottom)) ys.push_back(y);
    // With width 9, left 3 and right 3, columns 4 and 5 are dropped and xs is 0 1 2 3 6 7 8, so
    // index left is the repeated column.
    std::vector<int> xs;
    for (int x = 0; x < width_; ++x)
        if (!(mid_cols && x > left && x < width_ - right)) xs.push_back(x);
    for (const int y : ys) {
        t_row row;
        const int n = static_cast<int>(xs.size());
        for (int i = 0; i < n;) {
            const QRgb v = at(xs[static_cast<std::size_t>(i)], y);
            if (qAlpha(v) == 0) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < n && at(xs[static_cast<std::size_t>(end)], y) == v) ++end;
            row.runs.push_back({i, end, v});
            i = end;
        }
        rows_.push_back(std::move(row));
    }
    valid_ = true;
}

}  // namespace platform
