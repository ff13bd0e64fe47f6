#pragma once

#include <string>

#include <QLocale>
#include <QRect>
#include <QRectF>

#include "model/block_key.h"
#include "model/display_settings.h"
#include "model/view_glide.h"

class QPainter;
class t_event_list;
class t_mess_list;
namespace platform {
class t_pdf_text_layer;
}

// The calendar a page shows: the view as a calendar area of area_width x area_height pixels
// shows it, with these settings and messages.
struct t_page_source {
    const t_display_settings* settings = nullptr;
    const t_mess_list* messages = nullptr;
    // The events the page shows beside the messages; none shows the messages alone.
    const t_event_list* events = nullptr;
    t_view view{0, 0, 0, 0};
    int area_width = 0;
    int area_height = 0;
};

// What a print or a PDF shows: the view as the window shows it, or an agenda of the days of
// the centre block's period (see make_agenda).
enum class t_print_layout { view, agenda };

// The block at the centre of the source's view, as the window's display pass finds it there,
// and the first of the years it shows.
t_block_key centre_of_view(const t_page_source& source, int& first_year);

// A page is laid out in page pixels, 96 to the inch like the screen's, so that a 9-point
// message is 9 points on paper.
inline constexpr double page_pixels_per_inch = 96;
// The heading's size in points.
inline constexpr int page_heading_points = 14;

// Where the parts of a page go, in page pixels from the top-left corner of its printable
// area: the heading band on top, and under it the calendar filling the rest of the printable
// area. The window's area lies in the middle of it at the largest size that keeps the window's
// aspect, and the calendar shows on around it where the page is wider or taller than the window.
struct t_page_layout {
    QRect heading;
    QRect area;
    // Page pixels to a pixel of the window.
    double scale = 1;
    // Where the window's top-left corner lies, from the area's top-left corner.
    QPointF window_origin;
    // What the calendar is drawn at, page pixels to a pixel of the display pass: 1 on a page
    // as large as the window or larger, where the blocks grow and the texts keep their size;
    // the scale on a smaller page, where the window's picture shrinks as a whole, so that no
    // title or message shows less of itself than in the window.
    double zoom = 1;
};

t_page_layout page_layout(int printable_width, int printable_height, int area_width,
                          int area_height, int heading_height);

// The key cut back to its deepest fields that still form a real date or time; no_block_key when
// not even its year does.
t_block_key real_part_of(const t_block_key& key);

// The heading of a page whose centre block is key: the level and the date, as
// "Day: Tuesday, 14 May 2024" or "Hour: Tuesday, 14 May 2024, 14:00" (the time in the clock
// style of the block titles); "Years: 2024-2027" (with an en dash) for a view that shows no
// year yet, whose first year is first_year. A key whose fields do not form a real date is
// named by its real part.
std::string page_heading(const t_block_key& key, int first_year,
                         const QLocale& locale = QLocale::system());

// What a painted page showed; for an agenda, its title and its number of pages.
struct t_page_painted {
    std::string heading;
    t_block_key centre_key = no_block_key;
    t_page_layout layout;
    int pages = 1;
};

// Paints one page: the heading, and the display pass run for the page's area in page pixels,
// every level's threshold scaled with the area so that the levels are those the window shows.
// No background (the paper stays white), no crosshair and no hint line. printable is the
// printable area in the painter's device units, dpi their number to the inch. In black and white
// every colour becomes black or white: texts, outlines and shadows black, fills white.
// On a PDF, layer takes the characters of the texts that its writer cannot write as text (see
// platform::t_pdf_text_layer).
t_page_painted paint_view_page(QPainter& painter, const QRectF& printable, double dpi,
                               const t_page_source& source, bool black_and_white,
                               const QLocale& locale = QLocale::system(),
                               platform::t_pdf_text_layer* layer = nullptr);
