#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QAbstractListModel>

#include "messages/find_matches.h"
#include "model/block_key.h"

// How a match is listed: its block's date in the user's conventions (weekday, day, month and
// year; for an hour or a quarter-hour also the time in the program's 12/24-hour style), a dash
// and the message, as in "Tue 5 Jan 2027 10:15 am — Dentist". A month shows "Jan 2027", a year
// "2027".
std::string match_label(const t_block_key& key, const std::string& text);

// The matches of one query, listed in date order. Each row's text is made only when a view
// asks for it, so that a query matching every one of many messages lists them at once.
class t_find_match_model : public QAbstractListModel {
    Q_OBJECT
public:
    explicit t_find_match_model(QObject* parent = nullptr);

    // index must outlive the matches shown from it; matches are positions in it.
    void set_matches(const t_find_index* index, std::vector<std::size_t> matches);
    std::size_t count() const { return matches_.size(); }
    const t_find_entry& entry(std::size_t row) const { return index_->entry(matches_[row]); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const t_find_index* index_ = nullptr;
    std::vector<std::size_t> matches_;
};
