/*
 * Shows the calendar as nested blocks around a centre point and turns mouse presses and commands
 * into moves and zooms of that view. The position and size live in mover_: input changes them, and
 * the next paint reads them back, draws background and blocks, and reports what it found through
 * on_found. A press in the zoom circle starts a timer that repeats the step until the button is
 * released. A paint needs both the list from set_messages and the mover from set_view.
 */
#include "app/calendar_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "app/hinter.h"
#include "app/settings_file.h"
#include "display/vis_block_processor.h"
#include "messages/mess_list.h"
#include "model/local_clock.h"
#include "platform/canvas.h"
#include "platform/native_path.h"

namespace {

constexpr int zoom_interval_ms = 500;

}  // namespace

// Gives the top left corners of the tiles that cover the area, column by column. With w = 100 and
// bw = 40 the columns start at 0, 40 and 80; with w = 80 there is still one at 80, just outside
// the area. Both bw and bh are divisors and must not be zero.
std::vector<QPoint> background_tiles(int w, int h, int bw, int bh) {
    std::vector<QPoint> tiles;
    tiles.reserve(static_cast<size_t>((w / bw + 1) * (h / bh + 1)));
    for (int i = 0; i <= w / bw; ++i)
        for (int j = 0; j <= h / bh; ++j) tiles.emplace_back(i * bw, j * bh);
    return tiles;
}

calendar_view::calendar_view(display_settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    // With this attribute Qt does not erase the widget before a paint event, so the background has
    // to be painted ahead of the blocks.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::to_qcolor(cl_aqua));
    setPalette(pal);

    zoom_timer_ = new QTimer(this);
    zoom_timer_->setInterval(zoom_interval_ms);
    connect(zoom_timer_, &QTimer::timeout, this, [this] { ZoomTimerTimer(); });
}

calendar_view::~calendar_view() = default;

// The list is kept by pointer, so it has to stay alive until another one, or null, is set here.
// Null also ends a running zoom.
void calendar_view::set_messages(const t_mess_list* messages) {
    messages_ = messages;
    if (!messages_) zoom_timer_->stop();
    update();
}

// The mover is replaced as a whole. The centre given here lasts until the next paint, which sets
// it from the widget's size.
void calendar_view::set_view(const t_stored_view& view) {
    mover_ = std::make_unique<t_block_mover>(view.pos_x, view.pos_y, view.size_x, view.size_y,
                                             view.centre_x, view.centre_y);
    update();
}

void calendar_view::clear_view() {
    zoom_timer_->stop();
    mover_.reset();
    hinter_.reset();
}

void calendar_view::click(double x, double y) {
    if (!mover_) return;
    mover_->click(x, y);
    update();
}

void calendar_view::zoom_step(bool zoom_in) {
    if (!mover_) return;
    mover_->init_zoom(zoom_in);
    mover_->step_magnify();
    update();
}

// A pan is a click at a point worked out from the widget's size, so it shares the null check and
// the repaint of click.
void calendar_view::pan(t_pan direction) {
    const t_view_point p = pan_click(direction, width(), height());
    click(p.x, p.y);
}

void calendar_view::level_jump(int level) {
    if (!mover_) return;
    mover_->jump_magnify(level);
    update();
}

void calendar_view::paintEvent(QPaintEvent*) { CalendarPaintBoxPaint(); }

void calendar_view::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    CalendarPaintBoxMouseDown(event->button(), p.x(), p.y());
}

// The second press of a double click arrives as a double-click event; it is a press all the same.
void calendar_view::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void calendar_view::mouseReleaseEvent(QMouseEvent*) { ButtonMouseUp(); }

void calendar_view::CalendarPaintBoxMouseDown(Qt::MouseButton button, int x, int y) {
    if (!takes_input()) return;
    // A press changes the view at once; the change is shown at the release or the timer's tick.
    if (!in_zoom_circle(x, y, width(), height())) {
        mover_->click(x, y);
        return;
    }
    // The left button zooms in, any other zooms out. The first step is taken at once, so a press
    // shorter than the interval still zooms by one step.
    mover_->init_zoom(button == Qt::LeftButton);
    mover_->step_magnify();
    // A press while the timer runs leaves its interval as it was.
    if (!zoom_timer_->isActive()) zoom_timer_->start();
}

// The timer is stopped first, so that the paint asked for here finds it idle and draws the
// crosshair and the hint again.
void calendar_view::ButtonMouseUp() {
    zoom_timer_->stop();
    update();
}

// Goes on in the direction that init_zoom was given at the press; just the step is repeated.
void calendar_view::ZoomTimerTimer() {
    if (!takes_input()) return;
    mover_->step_magnify();
    update();
}

QWidget* calendar_view::panel() const {
    return parentWidget() ? parentWidget() : const_cast<calendar_view*>(this);
}

void calendar_view::CalendarPaintBoxPaint() {
    // The dereferences of mover_ and messages_ below rest on this test.
    if (!takes_input()) return;
    QPainter painter(this);
    platform::canvas cv(painter);
    // The canvas is new at each paint, so the font style left by the last one is handed on through
    // carried_font_style_.
    cv.set_font_style(carried_font_style_);
    const int w = width();
    const int h = height();

    paint_background(cv, w, h);
    // Taking the centre from the present size makes it follow a resize. A width of 301 gives 150,
    // rounded as in paint_crosshair, so the cross marks the mover's centre.
    mover_->set_centre(w / 2, h / 2);

    t_pass_context ctx{{cv, settings_, panel()->width(), panel()->height()}, *messages_, w, h};
    t_top_level_block top(ctx, mover_->get_pos_x(), mover_->get_pos_y(), mover_->get_size_x(),
                          mover_->get_size_y());
    t_view_found found;
    found.pass = top.display();
    found.edit_line_wanted = edit_line_wanted(found.pass.centre_key, found.pass.centre_is_one_block,
                                              now_date_time(), mover_->get_size_x(),
                                              mover_->get_size_y());

    // A running timer means a zoom in progress. The hinter is tested as well because clear_view
    // leaves it null.
    if (!zoom_timer_->isActive()) {
        paint_crosshair(cv, w, h);
        if (settings_.hints_on && hinter_) hinter_->display_next(cv, w, h, settings_);
    }
    carried_font_style_ = cv.font_style();
    // The handler runs while the painter is still open on this widget, so it must not open another
    // one on it.
    if (on_found) on_found(found);
    ++repaint_count_;
}

// A null image can mean two things, which picture_failed_ tells apart: it is set when the file is
// unreadable and cleared otherwise. That is why paint_background tests the flag before the
// pointer.
const QImage* calendar_view::background_picture(const std::string& path) {
    const background_bitmap::t_result got = picture_.load(path);
    picture_failed_ = got.outcome == background_bitmap::t_outcome::unreadable;
    // The handler is tested again when the timer fires, as it may have been cleared by then. With
    // this as its context, the call is dropped if the widget is destroyed first.
    if (got.report && on_error) {
        const QString text = QStringLiteral("The background bitmap \"%1\" cannot be shown: it is not "
                                            "a picture this program can read. The background colour "
                                            "is used instead.")
                                 .arg(platform::display_path(path));
        // The message waits until the repaint is over; a dialog inside a paint would re-enter it.
        QTimer::singleShot(0, this, [this, text] { if (on_error) on_error(text); });
    }
    return got.image;
}

void calendar_view::paint_background(platform::canvas& cv, int w, int h) {
    if (settings_.bitmapped_background) {
        const QImage* picture = background_picture(settings_.background_bitmap_file);
        if (!picture_failed_) {
            if (!picture) {
                // No file, no background: what shows there is the panel under the calendar.
                cv.painter().fillRect(0, 0, w, h, panel()->palette().color(QPalette::Window));
                return;
            }
            // One tiling fill gives the tiles of background_tiles, clipped to the area.
            cv.tile_image(w, h, *picture);
            return;
        }
    }
    cv.set_brush_colour(settings_.background_colour);
    cv.set_brush_solid(true);
    // Going one pixel beyond the area on each side keeps the rectangle's outline out of sight.
    cv.rectangle(-1, -1, w + 1, h + 1);
}

void calendar_view::paint_crosshair(platform::canvas& cv, int w, int h) {
    const int cx = w / 2;
    const int cy = h / 2;
    cv.set_pen_colour(settings_.crosshair_colour);
    cv.set_pen_width(1);
    cv.set_brush_solid(false);
    cv.ellipse(cx - zoom_circle_radius, cy - zoom_circle_radius, cx + zoom_circle_radius,
               cy + zoom_circle_radius);
    // The arms leave a gap around the centre, where a single pixel is set. With cx = 200 they are
    // drawn from 110 to 190 and from 210 to 291.
    cv.line(cx - 90, cy, cx - 10, cy);
    cv.line(cx + 10, cy, cx + 91, cy);
    cv.line(cx, cy - 90, cx, cy - 10);
    cv.line(cx, cy + 10, cx, cy + 91);
    cv.set_pixel(cx, cy, settings_.crosshair_colour);
}
