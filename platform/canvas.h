#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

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

// Drawing on a paint surface with the conventions the calendar's geometry is written in:
// a rectangle (l, t, r, b) covers columns l..r-1 and rows t..b-1, a line from A to B leaves
// B out, and text with a solid brush fills its cell first. Antialiasing is off.
class canvas {
public:
    explicit canvas(QPainter& painter);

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
    void round_rect(int l, int t, int r, int b, int ellipse_w, int ellipse_h);
    void ellipse(int l, int t, int r, int b);
    void line(int x1, int y1, int x2, int y2);
    void set_pixel(int x, int y, t_colour c);

    void text_out(int x, int y, const std::string& text);
    void text_rect(int l, int t, int r, int b, int x, int y, const std::string& text);
    int text_width(const std::string& text);
    int text_height(const std::string& text);

    void draw_image(int x, int y, const QImage& image);

    QPainter& painter() { return painter_; }

private:
    // One font the canvas has used, kept with its metrics so that switching back to it
    // costs a lookup and not a font resolution.
    struct t_font_entry {
        std::string name;
        int pixel_size;
        t_font_style style;
        QFont font;
        QFontMetrics metrics;
    };

    // The corners of a rounded rectangle in the current pen and brush.
    struct t_corner_set {
        t_colour pen_colour;
        int pen_width;
        bool brush_solid;
        t_colour brush_colour;
        int ellipse_w, ellipse_h;
        int extent_x, extent_y;
        QImage image;
    };

    const t_font_entry& current_font();
    const t_corner_set& corners(int ellipse_w, int ellipse_h);
    void round_rect_by_path(const QRect& box, int ellipse_w, int ellipse_h);
    QColor pen_qcolor() const { return to_qcolor(pen_colour_); }
    // Paints the pixels of a line from A to B, B left out, as horizontal or vertical runs.
    void stroke_segment(int x1, int y1, int x2, int y2, const QColor& colour);
    // Fills the ring between a shape's box and the box shrunk by the pen width, and the
    // inside with the brush when it is solid.
    void fill_outlined(const QPainterPath& outer, const QPainterPath& inner);

    QPainter& painter_;
    t_colour pen_colour_ = cl_black;
    int pen_width_ = 1;
    t_colour brush_colour_ = cl_white;
    bool brush_solid_ = true;
    std::string font_name_ = "Arial";
    int font_size_ = 8;
    t_colour font_colour_ = cl_black;
    t_font_style font_style_ = 0;
    bool font_dirty_ = true;
    std::vector<std::unique_ptr<t_font_entry>> fonts_;
    const t_font_entry* font_ = nullptr;
    std::vector<t_corner_set> corner_sets_;
};

}  // namespace platform
