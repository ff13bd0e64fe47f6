#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

namespace platform {

class t_canvas;

// A picture drawn once at a small size whose middle rows and middle columns repeat, so that
// it can be stamped at any larger size: its first `left` and last `right` columns and its first
// `top` and last `bottom` rows are kept as they are and the middle ones repeated to fill the
// size asked for. Transparent pixels are left alone when it is stamped.
class t_stretch_picture {
public:
    // The picture and its fixed edges; valid() is false when the middle does not repeat (then
    // the picture cannot be stretched and the shape must be drawn the long way).
    t_stretch_picture(const QImage& picture, int left, int right, int top, int bottom);
    bool valid() const { return valid_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the picture stretches vertically at all: without middle rows it is stamped at its
    // own height only.
    bool stretches_down() const { return top_ + bottom_ < height_; }

private:
    friend class t_canvas;
    // Runs of one colour along a row, in the columns of the picture with its middle columns
    // taken as one; `stretched` when the run holds that middle column.
    struct t_run {
        int x0, x1;  // [x0, x1) of the narrowed row
        std::uint32_t value;
    };
    struct t_row {
        std::vector<t_run> runs;
    };
    bool valid_ = false;
    int width_ = 0, height_ = 0;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    // The rows of the picture with its middle rows taken as one (when it has any).
    std::vector<t_row> rows_;
};

}  // namespace platform
