#include "sync/event_merge.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "messages/event.h"
#include "platform/ui_text.h"
#include "sync/event_mapping.h"

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The lines of an event's text as calendars compare it: unfolded, without what a server or a
// client stamps on every write, in order; a server that writes an event back with its
// properties in an order of its own keeps it the same event.
std::vector<std::string> content_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else if (!line.empty())
            lines.push_back(std::move(line));
    }
    const auto stamped = [](const std::string& line) {
        for (const char* name : {"DTSTAMP", "PRODID", "LAST-MODIFIED"})
            if (line.compare(0, std::strlen(name), name) == 0 &&
                (line.size() == std::strlen(name) || line[std::strlen(name)] == ':' ||
                 line[std::strlen(name)] == ';'))
                return true;
        return false;
    };
    lines.erase(std::remove_if(lines.begin(), lines.end(), stamped), lines.end());
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool same_event(const std::string& a, const std::string& b) {
    return a == b || content_lines(a) == content_lines(b);
}

class t_event_merger {
public:
    t_event_merger(const t_sync_state& state, const t_remote_changes& remote,
                   const t_event_list& events, const t_sync_clock& clock,
                   const std::string& calendar_path)
        : state_(state), remote_(remote), events_(events), clock_(clock),
          calendar_path_(calendar_path) {}

    t_event_merge run() {
        for (const t_remote_event& r : remote_.changed) changed_[r.href] = &r;
        for (const std::string& h : remote_.removed) removed_.insert(h);
        for (const t_synced_event& e : state_.events)
            if (e.event) merge_known(e);
            else if (e.read_only) shown_as_messages_.insert(e.href);
        for (const t_remote_event& r : remote_.changed)
            if (r.event && !known_.count(r.href)) take_new(r);
        for (std::uint32_t id : events_.ids()) {
            const t_event& e = events_.event(id);
            if (bound_.count(e.uid) || !events_.reading(id).damage.empty() ||
                expired(end_of(events_.reading(id))))
                continue;
            bound_.insert(e.uid);
            create(e, calendar_path_ + event_file_name(e.uid));
        }
        return std::move(out_);
    }

private:
    static double end_of(const t_event_info& reading) {
        return reading.last_end ? *reading.last_end : 0;
    }
    bool expired(double last_end) const { return last_end != 0 && last_end <= clock_.oldest_kept; }

    double last_end_of(const t_event& e) const {
        return end_of(read_event(e, events_.first_year()));
    }

    // The state's entry for an event of the server as it is now.
    t_synced_event entry_of(const t_remote_event& r) const {
        t_synced_event e;
        e.href = r.href;
        e.etag = r.etag;
        e.uid = r.uid;
        e.event = true;
        e.text_hash = event_text_hash(r.body);
        e.last_end = last_end_of(theirs(r));
        return e;
    }
    static t_event theirs(const t_remote_event& r) { return {r.uid, r.body}; }
    // The server's event bound to the one here, which says the same in other words.
    t_synced_event entry_of(const t_remote_event& r, const t_event& here) const {
        t_synced_event e = entry_of(r);
        e.text_hash = event_text_hash(here.text);
        e.last_end = last_end_of(here);
        return e;
    }

    // The event here, sent whole in place of the server's (an update) or as a new one.
    void send(const t_event& e, const std::string& href, const std::string& etag, bool update) {
        t_outgoing_write w;
        w.kind = update ? t_outgoing_write::t_kind::update : t_outgoing_write::t_kind::create;
        w.href = href;
        w.etag = etag;
        w.uid = e.uid;
        w.body = e.text;
        w.event = true;
        w.text_hash = event_text_hash(e.text);
        w.last_end = last_end_of(e);
        t_synced_event p;
        p.href = href;
        p.uid = e.uid;
        p.event = true;
        p.text_hash = w.text_hash;
        p.last_end = w.last_end;
        out_.pending.push_back(std::move(p));
        out_.writes.push_back(std::move(w));
    }
    void create(const t_event& e, const std::string& href) { send(e, href, {}, false); }

    // Changed on both sides: the server's version takes the UID, and the one here goes out as
    // a new event of its own.
    void keep_both(const t_event& here, const t_remote_event& r) {
        ++out_.received;
        ++out_.conflicts;
        const t_event_info reading = read_event(here, events_.first_year());
        const std::string text = reading.texts.empty() ? std::string() : reading.texts.front();
        out_.notes.push_back(platform::fill_in(
            QCoreApplication::translate("t_sync_merge",
                                        "The event %1 changed on the server and here: both kept, "
                                        "this calendar's as an event of its own"),
            {quoted(text)}));
        out_.edits.push_back({here, theirs(r)});
        out_.events.push_back(entry_of(r));
        const std::string uid = new_event_uid();
        const std::string text_as_new = event_with_uid(here.text, uid);
        if (text_as_new.empty()) return;
        const t_event ours{uid, text_as_new};
        out_.edits.push_back({std::nullopt, ours});
        bound_.insert(uid);
        create(ours, calendar_path_ + event_file_name(uid));
    }

    void merge_known(const t_synced_event& s) {
        known_.insert(s.href);
        bound_.insert(s.uid);
        ++out_.synced;
        const auto it = changed_.find(s.href);
        const t_remote_event* r = it == changed_.end() ? nullptr : it->second;
        const t_event* here = events_.find(s.uid);
        enum class t_side { unchanged, changed, deleted };
        const t_side h = !here ? t_side::deleted
                               : event_text_hash(here->text) != s.text_hash ? t_side::changed
                                                                            : t_side::unchanged;
        // No longer an event kept whole (it now fits a block): the messages take it from here.
        const t_side t = removed_.count(s.href) || (r && !r->event) ? t_side::deleted
                         : r && r->etag != s.etag && event_text_hash(r->body) != s.text_hash
                             ? t_side::changed
                             : t_side::unchanged;
        t_synced_event same = s;
        if (r) same.etag = r->etag;
        if (h == t_side::deleted && t == t_side::unchanged && expired(s.last_end)) {
            // Expired here: it stays on the server, and known.
            out_.events.push_back(same);
            return;
        }
        switch (h) {
        case t_side::unchanged:
            if (t == t_side::unchanged) {
                out_.events.push_back(same);
            } else if (t == t_side::changed) {
                ++out_.received;
                out_.edits.push_back({*here, theirs(*r)});
                out_.events.push_back(entry_of(*r));
            } else {
                ++out_.received;
                ++out_.removed_here;
                out_.edits.push_back({*here, std::nullopt});
            }
            return;
        case t_side::changed:
            if (t == t_side::unchanged) {
                send(*here, s.href, same.etag, true);
                out_.events.push_back(same);
            } else if (t == t_side::changed) {
                // The same change on both sides, or one this side sent whose answer was lost.
                if (same_event(r->body, here->text))
                    out_.events.push_back(entry_of(*r, *here));
                else
                    keep_both(*here, *r);
            } else {
                create(*here, calendar_path_ + event_file_name(here->uid));
            }
            return;
        case t_side::deleted:
            if (t == t_side::unchanged) {
                ++out_.removed_there;
                t_outgoing_write w;
                w.kind = t_outgoing_write::t_kind::remove;
                w.href = s.href;
                w.etag = same.etag;
                w.uid = s.uid;
                w.event = true;
                out_.writes.push_back(std::move(w));
                out_.events.push_back(same);
            } else if (t == t_side::changed) {
                ++out_.received;
                out_.edits.push_back({std::nullopt, theirs(*r)});
                out_.events.push_back(entry_of(*r));
            }
            return;
        }
    }

    // An event of the server the state does not know as one: new there, or known until now as
    // read-only messages (which the merge of the messages takes away without a word).
    void take_new(const t_remote_event& r) {
        known_.insert(r.href);
        if (r.uid.empty() || !bound_.insert(r.uid).second) return;
        const t_synced_event entry = entry_of(r);
        const t_event* here = events_.find(r.uid);
        // Already here (one this side made whose answer was lost, or a state that was lost).
        if (here && same_event(here->text, r.body)) {
            out_.events.push_back(entry_of(r, *here));
            return;
        }
        out_.events.push_back(entry);
        if (here) {
            // The same UID here with another text, as when the state was lost: both are kept.
            out_.events.pop_back();
            keep_both(*here, r);
            return;
        }
        if (expired(entry.last_end)) return;
        // Known as read-only messages until now, it is nothing new.
        if (!shown_as_messages_.count(r.href)) ++out_.received;
        out_.edits.push_back({std::nullopt, theirs(r)});
    }

    const t_sync_state& state_;
    const t_remote_changes& remote_;
    const t_event_list& events_;
    t_sync_clock clock_;
    std::string calendar_path_;
    t_event_merge out_;
    std::unordered_map<std::string, const t_remote_event*> changed_;
    std::unordered_set<std::string> removed_;
    // Addresses and UIDs of the server's events already merged.
    std::unordered_set<std::string> known_;
    std::unordered_set<std::string> bound_;
    // The state's read-only events that stand for messages.
    std::unordered_set<std::string> shown_as_messages_;
};

}  // namespace

t_event_merge merge_events(const t_sync_state& state, const t_remote_changes& remote,
                           const t_event_list& events, const t_sync_clock& clock,
                           const std::string& calendar_path) {
    return t_event_merger(state, remote, events, clock, calendar_path).run();
}
