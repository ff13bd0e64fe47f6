#include "sync/sync_merge.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "messages/ical_export.h"
#include "platform/ui_text.h"
#include "sync/event_mapping.h"

namespace {

constexpr long unassigned = -1;
constexpr long in_history = -2;
constexpr long replacing = -3;
constexpr std::size_t append_anchor = static_cast<std::size_t>(-1);

bool key_less(const t_block_key& a, const t_block_key& b) {
    return std::tie(a.yr, a.mth, a.day, a.hr, a.qtr_hr) < std::tie(b.yr, b.mth, b.day, b.hr, b.qtr_hr);
}

// The block as the log names it: "2027-03-14 10:15", shorter for a longer block.
std::string block_text(const t_block_key& k) {
    char text[32];
    if (k.hr != -1)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", k.yr, k.mth, k.day, k.hr,
                      k.qtr_hr == -1 ? 0 : k.qtr_hr);
    else if (k.day != -1) std::snprintf(text, sizeof text, "%04d-%02d-%02d", k.yr, k.mth, k.day);
    else if (k.mth != -1) std::snprintf(text, sizeof text, "%04d-%02d", k.yr, k.mth);
    else std::snprintf(text, sizeof text, "%04d", k.yr);
    return text;
}

struct t_message_hash {
    std::size_t operator()(const t_synced_message& m) const noexcept {
        return t_block_key_hash()(m.key) ^ (std::hash<std::string>()(m.text) << 1);
    }
};

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The same messages, as calendars compare them: blanks at the ends of a text do not count.
bool same_messages(std::vector<t_synced_message> a, std::vector<t_synced_message> b) {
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

class t_merger {
public:
    t_merger(const t_sync_state& state, const t_remote_changes& remote, const t_mess_list& list,
             const t_sync_clock& clock, const std::string& calendar_path)
        : state_(state), remote_(remote), list_(list), clock_(clock),
          calendar_path_(calendar_path), owner_(list.size(), unassigned), events_(state.events) {}

    t_sync_plan run() {
        plan_.next.account = state_.account;
        plan_.next.calendar_url = state_.calendar_url;
        plan_.next.calendar_name = state_.calendar_name;
        plan_.next.sync_token = remote_.sync_token;
        assign_known();
        for (const t_remote_event& r : remote_.changed) changed_[r.href] = &r;
        for (const std::string& h : remote_.removed) removed_.insert(h);
        match_new_remote();
        find_local_changes();
        for (std::size_t e = 0; e < events_.size(); ++e) merge(e);
        for (const t_remote_event* r : unmatched_new_) {
            if (!r->messages.empty()) ++plan_.received;
            add(r->messages, append_anchor);
            plan_.next.events.push_back(event_from(*r));
        }
        plan_creates();
        fill_history();
        build_local_change();
        return std::move(plan_);
    }

private:
    long take(const t_synced_message& m) {
        auto it = free_.find(m);
        if (it == free_.end() || it->second.empty()) return unassigned;
        const long i = static_cast<long>(it->second.front());
        it->second.pop_front();
        return i;
    }

    void assign_known() {
        for (std::size_t i = 0; i < list_.size(); ++i) free_[message_at(list_, i)].push_back(i);
        at_.resize(events_.size());
        for (std::size_t e = 0; e < events_.size(); ++e) {
            href_index_[events_[e].href] = e;
            for (const t_synced_message& m : events_[e].messages) {
                const long i = take(m);
                at_[e].push_back(i);
                if (i >= 0) owner_[static_cast<std::size_t>(i)] = static_cast<long>(e);
            }
        }
        for (const t_synced_message& h : state_.history) {
            const long i = take(h);
            if (i >= 0) owner_[static_cast<std::size_t>(i)] = in_history;
        }
    }

    bool is_free(std::size_t i) const {
        return owner_[i] == unassigned || owner_[i] == in_history;
    }

    // Events the state does not know: one this program sent whose answer was lost, or any
    // event when the state was lost, is found among the messages here by its UID, then by block
    // and text, and stands for them instead of being added beside them.
    void match_new_remote() {
        std::unordered_map<std::string, std::size_t> by_uid;
        bool uids_made = false;
        for (const t_remote_event& r : remote_.changed) {
            if (href_index_.count(r.href)) continue;
            if (!uids_made) {
                std::map<std::pair<t_block_key, std::string>, std::size_t, t_pair_less> ranks;
                for (std::size_t i = 0; i < list_.size(); ++i) {
                    if (!is_free(i)) continue;
                    const std::size_t rank = ranks[{list_[i].key(), list_[i].mess}]++;
                    by_uid.emplace(ical_uid(list_[i].key(), list_[i].mess, rank), i);
                }
                uids_made = true;
            }
            std::vector<long> matched;
            // A UID names our own event only while it still says what we sent; changed since,
            // it is the server's version beside ours.
            if (auto it = by_uid.find(r.uid);
                it != by_uid.end() && is_free(it->second) &&
                same_messages(r.messages, {message_at(list_, it->second)})) {
                matched.push_back(static_cast<long>(it->second));
            } else {
                for (const t_synced_message& m : r.messages) {
                    const long i = find_free(m);
                    if (i >= 0) {
                        matched.push_back(i);
                        owner_[static_cast<std::size_t>(i)] = replacing;  // held while matching
                    }
                }
            }
            if (matched.empty()) {
                unmatched_new_.push_back(&r);
                continue;
            }
            t_synced_event e;
            e.href = r.href;
            e.uid = r.uid;
            e.read_only = r.read_only;
            const std::size_t index = events_.size();
            for (long i : matched) {
                e.messages.push_back(message_at(list_, static_cast<std::size_t>(i)));
                owner_[static_cast<std::size_t>(i)] = static_cast<long>(index);
            }
            events_.push_back(std::move(e));
            at_.push_back(matched);
            found_here_.resize(events_.size(), false);
            found_here_[index] = true;
            href_index_[r.href] = index;
        }
    }

    bool index_found_here(std::size_t e) const {
        return e < found_here_.size() && found_here_[e];
    }

    long find_free(const t_synced_message& m) {
        if (!free_by_key_made_) {
            for (std::size_t i = 0; i < list_.size(); ++i)
                if (is_free(i)) free_by_key_[list_[i].key()].push_back(i);
            free_by_key_made_ = true;
        }
        auto it = free_by_key_.find(m.key);
        if (it == free_by_key_.end()) return unassigned;
        const std::string want = trimmed(m.text);
        for (std::size_t i : it->second)
            if (is_free(i) && trimmed(list_[i].mess) == want) return static_cast<long>(i);
        return unassigned;
    }

    // A new text shown on a block whose shown event the program may change is that event's
    // new text; any other new text shown is a new event.
    void find_local_changes() {
        std::unordered_map<t_block_key, std::vector<std::size_t>, t_block_key_hash> by_block;
        for (std::size_t e = 0; e < events_.size(); ++e)
            for (long i : at_[e])
                if (i >= 0) by_block[list_[static_cast<std::size_t>(i)].key()].push_back(
                                static_cast<std::size_t>(i));
        for (auto& [key, v] : by_block) std::sort(v.begin(), v.end());
        replaced_by_.assign(events_.size(), unassigned);
        for (std::size_t i = 0; i < list_.size(); ++i) {
            if (owner_[i] != unassigned || !list_.is_shown(i)) continue;
            auto it = by_block.find(list_[i].key());
            if (it != by_block.end()) {
                const auto& v = it->second;
                auto before = std::lower_bound(v.begin(), v.end(), i);
                if (before != v.begin()) {
                    const std::size_t e = static_cast<std::size_t>(owner_[*std::prev(before)]);
                    if (!events_[e].read_only && events_[e].messages.size() == 1 &&
                        replaced_by_[e] == unassigned) {
                        replaced_by_[e] = static_cast<long>(i);
                        owner_[i] = replacing;
                        continue;
                    }
                }
            }
            creates_.push_back(i);
            owner_[i] = replacing;
        }
    }

    bool expired(const t_synced_message& m) const {
        return !key_is_real(m.key) || key_to_date_time(m.key) <= clock_.oldest_kept;
    }

    void remove_present(std::size_t e) {
        for (long i : at_[e])
            if (i >= 0) removals_.insert(static_cast<std::size_t>(i));
    }

    std::size_t anchor_of(std::size_t e) const {
        for (long i : at_[e])
            if (i >= 0) return static_cast<std::size_t>(i);
        return append_anchor;
    }

    // in_place: the messages are an event's new version, put where its old one was, and take
    // that one's part on the block (a typed text stays one that replaces); any other message
    // from the server joins its block.
    void add(const std::vector<t_synced_message>& messages, std::size_t anchor,
             bool in_place = false) {
        for (const t_synced_message& m : messages) additions_.push_back({anchor, m, in_place});
    }

    std::vector<t_synced_message> present_messages(std::size_t e) const {
        std::vector<t_synced_message> out;
        for (long i : at_[e])
            if (i >= 0) out.push_back(message_at(list_, static_cast<std::size_t>(i)));
        return out;
    }

    void merge(std::size_t e) {
        const t_synced_event& ev = events_[e];
        const t_remote_event* r = nullptr;
        if (auto it = changed_.find(ev.href); it != changed_.end()) r = it->second;
        if (r && !ev.etag.empty() && r->etag == ev.etag) r = nullptr;
        const bool gone = !r && removed_.count(ev.href) != 0;
        std::vector<t_synced_message> kept, missing;
        for (std::size_t j = 0; j < ev.messages.size(); ++j) {
            if (at_[e][j] >= 0) kept.push_back(ev.messages[j]);
            else if (!expired(ev.messages[j])) missing.push_back(ev.messages[j]);
        }

        if (index_found_here(e) && r) {
            // An event the state did not know, found among the messages: what the server has
            // beyond them is added, and nothing here is taken away.
            std::vector<t_synced_message> rest = r->messages;
            for (const t_synced_message& k : kept) {
                auto it = std::find_if(rest.begin(), rest.end(), [&](const t_synced_message& m) {
                    return m.key == k.key && trimmed(m.text) == trimmed(k.text);
                });
                if (it != rest.end()) rest.erase(it);
            }
            if (!rest.empty()) ++plan_.received;
            add(rest, append_anchor);
            t_synced_event found = event_from(*r);
            found.messages = kept;
            found.messages.insert(found.messages.end(), rest.begin(), rest.end());
            if (replaced_by_[e] != unassigned) {
                // Replaced here since it was sent: the replacement goes out as its change.
                const t_synced_message ours =
                    message_at(list_, static_cast<std::size_t>(replaced_by_[e]));
                const std::string body =
                    found.read_only ? std::string() : changed_event_body(r->body, ours.text, clock_.stamp);
                if (body.empty())
                    creates_.push_back(static_cast<std::size_t>(replaced_by_[e]));
                else
                    plan_.writes.push_back({t_outgoing_write::t_kind::update, r->href, r->etag,
                                            r->uid, body, ours, kept});
            }
            plan_.next.events.push_back(std::move(found));
            return;
        }

        if (ev.read_only) {
            if (gone) {
                if (!kept.empty()) ++plan_.received;
                remove_present(e);
            } else if (r) {
                ++plan_.received;
                remove_present(e);
                add(r->messages, anchor_of(e), true);
                plan_.next.events.push_back(event_from(*r));
            } else {
                // The server holds what was deleted here.
                add(missing, append_anchor);
                t_synced_event same = ev;
                same.messages = kept;
                same.messages.insert(same.messages.end(), missing.begin(), missing.end());
                plan_.next.events.push_back(std::move(same));
            }
            return;
        }

        const bool changed_here = replaced_by_[e] != unassigned;
        const bool deleted_here = !missing.empty();
        const t_synced_message ours =
            changed_here ? message_at(list_, static_cast<std::size_t>(replaced_by_[e]))
                         : t_synced_message{};
        if (gone) {
            if (changed_here) {
                // Deleted there, changed here: the new text goes out as a new event, and the
                // text it replaced stays history.
                creates_.push_back(static_cast<std::size_t>(replaced_by_[e]));
                for (const t_synced_message& m : present_messages(e)) history_.push_back(m);
            } else if (!deleted_here) {
                if (!kept.empty()) ++plan_.received;
                remove_present(e);
            }
            return;
        }
        if (r) {
            if (changed_here && same_messages(r->messages, {ours})) {
                // Our own change, made before its answer was lost.
                t_synced_event done = event_from(*r);
                done.messages = {ours};
                for (const t_synced_message& m : present_messages(e)) history_.push_back(m);
                plan_.next.events.push_back(std::move(done));
                return;
            }
            if (!changed_here && !deleted_here && same_messages(r->messages, kept)) {
                t_synced_event same = event_from(*r);
                same.messages = kept;
                plan_.next.events.push_back(std::move(same));
                return;
            }
            ++plan_.received;
            if (changed_here) {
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
                              {block_text(ours.key), quoted(r->messages[0].text),
                               quoted(ours.text)}));
                remove_present(e);
                add(r->messages, anchor_of(e));
                creates_.push_back(static_cast<std::size_t>(replaced_by_[e]));
            } else if (deleted_here) {
                // Deleted here, changed there: it comes back with the server's text.
                add(r->messages, append_anchor);
            } else {
                remove_present(e);
                add(r->messages, anchor_of(e), true);
            }
            plan_.next.events.push_back(event_from(*r));
            return;
        }
        // Unchanged on the server.
        if (changed_here) {
            plan_.writes.push_back({t_outgoing_write::t_kind::update, ev.href, ev.etag, ev.uid,
                                    {}, ours, present_messages(e)});
            plan_.next.events.push_back(ev);
            return;
        }
        if (deleted_here) {
            plan_.writes.push_back(
                {t_outgoing_write::t_kind::remove, ev.href, ev.etag, ev.uid, {}, {}, {}});
            plan_.next.events.push_back(ev);
            return;
        }
        t_synced_event same = ev;
        same.messages = kept;
        plan_.next.events.push_back(std::move(same));
    }

    void plan_creates() {
        std::sort(creates_.begin(), creates_.end());
        creates_.erase(std::unique(creates_.begin(), creates_.end()), creates_.end());
        std::unordered_set<std::string> used;
        for (const t_synced_event& e : plan_.next.events) used.insert(e.uid);
        for (const t_synced_event& e : state_.events) used.insert(e.uid);
        std::map<std::pair<t_block_key, std::string>, std::size_t, t_pair_less> ranks;
        for (std::size_t i : creates_) {
            const t_synced_message m = message_at(list_, i);
            if (m.text.empty()) continue;
            std::size_t& rank = ranks[{m.key, m.text}];
            std::string uid = ical_uid(m.key, m.text, rank++);
            while (used.count(uid)) uid = ical_uid(m.key, m.text, rank++);
            used.insert(uid);
            const std::string body = new_event_body(m, uid, clock_.stamp);
            if (body.empty()) continue;
            plan_.writes.push_back({t_outgoing_write::t_kind::create,
                                    calendar_path_ + event_file_name(uid), {}, uid, body, m, {}});
        }
    }

    void fill_history() {
        plan_.next.history = std::move(history_);
        for (std::size_t i = 0; i < list_.size(); ++i)
            if (owner_[i] == in_history || owner_[i] == unassigned)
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
            if (anchor != append_anchor)
                place = anchor - static_cast<std::size_t>(
                                     std::lower_bound(removed.begin(), removed.end(), anchor) -
                                     removed.begin());
            // What the server's calendar brings joins its block, as an import's events do.
            t_list_itm item = joining_item(m.text, m.key);
            if (in_place && anchor != append_anchor) item.joins = list_[anchor].joins;
            plan_.local.added.push_back({place + k, std::move(item)});
        }
    }

    struct t_pair_less {
        bool operator()(const std::pair<t_block_key, std::string>& a,
                        const std::pair<t_block_key, std::string>& b) const {
            if (!(a.first == b.first)) return key_less(a.first, b.first);
            return a.second < b.second;
        }
    };

    const t_sync_state& state_;
    const t_remote_changes& remote_;
    const t_mess_list& list_;
    t_sync_clock clock_;
    std::string calendar_path_;
    t_sync_plan plan_;
    std::vector<long> owner_;
    std::vector<t_synced_event> events_;
    std::vector<std::vector<long>> at_;
    std::unordered_map<t_synced_message, std::deque<std::size_t>, t_message_hash> free_;
    std::unordered_map<std::string, std::size_t> href_index_;
    std::unordered_map<std::string, const t_remote_event*> changed_;
    std::unordered_set<std::string> removed_;
    std::vector<const t_remote_event*> unmatched_new_;
    std::unordered_map<t_block_key, std::vector<std::size_t>, t_block_key_hash> free_by_key_;
    bool free_by_key_made_ = false;
    std::vector<long> replaced_by_;
    // Events the state did not know that were found among the messages here.
    std::vector<bool> found_here_;
    std::vector<std::size_t> creates_;
    std::vector<t_synced_message> history_;
    std::set<std::size_t> removals_;
    struct t_addition {
        std::size_t anchor;
        t_synced_message m;
        bool in_place;
    };
    std::vector<t_addition> additions_;
};

}  // namespace

t_fetch_plan plan_fetch(const t_sync_state& state, const t_calendar_listing& listing) {
    std::unordered_map<std::string, const std::string*> known;
    for (const t_synced_event& e : state.events) known[e.href] = &e.etag;
    t_fetch_plan plan;
    std::unordered_set<std::string> listed;
    for (const auto& [href, etag] : listing.etags) {
        listed.insert(href);
        auto it = known.find(href);
        if (it == known.end() || *it->second != etag || etag.empty()) plan.fetch.push_back(href);
    }
    plan.removed = listing.removed;
    if (listing.full)
        for (const t_synced_event& e : state.events)
            if (!listed.count(e.href)) plan.removed.push_back(e.href);
    return plan;
}

t_sync_plan plan_sync(const t_sync_state& state, const t_remote_changes& remote,
                      const t_mess_list& list, const t_sync_clock& clock,
                      const std::string& calendar_path) {
    return t_merger(state, remote, list, clock, calendar_path).run();
}

void record_write(t_sync_state& state, const t_outgoing_write& write,
                  const t_write_result& result) {
    using t_kind = t_outgoing_write::t_kind;
    using t_outcome = t_write_result::t_outcome;
    const auto found = std::find_if(state.events.begin(), state.events.end(),
                                    [&](const t_synced_event& e) { return e.href == write.href; });
    switch (write.kind) {
    case t_kind::create:
        if (result.outcome == t_outcome::done) {
            state.events.push_back(
                {write.href, result.etag, write.uid, false, {write.message}});
        } else {
            // Something else holds the name: the next sync lists the whole calendar and finds
            // it there by its UID.
            state.sync_token.clear();
        }
        break;
    case t_kind::update:
        if (result.outcome == t_outcome::done && found != state.events.end()) {
            found->etag = result.etag;
            found->messages = {write.message};
            state.history.insert(state.history.end(), write.replaced.begin(),
                                 write.replaced.end());
        }
        break;
    case t_kind::remove:
        if (result.outcome != t_outcome::conflict && found != state.events.end())
            state.events.erase(found);
        break;
    }
}
