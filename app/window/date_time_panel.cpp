/*
 * Builds a sunken strip of four labels from a small table, after which only the label texts and
 * the strip's horizontal position change.
 */
#include "app/window/date_time_panel.h"

#include <QLabel>

#include "display/vis_block_processor.h"

t_date_time_panel::t_date_time_panel(int top, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DateTimePanel"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setGeometry(0, top, panel_width, panel_height);
    // Each right edge is the next row's left edge, so the labels meet without gaps; the last stops
    // 4 short of the panel, at 201. The samples stand in the labels until the first show_texts.
    const struct {
        QLabel** label;
        const char* name;
        const char* sample;
        int left;
        int right;
    } labels[] = {{&hour_label_, "HourLabel", "11:15 am", 12, 76},
                  {&day_label_, "DayLabel", "Wed 23", 76, 132},
                  {&month_label_, "MonthLabel", "Mar", 132, 164},
                  {&year_label_, "YearLabel", "1997", 164, panel_width - 4}};
    QFont label_font(QStringLiteral("Arial"));
    label_font.setPixelSize(12);
    for (const auto& l : labels) {
        *l.label = new QLabel(QString::fromLatin1(l.sample), this);
        (*l.label)->setObjectName(QString::fromLatin1(l.name));
        (*l.label)->setFont(label_font);
        (*l.label)->setGeometry(l.left, 4, l.right - l.left, 16);
    }
}

void t_date_time_panel::show_texts(const t_centre_blk_data& texts) {
    hour_label_->setText(QString::fromStdString(texts.hour));
    day_label_->setText(QString::fromStdString(texts.day));
    month_label_->setText(QString::fromStdString(texts.month));
    year_label_->setText(QString::fromStdString(texts.year));
}

// Both halves are whole-number divisions: for an outer width of 800 the left edge is 400 - 102 =
// 298. The height set at construction is kept.
void t_date_time_panel::centre_on(int outer_width) {
    move(outer_width / 2 - panel_width / 2, y());
}
