#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/block_key.h"

// One message, attached to the block its key names.
class t_list_itm {
public:
    t_list_itm(std::string mess, int yr, int mth, int day, int hr, int qtr_hr);
    t_block_key key() const { return {yr, mth, day, hr, qtr_hr}; }

    std::string mess;
    std::int32_t yr, mth, day, hr, qtr_hr;
};

// All messages, in the order they were appended. Beside the list an index answers
// find_mess without a scan, with exactly the results a scan in list order would give.
class t_mess_list {
public:
    void append(t_list_itm item);

    // text: the message of the last item with exactly this key, empty if none;
    // found_below: some item lies strictly inside the queried block.
    void find_mess(int yr, int mth, int day, int hr, int qtr_hr, std::string& text,
                   bool& found_below) const;
    // The same without a copy of the text: it stays valid until the list next changes.
    std::string_view find_mess(int yr, int mth, int day, int hr, int qtr_hr,
                               bool& found_below) const;
    void delete_messages(const t_block_key& key);
    // True when the item at index is the one its block shows: the last item with its key. An
    // earlier one is a text the user replaced, kept as history.
    bool is_shown(std::size_t index) const;
    // Puts item at place index (at most size()); the items from there on move one down.
    void insert(std::size_t index, t_list_itm item);
    // Takes out the items at the places given, in ascending order; the rest keep their order.
    void erase(const std::vector<std::size_t>& indices);

    std::size_t size() const { return items_.size(); }
    const t_list_itm& operator[](std::size_t i) const { return items_[i]; }
    bool empty() const { return items_.empty(); }
    std::vector<t_list_itm>::const_iterator begin() const { return items_.begin(); }
    std::vector<t_list_itm>::const_iterator end() const { return items_.end(); }

private:
    void count(const t_block_key& k, long delta);
    // Points each key's entry at its last item again, after items moved.
    void reindex_last();

    // The text itself stays in items_ only, so that the list holds each message once.
    struct t_exact {
        std::size_t count = 0;
        std::size_t last = 0;  // the index in items_ of the last item with this key
    };
    std::vector<t_list_itm> items_;
    std::unordered_map<t_block_key, t_exact, t_block_key_hash> exact_;
    // How many items lie below a block, one table per kind of query (hour, day, month, year),
    // keyed by the fields that kind of query compares.
    std::unordered_map<t_block_key, std::size_t, t_block_key_hash> below_[4];
};
