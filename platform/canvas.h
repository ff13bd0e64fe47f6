#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "model/display_settings.h"

namespace platform {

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
    void text_rect(int l, int t, int r, int b, int x, int y, const std::string& text);
    int text_width(const std::string& text);
    int text_height(const std::string& text);

    void draw_image(int x, int y, const QImage& image);
    // Covers columns 0..w-1 and rows 0..h-1 with copies of the image at its own size, the
    // first with its top-left corner at (0, 0); a tiny picture costs what a large one does.
    void tile_image(int w, int h, const QImage& image);

    QPainter& painter() { return painter_; }

private:
    friend struct t_canvas_font_cache;
    // One text shaped in one font: its advance and its laid-out line, kept so that a title
    // drawn again costs no shaping.
    struct t_text_entry {
        int advance = 0;
        std::unique_ptr<QTextLayout> layout;
        // The pixels the text paints, as runs along rows relative to the pen position on the
        // baseline; made at the first drawing on an image the canvas writes itself.
        struct t_run {
            int x, y, n;
        };
        std::vector<t_run> runs;
        int runs_state = 0;  // 0 not made yet, 1 made, -1 the text cannot be kept so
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
    };

    // The corners of a rounded rectangle in one pen and brush.
    struct t_corner_set {
        t_colour pen_colour;
        int pen_width;
        bool brush_solid;
        t_colour brush_colour;
        int ellipse_w, ellipse_h;
        int extent_x, extent_y;
        QImage image;
        bool opaque_or_clear = true;
    };

    // Solid fills and copies of opaque pixels, straight into the image when the canvas may.
    bool writes_pixels() const;
    void fill(const QRect& r, const QColor& colour);
    void blit_opaque(int x, int y, const QImage& image, const QRect& source);

    const t_font_entry& current_font();
    // The shaped text in the current font, or nullptr for a text too long to keep.
    t_text_entry* shaped(const std::string& text);
    // Draws text with its baseline at (x, baseline) in the current font and font colour,
    // inside clip when one is given.
    void draw_text_at(int x, int baseline, const std::string& text, const QRect* clip = nullptr);
    // Works out the runs of a text's pixels; false when the text cannot be kept as runs.
    bool make_runs(t_text_entry& e);
    const t_corner_set& corners(int ellipse_w, int ellipse_h);
    void round_rect_by_path(const QRect& box, int ellipse_w, int ellipse_h);
    // Fills the area in colour, leaving out the cells of the cover grid.
    void fill_uncovered(const QRect& area, const QColor& colour, const t_cover_grid* cover);
    QColor pen_qcolor() const { return to_qcolor(pen_colour_); }
    // Paints the pixels of a line from A to B, B left out, as horizontal or vertical runs.
    void stroke_segment(int x1, int y1, int x2, int y2, const QColor& colour);
    // Fills the ring between a shape's box and the box shrunk by the pen width, and the
    // inside with the brush when it is solid.
    void fill_outlined(const QPainterPath& outer, const QPainterPath& inner);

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
    // Row y of the paint surface in the painter's coordinates, and the surface's origin in them.
    std::uint32_t* row_at(int y);
    int origin_x_ = 0;
    int origin_y_ = 0;
    uchar* pixels_ = nullptr;
    qsizetype bytes_per_line_ = 0;
    QRect pixels_rect_;
};

}  // namespace platform
