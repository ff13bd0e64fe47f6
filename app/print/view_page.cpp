#include "app/print/view_page.h"

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "app/print/black_and_white_device.h"
#include "display/top_level_block.h"
#include "messages/mess_list.h"
#include "platform/canvas.h"

namespace {

// The space between the heading's text and the calendar under it.
constexpr int heading_gap = 8;

std::string text(const QString& s) { return s.toStdString(); }

// The canvas draws without antialiasing, pixel for pixel as on the screen. A page that is not
// pixels (a printer, a PDF, the preview's recording) is drawn again at another scale, where a
// line one page pixel wide can fall between the pixels of a small preview and vanish; drawn
// smooth, it shows there as a fainter line, and a printer or a PDF is not changed by it.
bool draws_pixels(QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster;
}

}  // namespace

t_block_key real_part_of(const t_block_key& real_or_not) {
    t_block_key key = real_or_not;
    std::int32_t* fields[] = {&key.qtr_hr, &key.hr, &key.day, &key.mth, &key.yr};
    for (std::int32_t* f : fields) {
        if (key_level(key) < level_yr || key_is_real(key)) break;
        *f = -1;
    }
    return key_level(key) >= level_yr && key_is_real(key) ? key : no_block_key;
}

t_page_layout page_layout(int printable_width, int printable_height, int area_width,
                          int area_height, int heading_height) {
    t_page_layout l;
    const int room_w = std::max(1, printable_width);
    const int room_h = std::max(1, printable_height - std::max(0, heading_height));
    l.heading = QRect(0, 0, room_w, std::max(0, heading_height));
    l.area = QRect(0, l.heading.height(), room_w, room_h);
    const int w = std::max(1, area_width);
    const int h = std::max(1, area_height);
    l.scale = std::min(static_cast<double>(room_w) / w, static_cast<double>(room_h) / h);
    l.window_origin = QPointF((room_w - w * l.scale) / 2, (room_h - h * l.scale) / 2);
    l.zoom = std::min(1.0, l.scale);
    return l;
}

namespace {

// The texts of the printed page, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_view_page)
};

}  // namespace

std::string page_heading(const t_block_key& key, int first_year, const QLocale& locale) {
    const t_block_key k = real_part_of(key);
    const t_level level = key_level(k);
    if (level < level_yr)
        return text(texts::tr("Years: %1\u2013%2")
                        .arg(QString::number(first_year), QString::number(first_year + 3)));
    if (level == level_yr) return text(texts::tr("Year: %1").arg(QString::number(k.yr)));
    if (level == level_mth)
        return text(texts::tr("Month: %1 %2")
                        .arg(locale.standaloneMonthName(k.mth), QString::number(k.yr)));
    const QString date = locale.toString(QDate(k.yr, k.mth, k.day), QLocale::LongFormat);
    if (level == level_day) return text(texts::tr("Day: %1").arg(date));
    // In the clock style of the block titles.
    const QTime start(k.hr, level == level_qtr_hr ? k.qtr_hr : 0);
    const QString time = locale.toString(
        start, twenty_four_hour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    return text(level == level_hr ? texts::tr("Hour: %1, %2").arg(date, time)
                                  : texts::tr("Quarter-hour: %1, %2").arg(date, time));
}

t_block_key centre_of_view(const t_page_source& source, int& first_year) {
    // The pass paints on a picture of one pixel: it finds its blocks as on the whole area and
    // paints next to nothing.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    platform::t_canvas cv(painter);
    const int w = std::max(1, source.area_width), h = std::max(1, source.area_height);
    t_pass_context context{t_paint_env{cv, *source.settings, w + 2, h + 2}, *source.messages, w, h};
    const t_view& v = source.view;
    t_top_level_block top(context, v.pos_x, v.pos_y, v.size_x, v.size_y);
    const t_block_key centre = top.display().centre_key;
    first_year = context.pass_now_key.yr;
    return centre;
}

namespace {

t_page_painted paint_page(QPainter& painter, const QRectF& printable, double dpi,
                          const t_page_source& source, const t_display_settings& settings,
                          bool smooth, const QLocale& locale, platform::t_pdf_text_layer* layer) {
    painter.save();
    // Page pixels from here on.
    const double k = dpi / page_pixels_per_inch;
    painter.translate(printable.topLeft());
    painter.scale(k, k);
    const int page_w = static_cast<int>(std::floor(printable.width() / k));
    const int page_h = static_cast<int>(std::floor(printable.height() / k));

    platform::t_canvas cv(painter);
    cv.set_text_layer(layer);
    cv.set_font_name(settings.titles_font_name);
    cv.set_font_size(page_heading_points);
    cv.set_font_style(fs_bold);
    const int heading_text_h = cv.text_height("X");

    t_page_painted painted;
    painted.layout = page_layout(page_w, page_h, source.area_width, source.area_height,
                                 heading_text_h + heading_gap);
    const t_page_layout& l = painted.layout;

    // The calendar, clipped to its area as the window clips it to the paint box.
    painter.save();
    painter.translate(l.area.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), l.area.size()));
    painter.scale(l.zoom, l.zoom);
    {
        platform::t_canvas area_cv(painter);
        area_cv.set_text_layer(layer);
        if (smooth) painter.setRenderHint(QPainter::Antialiasing, true);
        // The pass's own pixels: the area's page pixels over the zoom.
        const int aw = std::max(1, static_cast<int>(std::floor(l.area.width() / l.zoom)));
        const int ah = std::max(1, static_cast<int>(std::floor(l.area.height() / l.zoom)));
        // The calendar panel is one pixel of bevel larger than the paint box on every side.
        t_pass_context context{t_paint_env{area_cv, settings, aw + 2, ah + 2}, *source.messages, aw,
                           ah};
        const double grow = l.scale / l.zoom;
        context.level_scale = grow;
        context.events = source.events;
        const t_view& v = source.view;
        t_top_level_block top(context, l.window_origin.x() / l.zoom + v.pos_x * grow,
                              l.window_origin.y() / l.zoom + v.pos_y * grow, v.size_x * grow,
                              v.size_y * grow);
        const t_pass_result pass = top.display();
        painted.centre_key = pass.centre_key;
        painted.heading = page_heading(pass.centre_key, context.pass_now_key.yr, locale);
    }
    painter.restore();

    cv.set_font_name(settings.titles_font_name);
    cv.set_font_size(page_heading_points);
    cv.set_font_style(fs_bold);
    cv.set_font_colour(cl_black);
    cv.set_brush_solid(false);
    const int text_w = cv.text_width(painted.heading);
    cv.text_out(l.heading.left() + std::max(0, (l.heading.width() - text_w) / 2), l.heading.top(),
                painted.heading);
    painter.restore();
    return painted;
}

}  // namespace

t_page_painted paint_view_page(QPainter& painter, const QRectF& printable, double dpi,
                               const t_page_source& source, bool black_and_white,
                               const QLocale& locale, platform::t_pdf_text_layer* layer) {
    const bool smooth = !draws_pixels(painter);
    if (!black_and_white)
        return paint_page(painter, printable, dpi, source, *source.settings, smooth, locale, layer);
    // The user's colours give way first, so that a dark block colour does not turn the blocks
    // black under black titles; the device then maps the painter's own greys and reds.
    t_display_settings settings = *source.settings;
    settings.block_colour = cl_white;
    settings.titles_font_colour = cl_black;
    settings.messages_font_colour = cl_black;
    t_black_and_white_device device(painter);
    QPainter mapped(&device);
    const t_page_painted painted =
        paint_page(mapped, printable, dpi, source, settings, smooth, locale, layer);
    mapped.end();
    return painted;
}
