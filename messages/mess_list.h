#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The message came from outside (an import, a sync) and joins what its block shows instead
    // of replacing it. A text typed on a block replaces every message the block showed. The
    // data file does not hold this; the message store keeps it in a file of its own.
    bool joins = false;
};

// A message from outside that joins its block: what an import or a sync adds.
t_list_itm joining_item(std::string text, const t_block_key& key);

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
    // True when the block of the item at index shows it: the item is the last of its key that
    // replaces (one not marked joins), or comes after it, or its key has none that replaces.
    // Any other item is a text the user replaced, kept as history.
    bool is_shown(std::size_t index) const;
    // How many messages the block of key shows: 0, 1, or more where messages from outside
    // joined it.
    std::size_t shown_count(const t_block_key& key) const;
    // How many the block of key shows beside its last message; cheap where no block shows
    // more than one.
    std::size_t more_shown(const t_block_key& key) const {
        return joined_.empty() ? 0 : more_shown_of_shared(key);
    }
    // The messages the block of key shows, the newest (the last in the list) first.
    std::vector<const t_list_itm*> shown_items(const t_block_key& key) const;
    // The texts of those messages, the newest first, with between between each two.
    std::string shown_texts(const t_block_key& key, std::string_view between) const;
    // Marks the items at the places given as messages that join their blocks.
    void mark_joining(const std::vector<std::size_t>& indices);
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
    std::size_t more_shown_of_shared(const t_block_key& key) const;
    // Follows an item appended; before: the place of its key's last item until then, or npos.
    void note_appended(const t_list_itm& item, std::size_t before);
    // Works joined_ out afresh from the items.
    void recount_joining();
    // After items came or went: new_place(old) gives each remaining item's place (npos for
    // one that went), touched the keys of the items that came or went, whose blocks are worked
    // out again.
    template <class F>
    void follow_joining(F new_place, std::vector<t_block_key> touched);

    std::vector<t_list_itm> items_;
    // For each key: how many items have it and the place of the last of them, and how many
    // items lie below it for the kind of query that key is (the hour, day, month or year
    // whose fields it holds).
    t_key_table index_;
    // For each key whose block shows more than one message: where those messages begin (the
    // last item of the key that replaces, or its first item when none does) and how many there
    // are. A key without an entry shows only its last item, so a list without messages from
    // outside keeps this empty.
    struct t_joined {
        std::uint32_t first_shown = 0;
        std::uint32_t shown = 0;
    };
    std::unordered_map<t_block_key, t_joined, t_block_key_hash> joined_;
    // How many items are marked joins.
    std::size_t joining_ = 0;
};
