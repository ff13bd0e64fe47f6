#pragma once

#include <QFrame>

class t_date_time_panel;
class t_message_edit;

// The panel under the calendar: the message edit line across its width and the date/time
// panel below it.
class t_button_panel : public QFrame {
    Q_OBJECT
public:
    static constexpr int panel_height = 57;

    explicit t_button_panel(QWidget* parent);

    t_message_edit* message_edit() const { return message_edit_; }
    t_date_time_panel* date_time_panel() const { return date_time_panel_; }

protected:
    // The edit line follows the panel's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    t_message_edit* message_edit_ = nullptr;
    t_date_time_panel* date_time_panel_ = nullptr;
};
