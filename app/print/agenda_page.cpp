/*
 * Turns the messages and event occurrences of a year, month, week row or single day into a list
 * under headings, and paints it over as many pages as it takes. make_agenda gathers and orders the
 * entries, the t_agenda_pages constructor breaks them into lines and gives the lines to pages, and
 * paint draws one finished page. paint_layout drives these in that order, or hands a view layout
 * to paint_view_page. Layout is done in page pixels and scaled to the device only while painting,
 * so the constructor and paint must use the same fonts, gaps and column offsets.
 */
#include "app/print/agenda_page.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTime>

#include "app/print/view_page.h"
#include "display/block_geometry.h"
#include "messages/event_blocks.h"
#include "messages/event_list.h"
#include "messages/ical_times.h"
#include "messages/mess_list.h"
#include "platform/canvas.h"
#include "platform/pdf_text_layer.h"
#include "platform/text_shapes.h"

namespace {

std::string text(const QString& s) { return s.toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }
// The agenda's title for the period named.
std::string agenda_title(const std::string& period) {
    return text(QCoreApplication::translate("t_agenda", "Agenda: %1").arg(q(period)));
}

// The sizes of an agenda's texts, in points.
constexpr int section_points = 11;
constexpr int entry_points = 10;
constexpr int footer_points = 8;
// Gaps in page pixels: under the title, before a section, under a heading, after an entry;
// the indent of the entries.
constexpr int title_gap = 14;
constexpr int section_gap = 10;
constexpr int heading_gap = 4;
constexpr int entry_gap = 3;
constexpr int entry_indent = 16;
constexpr int time_gap = 14;

// An hour and minute that make no valid time are written as midnight, so the caller gets some
// clock text in either case.
QString clock_text(int hr, int min) {
    return QLocale().toString(QTime(hr, min).isValid() ? QTime(hr, min) : QTime(0, 0),
                              twenty_four_hour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

// The span of an hour or a quarter-hour block, "10:00–11:00".
std::string span_text(const t_block_key& k) {
    // qtr_hr is used as the block's starting minute, and a negative value means the whole hour.
    // The remainder wraps the last block of the day: hour 23 with qtr_hr 45 gives 1425 to 1440,
    // and 1440 becomes 0, so the span ends at midnight.
    const int start = k.hr * 60 + (k.qtr_hr >= 0 ? k.qtr_hr : 0);
    const int end = (start + (k.qtr_hr >= 0 ? 15 : 60)) % (24 * 60);
    return text(clock_text(start / 60, start % 60) + QStringLiteral("\u2013") +
                clock_text(end / 60, end % 60));
}

using t_sort_key = std::tuple<int, int, int, int, int>;
// Fields are compared from year down to quarter-hour. A field that is not set holds -1, so a
// coarser block sorts ahead of the finer ones inside it: a day's own block comes before its hour
// 0, and hour 10 as a whole before its quarter at minute 0.
t_sort_key sort_key(const t_block_key& k) { return {k.yr, k.mth, k.day, k.hr, k.qtr_hr}; }

QFont font_of(const std::string& name, int points, bool bold) {
    QFont f(q(name));
    // The size is set in pixels, so text measures the same whatever the device's resolution, and
    // the painter's scale does the rest. Qt does not accept a pixel size of zero or less, hence
    // the floor of 1.
    f.setPixelSize(std::max(1, platform::points_to_pixels(points)));
    f.setBold(bold);
    return f;
}

}  // namespace

// The level of the centre picks the period: a year or a month stands for itself, a day for its row
// of the month grid, and an hour or quarter-hour for its day. Entries are first collected by block
// in two maps with the same keys, then read out in order into sections. events may be null, which
// leaves just the messages.
t_agenda make_agenda(const t_mess_list& messages, const t_block_key& centre, int first_year,
                     const QLocale& locale, const t_event_list* events) {
    t_block_key k = real_part_of(centre);
    // A centre coarser than a year has no single period to list, so the year given as first_year
    // is used.
    if (key_level(k) < level_yr) k = {first_year, -1, -1, -1, -1};
    const t_level level = key_level(k);

    // The days of the period, within one month or one year.
    int first_day = 1, last_day = 31;
    if (level >= level_day) {
        if (level == level_day) {
            // The row of the month's week grid that holds the day.
            unsigned first_col = 0, last_cell = 0;
            get_mth_grid(k.yr, k.mth, first_col, last_cell);
            // With first_col 3 and day 10, row is (3 + 9) / 7 = 1, and the days run from 7 - 3 + 1
            // = 5 to 7 + 6 - 3 + 1 = 11. In row 0 the same sums give -2 to 4, and the lower bound
            // is raised to 1, so the row never reaches into the neighbouring months.
            const int row = (static_cast<int>(first_col) + k.day - 1) / 7;
            first_day = std::max(1, row * 7 - static_cast<int>(first_col) + 1);
            last_day = std::min(days_in_month(k.yr, k.mth), row * 7 + 6 - static_cast<int>(first_col) + 1);
        } else {
            first_day = last_day = k.day;
        }
    }
    const auto in_period = [&](const t_block_key& m) {
        if (!key_is_real(m) || m.yr != k.yr) return false;
        if (level == level_yr) return true;
        if (m.mth != k.mth) return false;
        if (level == level_mth) return true;
        // The own block of a month or year has day -1 and fails this test, so a week or day agenda
        // leaves such messages out.
        return m.day >= first_day && m.day <= last_day;
    };

    // The messages the calendar shows in the period, by block in time order, each block's in
    // the order entered.
    std::map<t_sort_key, std::vector<const t_list_itm*>> by_block;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const t_list_itm& item = messages[i];
        if (in_period(item.key()) && messages.is_shown(i)) by_block[sort_key(item.key())].push_back(&item);
    }

    // The occurrences in the period, by the block they are listed at, each with its time.
    std::map<t_sort_key, std::vector<std::pair<std::string, std::string>>> occurrences;
    const std::string all_day_text = text(QCoreApplication::translate("t_agenda", "All day"));
    if (events)
        for (std::uint32_t id : events->ids()) {
            const t_event_info& r = events->reading(id);
            for (const t_occurrence& o : r.occurrences) {
                const std::string& what = r.texts[o.text];
                if (o.all_day) {
                    // On each of its days, or once on the month or the year it is.
                    if (o.level < level_day) {
                        const t_block_key b = block_holding(o.start, o.level);
                        if (in_period(b)) occurrences[sort_key(b)].push_back({std::string(), what});
                        continue;
                    }
                    // The end is exclusive: a start of 100 and an end of 102 list days 100 and
                    // 101. An end equal to the start still gives one day, through start + 1, and
                    // the small subtraction keeps a rounding error in the end from adding another
                    // day.
                    for (t_date_time d = o.start; d < std::max(o.end, o.start + 1) - 1e-9; d += 1) {
                        const t_block_key b = block_holding(d, level_day);
                        if (in_period(b)) occurrences[sort_key(b)].push_back({all_day_text, what});
                    }
                    continue;
                }
                // An occurrence with a time is listed once, at the block its start falls in, and
                // the period is tested against that block alone. Its end serves just for the time
                // text.
                const t_block_key b = block_holding(o.start, o.level);
                if (!in_period(b)) continue;
                const t_local start_time = local_of(o.start), end_time = local_of(o.end);
                occurrences[sort_key(b)].push_back(
                    {text(clock_text(start_time.hr, start_time.min) + QStringLiteral("\u2013") +
                          clock_text(end_time.hr, end_time.min)),
                     what});
            }
        }

    t_agenda agenda;
    const auto month_name = [&](int yr, int mth) {
        return text(locale.standaloneMonthName(mth)) + " " + std::to_string(yr);
    };
    const auto day_heading = [&](int yr, int mth, int day) {
        return text(locale.toString(QDate(yr, mth, day), QLocale::LongFormat));
    };
    const std::string all_day = text(QCoreApplication::translate("t_agenda", "All day"));
    // Puts a block's occurrences ahead of its messages and counts both in agenda.messages. A block
    // found in neither map adds nothing.
    const auto add_block = [&](t_agenda_section& section, const t_block_key& key) {
        if (const auto o = occurrences.find(sort_key(key)); o != occurrences.end())
            for (const auto& [time, what] : o->second) {
                section.entries.push_back({time, what});
                ++agenda.messages;
            }
        const auto found = by_block.find(sort_key(key));
        if (found == by_block.end()) return;
        for (const t_list_itm* item : found->second) {
            const t_level l = key_level(key);
            // A day's message is marked as all day, an hour's or quarter-hour's carries its span,
            // and one on a month or year has an empty time.
            section.entries.push_back(
                {l == level_day ? all_day : l > level_day ? span_text(key) : std::string(),
                 item->mess});
            ++agenda.messages;
        }
    };
    // A day's own messages, then those of its hours and quarter-hours by their start.
    const auto add_day = [&](int mth, int day, bool even_empty) {
        t_agenda_section section{day_heading(k.yr, mth, day), {}};
        // The blocks of the day that messages or occurrences are listed at, in order.
        std::vector<t_sort_key> blocks;
        // The range starts at the day's own block, whose hour is -1, and stops before the next
        // day's. On the last day of a month day + 1 is no real date, but it still sorts after that
        // day and before the next month, so it works as a bound.
        for (auto it = by_block.lower_bound({k.yr, mth, day, -1, -1});
             it != by_block.lower_bound({k.yr, mth, day + 1, -1, -1}); ++it)
            blocks.push_back(it->first);
        for (auto it = occurrences.lower_bound({k.yr, mth, day, -1, -1});
             it != occurrences.lower_bound({k.yr, mth, day + 1, -1, -1}); ++it)
            blocks.push_back(it->first);
        // A block with both messages and occurrences was collected from both maps. Without
        // removing the duplicate, add_block would run twice for it and repeat its entries; unique
        // drops only neighbours, so the sort has to come first.
        std::sort(blocks.begin(), blocks.end());
        blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
        for (const auto& [yr, m, d, hr, qtr] : blocks) add_block(section, {yr, m, d, hr, qtr});
        // A year leaves out days without entries, while the shorter periods keep their headings so
        // that each day can be seen.
        if (even_empty || !section.entries.empty()) agenda.sections.push_back(std::move(section));
    };
    // Lists what belongs to a month or year as a whole, which add_day does not reach, and drops
    // the heading if there is nothing under it.
    const auto add_own = [&](const t_block_key& key, std::string heading) {
        t_agenda_section section{std::move(heading), {}};
        add_block(section, key);
        if (!section.entries.empty()) agenda.sections.push_back(std::move(section));
    };

    if (level == level_yr) {
        agenda.title = agenda_title(std::to_string(k.yr));
        add_own({k.yr, -1, -1, -1, -1}, std::to_string(k.yr));
        for (int mth = 1; mth <= 12; ++mth) {
            add_own({k.yr, mth, -1, -1, -1}, month_name(k.yr, mth));
            for (int day = 1; day <= days_in_month(k.yr, mth); ++day) add_day(mth, day, false);
        }
        return agenda;
    }
    if (level == level_mth) {
        agenda.title = agenda_title(month_name(k.yr, k.mth));
        add_own({k.yr, k.mth, -1, -1, -1}, month_name(k.yr, k.mth));
        for (int day = 1; day <= days_in_month(k.yr, k.mth); ++day) add_day(k.mth, day, true);
        return agenda;
    }
    // A week row can also shrink to one day: when the 1st falls in the last column, first_col is 6
    // and the row runs from 1 to 6 - 6 + 1 = 1. It then gets the title of a single day.
    if (first_day == last_day)
        agenda.title = agenda_title(day_heading(k.yr, k.mth, first_day));
    else
        agenda.title = agenda_title(std::to_string(first_day) + "\u2013" +
                                    std::to_string(last_day) + " " + month_name(k.yr, k.mth));
    for (int day = first_day; day <= last_day; ++day) add_day(k.mth, day, true);
    return agenda;
}

// An entry's time and its text laid out in lines of the text column's width.
struct t_agenda_pages::t_laid_entry {
    QString time;
    QTextLayout layout;
};

// Does all measuring and page breaking at once, so the number of pages is known before the first
// is painted, as the footer needs. A width or height below 1 is raised to 1.
t_agenda_pages::t_agenda_pages(const t_agenda& agenda, const t_display_settings& settings,
                               int page_width, int page_height)
    : title_(agenda.title),
      sections_(agenda.sections),
      settings_(settings),
      page_width_(std::max(1, page_width)),
      page_height_(std::max(1, page_height)) {
    const QFont title_font = font_of(settings.titles_font_name, page_heading_points, true);
    const QFont section_font = font_of(settings.titles_font_name, section_points, true);
    const QFont entry_font = font_of(settings.messages_font_name, entry_points, false);
    const QFont footer_font = font_of(settings.messages_font_name, footer_points, false);
    const QFontMetrics entry_metrics(entry_font);
    for (const t_agenda_section& s : sections_)
        for (const t_agenda_entry& e : s.entries)
            time_width_ = std::max(time_width_, entry_metrics.horizontalAdvance(q(e.time)));
    // One time column, as wide as the widest time, serves the whole agenda so that the texts line
    // up. A widest time of 80 puts the text at 16 + 80 + 14 = 110; with no times at all it starts
    // at the indent, 16. paint repeats this sum and must agree with it.
    const int text_left = entry_indent + (time_width_ > 0 ? time_width_ + time_gap : 0);
    // A page too narrow for the time column still gives the text a third of its width.
    const int text_width = std::max(page_width_ / 3, page_width_ - text_left);

    const int top = QFontMetrics(title_font).height() + title_gap;
    // Keeps the footer's height and a gap free at the foot of the page; no entry line may end
    // below this unless it is too tall for a page of its own.
    const int bottom = page_height_ - QFontMetrics(footer_font).height() - section_gap;
    const int heading_height = QFontMetrics(section_font).height() + heading_gap;

    laid_.resize(sections_.size());
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        for (const t_agenda_entry& e : sections_[s].entries) {
            // A QTextLayout cannot be copied or moved, so each is held by pointer and the vector
            // can grow without touching it.
            auto laid = std::make_unique<t_laid_entry>();
            laid->time = q(e.time);
            laid->layout.setText(q(e.text));
            laid->layout.setFont(entry_font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // A text that reads right to left starts at the column's right edge.
            if (platform::t_canvas::reads_right_to_left(e.text)) {
                option.setTextDirection(Qt::RightToLeft);
                // AlignAbsolute stops Qt from mirroring left and right for right-to-left text,
                // which would send it back to the left edge.
                option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            } else {
                option.setTextDirection(Qt::LeftToRight);
                option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            }
            laid->layout.setTextOption(option);
            laid->layout.beginLayout();
            qreal y = 0;
            // createLine is valid only between beginLayout and endLayout, and returns an invalid
            // line once the text is used up. The y given here counts from the top of the entry,
            // not of the page; paint takes it off again.
            for (QTextLine line = laid->layout.createLine(); line.isValid();
                 line = laid->layout.createLine()) {
                line.setLineWidth(text_width);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            laid->layout.endLayout();
            // An empty text still takes one line, for its time.
            laid_[s].push_back(std::move(laid));
        }
    }

    // Lines go onto pages from the top; a page that is full starts the next one.
    pages_.emplace_back();
    int y = top;
    const auto line_height = [](const QTextLine& l) {
        // Rounding up to whole pixels, and to at least 1, keeps lines from overlapping and makes y
        // advance with each of them.
        return std::max(1, static_cast<int>(std::ceil(l.height())));
    };
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const int gap = pages_.back().empty() ? 0 : section_gap;
        // A heading stays with the first line under it.
        int need = gap + heading_height;
        if (!laid_[s].empty() && laid_[s][0]->layout.lineCount() > 0)
            need += line_height(laid_[s][0]->layout.lineAt(0));
        if (y + need > bottom && !pages_.back().empty()) {
            pages_.emplace_back();
            y = top;
        } else {
            y += gap;
        }
        // Page lines hold indexes into sections_ and laid_, not the text itself, so neither may be
        // reordered or shortened once pages are made.
        pages_.back().push_back({t_line::t_kind::heading, y, s, 0, 0, false});
        y += heading_height;
        for (std::size_t e = 0; e < laid_[s].size(); ++e) {
            const QTextLayout& layout = laid_[s][e]->layout;
            for (int i = 0; i < layout.lineCount(); ++i) {
                const int h = line_height(layout.lineAt(i));
                // Tested once for each line, and the line is then placed whatever its height. One
                // taller than the page therefore gets a page to itself instead of breaking pages
                // without end.
                if (y + h > bottom) {
                    // The day goes on under its heading again.
                    pages_.emplace_back();
                    y = top;
                    pages_.back().push_back({t_line::t_kind::heading, y, s, 0, 0, true});
                    y += heading_height;
                }
                pages_.back().push_back({t_line::t_kind::entry, y, s, e, i, false});
                y += h;
            }
            y += entry_gap;
        }
    }
}

// Defined here because destroying the pointers to t_laid_entry needs its full definition, which
// stands above in this file.
t_agenda_pages::~t_agenda_pages() = default;

void t_agenda_pages::paint(QPainter& painter, const QRectF& printable, double dpi, int index,
                           platform::t_pdf_text_layer* layer) const {
    if (index < 0 || index >= count()) return;
    painter.save();
    const double k = dpi / page_pixels_per_inch;
    // The move comes before the scale because the printable corner is in device units; the other
    // way round the offset would be multiplied by k as well.
    painter.translate(printable.topLeft());
    painter.scale(k, k);
    painter.setPen(Qt::black);

    // These must match the constructor's fonts, since the line positions and the width of the time
    // column were measured with them.
    const QFont title_font = font_of(settings_.titles_font_name, page_heading_points, true);
    const QFont section_font = font_of(settings_.titles_font_name, section_points, true);
    const QFont entry_font = font_of(settings_.messages_font_name, entry_points, false);
    const QFont footer_font = font_of(settings_.messages_font_name, footer_points, false);

    const QColor ink(Qt::black);
    const QFontMetrics title_metrics(title_font);
    const QString title = q(title_);
    platform::draw_text_line(
        painter,
        QPointF(std::max(0, (page_width_ - title_metrics.horizontalAdvance(title)) / 2),
                title_metrics.ascent()),
        title, title_font, ink, layer);

    const QFontMetrics section_metrics(section_font);
    const QFontMetrics entry_metrics(entry_font);
    if (sections_.empty()) {
        platform::draw_text_line(
            painter, QPointF(0, title_metrics.height() + title_gap + entry_metrics.ascent()),
            QCoreApplication::translate("t_agenda", "No messages."), entry_font, ink, layer);
    }
    const int text_left = entry_indent + (time_width_ > 0 ? time_width_ + time_gap : 0);
    for (const t_line& line : pages_[static_cast<std::size_t>(index)]) {
        if (line.kind == t_line::t_kind::heading) {
            QString heading = q(sections_[line.section].heading);
            if (line.continued)
                heading += QStringLiteral(" ") + QCoreApplication::translate("t_agenda", "(continued)");
            platform::draw_text_line(painter, QPointF(0, line.y + section_metrics.ascent()),
                                     heading, section_font, ink, layer);
            // The rule sits one pixel under the heading's text, inside heading_gap, so it stays
            // clear of the first entry. The inner save and restore keep its grey pen from
            // colouring the entry lines drawn later with the painter's pen.
            const int rule = line.y + section_metrics.height() + 1;
            painter.save();
            painter.setPen(QPen(QColor(128, 128, 128), 0.75));
            painter.drawLine(QPointF(0, rule), QPointF(page_width_, rule));
            painter.restore();
            continue;
        }
        const t_laid_entry& laid = *laid_[line.section][line.entry];
        const QTextLine text_line = laid.layout.lineAt(line.line);
        // The time goes beside an entry's first line only, so an entry carried over to the next
        // page does not repeat it there.
        if (line.line == 0 && !laid.time.isEmpty())
            platform::draw_text_line(painter, QPointF(entry_indent, line.y + text_line.ascent()),
                                     laid.time, entry_font, ink, layer);
        // Drawing a QTextLine adds the line's own position in its layout, so that is taken off
        // first. A line at 30 in its layout and due at 60 on the page is drawn from 30 and lands
        // at 60.
        const QPointF at(text_left, line.y - text_line.y());
        // The test looks at the entry's whole text, so the lines of one entry are all drawn the
        // same way, even across a page break.
        if (layer != nullptr && platform::pdf_text_needs_layer(laid.layout.text()))
            platform::draw_clusters_as_shapes(painter, laid.layout,
                                              platform::cluster_boxes(laid.layout, text_line), at,
                                              ink, layer);
        else
            text_line.draw(&painter, at);
    }

    const QFontMetrics footer_metrics(footer_font);
    const QString footer = QCoreApplication::translate("t_agenda", "Page %1 of %2")
                               .arg(index + 1)
                               .arg(count());
    platform::draw_text_line(
        painter,
        QPointF(std::max(0, (page_width_ - footer_metrics.horizontalAdvance(footer)) / 2),
                page_height_ - footer_metrics.descent()),
        footer, footer_font, ink, layer);
    painter.restore();
}

t_agenda agenda_of(const t_page_source& source, const QLocale& locale) {
    int first_year = 0;
    // centre_of_view also fills in first_year, so it has to finish before make_agenda is called;
    // within one argument list the order would not be certain.
    const t_block_key centre = centre_of_view(source, first_year);
    return make_agenda(*source.messages, centre, first_year, locale, source.events);
}

t_page_painted paint_layout(QPainter& painter, const QRectF& printable, double dpi,
                            const t_page_source& source, t_print_layout layout,
                            bool black_and_white, const std::function<bool()>& new_page,
                            const QLocale& locale, platform::t_pdf_text_layer* layer) {
    if (layout == t_print_layout::view)
        return paint_view_page(painter, printable, dpi, source, black_and_white, locale, layer);
    // The agenda is black on white whether or not the printer prints in greys.
    const double k = dpi / page_pixels_per_inch;
    const t_agenda agenda = agenda_of(source, locale);
    // The printable area is turned into page pixels with the same k that paint scales by. Rounding
    // down keeps the layout within it: a width of 1999 at k 2.5 is 799.6, laid out as 799.
    const t_agenda_pages pages(agenda, *source.settings,
                               static_cast<int>(std::floor(printable.width() / k)),
                               static_cast<int>(std::floor(printable.height() / k)));
    t_page_painted painted;
    painted.heading = pages.title();
    painted.pages = pages.count();
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0) {
            if (!new_page()) {
                // When no further page can be had, the count becomes the pages already painted: a
                // failure at i = 1 of 3 reports 1. The footer on that page still names the full
                // total.
                painted.pages = i;
                break;
            }
            // The text layer moves on only after the new page has begun, so its pages stay in step
            // with the painter's.
            if (layer != nullptr) layer->next_page();
        }
        pages.paint(painter, printable, dpi, i, layer);
    }
    return painted;
}
