#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "app/window/background_bitmap.h"
#include "app/window/view_animator.h"
#include "display/centred_view.h"
#include "display/paint_list.h"
#include "display/top_level_block.h"
#include "model/block_mover.h"
#include "model/display_settings.h"
#include "model/view_glide.h"
#include "model/view_rules.h"

class QImage;
class QTimer;
class t_hinter;
class t_mess_list;
struct t_block_key;
struct t_stored_view;

namespace platform {
class t_band_painter;
class t_canvas;
}

// Where the background picture's tiles go: columns from 0 to w div bw, each with the rows from
// 0 to h div bh, the last ones reaching past the area.
std::vector<QPoint> background_tiles(int w, int h, int bw, int bh);

// What the centre of a view shows: the centre block with its texts, and whether the edit line
// is offered for it.
struct t_view_found {
    t_pass_result pass;
    bool edit_line_wanted = false;
};

// The calendar: it owns the view (the mover), the zoom timer, its mouse input and its paint.
// Every input becomes one view operation followed by update(); the window reaches the view only
// through the same operations.
class t_calendar_view : public QWidget {
    Q_OBJECT
public:
    t_calendar_view(t_display_settings& settings, QWidget* parent);
    ~t_calendar_view() override;

    // The messages the calendar shows; none while there are no messages to show (before the
    // load and after the close), and then nothing is painted and no input is taken.
    void set_messages(const t_mess_list* messages);
    // The events whose occurrences the calendar shows beside the messages; none before the
    // load and after the close.
    void set_events(const t_event_list* events);
    // Puts the top-level block where a stored view says; the view exists from then on.
    void set_view(const t_stored_view& view);
    // Ends the view (the window is going away).
    void clear_view();

    // View operations. Each changes the view and asks for a repaint.
    void click(double x, double y);  // brings the point (x, y) of the area to the centre
    void zoom_step(bool zoom_in);    // one step of the zoom ladder about the centre
    void pan(t_pan direction);       // by a fifth of the area towards one side
    void level_jump(int level);      // the top-level block at a level's size
    // Scales the view by factor about the point (x, y) of the area, within the ladder's range.
    void zoom_about(double x, double y, double factor);
    // Puts the key's block at the centre at its level's size; false when the picture has no
    // such block. A long jump flies there (see t_view_glide::flight).
    bool centre_on(const t_block_key& key);
    // Brings the key's block to the centre at the size of the view the mover holds, as a move
    // along a level does (see block_move_view); false when the picture has no such block.
    bool follow_block(const t_block_key& key);
    // One block-by-block move from the block at the centre (see found and block_move_view);
    // false when the move leads out of the picture and nothing moved.
    bool move_block(t_block_move move);
    // With moves animated (display_settings::animate_moves) each operation above, and each
    // input below, glides from the picture on show to its new view, which the mover holds at
    // once; otherwise the picture jumps there. An operation during a flight starts from the
    // view the flight has reached, except the block-by-block moves, which start from the block
    // the flight lands on and fly on from there.

    // Ends a glide at once, on its target.
    void finish_glide();

    // The centre block of the view the mover holds, with the texts of the date/time panel and
    // the edit line and whether the line is offered: what the view shows once a move under way
    // lands, worked out from the geometry without a repaint, and what the next repaint hands
    // to on_found. Empty while there is no view or no messages to show.
    std::optional<t_view_found> found() const;

    // Ctrl+click: brings the block under the point (x, y) of the area to the centre at its
    // level's size, as centre_on does; over the top-level block but no year, the top-level block
    // at the years' size.
    void jump_to_block_at(double x, double y);

    // The finest block the picture on show holds at the point (x, y) of the area, as block_at
    // of the block geometry finds it at the deepest level the picture shows; no_block_key where
    // no year lies.
    t_block_key block_at(double x, double y) const;
    // The messages the block under the point (x, y) of the area shows, whole, as the list's
    // is_shown tells them, the newest first: the finest block the picture shows there. Empty over a
    // block without a message and where no block lies. The tooltip over a block shows them.
    std::vector<std::string> messages_at(double x, double y) const;

    // Handlers of the calendar's own input.
    void CalendarPaintBoxPaint();
    void CalendarPaintBoxMouseDown(Qt::MouseButton button, int x, int y);
    void ButtonMouseUp();
    void ZoomTimerTimer();
    // A turn of the wheel at a point: up zooms in about it, down out; sideways (or with Shift)
    // pans by a fifth of the area a notch.
    void CalendarPaintBoxMouseWheel(double x, double y, QPoint angle_delta,
                                    Qt::KeyboardModifiers modifiers);
    // A touchpad pinch about a point, value being the change of its scale (0.1: 10% larger).
    void CalendarPaintBoxPinch(double x, double y, double value);

    // The decoded background picture is read again, and reported again if it fails.
    void forget_picture() { picture_.forget(); }

    // Called at the end of every repaint with what it found; the window shows it in its panels
    // and its edit line.
    std::function<void(const t_view_found&)> on_found;
    // Called, outside the repaint, with a text the user must be shown.
    std::function<void(const QString&)> on_error;
    // The file a background bitmap name from the settings stands for; without it the name is
    // the file.
    std::function<std::string(const std::string&)> locate_bitmap;
    // The texts of a block's messages that the calendar server keeps, which no entry here
    // changes; none without a server. Assistive tools are told which they are.
    std::function<std::vector<std::string>(const t_block_key&)> read_only_texts;

    t_block_mover* mover() const { return mover_.get(); }
    const t_mess_list* messages() const { return messages_; }
    const t_event_list* events() const { return events_; }
    const t_display_settings& settings() const { return settings_; }
    QTimer* ZoomTimer() const { return zoom_timer_; }
    std::unique_ptr<t_hinter>& hinter() { return hinter_; }
    // How many repaints of the calendar have finished; tests and start-up timing read it.
    long repaint_count() const { return repaint_count_; }
    // The view the last repaint showed: a glide's frame, or the mover's view.
    const t_view& shown_view() const { return shown_; }
    bool gliding() const { return animator_->running(); }
    // The glide running now, or the last one.
    const t_view_glide& glide_path() const { return animator_->path(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool takes_input() const { return mover_ && messages_; }
    // The mover's view.
    t_view target() const;
    // The mover's view as the next repaint places it, with the centre of the area as it is now.
    t_view laid_out_target() const;
    // What the centre of the view v shows, the years starting with first_year (by default the
    // clock's).
    t_view_found found_in(const t_view& v, int first_year) const;
    t_view_found found_in(const t_view& v) const;
    // After the mover changed from the view before: glide there (fly, for a jump that may lead
    // far) or show it at once.
    void moved(const t_view& before, bool jump = false);
    // A flight under way stops where it has got to, the mover taking the frame on show, so that
    // the command that comes now starts from the picture the user sees (and clicks on).
    void halt_flight();
    QWidget* panel() const;
    // What the background is this repaint: the picture to tile, the panel's colour where a
    // missing file leaves the background unpainted, or the solid colour. Worked out before
    // the painting, which may run on several threads.
    struct t_background {
        const QImage* picture = nullptr;
        bool panel_colour = false;
        QColor colour;
    };
    t_background background();
    void paint_background(platform::t_canvas& cv, int w, int h, const t_background& b) const;
    void paint_crosshair(platform::t_canvas& cv, int w, int h);
    // Outlines the block of key, the one Enter writes to, in the crosshair's colour.
    void paint_entry_mark(platform::t_canvas& cv, int w, int h, const t_block_key& key,
                          int first_year) const;
    t_background_bitmap::t_result background_picture(const std::string& path);

    t_display_settings& settings_;
    const t_mess_list* messages_ = nullptr;
    const t_event_list* events_ = nullptr;
    std::unique_ptr<t_block_mover> mover_;
    std::unique_ptr<t_hinter> hinter_;
    QTimer* zoom_timer_ = nullptr;
    t_view_animator* animator_ = nullptr;
    t_view shown_{0, 0, 0, 0};

    // The decoded background, read again whenever its file changes.
    t_background_bitmap picture_;

    // The one state a repaint hands to the next: the calendar's canvas keeps its font style, so
    // the first title of a pass is measured in the style the last pass left.
    t_font_style carried_font_style_ = 0;
    // The pass measures its blocks into the list, and the background and the blocks are then
    // painted in bands of rows on the band painter's threads. Both are kept from one repaint
    // to the next only so that their memory and threads need not be made again.
    t_paint_list paint_list_;
    std::unique_ptr<platform::t_band_painter> bands_;
    long repaint_count_ = 0;
};
