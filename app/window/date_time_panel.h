#pragma once

#include <QFrame>

class QLabel;
struct t_centre_blk_data;

// The date/time panel under the calendar: the hour, day, month and year of the centre block,
// each in a label as wide as the space up to the next one.
class t_date_time_panel : public QFrame {
    Q_OBJECT
public:
    static constexpr int panel_width = 205;
    static constexpr int panel_height = 25;

    // At (0, top) in parent until centre_on places it.
    t_date_time_panel(int top, QWidget* parent);

    // Shows the texts a repaint found.
    void show_texts(const t_centre_blk_data& texts);
    // Centres the panel on a width: the window's outer width, not its own panel's.
    void centre_on(int outer_width);

private:
    QLabel* hour_label_ = nullptr;
    QLabel* day_label_ = nullptr;
    QLabel* month_label_ = nullptr;
    QLabel* year_label_ = nullptr;
};
