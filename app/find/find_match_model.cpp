/*
 * Merges two sources, the messages a search finds and the occurrences an event cursor yields, into
 * one list in date order that grows on demand. set_search() and set_agenda() both go through
 * start(), which resets the model and lists the first rows; list_more() appends later ones, and
 * both draw on next_rows(). A row holds no text, only a place in search_.found() or event_rows_,
 * and data() makes the label when asked. The index and the list are held by pointer, so clear()
 * must come before either changes or goes away.
 */
#include "app/find/find_match_model.h"

#include <algorithm>
#include <utility>

#include "platform/block_words.h"

namespace {

// The date part of a label; a key that names no real date shows its numbers as they are.
std::string date_part(const t_block_key& key) {
    // The numbers stop at the first negative field, which stands for a part the key does not have:
    // year 2027, month 14 and day -1 give "2027/14".
    if (!key_is_real(key)) {
        std::string out = std::to_string(key.yr);
        for (int v : {key.mth, key.day, key.hr, key.qtr_hr}) {
            if (v < 0) break;
            out += "/" + std::to_string(v);
        }
        return out;
    }
    // Each finer form is built on the coarser one, and the first negative field ends the label at
    // the form reached so far.
    const std::string year = std::to_string(key.yr);
    if (key.mth < 0) return year;
    const std::string month = short_month_name(key.mth) + " " + year;
    if (key.day < 0) return month;
    const std::string day = short_day_name(day_of_week(encode_date(key.yr, key.mth, key.day))) +
                            " " + std::to_string(key.day) + " " + month;
    if (key.hr < 0) return day;
    if (key.qtr_hr < 0) return day + " " + hour_title(key.hr);
    return day + " " + qtr_hr_title(key.hr, key.qtr_hr);
}

}  // namespace

std::string match_label(const t_block_key& key, const std::string& text) {
    return date_part(key) + " \u2014 " + text;
}

t_find_match_model::t_find_match_model(QObject* parent) : QAbstractListModel(parent) {}

// The earlier search is offered only if it was made on the index at this same address. An index
// changed in place keeps its address, so clear() has to come first: it sets index_ to null, and
// nothing is reused.
void t_find_match_model::set_search(const t_find_index& index, const t_mess_list& list,
                                    std::string_view query, const t_event_list* events) {
    // The search before, on the same index, may narrow this one down.
    start(index, list, t_find_search(index, query, index_ == &index ? &search_ : nullptr),
          events ? t_event_cursor::matches(*events, query) : t_event_cursor{});
}

void t_find_match_model::set_agenda(const t_find_index& index, const t_mess_list& list,
                                    const t_block_key& now, const t_event_list* events) {
    start(index, list, t_find_search(index, now),
          events ? t_event_cursor::agenda(*events, now) : t_event_cursor{});
}

void t_find_match_model::start(const t_find_index& index, const t_mess_list& list,
                               t_find_search search, t_event_cursor events) {
    // Everything is replaced between the begin and end of the reset, so that a view never sees
    // rows of the old query beside the new search. The counter is zeroed before next_rows(), which
    // advances it directly here.
    beginResetModel();
    index_ = &index;
    list_ = &list;
    search_ = std::move(search);
    cursor_ = std::move(events);
    event_rows_.clear();
    rows_.clear();
    listed_messages_ = 0;
    search_.find_more(first_rows);
    rows_ = next_rows(first_rows, listed_messages_);
    endResetModel();
}

void t_find_match_model::clear() {
    beginResetModel();
    index_ = nullptr;
    list_ = nullptr;
    search_ = t_find_search();
    cursor_ = t_event_cursor();
    event_rows_.clear();
    rows_.clear();
    listed_messages_ = 0;
    endResetModel();
}

// Takes occurrences out of the cursor for good and moves them to event_rows_, so the caller has to
// append the rows returned or they are lost. The message count is the caller's, which lets
// list_more() work on a copy.
std::vector<t_find_match_model::t_row> t_find_match_model::next_rows(std::size_t n,
                                                                     std::size_t& messages) {
    std::vector<t_row> out;
    while (out.size() < n) {
        // More messages are looked for only when those found are used up.
        if (messages == search_.found().size() && !search_.complete())
            search_.find_more(std::max<std::size_t>(n - out.size(), 1));
        const bool message = messages < search_.found().size();
        const bool event = !cursor_.done();
        if (!message && !event) break;
        // The comparison is strict, so on a tie the message comes first. Messages on 5 and 9
        // January with occurrences on 5 and 7 January list as message 5, occurrence 5, occurrence
        // 7, message 9.
        if (event && (!message || find_order_less(cursor_.next().key,
                                                  index_->entry(search_.found()[messages]).key))) {
            event_rows_.push_back(cursor_.next());
            cursor_.advance();
            out.push_back({true, event_rows_.size() - 1});
        } else {
            out.push_back({false, messages++});
        }
    }
    return out;
}

void t_find_match_model::list_more(std::size_t n) {
    if (complete() || n == 0) return;
    // The rows are worked out before the view is told, because beginInsertRows() needs the exact
    // range: 1024 rows after 128 are announced as 128 to 1151. If none come, nothing is announced.
    // The copied count is stored together with the rows, so complete() stays in step with them.
    std::size_t messages = listed_messages_;
    const std::vector<t_row> more = next_rows(n, messages);
    if (more.empty()) return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(more.size()) - 1);
    rows_.insert(rows_.end(), more.begin(), more.end());
    listed_messages_ = messages;
    endInsertRows();
}

int t_find_match_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

bool t_find_match_model::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete();
}

void t_find_match_model::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) list_more(more_rows);
}

QVariant t_find_match_model::data(const QModelIndex& index, int role) const {
    // The bar is narrow: a row's tooltip shows the whole of it, as text and never as markup.
    if (role == Qt::ToolTipRole) {
        // The label comes from this same function, so a bad index gives an empty one and no
        // tooltip.
        const QString label = data(index, Qt::DisplayRole).toString();
        if (label.isEmpty()) return {};
        return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
            .arg(label.toHtmlEscaped());
    }
    const bool spoken = role == Qt::AccessibleTextRole;
    if ((role != Qt::DisplayRole && !spoken) || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const t_row& row = rows_[static_cast<std::size_t>(index.row())];
    if (row.event) {
        const t_event_match& m = event_rows_[row.index];
        // Both arguments go in with one arg() call, so that a "%2" inside the first is not taken
        // for a place to fill.
        if (spoken)
            return tr("%1: %2").arg(platform::block_words(m.key), QString::fromStdString(std::string(m.text)));
        return QString::fromStdString(match_label(m.key, std::string(m.text)));
    }
    const t_find_entry e = entry(static_cast<std::size_t>(index.row()));
    // A screen reader says the block's date and time in words, then its messages.
    if (spoken)
        return tr("%1: %2").arg(platform::block_words(e.key),
                                QString::fromStdString(list_->shown_texts(e.key, "; ")));
    // A block that events from outside share lists each of its messages, the newest first.
    return QString::fromStdString(match_label(e.key, list_->shown_texts(e.key, "; ")));
}
