#include "sync/sync_merge.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "messages/ical_export.h"
#include "platform/ui_text.h"
#include "sync/event_mapping.h"
#include "sync/event_merge.h"

namespace {

constexpr long none = -1;
constexpr std::size_t npos = static_cast<std::size_t>(-1);
// Only a sync that would remove more than this many at once, and more than a quarter of that
// side, waits for the user.
constexpr std::size_t removals_without_question = 5;

bool key_less(const t_block_key& a, const t_block_key& b) {
    return std::tie(a.yr, a.mth, a.day, a.hr, a.qtr_hr) < std::tie(b.yr, b.mth, b.day, b.hr, b.qtr_hr);
}

// The block as the log names it: "2027-03-14 10:15", shorter for a longer block.
std::string block_text(const t_block_key& k) {
    char text[32];
    // A field of -1 is one the block does not have, so the finest field present picks the form. An
    // hour block without a quarter prints as minute 00: hour 10 gives "10:00".
    if (k.hr != -1)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", k.yr, k.mth, k.day, k.hr,
                      k.qtr_hr == -1 ? 0 : k.qtr_hr);
    else if (k.day != -1) std::snprintf(text, sizeof text, "%04d-%02d-%02d", k.yr, k.mth, k.day);
    else if (k.mth != -1) std::snprintf(text, sizeof text, "%04d-%02d", k.yr, k.mth);
    else std::snprintf(text, sizeof text, "%04d", k.yr);
    return text;
}

// Strips spaces and tabs only, so line breaks at the ends stay. A text of nothing but blanks
// becomes empty.
std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The same messages, as calendars compare them: blanks at the ends of a text do not count.
bool same_messages(std::vector<t_synced_message> a, std::vector<t_synced_message> b) {
    // Both vectors are copies, so they can be trimmed and sorted freely. Order does not count but
    // number does: a text that occurs twice on one side must occur twice on the other.
    if (a.size() != b.size()) return false;
    const auto norm = [](std::vector<t_synced_message>& v) {
        for (t_synced_message& m : v) m.text = trimmed(m.text);
        std::sort(v.begin(), v.end(), [](const t_synced_message& x, const t_synced_message& y) {
            if (!(x.key == y.key)) return key_less(x.key, y.key);
            return x.text < y.text;
        });
    };
    norm(a);
    norm(b);
    return a == b;
}

t_synced_message message_at(const t_mess_list& list, std::size_t i) {
    return {list[i].key(), list[i].mess};
}

// Leaves the body out: the state keeps what later syncs compare, not the event's full text.
t_synced_event event_from(const t_remote_event& r) {
    t_synced_event e;
    e.href = r.href;
    e.etag = r.etag;
    e.uid = r.uid;
    e.read_only = r.read_only;
    e.messages = r.messages;
    return e;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

struct t_pair_less {
    bool operator()(const std::pair<t_block_key, std::string>& a,
                    const std::pair<t_block_key, std::string>& b) const {
        if (!(a.first == b.first)) return key_less(a.first, b.first);
        return a.second < b.second;
    }
};

class t_merger {
public:
    t_merger(const t_sync_state& state, const t_remote_changes& remote, const t_mess_list& list,
             const t_sync_clock& clock, const std::string& calendar_path,
             const t_merge_scope& scope, const t_event_list* events)
        : state_(state), remote_(remote), list_(list), clock_(clock),
          calendar_path_(calendar_path), scope_(scope), events_whole_(events) {}

    t_sync_plan run() {
        plan_.next.account = state_.account;
        plan_.next.calendar_url = state_.calendar_url;
        plan_.next.calendar_name = state_.calendar_name;
        plan_.next.sync_token = remote_.sync_token;
        plan_.next.listed = state_.listed;
        plan_.next.events_whole = events_whole_ != nullptr;
        read_remote();
        gather_events();
        choose_blocks();
        compare_blocks();
        for (std::size_t e = 0; e < events_.size(); ++e) merge(e);
        for (const t_remote_event* r : new_remote_) take_new(*r);
        plan_creates();
        remove_hidden();
        fill_history();
        build_local_change();
        if (events_whole_) take_events();
        count_for_guards();
        // The next token is given after all of these were made.
        for (t_synced_event& e : plan_.next.events) e.made = false;
        return std::move(plan_);
    }

private:
    // One event of the state (or one being made) and where its messages are here.
    struct t_known {
        const t_synced_event* event = nullptr;
        bool pending = false;
        // The place here of each of its messages; none where the block no longer shows it or was
        // not compared.
        std::vector<long> at;
        // Whether the block of each of its messages was compared.
        std::vector<char> seen;
        // The message that took its place here: typed over it, or shown on its block after an
        // undo.
        long ours = none;
        // Where its message is hidden by a text typed over it.
        long hidden_at = none;
    };

    void read_remote() {
        for (const t_remote_event& r : remote_.changed)
            if (changed_.emplace(r.href, &r).second) ordered_changed_.push_back(&r);
        for (const std::string& h : remote_.removed) removed_.insert(h);
    }

    void gather_events() {
        // A change being sent: named in the pending list with the address of a known event.
        std::unordered_map<std::string, const t_synced_event*> changing;
        for (const t_synced_event& e : state_.pending) changing[e.href] = &e;
        const auto add = [&](const t_synced_event& e, bool pending) {
            // The events kept whole have a merge of their own.
            if (e.event && events_whole_) return;
            if (!known_href_.insert(e.href).second) return;
            t_known k;
            k.event = &e;
            // A change the server took whose answer was lost: the event says what was sent.
            const auto sent = changing.find(e.href);
            const auto there = changed_.find(e.href);
            if (!pending && sent != changing.end() && there != changed_.end() &&
                same_messages(there->second->messages, sent->second->messages)) {
                t_synced_event now = e;
                now.messages = sent->second->messages;
                now.etag = there->second->etag;
                adjusted_.push_back(std::move(now));
                k.event = &adjusted_.back();
            }
            k.pending = pending;
            k.at.assign(e.messages.size(), none);
            k.seen.assign(e.messages.size(), 0);
            events_.push_back(std::move(k));
        };
        for (const t_synced_event& e : state_.events) add(e, false);
        for (const t_synced_event& e : state_.pending) add(e, true);
        for (const t_remote_event* r : ordered_changed_)
            if (!known_href_.count(r->href) && !kept_whole(*r)) new_remote_.push_back(r);
    }

    // The blocks to compare: all of them, or those the journal names and those the server's
    // changes touch.
    void choose_blocks() {
        std::unordered_set<t_block_key, t_block_key_hash> chosen;
        const auto choose = [&](const t_block_key& k) {
            if (chosen.insert(k).second) blocks_.push_back(k);
        };
        if (scope_.journal)
            for (const t_journal_entry& j : *scope_.journal) origin_[j.key] = j.origin;
        if (scope_.every_block) {
            for (const t_known& k : events_)
                for (const t_synced_message& m : k.event->messages) choose(m.key);
            for (std::size_t i = 0; i < list_.size(); ++i)
                if (list_.is_shown(i)) choose(list_[i].key());
        } else {
            for (const auto& [key, origin] : origin_) choose(key);
            for (const t_known& k : events_)
                if (k.pending || changed_.count(k.event->href) || removed_.count(k.event->href))
                    for (const t_synced_message& m : k.event->messages) choose(m.key);
            for (const t_remote_event* r : ordered_changed_)
                if (!kept_whole(*r))
                    for (const t_synced_message& m : r->messages) choose(m.key);
        }
        for (const t_block_key& k : blocks_) compared_.insert(k);
        for (std::size_t e = 0; e < events_.size(); ++e)
            for (std::size_t j = 0; j < events_[e].event->messages.size(); ++j) {
                const t_block_key& k = events_[e].event->messages[j].key;
                if (!compared_.count(k)) continue;
                events_[e].seen[j] = 1;
                on_block_[k].push_back({e, j});
            }
    }

    // Matches what the state says each block held to what it holds now. A message the block
    // still shows stays bound to its event. One the block hides is still there when nothing
    // typed hides it (as when the marks of what joins a block were lost), and gone when a text
    // typed on the block (or a line added to the data file) replaced it. A writable event whose
    // message is gone is paired with a message the block shows that no event stands for (typed
    // over it, or back by an undo), the newest with the newest; what is left of the events was
    // deleted here, what is left of the messages is new here.
    void compare_blocks() {
        std::unordered_map<t_block_key, t_block_match, t_block_key_hash> matches;
        std::unordered_set<t_block_key, t_block_key_hash> looking;
        for (const t_block_key& key : blocks_) {
            t_block_match& m = matches[key];
            match_shown(key, m);
            if (!m.unmatched.empty()) looking.insert(key);
        }
        // A message no event stands for that is one of the server's new events (a sync that
        // brought it and ended before it wrote the state, a state that was lost) is that event:
        // matched first, it is never taken for a text typed over the block.
        for (const t_block_key& key : blocks_) new_here_[key] = matches[key].fresh;
        pair_moves(matches);
        for (const t_remote_event* r : new_remote_) {
            std::vector<long>& found = new_matches_[r];
            for (const t_synced_message& m : r->messages)
                found.push_back(match_here(m, r->uid, r->messages.size() == 1));
        }
        for (const t_block_key& key : blocks_) {
            t_block_match& m = matches[key];
            m.fresh = new_here_[key];
            m.fresh_typed = std::any_of(m.fresh.begin(), m.fresh.end(),
                                        [this](std::size_t i) { return !list_[i].joins; });
        }
        new_here_.clear();
        // The hidden messages of the blocks that lost a bound one, in one pass over the list.
        std::unordered_map<t_block_key, std::vector<std::size_t>, t_block_key_hash> hidden;
        if (!looking.empty())
            for (std::size_t i = 0; i < list_.size(); ++i)
                if (looking.count(list_[i].key()) && !list_.is_shown(i))
                    hidden[list_[i].key()].push_back(i);
        for (const t_block_key& key : blocks_) {
            const auto h = hidden.find(key);
            settle_block(key, matches[key], h == hidden.end() ? nullptr : &h->second);
        }
    }

    // A message moved here is still its event, on another block: the event whose message left
    // the block a move started from is paired with the message the move put on the block where
    // it ended (following a message moved on again), so that its event changes its times.
    template <class t_matches>
    void pair_moves(t_matches& matches) {
        if (!scope_.moves || scope_.moves->empty()) return;
        struct t_traveller {
            std::size_t event, message;
            t_block_key at;
        };
        std::vector<t_traveller> travellers;
        std::unordered_set<std::size_t> travelling;
        for (const t_journal_move& move : *scope_.moves) {
            const std::string text = trimmed(move.text);
            const auto going = std::find_if(travellers.begin(), travellers.end(), [&](const t_traveller& t) {
                return t.at == move.from && trimmed(events_[t.event].event->messages[t.message].text) == text;
            });
            if (going != travellers.end()) {
                going->at = move.to;
                continue;
            }
            const auto block = matches.find(move.from);
            if (block == matches.end()) continue;
            for (const auto& [e, j] : block->second.unmatched) {
                const t_known& k = events_[e];
                if (travelling.count(e) || k.event->read_only || k.event->messages.size() != 1 ||
                    trimmed(k.event->messages[j].text) != text)
                    continue;
                travellers.push_back({e, j, move.to});
                travelling.insert(e);
                break;
            }
        }
        for (const t_traveller& t : travellers) {
            t_known& k = events_[t.event];
            const t_synced_message& was = k.event->messages[t.message];
            const auto there = new_here_.find(t.at);
            if (t.at == was.key || there == new_here_.end()) continue;
            std::vector<std::size_t>& fresh = there->second;
            long found = none;
            for (bool exact : {true, false})
                for (std::size_t s = 0; found == none && s < fresh.size(); ++s) {
                    const std::string& have = list_[fresh[s]].mess;
                    if (exact ? have == was.text : trimmed(have) == trimmed(was.text))
                        found = take_fresh(fresh, s);
                }
            if (found == none) continue;
            k.ours = found;
            std::vector<std::pair<std::size_t, std::size_t>>& left = matches[was.key].unmatched;
            left.erase(std::remove(left.begin(), left.end(), std::make_pair(t.event, t.message)),
                       left.end());
        }
    }

    struct t_block_match {
        std::vector<std::pair<std::size_t, std::size_t>> unmatched;  // (event, message)
        std::vector<std::size_t> fresh;                              // places, ascending
        bool fresh_typed = false;
    };

    static long find_text(const t_mess_list& list, const std::vector<std::size_t>& places,
                          std::vector<bool>& used, const std::string& text, bool exact) {
        const std::string want = exact ? text : trimmed(text);
        for (std::size_t s = 0; s < places.size(); ++s) {
            if (used[s]) continue;
            const std::string& have = list[places[s]].mess;
            if (exact ? have == want : trimmed(have) == want) {
                used[s] = true;
                return static_cast<long>(places[s]);
            }
        }
        return none;
    }

    void match_shown(const t_block_key& key, t_block_match& m) {
        std::vector<std::size_t> shown;
        for (const t_list_itm* item : list_.shown_items(key))
            shown.push_back(static_cast<std::size_t>(item - &list_[0]));
        std::sort(shown.begin(), shown.end());
        std::vector<bool> used(shown.size(), false);
        const auto it = on_block_.find(key);
        if (it != on_block_.end())
            for (bool exact : {true, false})
                for (const auto& [e, j] : it->second) {
                    t_known& k = events_[e];
                    if (k.at[j] == none) k.at[j] = find_text(list_, shown, used, k.event->messages[j].text, exact);
                }
        if (it != on_block_.end())
            for (const auto& [e, j] : it->second) {
                if (events_[e].at[j] == none) m.unmatched.push_back({e, j});
                else if (!events_[e].pending) ++found_known_;
            }
        for (std::size_t s = 0; s < shown.size(); ++s)
            if (!used[s]) {
                m.fresh.push_back(shown[s]);
                if (!list_[shown[s]].joins) m.fresh_typed = true;
            }
        fresh_count_ += m.fresh.size();
    }

    void settle_block(const t_block_key& key, t_block_match& m, const std::vector<std::size_t>* hidden) {
        std::vector<bool> used(hidden ? hidden->size() : 0, false);
        // On a block the program changed, what it shows is what the user left: a message it
        // hides is gone, whatever older text of the same words lies under it.
        const auto origin = origin_.find(key);
        const bool changed_here = origin != origin_.end() && origin->second == t_journal_entry::t_origin::program;
        std::vector<std::size_t> gone;
        for (bool exact : {true, false})
            for (const auto& [e, j] : m.unmatched) {
                t_known& k = events_[e];
                if (k.at[j] != none || k.hidden_at != none || !hidden) continue;
                const long i = find_text(list_, *hidden, used, k.event->messages[j].text, exact);
                if (i == none) continue;
                // Still in the data file, if only as history: the file is the one the state knows.
                if (!k.pending) ++found_known_;
                if (m.fresh_typed && !k.event->read_only) k.hidden_at = i;  // replaced
                else if (!changed_here) k.at[j] = i;
            }
        for (const auto& [e, j] : m.unmatched) {
            const t_known& k = events_[e];
            if (k.at[j] == none && !k.event->read_only && k.event->messages.size() == 1 &&
                !expired(k.event->messages[j]))
                gone.push_back(e);
        }
        std::vector<std::size_t> fresh = m.fresh;
        while (!gone.empty() && !fresh.empty()) {
            events_[gone.back()].ours = static_cast<long>(fresh.back());
            gone.pop_back();
            fresh.pop_back();
        }
        if (!fresh.empty()) new_here_[key] = fresh;
        // A difference the journal did not name: a change made while nothing recorded it.
        if (!origin_.count(key) && (!fresh.empty() || !gone.empty() || paired_on(key)))
            plan_.found.push_back(key);
    }

    bool paired_on(const t_block_key& key) const {
        const auto it = on_block_.find(key);
        if (it == on_block_.end()) return false;
        for (const auto& [e, j] : it->second)
            if (events_[e].ours != none) return true;
        return false;
    }

    // Tells a message dropped for its age from one deleted by the user. A block that is not a real
    // date counts as expired too, so its absence is never sent as a deletion.
    bool expired(const t_synced_message& m) const {
        return !key_is_real(m.key) || key_to_date_time(m.key) <= clock_.oldest_kept;
    }

    t_here here_of(const t_known& k) const {
        if (k.ours != none) return t_here::changed;
        for (std::size_t j = 0; j < k.at.size(); ++j)
            if (k.seen[j] && k.at[j] == none && !expired(k.event->messages[j]))
                return t_here::deleted;
        return t_here::unchanged;
    }

    t_there there_of(const t_known& k, const t_remote_event* r) const {
        if (k.pending) {
            // Named gone by the report, it was made, and deleted since.
            if (!r) return removed_.count(k.event->href) ? t_there::deleted : t_there::missing;
        } else {
            if (!r) return removed_.count(k.event->href) ? t_there::deleted : t_there::unchanged;
            if (!k.event->etag.empty() && r->etag == k.event->etag) return t_there::unchanged;
        }
        // Only the messages count: a new ETag for the same text (a server that rewrote the
        // event, a change of what the program does not show) is no change here.
        if (same_messages(r->messages, present_or_sent(k))) return t_there::unchanged;
        if (!k.event->read_only && k.event->messages.size() == 1 && r->messages.size() == 1 &&
            !(r->messages[0].key == k.event->messages[0].key))
            return t_there::moved;
        return t_there::changed;
    }

    // What the event stood for at the last sync, without what has expired here since.
    std::vector<t_synced_message> present_or_sent(const t_known& k) const {
        std::vector<t_synced_message> out;
        for (std::size_t j = 0; j < k.at.size(); ++j)
            if (k.at[j] != none || !expired(k.event->messages[j])) out.push_back(k.event->messages[j]);
        return out;
    }

    // The latest ETag of the event: the server's, when it listed the event.
    static std::string etag_of(const t_known& k, const t_remote_event* r) {
        return r ? r->etag : k.event->etag;
    }

    std::vector<t_synced_message> present_messages(const t_known& k) const {
        std::vector<t_synced_message> out;
        for (long i : k.at)
            if (i != none) out.push_back(message_at(list_, static_cast<std::size_t>(i)));
        return out;
    }

    // Takes out what the event stands for here. A typed message that goes takes the older texts
    // it hid with it, so that none of them comes back.
    void remove_present(const t_known& k) {
        for (long i : k.at)
            if (i != none) {
                const std::size_t place = static_cast<std::size_t>(i);
                removals_.insert(place);
                if (!list_[place].joins && list_.is_shown(place)) hidden_of_.insert(list_[place].key());
            }
    }

    std::size_t anchor_of(const t_known& k) const {
        for (long i : k.at)
            if (i != none) return static_cast<std::size_t>(i);
        return npos;
    }

    // in_place: the messages are an event's new version on the same block, put where its old
    // one was, taking that one's part on the block (a typed text stays one that replaces); any
    // other message from the server joins its block.
    void add(const std::vector<t_synced_message>& messages, std::size_t anchor, bool in_place) {
        for (const t_synced_message& m : messages) additions_.push_back({anchor, m, in_place});
    }

    // The event as it stays bound: each message as the block shows it, or as the state has it
    // where its block was not compared; a message gone here (expired) is left out.
    t_synced_event bound(const t_known& k, const t_remote_event* r) const {
        t_synced_event e = *k.event;
        e.etag = etag_of(k, r);
        e.messages.clear();
        for (std::size_t j = 0; j < k.at.size(); ++j) {
            if (!k.seen[j]) e.messages.push_back(k.event->messages[j]);
            else if (k.at[j] != none)
                e.messages.push_back(message_at(list_, static_cast<std::size_t>(k.at[j])));
        }
        return e;
    }

    void merge(std::size_t index) {
        t_known& k = events_[index];
        const t_synced_event& ev = *k.event;
        const t_remote_event* r = nullptr;
        if (auto it = changed_.find(ev.href); it != changed_.end()) r = it->second;
        const t_here here = here_of(k);
        const t_there there = there_of(k, r);
        const t_synced_message ours =
            k.ours != none ? message_at(list_, static_cast<std::size_t>(k.ours)) : t_synced_message{};
        const bool same_text = r && k.ours != none && same_messages(r->messages, {ours});
        if (r && kept_whole(*r)) {
            // Kept whole among the events from now on (the event merge puts it in): what stood
            // for it here goes without a word, and a text typed over it goes out on its own.
            remove_present(k);
            if (k.ours != none) creates_.push_back(static_cast<std::size_t>(k.ours));
            return;
        }
        const t_decision decision = decide(here, there, same_text, ev.read_only);
        if (here == t_here::deleted && there == t_there::unchanged && !ev.read_only &&
            k.event->messages.size() == 1) {
            const auto origin = origin_.find(k.event->messages[0].key);
            if (origin == origin_.end() || origin->second != t_journal_entry::t_origin::program)
                ++removed_there_;
        }
        switch (decision) {
        case t_decision::keep:
            // Also an event being made by an earlier sync whose answer was lost: it is ours.
            plan_.next.events.push_back(bound(k, r));
            return;
        case t_decision::take_theirs: {
            ++plan_.received;
            const bool in_place = there == t_there::changed && anchor_of(k) != npos &&
                                  !r->messages.empty() &&
                                  r->messages[0].key == list_[anchor_of(k)].key();
            remove_present(k);
            add(r->messages, in_place ? anchor_of(k) : npos, in_place);
            plan_.next.events.push_back(event_from(*r));
            return;
        }
        case t_decision::remove_here:
            if (!present_messages(k).empty()) {
                ++plan_.received;
                removed_here_ += present_messages(k).size();
            }
            remove_present(k);
            return;
        case t_decision::send_ours:
            plan_.writes.push_back({t_outgoing_write::t_kind::update, ev.href, etag_of(k, r),
                                    ev.uid, {}, ours, ev.messages});
            // Bound to what it was until the server takes the change, which is written down as
            // being sent.
            plan_.next.events.push_back(ev);
            plan_.next.events.back().etag = etag_of(k, r);
            plan_.next.pending.push_back({ev.href, {}, ev.uid, false, {ours}});
            return;
        case t_decision::same_change: {
            t_synced_event done = event_from(*r);
            done.messages = {ours};
            plan_.next.events.push_back(std::move(done));
            return;
        }
        case t_decision::keep_both:
            ++plan_.received;
            ++plan_.conflicts;
            plan_.notes.push_back(
                r->messages.empty()
                    ? platform::fill_in(
                          QCoreApplication::translate(
                              "t_sync_merge",
                              "Changed on the server and here, %1: both kept, the server's "
                              "event and this calendar's %2"),
                          {block_text(ours.key), quoted(ours.text)})
                    : platform::fill_in(
                          QCoreApplication::translate(
                              "t_sync_merge",
                              "Changed on the server and here, %1: both kept, the server's "
                              "%2 and this calendar's %3"),
                          {block_text(ours.key), quoted(r->messages[0].text), quoted(ours.text)}));
            // Both are shown: the server's version joins the block after the text typed here,
            // and the version both started from goes.
            add(r->messages, npos, false);
            if (k.hidden_at != none) removals_.insert(static_cast<std::size_t>(k.hidden_at));
            plan_.next.events.push_back(event_from(*r));
            creates_.push_back(static_cast<std::size_t>(k.ours));
            return;
        case t_decision::send_as_new:
            if (k.ours != none) creates_.push_back(static_cast<std::size_t>(k.ours));
            else if (k.pending) resend_.push_back(&k);
            return;
        case t_decision::delete_there:
            plan_.writes.push_back(
                {t_outgoing_write::t_kind::remove, ev.href, etag_of(k, r), ev.uid, {}, {}, {}});
            plan_.next.events.push_back(ev);
            plan_.next.events.back().etag = etag_of(k, r);
            return;
        case t_decision::bring_back: {
            if (r && there != t_there::unchanged) {
                ++plan_.received;
                remove_present(k);
                add(r->messages, npos, false);
                plan_.next.events.push_back(event_from(*r));
                return;
            }
            // The server's calendar keeps what was deleted here.
            std::vector<t_synced_message> missing;
            for (std::size_t j = 0; j < k.at.size(); ++j)
                if (k.seen[j] && k.at[j] == none && !expired(ev.messages[j]))
                    missing.push_back(ev.messages[j]);
            add(missing, npos, false);
            t_synced_event same = bound(k, nullptr);
            same.messages.insert(same.messages.end(), missing.begin(), missing.end());
            plan_.next.events.push_back(std::move(same));
            return;
        }
        case t_decision::forget:
            remove_present(k);
            return;
        }
    }

    // An event the state does not know: one made elsewhere, or any event when the state was
    // lost. One whose messages the blocks already show, and no event stands for, is matched to
    // them (by its UID, then by block and text) instead of being added beside them.
    void take_new(const t_remote_event& r) {
        std::vector<t_synced_message> matched, rest;
        const std::vector<long>& found = new_matches_[&r];
        for (std::size_t j = 0; j < r.messages.size(); ++j) {
            const long i = j < found.size() ? found[j] : none;
            if (i == none) rest.push_back(r.messages[j]);
            else matched.push_back(message_at(list_, static_cast<std::size_t>(i)));
        }
        if (!rest.empty()) ++plan_.received;
        if (!matched.empty()) ++found_on_both_;
        add(rest, npos, false);
        t_synced_event e = event_from(r);
        e.messages = matched;
        e.messages.insert(e.messages.end(), rest.begin(), rest.end());
        plan_.next.events.push_back(std::move(e));
    }

    long match_here(const t_synced_message& m, const std::string& uid, bool single) {
        const auto it = new_here_.find(m.key);
        if (it == new_here_.end()) return none;
        std::vector<std::size_t>& fresh = it->second;
        // A UID names our own event only while it still says what we sent; changed since, it
        // is the server's version beside ours.
        if (single) {
            std::map<std::string, std::size_t> ranks;
            for (std::size_t s = 0; s < fresh.size(); ++s) {
                const t_list_itm& item = list_[fresh[s]];
                if (ical_uid(item.key(), item.mess, ranks[item.mess]++) == uid &&
                    trimmed(item.mess) == trimmed(m.text))
                    return take_fresh(fresh, s);
            }
        }
        for (bool exact : {true, false})
            for (std::size_t s = 0; s < fresh.size(); ++s) {
                const std::string& have = list_[fresh[s]].mess;
                if (exact ? have == m.text : trimmed(have) == trimmed(m.text))
                    return take_fresh(fresh, s);
            }
        return none;
    }

    static long take_fresh(std::vector<std::size_t>& fresh, std::size_t s) {
        const long i = static_cast<long>(fresh[s]);
        fresh.erase(fresh.begin() + static_cast<std::ptrdiff_t>(s));
        return i;
    }

    void plan_creates() {
        for (const auto& [key, fresh] : new_here_) {
            (void)key;
            creates_.insert(creates_.end(), fresh.begin(), fresh.end());
        }
        std::sort(creates_.begin(), creates_.end());
        creates_.erase(std::unique(creates_.begin(), creates_.end()), creates_.end());
        std::unordered_set<std::string> used;
        for (const t_synced_event& e : plan_.next.events) used.insert(e.uid);
        for (const t_synced_event& e : state_.events) used.insert(e.uid);
        for (const t_known* k : resend_) used.insert(k->event->uid);
        std::map<std::pair<t_block_key, std::string>, std::size_t, t_pair_less> ranks;
        const auto write = [this](const t_synced_message& m, const std::string& uid,
                                  const std::string& href) {
            const std::string body = new_event_body(m, uid, clock_.stamp);
            if (body.empty()) return;
            plan_.writes.push_back({t_outgoing_write::t_kind::create, href, {}, uid, body, m, {}});
            plan_.next.pending.push_back({href, {}, uid, false, {m}});
        };
        // An event being made that never reached the server is sent again as it was.
        for (const t_known* k : resend_)
            if (k->event->messages.size() == 1)
                write(k->event->messages[0], k->event->uid, k->event->href);
        for (std::size_t i : creates_) {
            const t_synced_message m = message_at(list_, i);
            if (m.text.empty()) continue;
            std::size_t& rank = ranks[{m.key, m.text}];
            std::string uid = ical_uid(m.key, m.text, rank++);
            while (used.count(uid)) uid = ical_uid(m.key, m.text, rank++);
            used.insert(uid);
            write(m, uid, calendar_path_ + event_file_name(uid));
        }
    }

    // A typed message that goes takes the texts it hid with it. One pass over the list finds
    // them, and only when some typed message goes.
    void remove_hidden() {
        // A typed message changed in its place still hides what it hid.
        for (const auto& [anchor, m, in_place] : additions_)
            if (in_place && anchor != npos && !list_[anchor].joins) hidden_of_.erase(m.key);
        if (hidden_of_.empty()) return;
        for (std::size_t i = 0; i < list_.size(); ++i)
            if (hidden_of_.count(list_[i].key()) && !list_.is_shown(i)) removals_.insert(i);
    }

    void fill_history() {
        for (const t_synced_message& h : state_.history)
            if (!compared_.count(h.key)) plan_.next.history.push_back(h);
        if (!scope_.every_block) return;
        for (std::size_t i = 0; i < list_.size(); ++i)
            if (!removals_.count(i) && !list_.is_shown(i))
                plan_.next.history.push_back(message_at(list_, i));
    }

    void build_local_change() {
        for (std::size_t i : removals_) plan_.local.removed.push_back({i, list_[i]});
        std::stable_sort(additions_.begin(), additions_.end(),
                         [](const auto& a, const auto& b) { return a.anchor < b.anchor; });
        const std::size_t remaining = list_.size() - removals_.size();
        std::vector<std::size_t> removed(removals_.begin(), removals_.end());
        for (std::size_t k = 0; k < additions_.size(); ++k) {
            const auto& [anchor, m, in_place] = additions_[k];
            std::size_t place = remaining;
            if (anchor != npos)
                place = anchor - static_cast<std::size_t>(
                                     std::lower_bound(removed.begin(), removed.end(), anchor) -
                                     removed.begin());
            // What the server's calendar brings joins its block, as an import's events do.
            t_list_itm item = joining_item(m.text, m.key);
            if (in_place && anchor != npos) item.joins = list_[anchor].joins;
            plan_.local.added.push_back({place + k, std::move(item)});
        }
    }

    bool kept_whole(const t_remote_event& r) const { return events_whole_ && r.event; }

    void take_events() {
        t_event_merge m = merge_events(state_, remote_, *events_whole_, clock_, calendar_path_);
        plan_.local.events = std::move(m.edits);
        for (t_outgoing_write& w : m.writes) plan_.writes.push_back(std::move(w));
        for (t_synced_event& e : m.events) plan_.next.events.push_back(std::move(e));
        for (t_synced_event& e : m.pending) plan_.next.pending.push_back(std::move(e));
        plan_.received += m.received;
        plan_.conflicts += m.conflicts;
        plan_.notes.insert(plan_.notes.end(), m.notes.begin(), m.notes.end());
        removed_here_ += m.removed_here;
        removed_there_ += m.removed_there;
        events_synced_ = m.synced;
    }

    void count_for_guards() {
        plan_.removed_here = removed_here_;
        plan_.removed_there = removed_there_;
        plan_.synced_here += events_synced_;
        for (const t_synced_event& e : state_.events) {
            if (e.event && events_whole_) {
                ++plan_.synced_there;
                continue;
            }
            ++plan_.synced_there;
            if (!e.messages.empty()) plan_.synced_here += e.messages.size();
        }
        // Many messages synced, none of them here, and other messages in their place.
        std::size_t known = 0;
        for (const t_known& k : events_)
            if (!k.pending)
                for (const t_synced_message& m : k.event->messages)
                    if (!expired(m)) ++known;
        plan_.foreign_messages = scope_.every_block && known > removals_without_question &&
                                 found_known_ == 0 && fresh_count_ > 0;
        const bool first = state_.events.empty() && state_.pending.empty();
        std::size_t sent = 0;
        for (const t_outgoing_write& w : plan_.writes)
            if (w.kind == t_outgoing_write::t_kind::create) ++sent;
        if (first && !remote_.changed.empty() && fresh_count_ > 0) {
            plan_.first_sync = platform::fill_in(
                QCoreApplication::translate(
                    "t_sync_merge",
                    "First sync with %1: the calendar and this folder both held messages, and "
                    "both are kept whole: %2 received, %3 to send, %4 already on both sides; "
                    "nothing is removed on either side"),
                {quoted(state_.calendar_name), std::to_string(plan_.received),
                 std::to_string(sent), std::to_string(found_on_both_)});
            plan_.notes.push_back(plan_.first_sync);
        }
    }

    const t_sync_state& state_;
    const t_remote_changes& remote_;
    const t_mess_list& list_;
    t_sync_clock clock_;
    std::string calendar_path_;
    const t_merge_scope& scope_;
    // The store's events, when the server's events that one block cannot hold are kept whole.
    const t_event_list* events_whole_ = nullptr;
    std::size_t events_synced_ = 0;
    t_sync_plan plan_;

    std::unordered_map<std::string, const t_remote_event*> changed_;
    std::vector<const t_remote_event*> ordered_changed_;
    std::unordered_set<std::string> removed_;
    std::unordered_set<std::string> known_href_;
    std::vector<t_known> events_;
    std::deque<t_synced_event> adjusted_;
    std::vector<const t_remote_event*> new_remote_;
    // For each message of each new event of the server, the message here it was matched to.
    std::unordered_map<const t_remote_event*, std::vector<long>> new_matches_;
    std::unordered_map<t_block_key, t_journal_entry::t_origin, t_block_key_hash> origin_;
    std::vector<t_block_key> blocks_;
    std::unordered_set<t_block_key, t_block_key_hash> compared_;
    // For each block compared, the events with a message on it: (event, message).
    std::unordered_map<t_block_key, std::vector<std::pair<std::size_t, std::size_t>>,
                       t_block_key_hash>
        on_block_;
    // For each block, the messages it shows that no event stands for, in list order.
    std::unordered_map<t_block_key, std::vector<std::size_t>, t_block_key_hash> new_here_;
    std::vector<std::size_t> creates_;
    std::vector<const t_known*> resend_;
    std::set<std::size_t> removals_;
    std::unordered_set<t_block_key, t_block_key_hash> hidden_of_;
    struct t_addition {
        std::size_t anchor;
        t_synced_message m;
        bool in_place;
    };
    std::vector<t_addition> additions_;
    std::size_t removed_here_ = 0;
    std::size_t removed_there_ = 0;
    std::size_t found_known_ = 0;
    std::size_t found_on_both_ = 0;
    std::size_t fresh_count_ = 0;
};

}  // namespace

t_decision decide(t_here here, t_there there, bool same_text, bool read_only) {
    using d = t_decision;
    // Rows: here unchanged, changed, deleted. Columns: there unchanged, changed, moved, deleted,
    // missing (an event being made that never reached the server).
    static constexpr d table[3][5] = {
        {d::keep, d::take_theirs, d::take_theirs, d::remove_here, d::send_as_new},
        {d::send_ours, d::keep_both, d::keep_both, d::send_as_new, d::send_as_new},
        {d::delete_there, d::bring_back, d::bring_back, d::forget, d::forget},
    };
    d decision = table[static_cast<int>(here)][static_cast<int>(there)];
    if (decision == d::keep_both && same_text) decision = d::same_change;
    // The program never writes a read-only event: what was deleted here comes back, and what the
    // server changed replaces what is here.
    if (read_only && decision == d::delete_there) decision = d::bring_back;
    if (read_only && decision == d::bring_back && there != t_there::unchanged) decision = d::take_theirs;
    if (read_only && decision == d::forget) decision = d::remove_here;
    return decision;
}

t_fetch_plan plan_fetch(const t_sync_state& state, const t_calendar_listing& listing,
                        bool events_whole) {
    std::unordered_map<std::string, const std::string*> known;
    for (const t_synced_event& e : state.events)
        if (!(events_whole && e.read_only && !e.event && !e.messages.empty())) known[e.href] = &e.etag;
    t_fetch_plan plan;
    std::unordered_set<std::string> listed;
    for (const auto& [href, etag] : listing.etags) {
        // A member the server names twice is one member.
        if (!listed.insert(href).second) continue;
        auto it = known.find(href);
        if (it == known.end() || *it->second != etag || etag.empty()) plan.fetch.push_back(href);
    }
    std::unordered_set<std::string> gone;
    for (const std::string& h : listing.removed)
        if (!listed.count(h) && gone.insert(h).second) plan.removed.push_back(h);
    for (const t_synced_event& e : state.events) {
        if (listed.count(e.href) || gone.count(e.href)) continue;
        // Read-only messages of an event to be kept whole: its calendar data is wanted.
        if (events_whole && e.read_only && !e.event && !e.messages.empty() && !listing.full) {
            plan.check.push_back(e.href);
            continue;
        }
        if (listing.full) {
            gone.insert(e.href);
            plan.removed.push_back(e.href);
        } else if (e.made) {
            plan.check.push_back(e.href);
        }
    }
    return plan;
}

t_sync_plan plan_sync(const t_sync_state& state, const t_remote_changes& remote,
                      const t_mess_list& list, const t_sync_clock& clock,
                      const std::string& calendar_path, const t_merge_scope& scope,
                      const t_event_list* events) {
    return t_merger(state, remote, list, clock, calendar_path, scope, events).run();
}

t_event_places::t_event_places(const t_sync_state& state) {
    for (std::size_t i = 0; i < state.events.size(); ++i) events_[state.events[i].href] = i;
    for (std::size_t i = 0; i < state.pending.size(); ++i) pending_[state.pending[i].href] = i;
}

std::size_t t_event_places::event(const std::string& href) const {
    const auto it = events_.find(href);
    return it == events_.end() ? npos : it->second;
}

std::size_t t_event_places::pending(const std::string& href) const {
    const auto it = pending_.find(href);
    return it == pending_.end() ? npos : it->second;
}

void record_write(t_sync_state& state, t_event_places& places, const t_outgoing_write& write,
                  const t_write_result& result) {
    using t_kind = t_outgoing_write::t_kind;
    using t_outcome = t_write_result::t_outcome;
    const std::size_t found = places.event(write.href);
    switch (write.kind) {
    case t_kind::create:
        if (result.outcome == t_outcome::done) {
            const std::size_t p = places.pending(write.href);
            if (p != npos) state.pending[p].href.clear();
            places.forget(write.href);
            places.set_event(write.href, state.events.size());
            // Room for every event being made at once, not one at a time.
            if (state.events.size() == state.events.capacity())
                state.events.reserve(state.events.size() + state.pending.size());
            state.events.push_back({write.href, result.etag, write.uid, false, {write.message}, true});
            if (write.event) {
                t_synced_event& made = state.events.back();
                made.messages.clear();
                made.event = true;
                made.text_hash = write.text_hash;
                made.last_end = write.last_end;
            }
        } else {
            // Something else holds the name: the next sync lists the whole calendar and finds
            // it there, with the pending event, by its address.
            state.sync_token.clear();
        }
        break;
    case t_kind::update: {
        if (result.outcome == t_outcome::done && found != npos) {
            state.events[found].etag = result.etag;
            if (write.event) {
                state.events[found].text_hash = write.text_hash;
                state.events[found].last_end = write.last_end;
            } else {
                state.events[found].messages = {write.message};
            }
        }
        const std::size_t p = places.pending(write.href);
        if (p != npos) state.pending[p].href.clear();
        break;
    }
    case t_kind::remove:
        if (result.outcome != t_outcome::conflict && found != npos) {
            state.events[found].href.clear();
            places.forget(write.href);
        }
        break;
    }
}

void compact_state(t_sync_state& state) {
    const auto emptied = [](const t_synced_event& e) { return e.href.empty(); };
    state.events.erase(std::remove_if(state.events.begin(), state.events.end(), emptied),
                       state.events.end());
    state.pending.erase(std::remove_if(state.pending.begin(), state.pending.end(), emptied),
                        state.pending.end());
}
