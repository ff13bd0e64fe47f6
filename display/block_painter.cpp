#include "display/block_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/block.h"

namespace {

const char* const measuring_font = "Times New Roman";
const char* const height_sample = "X";

// Below this title size every font's metrics hold; above it they are checked.
constexpr int sound_sizes_checked_from = 8000;

// Canvas coordinates are ints; everything beyond this lies far off any panel, so holding a
// coordinate here changes no pixel that shows, and sums of two of them cannot overflow.
constexpr std::int64_t canvas_limit = std::int64_t{1} << 24;

int to_canvas(std::int64_t v) {
    return static_cast<int>(std::clamp(v, -canvas_limit, canvas_limit));
}

// A title size in points from a block height in pixels, 5.2 % of it, held at the largest
// title size before any conversion to int.
int natural_title_size(std::int64_t h) {
    const double points = std::nearbyint(static_cast<double>(h) * 20 * 0.01 * 26 * 0.01);
    if (!(points < max_title_size)) return max_title_size;
    return static_cast<int>(std::max(points, static_cast<double>(-max_title_size)));
}

// Where the children's bodies will lie, so that the parent's body is not filled there.
// Only shapes the canvas draws as straight parts plus corners hide exactly their cells.
bool cover_grid(const t_children_shown& children, double x, double y, double width,
                double height, platform::t_cover_grid& g) {
    if (children.cells == 0 || children.cols > platform::t_cover_grid::max_cols ||
        children.rows > platform::t_cover_grid::max_rows)
        return false;
    g.cols = children.cols;
    g.rows = children.rows;
    g.cells = children.cells;
    g.corner_x = platform::t_canvas::corner_extent(block_corner);
    g.corner_y = platform::t_canvas::corner_extent(block_corner);
    for (int c = 0; c < g.cols; ++c) {
        const t_cell_geometry cell = cell_geometry(x, y, width, height, g.cols, g.rows, c);
        const std::int64_t left = round_wide(cell.pos_x);
        g.col_left[c] = to_canvas(left);
        g.col_right[c] = to_canvas(left + round_wide(cell.size_x));
        if (g.col_right[c] - g.col_left[c] < 2 * g.corner_x) return false;
        if (c > 0 && g.col_left[c] < g.col_right[c - 1]) return false;
    }
    for (int r = 0; r < g.rows; ++r) {
        const t_cell_geometry cell = cell_geometry(x, y, width, height, g.cols, g.rows, r * g.cols);
        const std::int64_t top = round_wide(cell.pos_y);
        g.row_top[r] = to_canvas(top);
        g.row_bottom[r] = to_canvas(top + round_wide(cell.size_y));
        if (g.row_bottom[r] - g.row_top[r] < 2 * g.corner_y) return false;
        if (r > 0 && g.row_top[r] < g.row_bottom[r - 1]) return false;
    }
    return true;
}

// Blocks whose edges lie further out than this are drawn shape by shape: the pictures below
// are stamped only where no edge is held at the canvas limit.
constexpr std::int64_t picture_limit = canvas_limit - 64;

bool within_pictures(const t_block_metrics& m) {
    return m.x > -picture_limit && m.x + m.w < picture_limit && m.y > -picture_limit &&
           m.y + m.h < picture_limit && m.mess_top > -picture_limit &&
           m.mess_bottom < picture_limit;
}

// The 3D look's drop shadow, two gray outlines two pixels wide offset one and two pixels to the
// lower right, as far as the body drawn over them leaves it showing: a thin edge along the
// right and the bottom and a few pixels at the corners. Drawn at a small size and stretched,
// it gives the pixels of the two outlines drawn in full and then covered by the body, for
// every block at least shadow_side pixels wide and high.
constexpr int shadow_side = 26;

constexpr std::uint64_t shadow_key = 1;

platform::t_stretch_picture make_shadow(std::uint64_t) {
    const int side = shadow_side;
    const int n = side + 2;
    const auto drawn = [&](bool body) {
        QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        platform::t_canvas cv(p);
        cv.set_pen_colour(cl_gray);
        if (body) {
            cv.set_pen_width(1);
            cv.set_brush_colour(cl_yellow);
            cv.set_brush_solid(true);
            cv.round_rect(0, 0, side, side, block_corner, block_corner);
        } else {
            cv.set_pen_width(2);
            cv.set_brush_solid(false);
            cv.round_rect(2, 2, side + 2, side + 2, block_corner, block_corner);
            cv.round_rect(1, 1, side + 1, side + 1, block_corner, block_corner);
        }
        p.end();
        return image;
    };
    QImage shadow = drawn(false);
    const QImage body = drawn(true);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (qAlpha(body.pixel(x, y)) != 0) shadow.setPixel(x, y, 0);
    const int fixed = platform::t_canvas::corner_extent(block_corner) + 2;
    return platform::t_stretch_picture(shadow, fixed, fixed, fixed, fixed);
}

// The sunken field of the 3D message line between columns X and XW and rows MT and MB: the
// gray left and top edges and the white right edge, two polygons whose outline and fill have
// one colour. There is no bottom edge.
void draw_field_polygons(platform::t_canvas& cv, int X, int XW, int MT, int MB) {
    cv.set_pen_colour(cl_gray);
    cv.set_brush_colour(cl_gray);
    cv.set_brush_solid(true);
    cv.polygon({{X + 1, MB - 1}, {X + 1, MT}, {XW - 2, MT}, {XW - 4, MT + 2}, {X + 3, MT + 2},
                {X + 3, MB - 1}});
    cv.set_pen_colour(cl_white);
    cv.set_brush_colour(cl_white);
    cv.polygon({{XW - 2, MT + 1}, {XW - 2, MB - 1}, {XW - 4, MB - 1}, {XW - 4, MT + 3}});
}

// The sunken field drawn polygon by polygon, each point held at the canvas limit on its own.
void draw_field_far(platform::t_canvas& cv, const t_block_metrics& m, int MT, int MB) {
    const auto right = [&](int d) { return to_canvas(m.x + m.w + d); };
    cv.set_pen_colour(cl_gray);
    cv.set_brush_colour(cl_gray);
    cv.polygon({{to_canvas(m.x + 1), MB - 1},
                {to_canvas(m.x + 1), MT},
                {right(-2), MT},
                {right(-4), MT + 2},
                {to_canvas(m.x + 3), MT + 2},
                {to_canvas(m.x + 3), MB - 1}});
    cv.set_pen_colour(cl_white);
    cv.set_brush_colour(cl_white);
    cv.polygon({{right(-2), MT + 1}, {right(-2), MB - 1}, {right(-4), MB - 1},
                {right(-4), MT + 3}});
}

// The field drawn once per line height at a small width and stretched along the line; its
// fixed columns hold the slanted and vertical edges at both ends.
constexpr int field_left = 5, field_right = 6;
constexpr std::uint64_t field_key = std::uint64_t{1} << 32;

platform::t_stretch_picture make_field(std::uint64_t key) {
    const int height = static_cast<int>(key & 0xFFFFFFFFu);
    const int width = field_left + field_right + 4;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        platform::t_canvas cv(p);
        draw_field_polygons(cv, 0, width, 0, height);
    }
    return platform::t_stretch_picture(image, field_left, field_right, height, 0);
}

}  // namespace

std::int64_t round_wide(double v) {
    constexpr double limit = 4611686018427387904.0;  // 2^62
    const double r = std::nearbyint(v);
    if (!(r > -limit)) return r < 0 ? -static_cast<std::int64_t>(limit) : 0;
    if (!(r < limit)) return static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(r);
}

t_block_metrics block_metrics(platform::t_canvas& cv, const t_display_settings& settings,
                              const std::string& title, double x, double y, double width,
                              double height) {
    const int messages_font_size = settings.messages_font_size;
    t_block_metrics m{};
    m.x = round_wide(x);
    m.y = round_wide(y);
    m.w = round_wide(width);
    m.h = round_wide(height);
    // The title band is a fifth of the block and the title 26 % of the band.
    m.natural_title_size = natural_title_size(m.h);
    m.raised = messages_font_size > m.natural_title_size;
    m.title_size = m.raised ? messages_font_size : m.natural_title_size;
    m.drawn_title_size = m.title_size;

    // Beyond the size at which Qt's metrics hold, for the measuring font and the titles font,
    // the title is drawn and measured at that size, and its height grows on in proportion.
    const t_font_style carried = cv.font_style();
    if (m.title_size > sound_sizes_checked_from) {
        int drawn = cv.largest_sound_size(measuring_font, carried, m.title_size);
        for (const t_font_style style : {fs_bold, fs_bold | fs_italic})
            drawn = cv.largest_sound_size(settings.titles_font_name, style, drawn);
        m.drawn_title_size = std::max(1, drawn);
    }

    // The style stays as the previous drawing left it, so a bold title measures bold.
    cv.set_font_name(measuring_font);
    cv.set_font_size(m.drawn_title_size);
    m.title_height = cv.text_height(height_sample);
    if (m.drawn_title_size < m.title_size)
        m.title_height = round_wide(static_cast<double>(m.title_height) * m.title_size /
                                    m.drawn_title_size);
    m.title_width = cv.text_width(title);
    m.title_x = round_wide(static_cast<double>(m.x) + static_cast<double>(m.w) * 0.5 -
                           m.title_width * 0.5);
    m.title_y = m.y + 2;
    m.shadow = static_cast<int>(std::nearbyint(static_cast<double>(m.title_height) * 6 * 0.01));

    cv.set_font_size(messages_font_size);
    m.mess_height = cv.text_height(height_sample) + 2;
    m.mess_left = m.x + 1;
    m.mess_top = m.y + m.title_height + m.shadow + 4;
    m.mess_right = m.x + m.w - 1;
    m.mess_bottom = m.mess_top + m.mess_height;
    return m;
}

bool block_covers_view(double x, double y, double width, double height, int panel_width,
                       int panel_height) {
    return x < 0 && y < 0 && x + width > panel_width && y + height > panel_height;
}

t_font_style title_style(const t_block_paint& block) {
    t_font_style style = fs_bold;
    if (block.is_current) style |= fs_italic;
    if (block.has_hidden) style |= fs_underline;
    return style;
}

void block_rows(const t_block_metrics& m, std::int64_t& top, std::int64_t& bottom) {
    const std::int64_t px = platform::points_to_pixels(std::max(1, m.drawn_title_size));
    top = std::min(m.y, m.title_y - px) - 1;
    bottom = std::max({m.y + m.h + 3, m.mess_bottom,
                       m.title_y + m.shadow + m.title_height + 2 * px}) + 1;
}

void draw_block(const t_paint_env& env, const t_block_paint& block) {
    if (block_covers_view(block.x, block.y, block.width, block.height, env.panel_width,
                          env.panel_height))
        return;
    const t_block_metrics m =
        block_metrics(env.cv, env.settings, block.title, block.x, block.y, block.width, block.height);
    draw_block(env, block, m);
}

void draw_block(const t_paint_env& env, const t_block_paint& block, const t_block_metrics& m) {
    draw_block(env, block, m, std::numeric_limits<std::int64_t>::min(),
               std::numeric_limits<std::int64_t>::max());
}

void draw_block(const t_paint_env& env, const t_block_paint& block, const t_block_metrics& m,
                std::int64_t rows_top, std::int64_t rows_bottom) {
    if (block_covers_view(block.x, block.y, block.width, block.height, env.panel_width,
                          env.panel_height))
        return;
    // Whether a part of the block that can change rows [top, bottom) only is to be drawn; the
    // canvas is set as for every part all the same, so that the parts drawn are drawn alike.
    const auto in_rows = [&](std::int64_t top, std::int64_t bottom) {
        return bottom > rows_top && top < rows_bottom;
    };
    const bool body_rows = in_rows(m.y - 2, m.y + m.h + 4);
    const bool band_rows = in_rows(m.y - 2, std::max(m.y, m.mess_bottom) + 2);
    const bool line_rows = in_rows(m.mess_top - 2, m.mess_bottom + 2);
    const std::int64_t glyphs = platform::points_to_pixels(std::max(1, m.drawn_title_size));
    const bool title_rows =
        in_rows(m.title_y - glyphs - 1, m.title_y + m.shadow + m.title_height + 2 * glyphs + 1);

    platform::t_canvas& cv = env.cv;
    const t_display_settings& s = env.settings;
    const int level = s.graphics_level;
    const int ms = s.messages_font_size;
    const int X = to_canvas(m.x), Y = to_canvas(m.y);
    const int XW = to_canvas(m.x + m.w), YH = to_canvas(m.y + m.h);
    const int MT = to_canvas(m.mess_top), MB = to_canvas(m.mess_bottom);
    // Points near the right edge, each held on its own: the slanted ends of the sunken field
    // stay where they are while they can show.
    const auto right = [&](int d) { return to_canvas(m.x + m.w + d); };

    // Shapes stamped from pictures where no edge is held at the canvas limit.
    // On a surface that keeps shapes the shapes are drawn as they are.
    const bool pictures = cv.draws_pixels() && within_pictures(m);
    platform::t_cover_grid cover;
    const bool covered =
        cover_grid(block.children, block.x, block.y, block.width, block.height, cover);
    // The title band is drawn next with the body's own outline and covers its top rows down
    // to the band's bottom corners.
    const int band_hidden = level == graphics_minimal
                                ? 0
                                : std::max(0, MB - Y - platform::t_canvas::corner_extent(block_corner));
    // Only a band drawn as straight parts and copied corners hides exactly those rows.
    const int corner = platform::t_canvas::corner_extent(block_corner);
    const bool band_fast = MB - Y >= 2 * corner && XW - X >= 2 * corner && MB - Y > 2 && XW - X > 2;

    // The body: the block's colour inside a grey outline, less what the title band covers.
    const auto fill_body = [&] {
        cv.set_pen_width(1);
        cv.set_brush_colour(s.block_colour);
        cv.set_brush_solid(true);
        if (body_rows)
            cv.round_rect(X, Y, XW, YH, block_corner, block_corner, covered ? &cover : nullptr,
                          band_fast ? band_hidden : 0);
    };
    cv.set_pen_colour(cl_gray);
    switch (level) {
    case graphics_minimal:
        cv.set_pen_width(1);
        if (body_rows) cv.polyline({{X, Y}, {XW, Y}, {XW, YH}, {X, YH}, {X, Y}});
        break;
    case graphics_2d:
        fill_body();
        break;
    case graphics_3d: {
        if (!body_rows) {
            fill_body();
            break;
        }
        // Two outlines offset to the lower right make the drop shadow under the body; where
        // the block is large enough, only what the body leaves of them is stamped.
        const platform::t_stretch_picture* shadow = nullptr;
        if (pictures && m.w >= shadow_side && m.h >= shadow_side) {
            shadow = &platform::t_canvas::kept_picture(shadow_key, make_shadow);
            if (!shadow->valid()) shadow = nullptr;
        }
        if (shadow != nullptr) {
            cv.stamp(*shadow, X, Y, XW - X + 2, YH - Y + 2);
        } else {
            cv.set_pen_width(2);
            cv.set_brush_solid(false);
            cv.round_rect(to_canvas(m.x + 2), to_canvas(m.y + 2), right(2),
                          to_canvas(m.y + m.h + 2), block_corner, block_corner);
            cv.round_rect(to_canvas(m.x + 1), to_canvas(m.y + 1), right(1),
                          to_canvas(m.y + m.h + 1), block_corner, block_corner);
        }
        fill_body();
        break;
    }
    default:
        break;
    }

    if (level != graphics_minimal) {
        cv.set_brush_colour(cl_silver);
        cv.set_brush_solid(true);
        // The opaque message line is drawn next over all but the band's outer columns.
        if (band_rows) cv.round_rect(X, Y, XW, MB, block_corner, block_corner, nullptr, 0, MT);
    }

    cv.set_font_name(s.messages_font_name);
    cv.set_font_size(ms);
    cv.set_font_colour(s.messages_font_colour);
    cv.set_font_style(s.messages_font_style);
    cv.set_brush_colour(cl_silver);
    cv.set_brush_solid(level != graphics_minimal);
    // The canvas lays out only what can reach the visible part of the line, so a long message
    // costs what fits and not what it holds.
    const std::string_view mess = block.mess;
    // The mark leads in reading order, so that a narrow block cuts the text and not the mark. A
    // text that reads right to left keeps the margin on the right that others keep on the left.
    const std::string mark = block.more > 0 ? "+" + std::to_string(block.more) : std::string();
    if (line_rows)
        cv.message_rect(to_canvas(m.mess_left), MT, to_canvas(m.mess_right), MB,
                        to_canvas(m.x + 5), to_canvas(m.x + m.w - 5), to_canvas(m.mess_top + 1),
                        mark, mess);

    if (level == graphics_3d && !mess.empty() && !line_rows) {
        // As the field leaves them.
        cv.set_pen_colour(cl_white);
        cv.set_brush_colour(cl_white);
    } else if (level == graphics_3d && !mess.empty()) {
        const int line_height = MB - MT;
        const platform::t_stretch_picture* field = nullptr;
        if (pictures && m.w >= field_left + field_right + 4 && line_height > 0 && line_height < 4096) {
            field = &platform::t_canvas::kept_picture(field_key | static_cast<std::uint64_t>(line_height),
                                                      make_field);
            if (!field->valid()) field = nullptr;
        }
        if (field != nullptr) {
            cv.stamp(*field, X, MT, XW - X, line_height);
            // As the polygons leave it.
            cv.set_pen_colour(cl_white);
            cv.set_brush_colour(cl_white);
        } else {
            draw_field_far(cv, m, MT, MB);
        }
    }

    cv.set_font_name(s.titles_font_name);
    cv.set_font_size(m.drawn_title_size);
    cv.set_font_style(title_style(block));

    const int TX = to_canvas(m.title_x), TY = to_canvas(m.title_y);
    // Only a title at its natural size casts a shadow; a raised one is drawn plain.
    if (level == graphics_3d) {
        cv.set_font_colour(cl_gray);
        cv.set_brush_colour(cl_silver);
        if (!m.raised && title_rows)
            cv.text_out(to_canvas(m.title_x + m.shadow), to_canvas(m.title_y + m.shadow), block.title);
    }

    cv.set_font_colour(block.is_current ? cl_red : s.titles_font_colour);
    cv.set_brush_solid(false);
    if (title_rows) cv.text_out(TX, TY, block.title);
}
