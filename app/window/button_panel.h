#pragma once

#include <QFrame>

class t_date_time_panel;
class t_message_edit;
class t_repeat_panel;
struct t_view_found;

// The panel under the calendar: the message edit line across its width, the date/time panel
// below it, and beside that panel the controls that say how an entry repeats and lasts.
class t_button_panel : public QFrame {
    Q_OBJECT
public:
    static constexpr int panel_height = 57;

    explicit t_button_panel(QWidget* parent);

    t_message_edit* message_edit() const { return message_edit_; }
    t_date_time_panel* date_time_panel() const { return date_time_panel_; }
    t_repeat_panel* repeat_panel() const { return repeat_panel_; }

    // Shows what a repaint of the calendar found: the centre block's texts in the date/time
    // panel, its message in the edit line, and the line itself where it is offered, with the
    // focus unless the keyboard is busy elsewhere (focus_elsewhere).
    void show_found(const t_view_found& found, bool focus_elsewhere);

protected:
    // The edit line follows the panel's width.
    void resizeEvent(QResizeEvent* event) override;
    // The repeat controls follow the date/time panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_repeat_controls();

    t_message_edit* message_edit_ = nullptr;
    t_date_time_panel* date_time_panel_ = nullptr;
    t_repeat_panel* repeat_panel_ = nullptr;
};
