#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
// find_mess without a scan, with exactly the results a scan in list order would give, and
// links each item to the one before it with the same key, so that what a block shows is found
// in steps of the block's own items however far apart they lie in the list.
//
// The items themselves are shared with the copies that items_snapshot() hands out: a change
// copies them first while such a copy lives, so that a copy stays as it was taken and may be
// read on another thread.
class t_mess_list {
public:
    t_mess_list() = default;
    t_mess_list(const t_mess_list&) = default;
    t_mess_list& operator=(const t_mess_list&) = default;
    // A list moved from is empty.
    t_mess_list(t_mess_list&& other);
    t_mess_list& operator=(t_mess_list&& other);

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
    // The places of every item with exactly this key, ascending.
    std::vector<std::size_t> places_of(const t_block_key& key) const;
    // The texts of those messages, the newest first, with between between each two.
    std::string shown_texts(const t_block_key& key, std::string_view between) const;
    // The same for the block whose last item lies at place last.
    std::string shown_texts_at(std::size_t last, std::string_view between) const;
    // The place of the last item of each key, ascending: one of each block that has messages.
    std::vector<std::size_t> block_lasts() const;
    // Marks the items at the places given as messages that join their blocks.
    void mark_joining(const std::vector<std::size_t>& indices);
    // Puts item at place index (at most size()); the items from there on move one down.
    void insert(std::size_t index, t_list_itm item);
    // Puts in several items as insert() one after the other would, in one pass over the list
    // when the places ascend.
    void insert(std::vector<std::pair<std::size_t, t_list_itm>> placed);
    // Takes out the items at the places given, in ascending order; the rest keep their order.
    void erase(const std::vector<std::size_t>& indices);

    std::size_t size() const { return items_->size(); }
    const t_list_itm& operator[](std::size_t i) const { return (*items_)[i]; }
    bool empty() const { return items_->empty(); }
    std::vector<t_list_itm>::const_iterator begin() const { return items_->begin(); }
    std::vector<t_list_itm>::const_iterator end() const { return items_->end(); }

    // The items as they are now, in list order, without a copy: later changes of the list
    // leave this as it is. Cheap to take; the first change while one lives copies the items.
    std::shared_ptr<const std::vector<t_list_itm>> items_snapshot() const { return items_; }
    // Grows with every change of the list.
    std::uint64_t version() const { return version_; }

private:
    // The items, to be changed: copied first while a snapshot shares them.
    std::vector<t_list_itm>& own_items();
    // Links the items at the places given, just put in and not yet counted in the index, into
    // the chains of their keys.
    void link_new(const std::vector<std::size_t>& places);
    // Counts item i (of key k) in the index, or takes it out again.
    void count_in(const t_block_key& k, std::size_t i);
    void count_out(const t_block_key& k);
    // Before items move: each key's last place becomes old_place(last); old_place gives npos
    // for an item that goes. Only items from first_moved on move. Returns the keys whose last
    // item goes while others of them stay; their last place is then unknown, to be set anew.
    template <class F>
    std::vector<t_block_key> move_lasts(std::size_t first_moved, F old_place);
    std::size_t more_shown_of_shared(const t_block_key& key) const;
    // Follows an item appended; before: the place of its key's last item until then, or npos.
    void note_appended(const t_list_itm& item, std::size_t before);
    // Works out afresh which items are shown, and joined_.
    void recount_joining();
    // Works out again which items of key are shown, walking down its chain from its last item:
    // those down to the first that replaces are shown, the rest not. Below the place settled,
    // an item found not shown ends the walk, since every one below it was not shown before the
    // change either.
    void reshow(const t_block_key& key, std::uint32_t settled);
    // After items came or went: touched holds the keys of those items with, for each, the
    // lowest place of an item of that key that came (no_place for one that only lost items).
    void follow_joining(std::vector<std::pair<t_block_key, std::uint32_t>> touched);

    std::shared_ptr<std::vector<t_list_itm>> items_ = std::make_shared<std::vector<t_list_itm>>();
    // For each item, the place of the item before it with the same key, or no_place: a key's
    // items are found from its last one back, in steps of its own items.
    std::vector<std::uint32_t> prev_;
    static constexpr std::uint32_t no_place = 0xFFFFFFFFu;
    // For each item, whether its block shows it (is_shown). The items of a key that are shown
    // are always the last ones of its chain.
    std::vector<std::uint8_t> shown_;
    // For each key: how many items have it and the place of the last of them, and how many
    // items lie below it for the kind of query that key is (the hour, day, month or year
    // whose fields it holds).
    t_key_table index_;
    // For each key whose block shows more than one message, how many it shows. A key without an
    // entry shows only its last item, so a list without messages from outside keeps this empty.
    std::unordered_map<t_block_key, std::uint32_t, t_block_key_hash> joined_;
    // How many items are marked joins.
    std::size_t joining_ = 0;
    std::uint64_t version_ = 0;
};
