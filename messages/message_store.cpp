#include "messages/message_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QCoreApplication>

#include "messages/event_file.h"
#include "messages/ical_import.h"
#include "messages/joining_marks.h"
#include "messages/message_log.h"
#include "model/local_clock.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

bool same_message(const t_list_itm& a, const t_list_itm& b) {
    return a.key() == b.key() && a.mess == b.mess;
}

std::string log_time_now() { return log_date_time_text(local_now()); }

// The bytes of a message's line in the data file, CR LF included: the five numbers in their
// widths, or wider where they need it, a blank and the text.
std::uint64_t line_size(const t_block_key& k, std::size_t text_size) {
    const auto width = [](std::int32_t v, std::uint64_t least) {
        std::uint64_t n = v < 0 ? 2 : 1;
        for (std::int64_t a = v < 0 ? -static_cast<std::int64_t>(v) : v; a >= 10; a /= 10) ++n;
        return std::max(n, least);
    };
    return width(k.yr, 6) + width(k.mth, 4) + width(k.day, 4) + width(k.hr, 4) +
           width(k.qtr_hr, 4) + 1 + text_size + 2;
}

}  // namespace

struct t_store_listener::t_registry {
    using t_listener = std::shared_ptr<std::function<void(const t_message_change&)>>;
    std::vector<std::pair<unsigned long, t_listener>> listeners;
    unsigned long next = 0;
};

t_store_listener::t_store_listener(t_store_listener&& other) noexcept
    : registry_(std::move(other.registry_)), id_(other.id_) {
    other.registry_.reset();
}

t_store_listener& t_store_listener::operator=(t_store_listener&& other) noexcept {
    if (this != &other) {
        reset();
        registry_ = std::move(other.registry_);
        id_ = other.id_;
        other.registry_.reset();
    }
    return *this;
}

void t_store_listener::reset() {
    if (const std::shared_ptr<t_registry> r = registry_.lock()) {
        auto& l = r->listeners;
        l.erase(std::remove_if(l.begin(), l.end(), [this](const auto& e) { return e.first == id_; }),
                l.end());
    }
    registry_.reset();
}

// What the saves of one store share: one is written at a time, and which was written last.
struct t_save_state {
    std::mutex writing;
    std::uint64_t written = 0;
    // A marks file that could not be read at the load, and where it goes before the first
    // write of the marks; empty once it is there, or when there is none.
    std::string unreadable_marks;
    std::string marks_aside;
};
t_message_change t_message_change::inverse() const {
    t_message_change back;
    back.removed = added;
    back.added = removed;
    for (auto e = events.rbegin(); e != events.rend(); ++e) back.events.push_back(e->inverse());
    for (const t_message_move& m : moved) back.moved.push_back({m.to, m.from, m.text});
    return back;
}

t_message_store::t_message_store(std::string dat_file_name, std::string bak_file_name,
                                 std::string log_file_name)
    : dat_file_name_(std::move(dat_file_name)),
      bak_file_name_(std::move(bak_file_name)),
      log_file_name_(std::move(log_file_name)),
      save_state_(std::make_shared<t_save_state>()),
      events_file_name_(::events_file_name(dat_file_name_)),
      listeners_(std::make_shared<t_store_listener::t_registry>()) {}

std::string t_message_store::load(int expiry_days, t_date_time now, bool events_later) {
    std::string report;
    last_load_ = t_load_result{};
    unsaved_file_name_.clear();
    unreadable_reason_.clear();
    marks_problem_.clear();
    kept_tail_.reset();
    {
        std::lock_guard<std::mutex> lock(save_state_->writing);
        save_state_->unreadable_marks.clear();
        save_state_->marks_aside.clear();
    }
    try {
        // The marks of imported messages are read beside the data file: they need no message
        // until they are matched to the list.
        t_joining_marks_reader marks(joining_marks_file_name(dat_file_name_));
        last_load_ = load_messages(dat_file_name_, bak_file_name_, expiry_days, now, list_);
        report = last_load_.report(dat_file_name_);
        if (!last_load_.kept_tail.empty())
            kept_tail_ = std::make_shared<const std::string>(last_load_.kept_tail);
        load_joining_marks(marks, report);
    } catch (const t_file_error& e) {
        // The file is there but cannot be read: it must not be replaced by this run's list.
        unsaved_file_name_ = unsaved_file_name();
        unreadable_reason_ = e.what();
        report = std::string(e.what()) + "\n\n" +
                 platform::fill_in(
                     QCoreApplication::translate("t_message_store",
                                                 "Messages entered now will be saved to \"%1\"."),
                     {unsaved_file_name_});
    }
    load_events(expiry_days, now, report, events_later);
    t_message_change change;
    change.reset = true;
    changed(change);
    return report;
}

t_message_change t_message_store::enter(const t_block_key& key, const std::string& text) {
    check_entry(key, text);
    t_message_change change;
    bool kept_some = false;
    if (text.empty()) {
        std::vector<std::string> kept = kept_on_deletion_ ? kept_on_deletion_(key) : std::vector<std::string>();
        std::vector<std::size_t> gone;
        for (const std::size_t i : list_.places_of(key)) {
            const t_list_itm& item = list_[i];
            const auto it = std::find(kept.begin(), kept.end(), item.mess);
            if (it != kept.end()) {
                kept.erase(it);
                kept_some = true;
            } else {
                change.removed.push_back({i, item});
                gone.push_back(i);
            }
        }
        list_.erase(gone);
    } else {
        t_list_itm item(text, key.yr, key.mth, key.day, key.hr, key.qtr_hr);
        change.added.push_back({list_.size(), item});
        list_.append(std::move(item));
    }
    changed(change);
    // Every entry is logged, also one that found nothing to delete; a deletion that left kept
    // messages is followed by them, so that the log read from the start gives what is there.
    try {
        if (kept_some) {
            std::string lines = log_line(key, "", log_time_now()) + "\r\n";
            for (const t_list_itm& item : list_)
                if (item.key() == key) lines += log_line(key, item.mess, log_time_now()) + "\r\n";
            append_log_lines(log_file_name_, lines);
        } else {
            append_log(log_file_name_, key, text, log_time_now());
        }
    } catch (const t_file_error& e) {
        throw t_log_error(e, change);
    }
    return change;
}

std::uint64_t t_message_store::saved_size() const {
    std::uint64_t size = last_load_.kept_tail.size();
    for (const t_list_itm& i : list_) size += line_size(i.key(), i.mess.size());
    return size;
}

void t_message_store::check_room(const std::vector<t_import_item>& items) const {
    std::uint64_t size = saved_size();
    for (const t_import_item& i : items) size += line_size(i.key, i.text.size());
    refuse_above_ceiling(size, items.size());
}

void t_message_store::check_room(const t_message_change& change) const {
    std::uint64_t size = saved_size();
    for (const t_placed_item& r : change.removed) {
        const std::uint64_t line = line_size(r.item.key(), r.item.mess.size());
        size -= std::min(size, line);
    }
    for (const t_placed_item& a : change.added) size += line_size(a.item.key(), a.item.mess.size());
    refuse_above_ceiling(size, change.added.size());
}

void t_message_store::refuse_above_ceiling(std::uint64_t size, std::size_t added) const {
    if (size <= max_data_file_size) return;
    const int n = static_cast<int>(added);
    throw t_entry_error(platform::fill_in(
        platform::counted(n,
                          QCoreApplication::translate(
                              "t_message_store",
                              "This message would make \"%1\" larger than %2 MiB, the largest "
                              "data file the program loads; nothing was added."),
                          QCoreApplication::translate(
                              "t_message_store",
                              "These %n messages would make \"%1\" larger than %2 MiB, the "
                              "largest data file the program loads; nothing was added.",
                              nullptr, n)),
        {save_file_name(), std::to_string(max_data_file_size >> 20)}));
}

t_message_change t_message_store::add(std::vector<t_import_item> items, t_log_order order) {
    check_room(items);
    const std::size_t first = list_.size();
    for (t_import_item& i : items)
        list_.append(joining_item(std::move(i.text), i.key));
    items = {};
    // The change holds a copy of every message added. A large import makes it only when it is
    // needed, the listeners first, so that it is never held beside the log being written.
    t_message_change change;
    const auto make_change = [&] {
        change.added.reserve(list_.size() - first);
        for (std::size_t i = first; i < list_.size(); ++i) change.added.push_back({i, list_[i]});
    };
    const bool told = heard();
    if (told) {
        make_change();
        changed(change);
    }
    if (order == t_log_order::after_the_save) save();
    try {
        log_added(first);
    } catch (const t_file_error& e) {
        if (!told) make_change();
        throw t_log_error(e, change);
    }
    if (!told) make_change();
    return change;
}

t_message_change t_message_store::apply(const t_message_change& change) {
    if (!change.events.empty()) read_all_events();
    check_room(change);
    t_message_change done;
    done.events = apply_events(change.events);
    // Each message to take out is looked for where it was, shifted as the ones before it were
    // found shifted, then ever further from there.
    std::set<std::size_t> taken;
    const long n = static_cast<long>(list_.size());
    const auto matches = [&](long j, const t_list_itm& wanted) {
        return j >= 0 && j < n && !taken.count(static_cast<std::size_t>(j)) &&
               same_message(list_[static_cast<std::size_t>(j)], wanted);
    };
    long shift = 0;
    for (const t_placed_item& r : change.removed) {
        const long start = static_cast<long>(r.index) + shift;
        long found = -1;
        for (long d = 0; found < 0 && (start - d >= 0 || start + d < n); ++d) {
            if (matches(start - d, r.item))
                found = start - d;
            else if (d > 0 && matches(start + d, r.item))
                found = start + d;
        }
        if (found < 0) continue;
        shift = found - static_cast<long>(r.index);
        taken.insert(static_cast<std::size_t>(found));
    }
    std::vector<std::size_t> gone;
    for (std::size_t i : taken) {
        gone.push_back(i);
        done.removed.push_back({i, list_[i]});
    }
    list_.erase(gone);
    // Each goes in at its place, or at the end of what is there by then; all in one pass.
    std::vector<std::pair<std::size_t, t_list_itm>> placed;
    placed.reserve(change.added.size());
    for (const t_placed_item& a : change.added) {
        const std::size_t at = std::min(a.index, list_.size() + placed.size());
        placed.emplace_back(at, a.item);
        done.added.push_back({at, a.item});
    }
    list_.insert(std::move(placed));
    if (done.empty()) return done;
    // A move stands where both its ends were made.
    const auto has = [](const std::vector<t_placed_item>& items, const t_block_key& key,
                        const std::string& text) {
        return std::any_of(items.begin(), items.end(), [&](const t_placed_item& p) {
            return p.item.key() == key && p.item.mess == text;
        });
    };
    for (const t_message_move& m : change.moved)
        if (has(done.removed, m.from, m.text) && has(done.added, m.to, m.text))
            done.moved.push_back(m);
    changed(done);
    log(done);
    return done;
}

t_message_change t_message_store::move(const t_block_key& from, const t_block_key& to,
                                       std::optional<std::size_t> only) {
    if (from == to) return {};
    // The block's messages: those it shows, and the earlier texts that the last one typed there
    // replaced, which it shows no more.
    std::vector<std::size_t> shown, replaced;
    std::size_t first_shown = list_.size();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_[i].key() != from) continue;
        if (list_.is_shown(i)) {
            shown.push_back(i);
            first_shown = std::min(first_shown, i);
        } else {
            replaced.push_back(i);
        }
    }
    std::vector<std::size_t> moving = shown;
    if (only) moving = std::count(shown.begin(), shown.end(), *only) ? std::vector{*only}
                                                                     : std::vector<std::size_t>{};
    if (moving.empty()) return {};
    // Of the block's messages with one text, only those beyond the ones another calendar keeps
    // may move.
    if (kept_on_deletion_) {
        std::map<std::string, long> movable;
        for (std::size_t i : shown) ++movable[list_[i].mess];
        for (const std::string& text : kept_on_deletion_(from)) --movable[text];
        for (std::size_t i : moving)
            if (--movable[list_[i].mess] < 0)
                throw t_entry_error(
                    QCoreApplication::translate("t_message_store", kept_elsewhere_text).toStdString());
    }
    for (std::size_t i : moving) check_entry(to, list_[i].mess);
    if (!(now_date_time() < key_to_date_time(to)))
        throw t_entry_error(
            QCoreApplication::translate("t_message_store", block_begun_text).toStdString());

    // The earlier texts go with the one that replaced them: left behind, they would show again.
    const bool replacing_moves = !list_[first_shown].joins &&
                                 std::count(moving.begin(), moving.end(), first_shown) > 0;
    std::vector<std::size_t> gone = moving;
    if (replacing_moves) gone.insert(gone.end(), replaced.begin(), replaced.end());
    std::sort(gone.begin(), gone.end());
    const bool joins_others = list_.shown_count(to) > 0;
    t_message_change change;
    for (std::size_t i : gone) change.removed.push_back({i, list_[i]});
    std::size_t at = list_.size() - gone.size();
    for (std::size_t i : moving) {
        t_list_itm item = list_[i];
        item.yr = to.yr;
        item.mth = to.mth;
        item.day = to.day;
        item.hr = to.hr;
        item.qtr_hr = to.qtr_hr;
        item.joins = item.joins || joins_others;
        change.moved.push_back({from, to, item.mess});
        change.added.push_back({at++, std::move(item)});
    }
    return apply(change);
}

void t_message_store::log(const t_message_change& change) const {
    if (!change.changes_anything()) return;
    const std::string when = log_time_now();
    // A block that lost messages is logged as its empty entry followed by an entry of each
    // message it still holds, in list order, so that the log read from the start gives the
    // messages as they are.
    std::vector<t_block_key> touched;
    std::unordered_set<t_block_key, t_block_key_hash> is_touched;
    for (const t_placed_item& r : change.removed)
        if (is_touched.insert(r.item.key()).second) touched.push_back(r.item.key());
    std::unordered_map<t_block_key, std::string, t_block_key_hash> still_there;
    if (!touched.empty())
        for (const t_list_itm& item : list_)
            if (is_touched.count(item.key()))
                still_there[item.key()] += log_line(item.key(), item.mess, when) + "\r\n";
    std::string lines;
    for (const t_block_key& k : touched) lines += log_line(k, "", when) + "\r\n" + still_there[k];
    for (const t_placed_item& a : change.added)
        if (!is_touched.count(a.item.key()))
            lines += log_line(a.item.key(), a.item.mess, when) + "\r\n";
    lines += event_log_lines(change.events, when);
    try {
        append_log_lines(log_file_name_, lines);
    } catch (const t_file_error& e) {
        throw t_log_error(e, change);
    }
}

void t_message_store::log_added(std::size_t first) const {
    // The lines go out in pieces, so that a large import is never held again as its log.
    constexpr std::size_t piece = 1 << 20;
    const std::string when = log_time_now();
    std::string lines;
    for (std::size_t i = first; i < list_.size(); ++i) {
        lines += log_line(list_[i].key(), list_[i].mess, when) + "\r\n";
        if (lines.size() >= piece || i + 1 == list_.size()) {
            append_log_lines(log_file_name_, lines);
            lines.clear();
        }
    }
}

const std::string& t_message_store::save_file_name() const {
    return unsaved_file_name_.empty() ? dat_file_name_ : unsaved_file_name_;
}

t_save_snapshot t_message_store::snapshot() const {
    t_save_snapshot s;
    s.file_name = save_file_name();
    s.items = list_.items_snapshot();
    s.kept_tail = kept_tail_;
    s.version = list_.version();
    s.only_if_there = !unsaved_file_name_.empty() && list_.empty() && last_load_.kept_tail.empty();
    s.state = save_state_;
    return s;
}

void t_message_store::write(const t_save_snapshot& s) {
    std::lock_guard<std::mutex> lock(s.state->writing);
    if (s.version < s.state->written) return;
    if (s.only_if_there) {
        struct stat st {};
        if (::stat(s.file_name.c_str(), &st) != 0) return;
    }
    // The marks go beside the data file once it is written: where they cannot go, the save
    // fails before the data file changes.
    const std::string marks = joining_marks_file_name(s.file_name);
    if (std::any_of(s.items->begin(), s.items->end(), [](const t_list_itm& i) { return i.joins; }))
        if (const std::string why = platform::side_file_refusal(marks); !why.empty())
            throw t_file_error(QT_TRANSLATE_NOOP("t_file_error",
                                                 "Cannot save the marks of the imported messages to"),
                               marks, EACCES, why);
    save_messages(s.file_name, *s.items, s.kept_tail ? *s.kept_tail : std::string());
    if (!s.state->marks_aside.empty()) {
        keep_marks_aside(s.state->unreadable_marks, s.state->marks_aside);
        s.state->unreadable_marks.clear();
        s.state->marks_aside.clear();
    }
    save_joining_marks(marks, *s.items);
    s.state->written = s.version;
}

void t_message_store::save() const {
    write(snapshot());
    save_events();
}

void t_message_store::save_events() const {
    // An events file that could not be read is never replaced; a file beside it takes this
    // run's events once there are any.
    if (!events_changed_) return;
    if (events_unsaved_name_.empty()) write_events_file(events_file_name_, events_.events());
    else if (!events_.empty()) write_events_file(events_unsaved_name_, events_.events());
    events_changed_ = false;
    if (!expired_log_.empty()) {
        append_log_lines(log_file_name_, expired_log_);
        expired_log_.clear();
    }
}

std::string t_message_store::rescue() const {
    const std::string path = unsaved_file_name();
    save_messages(path, list_, last_load_.kept_tail);
    save_joining_marks(joining_marks_file_name(path), list_);
    if (!events_.empty()) write_events_file(path + ".ics", events_.events());
    return path;
}

void t_message_store::load_joining_marks(t_joining_marks_reader& marks, std::string& report) {
    const std::string path = joining_marks_file_name(dat_file_name_);
    try {
        const std::vector<std::size_t> places = marks.take().places_in(list_);
        if (!places.empty()) list_.mark_joining(places);
    } catch (const t_file_error& e) {
        // The messages are all there; only which of them came from outside is not known, so
        // each block shows its last message, as for typed ones. The file is kept: the next
        // save moves it aside before it writes the marks of this run.
        const std::string aside = unreadable_marks_name(path, std::time(nullptr));
        {
            std::lock_guard<std::mutex> lock(save_state_->writing);
            save_state_->unreadable_marks = path;
            save_state_->marks_aside = aside;
        }
        marks_problem_ = platform::fill_in(
            QCoreApplication::translate(
                "t_message_store",
                "%1. The next save moves it to \"%2\", so that nothing is written over it. Blocks "
                "that several imported or synced events share show only their last message until "
                "they are imported again."),
            {e.what(), aside});
        if (!report.empty()) report += "\n\n";
        report += marks_problem_;
    }
}

bool t_message_store::heard() const { return !listeners_->listeners.empty(); }

t_store_listener t_message_store::listen(std::function<void(const t_message_change&)> listener) {
    const unsigned long id = ++listeners_->next;
    listeners_->listeners.emplace_back(
        id, std::make_shared<std::function<void(const t_message_change&)>>(std::move(listener)));
    return t_store_listener(listeners_, id);
}

t_store_listener t_message_store::listen(std::function<void()> listener) {
    return listen([l = std::move(listener)](const t_message_change&) { l(); });
}

void t_message_store::changed(const t_message_change& change) const {
    // A change that changed nothing is none.
    if (change.empty()) return;
    // A listener may take itself or another out while it is told: each is looked up afresh,
    // and held while it runs.
    std::vector<unsigned long> ids;
    ids.reserve(listeners_->listeners.size());
    for (const auto& [id, l] : listeners_->listeners) ids.push_back(id);
    for (const unsigned long id : ids) {
        t_store_listener::t_registry::t_listener l;
        for (const auto& [other, f] : listeners_->listeners)
            if (other == id) l = f;
        if (l) (*l)(change);
    }
}

std::string t_message_store::unsaved_file_name() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return dat_file_name_ + ".unsaved-" + stamp;
}
