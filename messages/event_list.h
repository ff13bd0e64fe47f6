#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "messages/event.h"
#include "model/block_key.h"

// What the events show on one block.
struct t_block_events {
    // How many occurrences the block shows.
    std::size_t shown = 0;
    // The text of the first of them, the one that starts first: valid until the list changes.
    std::string_view first_text;
    // Some occurrence lies inside the block at a deeper level without being shown on it.
    bool below = false;
};

// One occurrence of an event of the list.
struct t_occurrence_ref {
    std::uint32_t event = 0;       // the event's id in the list
    std::uint32_t occurrence = 0;  // its place among the reading's occurrences

    friend bool operator==(const t_occurrence_ref& a, const t_occurrence_ref& b) {
        return a.event == b.event && a.occurrence == b.occurrence;
    }
};

// The events beside the messages, in their order, each with its reading for the four years the
// calendar shows, and an index of the blocks their occurrences are shown on (event_blocks.h), so
// that a block's events cost a look-up and not a search. Each event has an id that stays while
// it is in the list; changing one event reads and indexes that event alone.
class t_event_list {
public:
    // Replaces every event by events, read for the years from first_year on. seconds_left
    // bounds the time their rules may take together (see read_event).
    void assign(std::vector<t_event> events, int first_year, double* seconds_left = nullptr);
    // The same with each event's reading made already (readings[i] of events[i]).
    void assign(std::vector<t_event> events, std::vector<t_event_info> readings, int first_year);

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // The ids of the events, in their order.
    const std::vector<std::uint32_t>& ids() const { return order_; }
    const t_event& event(std::uint32_t id) const { return slots_[id].event; }
    const t_event_info& reading(std::uint32_t id) const { return slots_[id].reading; }
    // The id of the event with this UID; false when there is none.
    bool find(const std::string& uid, std::uint32_t& id) const;
    const t_event* find(const std::string& uid) const;
    // Every event in its order.
    std::vector<t_event> events() const;

    // Puts in event, in place of the event with its UID or else at the end; returns its id.
    std::uint32_t put(t_event event);
    // Takes out the event with this UID; false when there is none.
    bool remove(const std::string& uid);

    // What the events show on the block of key. Cheap while there are no events.
    t_block_events at(const t_block_key& key) const {
        if (blocks_.empty()) return {};
        return at_indexed(key);
    }
    // The occurrences the block of key shows, the first to start first.
    std::vector<t_occurrence_ref> shown(const t_block_key& key) const;
    // The list holds an event of that id with such an occurrence.
    bool holds(const t_occurrence_ref& ref) const {
        return ref.event < slots_.size() && slots_[ref.event].live &&
               ref.occurrence < slots_[ref.event].reading.occurrences.size();
    }
    const t_occurrence& occurrence(const t_occurrence_ref& ref) const {
        return slots_[ref.event].reading.occurrences[ref.occurrence];
    }
    const std::string& text_of(const t_occurrence_ref& ref) const {
        const t_event_info& r = slots_[ref.event].reading;
        return r.texts[r.occurrences[ref.occurrence].text];
    }

    int first_year() const { return first_year_; }

private:
    // One occurrence shown on a block, in the list of the block's entries, with what orders it
    // among them: its start, then its event's rank.
    struct t_entry {
        t_date_time start;
        std::uint64_t rank;
        std::uint32_t event;
        std::uint32_t occurrence;
        std::int32_t next;  // the block's next entry, or -1
    };
    // What the index holds for one block: its entries, the first of them to start, how many
    // there are, and how many occurrences lie inside the block below its level.
    struct t_block_slot {
        std::int32_t head = -1;
        std::int32_t first = -1;
        std::uint32_t count = 0;
        std::uint32_t below = 0;
    };
    struct t_slot {
        t_event event;
        t_event_info reading;
        // Its place in the order it was put in, which breaks ties between occurrences.
        std::uint64_t rank = 0;
        bool live = false;
    };

    t_block_events at_indexed(const t_block_key& key) const;
    // Adds or takes out the index entries of one event.
    void index(std::uint32_t id);
    void unindex(std::uint32_t id);
    bool before(const t_entry& a, const t_entry& b) const;
    // The place of a block among the blocks of the four years (the years, their months, days,
    // hours and quarter-hours, in that order), or -1 for a block outside them.
    std::int32_t slot_of(const t_block_key& key) const;

    std::vector<t_slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;
    std::unordered_map<std::string, std::uint32_t> by_uid_;
    // One slot for each block of the four years, made with the first event, so that a block's
    // events cost an index and not a search.
    std::vector<t_block_slot> blocks_;
    std::vector<t_entry> entries_;
    std::vector<std::int32_t> free_entries_;
    // The days of the four years, and the first day of each of their 48 months (and of the
    // month after them), counted from the first year's 1 January.
    std::int32_t days_ = 0;
    std::vector<std::int32_t> month_days_;
    std::uint64_t next_rank_ = 0;
    int first_year_ = 0;
};
