#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messages/key_table.h"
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
    // Replaces the whole list by items, in their order, and builds the index once for all of
    // them: the way to fill a list with many messages at once.
    void assign(std::vector<t_list_itm> items);

    // text: the message of the last item with exactly this key, empty if none;
    // found_below: some item lies strictly inside the queried block.
    void find_mess(int yr, int mth, int day, int hr, int qtr_hr, std::string& text,
                   bool& found_below) const;
    // The same without a copy of the text: it stays valid until the list next changes.
    std::string_view find_mess(int yr, int mth, int day, int hr, int qtr_hr,
                               bool& found_below) const;
    // The message a block shows, without a copy: the text of the last item with exactly this
    // key, or nullptr when there is none. It holds until the list changes.
    const std::string* shown_text(const t_block_key& key) const;
    // The place of that item, or size() when there is none.
    std::size_t shown_place(const t_block_key& key) const;
    void delete_messages(const t_block_key& key);
    // True when the item at index is the one its block shows: the last item with its key. An
    // earlier one is a text the user replaced, kept as history.
    bool is_shown(std::size_t index) const;
    // Puts item at place index (at most size()); the items from there on move one down.
    void insert(std::size_t index, t_list_itm item);
    // Puts in several items as insert() one after the other would, in one pass over the list
    // when the places ascend.
    void insert(std::vector<std::pair<std::size_t, t_list_itm>> placed);
    // Takes out the items at the places given, in ascending order; the rest keep their order.
    void erase(const std::vector<std::size_t>& indices);

    std::size_t size() const { return items_.size(); }
    const t_list_itm& operator[](std::size_t i) const { return items_[i]; }
    bool empty() const { return items_.empty(); }
    std::vector<t_list_itm>::const_iterator begin() const { return items_.begin(); }
    std::vector<t_list_itm>::const_iterator end() const { return items_.end(); }

private:
    // Counts item i (of key k) in the index, or takes it out again.
    void count_in(const t_block_key& k, std::size_t i);
    void count_out(const t_block_key& k);
    // Before items move: each key's last place becomes old_place(last); old_place gives npos
    // for an item that goes. Only items from first_moved on move. Returns the keys whose last
    // item goes while others of them stay, for find_lost_lasts once the items have moved.
    template <class F>
    std::vector<t_block_key> move_lasts(std::size_t first_moved, F old_place);
    void find_lost_lasts(std::vector<t_block_key> lost);

    std::vector<t_list_itm> items_;
    // For each key: how many items have it and the place of the last of them, and how many
    // items lie below it for the kind of query that key is (the hour, day, month or year
    // whose fields it holds).
    t_key_table index_;
};
