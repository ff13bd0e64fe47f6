#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLocale>
#include <QRectF>

#include "app/print/view_page.h"
#include "model/block_key.h"
#include "model/display_settings.h"

class QPainter;
class QTextLayout;
class t_event_list;
class t_event_list;
class t_mess_list;

// An agenda: the messages of the days of one period, day by day, each with its time and whole
// text, as people print a week or a month to plan from.
//
// The period is the centre block's: its year, its month, the row of its month's week grid that
// holds its day (the days of that week within the month), or, for an hour or a quarter-hour,
// its day. Without a centre block (the "Years" view), the first year shown.
struct t_agenda_entry {
    // "All day", or the block's span in the clock style of the titles: "10:00–11:00",
    // "9:15–9:30"; empty for the message of a month or a year.
    std::string time;
    std::string text;
};

struct t_agenda_section {
    // The day's date in the locale's long form ("Thursday, 7 January 2027"), or a month
    // ("January 2027") or a year ("2027") for their own messages.
    std::string heading;
    std::vector<t_agenda_entry> entries;
};

struct t_agenda {
    // "Agenda: January 2027", "Agenda: 4–10 January 2027", "Agenda: Thursday, 7 January 2027",
    // "Agenda: 2027".
    std::string title;
    // The year's and each month's own messages before their days; every day of a day, a week
    // or a month, with or without messages; in a year, the days that hold messages.
    std::vector<t_agenda_section> sections;
    // How many messages the sections list.
    std::size_t messages = 0;
};

// The agenda of the period of centre (a key whose fields do not all form a real date counts
// by its real part), the years shown starting with first_year. Only the messages the calendar
// shows are listed: not a text the user typed over. Within a day the day's own messages come
// first, then the hours and quarter-hours by their start, an hour before its quarter-hours;
// the messages of one block in the order they were entered.
// The occurrences of events, when given, are listed among them: a timed one with its span
// ("10:00–11:30") at the block it begins on, an all-day one on each day of the period it covers.
t_agenda make_agenda(const t_mess_list& messages, const t_block_key& centre, int first_year,
                     const QLocale& locale = QLocale::system(),
                     const t_event_list* events = nullptr);

// The pages an agenda takes on a printable area of the given size in page pixels (96 to the
// inch), with the messages' font and the titles' font of the settings. Every text is wrapped
// to the width it has and never cut; a day's heading is never left alone at a page's foot, and
// is repeated, "(continued)", where its messages go on on the next page.
class t_agenda_pages {
public:
    t_agenda_pages(const t_agenda& agenda, const t_display_settings& settings, int page_width,
                   int page_height);
    ~t_agenda_pages();
    t_agenda_pages(const t_agenda_pages&) = delete;
    t_agenda_pages& operator=(const t_agenda_pages&) = delete;

    int count() const { return static_cast<int>(pages_.size()); }
    const std::string& title() const { return title_; }
    // Paints page index (from 0) on printable, in the painter's device units, dpi of them to
    // the inch: the title on top, the sections' lines, "Page N of M" at the foot.
    // On a PDF, layer takes the characters of the texts its writer cannot write as text.
    void paint(QPainter& painter, const QRectF& printable, double dpi, int index,
               platform::t_pdf_text_layer* layer = nullptr) const;

    // One line a page shows: a heading, or one line of an entry's wrapped text (the first
    // carries the time), at y page pixels from the printable area's top.
    struct t_line {
        enum class t_kind { heading, entry } kind;
        int y = 0;
        std::size_t section = 0;
        std::size_t entry = 0;  // for an entry's line
        int line = 0;           // the line of the entry's text
        bool continued = false; // a heading repeated at a page's top
    };
    const std::vector<t_line>& lines(int index) const { return pages_[static_cast<std::size_t>(index)]; }

private:
    struct t_laid_entry;
    std::string title_;
    std::vector<t_agenda_section> sections_;
    std::vector<std::vector<std::unique_ptr<t_laid_entry>>> laid_;
    std::vector<std::vector<t_line>> pages_;
    t_display_settings settings_;
    int page_width_;
    int page_height_;
    int time_width_ = 0;
};

// The agenda of the period of the block at the centre of the source's view.
t_agenda agenda_of(const t_page_source& source, const QLocale& locale = QLocale::system());

// Paints the layout's pages on painter, printable being the printable area in the painter's
// device units, dpi of them to the inch: the view's one page (see paint_view_page), or the
// pages of the agenda of its centre block's period, with new_page() called before each page
// after the first (when it gives false the pages so far stand). Says what the pages showed: for
// an agenda its title and number of pages. On a PDF, layer takes the characters of the texts its
// writer cannot write as text, page by page.
t_page_painted paint_layout(QPainter& painter, const QRectF& printable, double dpi,
                            const t_page_source& source, t_print_layout layout,
                            bool black_and_white, const std::function<bool()>& new_page,
                            const QLocale& locale = QLocale::system(),
                            platform::t_pdf_text_layer* layer = nullptr);
