#include "app/window/calendar_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QTimer>

#include "app/window/calendar_accessible.h"
#include "app/window/hinter.h"
#include "app/settings/settings_file.h"
#include "display/block.h"
#include "display/block_geometry.h"
#include "display/centred_view.h"
#include "display/vis_block_processor.h"
#include "messages/mess_list.h"
#include "model/local_clock.h"
#include "platform/band_painter.h"
#include "platform/canvas.h"
#include "platform/native_path.h"

namespace {

constexpr int zoom_interval_ms = 500;
// The outline of the block Enter writes to: its pen width, its distance outside the block's
// edges, and how far outside the area an edge beyond it is held.
constexpr int entry_mark_width = 2;
constexpr int entry_mark_gap = 3;
constexpr int entry_mark_reach = 64;

}  // namespace

std::vector<QPoint> background_tiles(int w, int h, int bw, int bh) {
    std::vector<QPoint> tiles;
    tiles.reserve(static_cast<size_t>((w / bw + 1) * (h / bh + 1)));
    for (int i = 0; i <= w / bw; ++i)
        for (int j = 0; j <= h / bh; ++j) tiles.emplace_back(i * bw, j * bh);
    return tiles;
}

t_calendar_view::t_calendar_view(t_display_settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::to_qcolor(cl_aqua));
    setPalette(pal);

    bands_ = std::make_unique<platform::t_band_painter>(platform::t_band_painter::default_threads());
    zoom_timer_ = new QTimer(this);
    zoom_timer_->setInterval(zoom_interval_ms);
    connect(zoom_timer_, &QTimer::timeout, this, [this] { ZoomTimerTimer(); });
    animator_ = new t_view_animator(*this);
    install_calendar_accessibility();
}

t_calendar_view::~t_calendar_view() = default;

void t_calendar_view::set_messages(const t_mess_list* messages) {
    messages_ = messages;
    if (!messages_) zoom_timer_->stop();
    update();
}

void t_calendar_view::set_events(const t_event_list* events) {
    events_ = events;
    update();
}

void t_calendar_view::set_view(const t_stored_view& view) {
    mover_ = std::make_unique<t_block_mover>(view.pos_x, view.pos_y, view.size_x, view.size_y,
                                             view.centre_x, view.centre_y);
    animator_->stop();
    update();
}

void t_calendar_view::clear_view() {
    zoom_timer_->stop();
    animator_->stop();
    mover_.reset();
    hinter_.reset();
}

t_view t_calendar_view::target() const {
    return {mover_->get_pos_x(), mover_->get_pos_y(), mover_->get_size_x(), mover_->get_size_y()};
}

void t_calendar_view::moved(const t_view& before, bool jump) {
    // A jump from far away flies out and back in along the shortest path.
    if (settings_.animate_moves && jump)
        animator_->fly(before, target(),
                       {mover_->get_cen_x(), mover_->get_cen_y(),
                        static_cast<double>(std::max(width(), height()))});
    else if (settings_.animate_moves)
        animator_->glide(before, target());
    else
        animator_->stop();
    // A move shows at the animator's next frame; without one, at the next repaint.
    if (!animator_->running()) update();
}

void t_calendar_view::finish_glide() { animator_->stop(); }

void t_calendar_view::halt_flight() {
    if (!animator_->flying()) return;
    const t_view at = animator_->on_show(target());
    mover_->set_view(at.pos_x, at.pos_y, at.size_x, at.size_y,
                     static_cast<std::int32_t>(mover_->get_cen_x()),
                     static_cast<std::int32_t>(mover_->get_cen_y()));
    animator_->stop();
}

void t_calendar_view::click(double x, double y) {
    if (!mover_) return;
    halt_flight();
    const t_view before = target();
    mover_->click(x, y);
    moved(before);
}

void t_calendar_view::zoom_step(bool zoom_in) {
    if (!mover_) return;
    halt_flight();
    const t_view before = target();
    mover_->init_zoom(zoom_in);
    mover_->step_magnify();
    moved(before);
}

void t_calendar_view::pan(t_pan direction) {
    const t_view_point p = pan_click(direction, width(), height());
    click(p.x, p.y);
}

void t_calendar_view::level_jump(int level) {
    if (!mover_) return;
    halt_flight();
    const t_view before = target();
    mover_->jump_magnify(level);
    moved(before);
}

void t_calendar_view::zoom_about(double x, double y, double factor) {
    if (!mover_) return;
    halt_flight();
    const t_view before = target();
    mover_->zoom_about(x, y, factor);
    moved(before);
}

bool t_calendar_view::centre_on(const t_block_key& key) {
    if (!mover_) return false;
    const std::optional<t_view_geometry> v = centred_view(key, width(), height());
    if (!v) return false;
    // A zoom under way would carry the view off the block again.
    zoom_timer_->stop();
    halt_flight();
    const t_view before = target();
    mover_->set_view(v->pos_x, v->pos_y, v->size_x, v->size_y, v->cen_x, v->cen_y);
    moved(before, true);
    return true;
}

bool t_calendar_view::follow_block(const t_block_key& key) {
    if (!takes_input()) return false;
    const t_view now = laid_out_target();
    const std::optional<t_view_geometry> v =
        centred_view(key, width(), height(), now_key().yr, now.size_x, now.size_y);
    if (!v) return false;
    zoom_timer_->stop();
    const t_view before = target();
    mover_->set_view(v->pos_x, v->pos_y, v->size_x, v->size_y, v->cen_x, v->cen_y);
    moved(before, true);
    return true;
}

bool t_calendar_view::move_block(t_block_move move) {
    if (!takes_input()) return false;
    // The move starts from the block at the centre of the view the mover holds: during a glide
    // or a flight, the one it lands on, as every command that reads the centre block does.
    const t_view now = laid_out_target();
    const t_block_key from = found_in(now).pass.centre_block;
    const std::optional<t_block_move_target> to =
        block_move_view(move, from,
                        {now.pos_x, now.pos_y, now.size_x, now.size_y, width() / 2, height() / 2},
                        width(), height(), now_key().yr);
    if (!to) return false;
    zoom_timer_->stop();
    const t_view before = target();
    const t_view_geometry& v = to->view;
    mover_->set_view(v.pos_x, v.pos_y, v.size_x, v.size_y, v.cen_x, v.cen_y);
    // A flight under way flies on to the new block.
    moved(before, animator_->flying());
    return true;
}

t_view t_calendar_view::laid_out_target() const {
    // The repaint gives the mover the area's centre first; a copy is given it here.
    t_block_mover m = *mover_;
    m.set_centre(width() / 2, height() / 2);
    return {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
}

t_view_found t_calendar_view::found_in(const t_view& v, int first_year) const {
    t_centre_view c;
    c.pos_x = v.pos_x;
    c.pos_y = v.pos_y;
    c.size_x = v.size_x;
    c.size_y = v.size_y;
    c.box_width = width();
    c.box_height = height();
    c.panel_width = panel()->width();
    c.panel_height = panel()->height();
    c.messages_font_size = settings_.messages_font_size;
    c.first_year = first_year;
    t_view_found found;
    found.pass = find_centre(c, *messages_, events_);
    found.edit_line_wanted = edit_line_wanted(found.pass.centre_key, found.pass.centre_is_one_block,
                                              now_date_time(), v.size_x, v.size_y,
                                              settings_.messages_under_way);
    return found;
}

t_view_found t_calendar_view::found_in(const t_view& v) const {
    return found_in(v, now_key().yr);
}

std::optional<t_view_found> t_calendar_view::found() const {
    if (!takes_input()) return std::nullopt;
    return found_in(laid_out_target());
}

void t_calendar_view::paintEvent(QPaintEvent*) { CalendarPaintBoxPaint(); }

void t_calendar_view::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
        jump_to_block_at(p.x(), p.y());
    else
        CalendarPaintBoxMouseDown(event->button(), p.x(), p.y());
}

void t_calendar_view::jump_to_block_at(double x, double y) {
    if (!takes_input()) return;
    const t_block_key key = block_at(x, y);
    if (key != no_block_key) {
        centre_on(key);
        return;
    }
    // Inside the top-level block but in no year (its title band, its margins): the top-level
    // block itself, at the years' size.
    const t_view& v = shown_;
    if (!(x >= v.pos_x && x < v.pos_x + v.size_x && y >= v.pos_y && y < v.pos_y + v.size_y))
        return;
    zoom_timer_->stop();
    halt_flight();
    const t_view before = target();
    const t_view_geometry top = centred_top_view(width(), height());
    mover_->set_view(top.pos_x, top.pos_y, top.size_x, top.size_y, top.cen_x, top.cen_y);
    moved(before);
}

// The second press of a double click arrives as a double-click event; it is a press all the same.
void t_calendar_view::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void t_calendar_view::mouseReleaseEvent(QMouseEvent*) { ButtonMouseUp(); }

void t_calendar_view::wheelEvent(QWheelEvent* event) {
    CalendarPaintBoxMouseWheel(event->position().x(), event->position().y(), event->angleDelta(),
                               event->modifiers());
    event->accept();
}

t_block_key t_calendar_view::block_at(double x, double y) const {
    if (!takes_input()) return no_block_key;
    // The deepest level the picture shows, as the pass decides it.
    int deepest = -1;
    for (int level = level_yr; level <= level_qtr_hr; ++level)
        if (shown_.size_x >= level_threshold(level, settings_.messages_font_size) ||
            shown_.size_y >= level_threshold(level, settings_.messages_font_size))
            deepest = level;
    if (deepest < level_yr) return no_block_key;
    const t_block_rect top{shown_.pos_x, shown_.pos_y, shown_.size_x, shown_.size_y};
    return ::block_at(x, y, top, now_key().yr, static_cast<t_level>(deepest));
}

std::vector<std::string> t_calendar_view::messages_at(double x, double y) const {
    std::vector<std::string> out;
    if (!takes_input()) return out;
    const t_block_key key = block_at(x, y);
    if (key == no_block_key) return out;
    // The newest first; the occurrences of events follow, as the block shows them.
    for (const t_list_itm* item : messages_->shown_items(key)) out.push_back(item->mess);
    if (events_)
        for (const t_occurrence_ref& r : events_->shown(key)) out.push_back(events_->text_of(r));
    return out;
}

bool t_calendar_view::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::vector<std::string> texts = messages_at(help->pos().x(), help->pos().y());
        if (texts.empty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Each message a paragraph of its own, its blanks kept, as text and never as markup: a
        // short one on one line, a long one wrapped at a readable width.
        constexpr int one_line = 80;
        constexpr int wrap_width = 480;
        QString tip;
        for (const std::string& text : texts) {
            const QString escaped = QString::fromStdString(text).toHtmlEscaped();
            if (escaped.size() <= one_line)
                tip += QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(escaped);
            else
                tip += QStringLiteral("<table width=\"%1\"><tr><td style=\"white-space:pre-wrap\">"
                                      "%2</td></tr></table>")
                           .arg(wrap_width)
                           .arg(escaped);
        }
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            CalendarPaintBoxPinch(gesture->position().x(), gesture->position().y(),
                                  gesture->value());
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void t_calendar_view::CalendarPaintBoxMouseWheel(double x, double y, QPoint angle_delta,
                                               Qt::KeyboardModifiers modifiers) {
    if (!takes_input()) return;
    int along = angle_delta.y();
    int across = angle_delta.x();
    // Shift turns an ordinary wheel into a sideways one.
    if (modifiers & Qt::ShiftModifier) {
        if (across == 0) across = along;
        along = 0;
    }
    if (along != 0) zoom_about(x, y, wheel_zoom_factor(along));
    if (across != 0) {
        const t_view_point p = wheel_pan_click(across, width(), height());
        click(p.x, p.y);
    }
}

void t_calendar_view::CalendarPaintBoxPinch(double x, double y, double value) {
    if (!takes_input()) return;
    zoom_about(x, y, 1 + value);
}

void t_calendar_view::CalendarPaintBoxMouseDown(Qt::MouseButton button, int x, int y) {
    if (!takes_input()) return;
    // A press changes the view at once; the change is shown at the release or the timer's tick,
    // or, when moves glide, over the glide that starts now.
    halt_flight();
    const t_view before = target();
    if (!in_zoom_circle(x, y, width(), height())) {
        mover_->click(x, y);
        if (settings_.animate_moves) animator_->glide(before, target());
        return;
    }
    mover_->init_zoom(button == Qt::LeftButton);
    mover_->step_magnify();
    if (settings_.animate_moves) animator_->glide(before, target());
    // A press while the timer runs leaves its interval as it was.
    if (!zoom_timer_->isActive()) zoom_timer_->start();
}

void t_calendar_view::ButtonMouseUp() {
    zoom_timer_->stop();
    update();
}

void t_calendar_view::ZoomTimerTimer() {
    if (!takes_input()) return;
    halt_flight();
    const t_view before = target();
    mover_->step_magnify();
    moved(before);
}

QWidget* t_calendar_view::panel() const {
    return parentWidget() ? parentWidget() : const_cast<t_calendar_view*>(this);
}

void t_calendar_view::CalendarPaintBoxPaint() {
    if (!takes_input()) return;
    QPainter painter(this);
    platform::t_canvas cv(painter);
    cv.set_font_style(carried_font_style_);
    const int w = width();
    const int h = height();

    const t_background back = background();
    const t_view before_centre = target();
    mover_->set_centre(w / 2, h / 2);
    // A glide moves along with the picture when the area's centre moves.
    animator_->follow(before_centre, target());
    shown_ = animator_->frame(target());

    // The pass measures its blocks; the background and the blocks are then painted, in that
    // order, band by band.
    const int panel_w = panel()->width(), panel_h = panel()->height();
    t_pass_context context{{cv, settings_, panel_w, panel_h}, *messages_, w, h};
    context.events = events_;
    paint_list_.clear();
    context.list = &paint_list_;
    t_top_level_block top(context, shown_.pos_x, shown_.pos_y, shown_.size_x, shown_.size_y);
    top.draw();
    bands_->paint(painter, w, h, [&](platform::t_canvas& band, int from, int to) {
        const t_paint_env env{band, settings_, panel_w, panel_h};
        // A colour is painted only where the blocks leave it showing.
        if (back.picture == nullptr && !back.panel_colour)
            paint_list_.fill_uncovered(env, settings_.background_colour, w, h, from, to);
        else
            paint_background(band, w, h, back);
        paint_list_.paint(env, from, to);
    });
    // What the panel and the edit line show is the centre of the view a move lands on, also
    // while the picture glides there; the outline of the block Enter writes to moves with the
    // picture.
    const t_view_found found = found_in(target(), context.pass_now_key.yr);
    if (found.edit_line_wanted && settings_.mark_entry_block)
        paint_entry_mark(cv, w, h, found.pass.centre_key, context.pass_now_key.yr);

    if (!zoom_timer_->isActive()) {
        paint_crosshair(cv, w, h);
        if (settings_.hints_on && hinter_) hinter_->display_next(cv, w, h, settings_);
    }
    carried_font_style_ = cv.font_style();
    if (on_found) on_found(found);
    calendar_accessibility_shown(*this, found);
    ++repaint_count_;
}

t_background_bitmap::t_result t_calendar_view::background_picture(const std::string& path) {
    const t_background_bitmap::t_result got = picture_.load(path);
    if (got.report && on_error) {
        const QString text = tr("The background bitmap \"%1\" cannot be shown: it is not a "
                                "picture this program can read. The background colour is used "
                                "instead.")
                                 .arg(platform::display_path(path));
        // The message waits until the repaint is over; a dialog inside a paint would re-enter it.
        QTimer::singleShot(0, this, [this, text] { if (on_error) on_error(text); });
    }
    return got;
}

t_calendar_view::t_background t_calendar_view::background() {
    t_background b;
    if (settings_.bitmapped_background) {
        const std::string& name = settings_.background_bitmap_file;
        const t_background_bitmap::t_result got =
            background_picture(locate_bitmap ? locate_bitmap(name) : name);
        if (got.outcome == t_background_bitmap::t_outcome::picture) {
            b.picture = got.image;
            return b;
        }
        if (got.outcome == t_background_bitmap::t_outcome::no_file) {
            // No file, no background: what shows there is the panel under the calendar.
            b.panel_colour = true;
            b.colour = panel()->palette().color(QPalette::Window);
            return b;
        }
    }
    return b;
}

void t_calendar_view::paint_background(platform::t_canvas& cv, int w, int h,
                                       const t_background& b) const {
    if (b.picture != nullptr) {
        // One tiling fill gives the tiles of background_tiles, clipped to the area.
        cv.tile_image(w, h, *b.picture);
        return;
    }
    if (b.panel_colour) {
        cv.painter().fillRect(0, 0, w, h, b.colour);
        return;
    }
    cv.set_brush_colour(settings_.background_colour);
    cv.set_brush_solid(true);
    cv.rectangle(-1, -1, w + 1, h + 1);
}

void t_calendar_view::paint_entry_mark(platform::t_canvas& cv, int w, int h,
                                       const t_block_key& key, int first_year) const {
    const std::optional<t_block_rect> r =
        block_rect(key, {shown_.pos_x, shown_.pos_y, shown_.size_x, shown_.size_y}, first_year);
    if (!r) return;
    // The block's edges as draw_block rounds them, the outline just outside them and clear of
    // the 3D shadow; edges far off the area are held a little outside it, where a corner drawn
    // there cannot show.
    const std::int64_t x = round_wide(r->x), y = round_wide(r->y);
    const std::int64_t right = x + round_wide(r->w), bottom = y + round_wide(r->h);
    const auto held = [](std::int64_t v, int size) {
        return static_cast<int>(
            std::clamp<std::int64_t>(v, -entry_mark_reach, size + entry_mark_reach));
    };
    const int l = held(x - entry_mark_gap, w), t = held(y - entry_mark_gap, h);
    const int rr = held(right + entry_mark_gap + 1, w), b = held(bottom + entry_mark_gap + 1, h);
    cv.set_pen_colour(settings_.crosshair_colour);
    cv.set_pen_width(entry_mark_width);
    cv.set_brush_solid(false);
    if (settings_.graphics_level == graphics_minimal)
        cv.rectangle(l, t, rr, b);
    else
        cv.round_rect(l, t, rr, b, block_corner + 2 * entry_mark_gap,
                      block_corner + 2 * entry_mark_gap);
    cv.set_pen_width(1);
}

void t_calendar_view::paint_crosshair(platform::t_canvas& cv, int w, int h) {
    const int cx = w / 2;
    const int cy = h / 2;
    cv.set_pen_colour(settings_.crosshair_colour);
    cv.set_pen_width(1);
    cv.set_brush_solid(false);
    cv.ellipse(cx - zoom_circle_radius, cy - zoom_circle_radius, cx + zoom_circle_radius,
               cy + zoom_circle_radius);
    cv.line(cx - 90, cy, cx - 10, cy);
    cv.line(cx + 10, cy, cx + 91, cy);
    cv.line(cx, cy - 90, cx, cy - 10);
    cv.line(cx, cy + 10, cx, cy + 91);
    cv.set_pixel(cx, cy, settings_.crosshair_colour);
}
