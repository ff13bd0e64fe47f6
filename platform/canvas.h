#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "model/display_settings.h"
#include "platform/stretch_picture.h"

namespace platform {

class t_pdf_text_layer;

QColor to_qcolor(t_colour c);
t_colour from_qcolor(const QColor& c);

// Font sizes are points at 96 pixels per inch: 9 pt is 12 px on every screen.
int points_to_pixels(int points);

struct t_point {
    int x;
    int y;
};

// The cells of a grid that rounded shapes with corners of corner_x by corner_y pixels will
// later paint over. A solid round_rect leaves the insides of those cells unfilled, since they
// end up hidden; the cells' corner squares, where the later shapes are cut away, are filled.
// Columns and rows are given left to right and top to bottom and must not overlap.
struct t_cover_grid {
    static constexpr int max_cols = 8;
    static constexpr int max_rows = 8;
    int cols = 0;
    int rows = 0;
    int col_left[max_cols] = {};
    int col_right[max_cols] = {};
    int row_top[max_rows] = {};
    int row_bottom[max_rows] = {};
    std::uint64_t cells = 0;  // bit row * cols + col set: the cell is painted over
    int corner_x = 0;
    int corner_y = 0;
};

// Drawing on a paint surface with the conventions the calendar's geometry is written in:
// a rectangle (l, t, r, b) covers columns l..r-1 and rows t..b-1, a line from A to B leaves
// B out, and text with a solid brush fills its cell first. Antialiasing is off.
//
// On a 32-bit image drawn without scaling (also the image behind a widget, and a part of an
// image whose painter is moved by whole pixels), solid fills, opaque copies and texts write the
// pixels themselves: the same pixels as QPainter's, without its cost per call. Whether it may
// is decided once per drawing call; a clip or another transformation set on the painter leaves
// the drawing to QPainter.
//
// Its work is written by job, a source each: the surface, its fills and the straight shapes
// (canvas.cpp), rounded rectangles (canvas_corners.cpp), fonts and the texts shaped in them
// (canvas_fonts.cpp), drawing texts (canvas_text.cpp), cutting long texts
// (canvas_text_cuts.cpp), texts on a surface that keeps shapes (canvas_shape_text.cpp) and
// pictures (canvas_pictures.cpp); the rows of pixels they write themselves are
// canvas_pixels.h's.
class t_canvas {
public:
    explicit t_canvas(QPainter& painter);

    void set_pen_colour(t_colour c);
    void set_pen_width(int w);
    void set_brush_colour(t_colour c);
    void set_brush_solid(bool solid);
    t_colour brush_colour() const { return brush_colour_; }

    void set_font_name(const std::string& name);
    void set_font_size(int points);
    void set_font_colour(t_colour c);
    void set_font_style(t_font_style style);
    t_font_style font_style() const { return font_style_; }
    const std::string& font_name() const { return font_name_; }
    int font_size() const { return font_size_; }
    t_colour font_colour() const { return font_colour_; }
    t_colour pen_colour() const { return pen_colour_; }
    int pen_width() const { return pen_width_; }
    bool brush_solid() const { return brush_solid_; }
    // The font that text is drawn and measured in now.
    const QFont& font() { return current_font().font; }

    void polyline(const std::vector<t_point>& points);
    void polygon(const std::vector<t_point>& points);
    void rectangle(int l, int t, int r, int b);
    // hidden_top: how many rows from the top a shape of the same outline, drawn next, paints
    // over; those rows are left out when the corners lie wholly inside them. inner_hidden_from:
    // the row from which a later fill paints over everything but the outermost columns; with
    // a one-pixel pen the inside is left out from there.
    void round_rect(int l, int t, int r, int b, int ellipse_w, int ellipse_h,
                    const t_cover_grid* cover = nullptr, int hidden_top = 0,
                    int inner_hidden_from = std::numeric_limits<int>::max());
    // How far the corners of a rounded rectangle reach in from its edges: outside these
    // squares its rows and columns are straight.
    static int corner_extent(int ellipse_size) { return (std::max(0, ellipse_size) + 1) / 2 + 1; }
    void ellipse(int l, int t, int r, int b);
    void line(int x1, int y1, int x2, int y2);
    void set_pixel(int x, int y, t_colour c);

    void text_out(int x, int y, const std::string& text);
    // A long text is laid out only as far as it can show: the part handed on gives the same
    // pixels in the rectangle as the whole text laid out and clipped (see shown_part).
    void text_rect(int l, int t, int r, int b, int x, int y, std::string_view text);
    // The part of a text that a line starting at x shows up to visible pixels to the right of
    // x, in the current font: as much of its start as reaches past that, cut just after a
    // character of left-to-right direction so that no run of text changes its direction or
    // order; for a text of right-to-left runs alone, as much of its end, which is what its
    // reversed order puts first. Measured, never assuming a width for a character; the whole
    // text where no such cut exists, and for texts up to some kilobytes.
    std::string_view shown_part(std::string_view text, std::int64_t visible);
    // A message line: the rectangle, filled first with a solid brush, and in it the text cut at
    // the rectangle's edges. A text that reads left to right begins at x; one that reads right to
    // left (see reads_right_to_left) is laid out right to left and ends at right_x, so that its
    // beginning shows at the right and a long text is cut on the left. A mark, when given, comes
    // first in reading order with a blank after it: on the left of a left-to-right text, on the
    // right of a right-to-left one, whole where the rectangle holds it.
    void message_rect(int l, int t, int r, int b, int x, int right_x, int y,
                      std::string_view mark, std::string_view text);
    // Whether a text reads right to left: its first character with a direction of its own,
    // outside isolates, is of a right-to-left script (Hebrew, Arabic and the like), as a
    // paragraph laid out in the automatic direction takes it.
    static bool reads_right_to_left(std::string_view text);
    int text_width(const std::string& text);
    // The largest size in points, at most limit (and at most 20 000), at which the named font
    // in that style still
    // has sound metrics: a positive ascent, no negative descent, a line at least as high as
    // its ascent. Qt's metrics fail for very large sizes (at some 18 000 pixels), and text
    // cannot be placed by them beyond.
    int largest_sound_size(const std::string& name, t_font_style style, int limit);
    int text_height(const std::string& text);

    void draw_image(int x, int y, const QImage& image);
    // Covers columns 0..w-1 and rows 0..h-1 with copies of the image at its own size, the
    // first with its top-left corner at (0, 0); a tiny picture costs what a large one does.
    void tile_image(int w, int h, const QImage& image);

    // Stamps a stretchable picture with its top-left corner at (x, y), w x h pixels large (at
    // least its own size; its own height when it does not stretch down).
    void stamp(const t_stretch_picture& picture, int x, int y, int w, int h);
    // The stretchable picture kept under key for this thread, made by make() at the first use.
    // Keys are the caller's; one key names one picture for the life of the thread.
    static const t_stretch_picture& kept_picture(std::uint64_t key,
                                                 t_stretch_picture (*make)(std::uint64_t key));

    QPainter& painter() { return painter_; }
    // Where the characters of texts that a PDF writer cannot write as text go, while they are
    // drawn as shapes; none: every text is drawn as text.
    void set_text_layer(t_pdf_text_layer* layer) { text_layer_ = layer; }
    // The painter draws pixels; a PDF, a printer or a recorded picture keeps shapes instead.
    bool draws_pixels() const { return pixel_surface_; }

private:
    friend struct t_canvas_font_cache;

    // The surface, its fills and the straight shapes (canvas.cpp).

    // A box given by two opposite corners in any order, put right side up, so that the same box
    // is drawn whichever corner comes first.
    static QRect normalised_box(int l, int t, int r, int b) {
        if (r < l) std::swap(l, r);
        if (b < t) std::swap(t, b);
        return QRect(l, t, r - l, b - t);
    }
    // Decides, for one drawing call, whether the pixels are written directly.
    void begin_draw();
    // Solid fills and copies of opaque pixels, straight into the image when the canvas may.
    // Boxes are [l, r) x [t, b).
    void fill(int l, int t, int r, int b, t_colour colour);
    void fill_value(int l, int t, int r, int b, std::uint32_t value);
    // Row y of the paint surface, in canvas coordinates; y must lie in pixels_rect_.
    std::uint32_t* row_at(int y) const {
        return reinterpret_cast<std::uint32_t*>(pixels_ + std::ptrdiff_t{y - pixels_rect_.top()} *
                                                              bytes_per_line_) -
               pixels_rect_.left();
    }
    QColor pen_qcolor() const { return to_qcolor(pen_colour_); }
    // Paints the pixels of a line from A to B, B left out, as horizontal or vertical runs.
    void stroke_segment(int x1, int y1, int x2, int y2, t_colour colour);
    // Fills the ring between a shape's box and the box shrunk by the pen width, and the
    // inside with the brush when it is solid.
    void fill_outlined(const QPainterPath& outer, const QPainterPath& inner);

    // Rounded rectangles (canvas_corners.cpp).

    // The corners of a rounded rectangle in one pen and brush, as runs of one colour along
    // the rows of a small picture whose four quadrants are the four corners.
    struct t_corner_set {
        t_colour pen_colour;
        int pen_width;
        bool brush_solid;
        t_colour brush_colour;
        int ellipse_w, ellipse_h;
        int extent_x, extent_y;
        QImage image;
        bool opaque_or_clear = true;
        struct t_run {
            int x0, x1;
            std::uint32_t value;
        };
        std::vector<std::vector<t_run>> rows;
        // The same runs cut at the quadrants: quadrant q (0 top left, 1 top right, 2 bottom left,
        // 3 bottom right), row r of it, from column 0 of the quadrant.
        struct t_quadrant_run {
            int x, n;
            std::uint32_t value;
        };
        std::vector<t_quadrant_run> quadrant_runs;
        std::vector<int> quadrant_row_start;  // (q * extent_y + r): first run; one more at the end
        // The pixel of the quadrant's outermost column in each of its rows, 0 when clear.
        std::vector<std::uint32_t> outer;
    };
    const t_corner_set& corners(int ellipse_w, int ellipse_h);
    // The opaque pixels of the source part of a corner set, its top-left corner at (x, y).
    void blit_corner(int x, int y, const t_corner_set& c, int sx, int sy, int sw, int sh);
    void round_rect_by_path(const QRect& box, int ellipse_w, int ellipse_h);
    // Fills the area in colour, leaving out the cells of the cover grid.
    void fill_uncovered(const QRect& area, t_colour colour, const t_cover_grid* cover);

    // Fonts and the texts shaped in them (canvas_fonts.cpp).

    // One text shaped in one font: its advance and its laid-out line, kept so that a title
    // drawn again costs no shaping.
    struct t_text_entry {
        int advance = 0;
        QString text;
        // The pixels the text paints, as a mask over the box they lie in, relative to the pen
        // position on the baseline: [left, right) x [top, bottom); all bits set where the text
        // paints, in rows of mask_stride pixels (the width rounded up to four, the rest clear).
        // Made at the first drawing on an image the canvas writes itself.
        int runs_state = 0;  // 0 not made yet, 1 made, -1 the text cannot be kept so
        int runs_left = 0, runs_right = 0, runs_top = 0, runs_bottom = 0;
        std::vector<std::uint32_t> mask;
        int mask_stride = 0;
    };
    // One font the canvas has used, kept with its metrics and the texts shaped in it, so
    // that switching back to it costs a lookup and not a font resolution. The fonts are
    // shared by every canvas of the thread, so they outlive a repaint.
    struct t_font_entry {
        std::string name;
        int pixel_size;
        t_font_style style;
        int dpi;
        QFont font;
        QFontMetrics metrics;
        std::unordered_map<std::string, t_text_entry> texts;
        // Asked at every text: Qt answers them under a lock that all painting threads share.
        int ascent = metrics.ascent();
        int height = metrics.height();
    };
    const t_font_entry& current_font();
    // The shaped text in the current font, or nullptr for a text too long to keep.
    t_text_entry* shaped(const std::string& text);

    // Drawing texts (canvas_text.cpp).

    // Works out the mask of a text's pixels; false when the text cannot be kept so.
    bool make_runs(t_text_entry& e);
    // The rectangle of a text drawn in one, put right side up and filled first with a solid
    // brush; none when it is empty, and then nothing is drawn. It begins the drawing call.
    std::optional<QRect> begin_text_box(int l, int t, int r, int b);
    // The part of the canvas that the surface shows, in canvas coordinates: the pixels the
    // canvas may write, or else the device's area under the painter's transformation; none
    // without a device.
    std::optional<QRect> surface_area() const;
    // Draws text with its baseline at (x, baseline) in the current font and font colour,
    // inside clip when one is given.
    void draw_text_at(int x, int baseline, const std::string& text, const QRect* clip = nullptr);
    // Draws text laid out as a paragraph that reads right to left, ending at end, inside clip.
    void draw_right_to_left(int end, int baseline, const std::string& text, const QRect& clip);

    // Cutting long texts (canvas_text_cuts.cpp).

    // The part of a right-to-left text that shows up to visible pixels to the left of its end:
    // as much of its start as reaches past that (see shown_part).
    std::string_view shown_start(std::string_view text, std::int64_t visible);

    // Texts on a surface that keeps shapes (canvas_shape_text.cpp).

    // On a surface that keeps shapes, a text is written as what it shows: only the part
    // inside the clip (the painter's, and clip when given), and where the text layer takes it,
    // as outlines with its characters in the layer. False where the text is to be drawn whole
    // as it is, by QPainter, the painter's clip already set.
    bool draw_shown_part(qreal x, int baseline, const QString& text, const QRect* clip,
                         bool right_to_left);

    QPainter& painter_;
    // The painter draws pixels; elsewhere rounded corners are drawn as paths.
    bool pixel_surface_ = false;
    t_colour pen_colour_ = cl_black;
    int pen_width_ = 1;
    t_colour brush_colour_ = cl_white;
    bool brush_solid_ = true;
    std::string font_name_ = "Arial";
    int font_size_ = 8;
    t_colour font_colour_ = cl_black;
    t_font_style font_style_ = 0;
    bool font_dirty_ = true;
    t_font_entry* font_ = nullptr;
    unsigned font_generation_ = 0;
    // The pixels the canvas may write itself: pixels_ is the first pixel of pixels_rect_, the
    // part of the surface it may write, in canvas coordinates. Null when it may not.
    uchar* pixels_ = nullptr;
    qsizetype bytes_per_line_ = 0;
    QRect pixels_rect_;
    // The painter's own transformation when the canvas was made: a move by whole pixels.
    qreal world_dx_ = 0;
    qreal world_dy_ = 0;
    // Set by begin_draw: the current call writes the pixels itself.
    bool direct_ = false;
    t_pdf_text_layer* text_layer_ = nullptr;
};

}  // namespace platform
