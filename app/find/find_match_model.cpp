#include "app/find/find_match_model.h"

#include <utility>

#include "platform/block_words.h"

namespace {

// The date part of a label; a key that names no real date shows its numbers as they are.
std::string date_part(const t_block_key& key) {
    if (!key_is_real(key)) {
        std::string out = std::to_string(key.yr);
        for (int v : {key.mth, key.day, key.hr, key.qtr_hr}) {
            if (v < 0) break;
            out += "/" + std::to_string(v);
        }
        return out;
    }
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

void t_find_match_model::set_search(const t_find_index& index, const t_mess_list& list,
                                    std::string_view query) {
    // The search before, on the same index, may narrow this one down.
    start(index, list, t_find_search(index, query, index_ == &index ? &search_ : nullptr));
}

void t_find_match_model::set_agenda(const t_find_index& index, const t_mess_list& list,
                                    const t_block_key& now) {
    start(index, list, t_find_search(index, now));
}

void t_find_match_model::start(const t_find_index& index, const t_mess_list& list,
                               t_find_search search) {
    beginResetModel();
    index_ = &index;
    list_ = &list;
    search_ = std::move(search);
    search_.find_more(first_rows);
    rows_ = search_.found().size();
    endResetModel();
}

void t_find_match_model::clear() {
    beginResetModel();
    index_ = nullptr;
    list_ = nullptr;
    search_ = t_find_search();
    rows_ = 0;
    endResetModel();
}

void t_find_match_model::list_more(std::size_t n) {
    if (complete() || n == 0) return;
    search_.find_more(n);
    const std::size_t found = search_.found().size();
    if (found == rows_) return;
    beginInsertRows(QModelIndex(), static_cast<int>(rows_), static_cast<int>(found - 1));
    rows_ = found;
    endInsertRows();
}

int t_find_match_model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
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
        const QString label = data(index, Qt::DisplayRole).toString();
        if (label.isEmpty()) return {};
        return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
            .arg(label.toHtmlEscaped());
    }
    const bool spoken = role == Qt::AccessibleTextRole;
    if ((role != Qt::DisplayRole && !spoken) || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= rows_)
        return {};
    const t_find_entry e = entry(static_cast<std::size_t>(index.row()));
    // A screen reader says the block's date and time in words, then its messages.
    if (spoken)
        return tr("%1: %2").arg(platform::block_words(e.key),
                                QString::fromStdString(list_->shown_texts(e.key, "; ")));
    // A block that events from outside share lists each of its messages, the newest first.
    return QString::fromStdString(match_label(e.key, list_->shown_texts(e.key, "; ")));
}
