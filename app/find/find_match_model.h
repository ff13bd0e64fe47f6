#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <QAbstractListModel>

#include "messages/event_finding.h"
#include "messages/find_matches.h"
#include "messages/mess_list.h"
#include "model/block_key.h"

// How a match is listed: its block's date in the user's conventions (weekday, day, month and
// year; for an hour or a quarter-hour also the time in the program's 12/24-hour style), a dash
// and the message, as in "Tue 5 Jan 2027 10:15 am — Dentist". A month shows "Jan 2027", a year
// "2027".
std::string match_label(const t_block_key& key, const std::string& text);

// The matches of one query, listed in date order: the messages' and the occurrences' of events,
// each with its block. The messages are looked for as the list is scrolled down (fetchMore), and
// each row's text is made only when a view asks for it, so that a query matching every one of
// many messages lists its first ones at once.
class t_find_match_model : public QAbstractListModel {
    Q_OBJECT
public:
    explicit t_find_match_model(QObject* parent = nullptr);

    // Lists the first matches of query in index, with their texts from list. Both must outlive
    // what is listed: a change of either is followed by set_search() or clear().
    // events, when given, are searched too and must outlive what is listed in the same way.
    void set_search(const t_find_index& index, const t_mess_list& list, std::string_view query,
                    const t_event_list* events = nullptr);
    // Lists the agenda instead: the messages and occurrences whose blocks have not ended at the
    // quarter-hour now, in date order.
    void set_agenda(const t_find_index& index, const t_mess_list& list, const t_block_key& now,
                    const t_event_list* events = nullptr);
    void clear();

    // The matches listed so far, and whether they are all there are.
    std::size_t count() const { return rows_.size(); }
    bool complete() const {
        return listed_messages_ == search_.found().size() && search_.complete() &&
               cursor_.done();
    }
    // Lists up to n more matches.
    void list_more(std::size_t n);
    // The block of a row, and the folded texts of a message's row.
    t_find_entry entry(std::size_t row) const {
        const t_row& r = rows_[row];
        return r.event ? t_find_entry{event_rows_[r.index].key, {}}
                       : index_->entry(search_.found()[r.index]);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // How many matches a new query lists at once, and how many more each fetch adds.
    static constexpr std::size_t first_rows = 128;
    static constexpr std::size_t more_rows = 1024;

private:
    void start(const t_find_index& index, const t_mess_list& list, t_find_search search,
               t_event_cursor events);
    // A row is a message found (its place in search_.found()) or an occurrence (in
    // event_rows_).
    struct t_row {
        bool event;
        std::size_t index;
    };
    // Up to n rows after the messages listed so far (counted in messages, which follows) and the
    // occurrences taken from the cursor, in date order, the two merged.
    std::vector<t_row> next_rows(std::size_t n, std::size_t& messages);
    const t_find_index* index_ = nullptr;
    const t_mess_list* list_ = nullptr;
    t_find_search search_;
    // The occurrences still to list, and those taken for rows.
    t_event_cursor cursor_;
    std::vector<t_event_match> event_rows_;
    std::vector<t_row> rows_;
    std::size_t listed_messages_ = 0;
};
