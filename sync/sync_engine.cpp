#include "sync/sync_engine.h"

#include <QCoreApplication>
#include <algorithm>
#include <ctime>
#include <exception>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QDateTime>
#include <QTimer>

#include "messages/message_log.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"
#include "sync/event_mapping.h"

namespace {

// The texts of a sync, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_sync_engine)
};

// Writes under way at once: the server answers each on a connection of its own.
constexpr std::size_t writes_at_once = 4;
// Only a sync that would remove more than this many at once, and more than a quarter of that
// side, waits for the user.
constexpr std::size_t removals_without_question = 5;

// Tells whether a stored state belongs to the account. The password is not part of it, so a new
// password keeps the state, while another server, user or calendar name starts afresh. A trailing
// slash in the server address makes no difference.
std::string account_id(const t_sync_account& a) {
    return a.server.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).toStdString() + "\n" +
           a.user + "\n" + a.calendar;
}

// Changes ASCII letters only, so names that differ in the case of an accented letter do not match.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Why the sync state cannot be written where it goes.
std::string unable_to_write(const std::string& file_name, const std::string& why) {
    return platform::fill_in(texts::tr("Unable to write to %1: %2"), {file_name, why});
}

// The log's line for members the server named outside the calendar, with the first few.
std::string outside_note(const std::vector<std::string>& hrefs) {
    std::string named;
    for (std::size_t i = 0; i < hrefs.size() && i < 3; ++i)
        named += (i ? ", " : "") + hrefs[i].substr(0, 200);
    if (hrefs.size() > 3) named += ", ...";
    const int n = static_cast<int>(hrefs.size());
    return platform::fill_in(
        platform::counted(n,
                          texts::tr("The server named 1 item outside the calendar (%1); it was "
                                    "left alone"),
                          texts::tr("The server named %n items outside the calendar (%1); they "
                                    "were left alone",
                                    nullptr, n)),
        {named});
}

// What a sync held back would have deleted.
std::string held_removals(std::size_t here, std::size_t here_of, std::size_t there,
                          std::size_t there_of, const std::string& calendar) {
    const std::string h = std::to_string(here), ho = std::to_string(here_of);
    const std::string t = std::to_string(there), to = std::to_string(there_of);
    if (there == 0)
        return platform::fill_in(
            texts::tr("the sync would delete %1 of the %2 synced messages here, so it did "
                      "nothing; it goes ahead once the removals are confirmed"),
            {h, ho});
    if (here == 0)
        return platform::fill_in(
            texts::tr("the sync would delete %1 of the %2 events of \"%3\" on the server, so it "
                      "did nothing; it goes ahead once the removals are confirmed"),
            {t, to, calendar});
    return platform::fill_in(
        texts::tr("the sync would delete %1 of the %2 synced messages here and %3 of the %4 "
                  "events of \"%5\" on the server, so it did nothing; it goes ahead once the "
                  "removals are confirmed"),
        {h, ho, t, to, calendar});
}

}  // namespace

std::string t_sync_result::summary() const {
    const int n = static_cast<int>(conflicts);
    return platform::fill_in(
        platform::counted(
            n, texts::tr("Synced with %1: %2 received, %3 sent, 1 conflict"),
            texts::tr("Synced with %1: %2 received, %3 sent, %n conflicts", nullptr, n)),
        {calendar_name, std::to_string(received), std::to_string(sent)});
}

t_sync_engine::t_sync_engine(t_message_store& store, std::string state_file_name,
                             std::function<void()> save_messages, QObject* parent)
    : QObject(parent), store_(store), state_file_name_(std::move(state_file_name)),
      save_messages_(std::move(save_messages)) {
    journal_follows_ = store_.listen([this](const t_message_change& change) {
        watch_.changed = true;
        // What the sync itself brings is no change to send back.
        if (watch_.applying) return;
        if (change.reset) {
            watch_.reset = true;
            ++watch_.events_changed;
            return;
        }
        if (!change.events.empty()) ++watch_.events_changed;
        if (!watch_.recording) return;
        const unsigned long stamp = ++watch_.clock;
        const auto note = [&](const t_block_key& key) {
            // A block found changed by comparison stays so: its deletions were not seen made.
            const auto [it, made] =
                watch_.journal.try_emplace(key, t_list_watch::t_entry{t_journal_entry::t_origin::program, stamp});
            if (!made) it->second.stamp = stamp;
        };
        for (const t_placed_item& r : change.removed) note(r.item.key());
        for (const t_placed_item& a : change.added) note(a.item.key());
        for (const t_message_move& m : change.moved) watch_.moves.push_back({m.from, m.to, m.text});
    });
}

t_sync_engine::~t_sync_engine() { cancel(); }

void t_sync_engine::cancel() {
    ++generation_;
    // What the server took stays recorded, so that the next sync neither sends it again nor
    // takes it for a change of the server's.
    if (busy_ && unwritten_) {
        try {
            compact_state(state_);
            state_.journal = journal_entries();
            state_.moves = watch_.moves;
            state_.messages = fingerprint();
            write_sync_state(state_file_name_, state_);
            unwritten_ = false;
        } catch (const t_sync_state_error&) {
            state_kept_ = false;
        }
    }
    if (client_) {
        client_->abort_all();
        client_.release()->deleteLater();
    }
    busy_ = false;
    done_ = nullptr;
}

void t_sync_engine::start(const t_sync_account& account, const std::string& password,
                          int expiry_days, std::function<void(const t_sync_result&)> done,
                          bool accept_removals) {
    cancel();
    busy_ = true;
    done_ = std::move(done);
    account_ = account;
    expiry_days_ = expiry_days;
    accept_removals_ = accept_removals;
    result_ = t_sync_result{};
    plan_ = t_sync_plan{};
    merged_.clear();
    merged_moves_ = 0;
    next_write_ = writes_in_flight_ = writes_done_ = write_conflicts_ = 0;
    unwritten_ = false;
    // Messages that could not be read are not the messages: a sync would take every event for
    // one deleted here.
    if (!store_.unreadable_reason().empty())
        return fail(platform::fill_in(
            texts::tr("%1 could not be read, so nothing is synced until it can be (%2)"),
            {store_.dat_file_name(), store_.unreadable_reason()}));
    // Nor are events that could not be read: a sync would take each for one deleted here.
    if (!store_.events_unsaved_name().empty())
        return fail(platform::fill_in(
            texts::tr("%1 could not be read, so nothing is synced until it can be; the events "
                      "made meanwhile are kept in %2"),
            {store_.events_file_name(), store_.events_unsaved_name()}));
    client_ = std::make_unique<t_caldav_client>(
        t_caldav_account{account.server, account.user, password, account.allow_plain_http},
        account.limits);
    // The state goes beside the data file at the end: where it cannot go (a link, a named
    // pipe, a file not the user's to write), the sync ends before anything changes anywhere.
    if (const std::string why = platform::side_file_refusal(state_file_name_); !why.empty()) {
        QTimer::singleShot(0, this, [this, why, generation = generation_] {
            if (generation == generation_) fail(unable_to_write(state_file_name_, why));
        });
        return;
    }

    // The header tells whether the state belongs to this account and which token the report
    // starts from; the rest is read only when the report or the messages show a change. A state
    // read whole by an earlier sync of this engine is kept as it is.
    const std::string id = account_id(account);
    if (!(state_kept_ && state_.account == id)) read_header();
    // A state that is missing, damaged or of another account starts afresh: every event is then
    // matched to the messages by its UID, or by block and text, and nothing is deleted.
    fresh_state_ = !(state_.account == id && !state_.calendar_url.empty());
    if (fresh_state_) {
        state_ = t_sync_state{};
        state_.account = id;
        whole_state_ = true;
        state_kept_ = false;
    }
    open_calendar();
}

void t_sync_engine::read_header() {
    state_ = t_sync_state{};
    whole_state_ = false;
    state_kept_ = false;
    try {
        if (const std::optional<t_sync_state_header> header =
                read_sync_state_header(state_file_name_)) {
            state_.account = header->account;
            state_.calendar_url = header->calendar_url;
            state_.calendar_name = header->calendar_name;
            state_.sync_token = header->sync_token;
            state_.messages = header->messages;
            state_.listed = header->listed;
            // A journal, events being made and events made since the token are work to do
            // whatever the server says.
            state_.events_whole = header->events_whole;
            // A state of before events were kept whole may hold read-only messages that become
            // events: read whole, it is merged whatever the server says.
            if (header->journal != 0 || header->pending != 0 || header->made != 0 ||
                !header->events_whole)
                read_whole_state();
        } else {
            whole_state_ = true;
        }
    } catch (const t_sync_state_error&) {
        // Damaged, or of the first version: read whole at once.
        whole_state_ = true;
        t_sync_state whole;
        if (read_state(whole)) take_state(std::move(whole));
    }
}

void t_sync_engine::load() {
    if (state_kept_ || busy_) return;
    t_sync_state whole;
    try {
        std::optional<t_sync_state> loaded = read_sync_state(state_file_name_);
        if (loaded) take_state(std::move(*loaded));
    } catch (const t_sync_state_error&) {
        // The next sync makes the state afresh; until then no message counts as read-only.
    }
}

void t_sync_engine::take_state(t_sync_state state) {
    state_ = std::move(state);
    whole_state_ = true;
    state_kept_ = true;
    // The journal the file kept joins what this run recorded.
    for (const t_journal_entry& j : state_.journal)
        watch_.journal.try_emplace(j.key, t_list_watch::t_entry{j.origin, ++watch_.clock});
    // The moves the file kept came before those this run made (unless this run kept them).
    if (watch_.moves.size() < state_.moves.size() ||
        !std::equal(state_.moves.begin(), state_.moves.end(), watch_.moves.begin()))
        watch_.moves.insert(watch_.moves.begin(), state_.moves.begin(), state_.moves.end());
    watch_.recording = true;
    index_read_only();
}

bool t_sync_engine::read_state(t_sync_state& state) {
    try {
        std::optional<t_sync_state> loaded = read_sync_state(state_file_name_);
        if (!loaded) return false;
        state = std::move(*loaded);
        return true;
    } catch (const t_sync_state_error& e) {
        result_.notes.push_back(platform::fill_in(
            texts::tr(
                "%1; it is made afresh from the server's events and the messages, and nothing is "
                "deleted"),
            {e.what()}));
        return false;
    }
}

const std::string& t_sync_engine::fingerprint() {
    if (watch_.changed) {
        const std::vector<t_event> events = store_.events().events();
        watch_.fingerprint = messages_fingerprint(store_.list(), &events);
        watch_.changed = false;
    }
    return watch_.fingerprint;
}

bool t_sync_engine::journal_is_whole() {
    if (watch_.reset) return false;
    return journal_whole_ || (!state_.messages.empty() && fingerprint() == state_.messages);
}

bool t_sync_engine::nothing_changed(const t_calendar_listing& listing) {
    if (fresh_state_ || listing.full || !listing.etags.empty() || !listing.removed.empty() ||
        listing.sync_token.empty() || listing.sync_token != state_.sync_token ||
        !watch_.journal.empty() || !state_.pending.empty() ||
        watch_.events_changed != events_merged_)
        return false;
    for (const t_synced_event& e : state_.events)
        if (e.made || (e.read_only && !e.event && !e.messages.empty())) return false;
    return journal_is_whole();
}

bool t_sync_engine::read_whole_state() {
    whole_state_ = true;
    t_sync_state whole;
    if (read_state(whole) && whole.account == state_.account &&
        whole.calendar_url == state_.calendar_url && whole.sync_token == state_.sync_token) {
        take_state(std::move(whole));
        return true;
    }
    // The events under the header are damaged (or the file is no longer the one whose header
    // was read): the calendar is listed whole and its events matched to the messages afresh.
    t_sync_state fresh;
    fresh.account = state_.account;
    fresh.calendar_url = state_.calendar_url;
    fresh.calendar_name = state_.calendar_name;
    state_ = std::move(fresh);
    state_kept_ = false;
    fresh_state_ = true;
    return false;
}

std::string t_sync_engine::server_name() const {
    std::string name = account_.server.host().toStdString();
    if (account_.server.port() != -1) name += ":" + std::to_string(account_.server.port());
    return name;
}

void t_sync_engine::open_calendar() {
    if (!state_.calendar_url.empty()) {
        calendar_ = QUrl(QString::fromStdString(state_.calendar_url));
        result_.calendar_name = state_.calendar_name;
        return list_changes();
    }
    const unsigned generation = generation_;
    const auto use = [this, generation](const t_calendar_info& c) {
        if (generation != generation_) return;
        calendar_ = c.url;
        state_.calendar_url = c.url.toString().toStdString();
        state_.calendar_name = c.name;
        state_.sync_token.clear();
        result_.calendar_name = c.name;
        list_changes();
    };
    client_->discover(
        [this, use](const t_discovery& d) {
            if (d.home.isEmpty() && d.calendars.size() == 1) return use(d.calendars[0]);
            const std::string want = account_.calendar.empty() ? default_calendar_name
                                                               : account_.calendar;
            for (const t_calendar_info& c : d.calendars)
                if (c.name == want) return use(c);
            for (const t_calendar_info& c : d.calendars)
                if (lower(c.name) == lower(want) || c.url.toString().toStdString() == want ||
                    c.url.path().toStdString() == want)
                    return use(c);
            if (account_.calendar.empty() && !d.home.isEmpty())
                return client_->make_calendar(d.home, default_calendar_name, use,
                                              [this](const std::string& r) { fail(r); });
            std::string names;
            for (const t_calendar_info& c : d.calendars)
                names += (names.empty() ? "" : ", ") + ("\"" + c.name + "\"");
            fail(server_name() + ": " +
                 (names.empty()
                      ? platform::fill_in(texts::tr("the server has no calendar named \"%1\""),
                                          {want})
                      : platform::fill_in(
                            texts::tr("the server has no calendar named \"%1\" (it has %2)"),
                            {want, names})));
        },
        [this](const std::string& r) { fail(r); });
}

void t_sync_engine::list_changes() {
    // Once a day, and after a sync that failed, the calendar is listed whole and compared with
    // the state: a server that forgot what its token stood for answers as for a first sync,
    // leaving out what it deleted.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const bool whole = last_failed_ || state_.listed <= 0 || now - state_.listed >= 24 * 3600 ||
                       now < state_.listed;
    client_->list_changes(
        calendar_, whole ? std::string() : state_.sync_token,
        [this](const t_calendar_listing& listing) { listed(listing); },
        [this](const std::string& r) { fail(r); });
}

void t_sync_engine::listed(const t_calendar_listing& listing) {
    if (nothing_changed(listing)) {
        result_.ok = true;
        last_failed_ = false;
        return end(result_);
    }
    if (!whole_state_ && !read_whole_state()) return list_changes();
    if (!listing.outside.empty())
        result_.notes.push_back(outside_note(listing.outside));
    t_fetch_plan fp = plan_fetch(state_, listing, true);
    sync_token_ = listing.sync_token;
    listing_full_ = listing.full;
    std::vector<std::string> hrefs = fp.fetch;
    hrefs.insert(hrefs.end(), fp.check.begin(), fp.check.end());
    client_->fetch(
        calendar_, hrefs,
        [this, removed = std::move(fp.removed), check = std::move(fp.check)](
            std::vector<t_fetched_event> events) mutable {
            // What the program made and the server no longer has is gone.
            std::unordered_set<std::string> there;
            for (const t_fetched_event& e : events) there.insert(e.href);
            for (const std::string& h : check)
                if (!there.count(h)) removed.push_back(h);
            fetched(std::move(events), std::move(removed));
        },
        [this](const std::string& r) { fail(r); },
        [expiry_days = expiry_days_, now = local_now()](const std::string& data) {
            return read_event(data, expiry_days, now);
        });
}

std::vector<t_journal_entry> t_sync_engine::journal_entries() const {
    std::vector<t_journal_entry> out;
    out.reserve(watch_.journal.size());
    for (const auto& [key, entry] : watch_.journal) out.push_back({key, entry.origin});
    std::sort(out.begin(), out.end(), [](const t_journal_entry& a, const t_journal_entry& b) {
        return std::tie(a.key.yr, a.key.mth, a.key.day, a.key.hr, a.key.qtr_hr) <
               std::tie(b.key.yr, b.key.mth, b.key.day, b.key.hr, b.key.qtr_hr);
    });
    return out;
}

void t_sync_engine::fetched(std::vector<t_fetched_event> events,
                            std::vector<std::string> removed) {
    const t_local_time now = local_now();
    t_remote_changes remote;
    remote.removed = std::move(removed);
    remote.sync_token = sync_token_;
    remote.changed.reserve(events.size());
    for (t_fetched_event& f : events) {
        t_event_reading reading =
            f.reading ? std::move(*f.reading) : read_event(f.calendar_data, expiry_days_, now);
        if (!reading.damage.empty())
            result_.notes.push_back(platform::fill_in(
                texts::tr("The server's event %1 cannot be read (%2); it is left as it is"),
                {f.href, reading.damage}));
        remote.changed.push_back({std::move(f.href), std::move(f.etag), std::move(reading.uid),
                                  reading.read_only, std::move(f.calendar_data),
                                  std::move(reading.messages), reading.event});
    }
    t_sync_clock clock;
    clock.oldest_kept = to_date_time(now) - expiry_days_;
    clock.stamp = std::time(nullptr);
    std::string path = calendar_.path(QUrl::FullyEncoded).toStdString();
    if (path.empty() || path.back() != '/') path += '/';

    const std::vector<t_journal_entry> journal = journal_entries();
    t_merge_scope scope;
    scope.every_block = fresh_state_ || !journal_is_whole();
    scope.journal = &journal;
    const std::vector<t_journal_move> moves = watch_.moves;
    scope.moves = &moves;
    merged_moves_ = moves.size();
    events_merging_ = watch_.events_changed;
    for (const auto& [key, entry] : watch_.journal) merged_[key] = entry.stamp;
    // The events are all worked out before they are compared; what the user must be told of
    // them goes to the log with the sync's notes.
    if (!store_.events_read()) {
        std::string report;
        store_.read_events(report);
        if (!report.empty()) result_.notes.push_back(report);
    }
    plan_ = plan_sync(state_, remote, store_.list(), clock, path, scope, &store_.events());
    // What the data file could not hold is found before anything goes to the server.
    try {
        store_.check_room(plan_.local);
    } catch (const t_entry_error& e) {
        return fail(e.what());
    }
    if (const std::string why = events_beyond_ceiling(); !why.empty()) return fail(why);
    result_.received = plan_.received;
    result_.conflicts = plan_.conflicts;
    result_.notes.insert(result_.notes.end(), plan_.notes.begin(), plan_.notes.end());
    result_.first_sync = plan_.first_sync;

    if (plan_.foreign_messages)
        return fail(platform::fill_in(
            texts::tr("%1 is not the data file the last sync was made with: none of the "
                      "messages that sync left is in it, so nothing is synced. To sync this data "
                      "file with the calendar, delete %2; the next sync then keeps what both "
                      "hold and deletes nothing"),
            {store_.dat_file_name(), state_file_name_}));
    const bool many_here = plan_.removed_here > removals_without_question &&
                           plan_.removed_here * 4 > plan_.synced_here;
    const bool many_there = plan_.removed_there > removals_without_question &&
                            plan_.removed_there * 4 > plan_.synced_there;
    if ((many_here || many_there) && !accept_removals_) {
        result_.removals_held = true;
        result_.held_here = many_here ? plan_.removed_here : 0;
        result_.held_here_of = plan_.synced_here;
        result_.held_there = many_there ? plan_.removed_there : 0;
        result_.held_there_of = plan_.synced_there;
        return fail(held_removals(result_.held_here, plan_.synced_here, result_.held_there,
                                  plan_.synced_there, state_.calendar_name));
    }
    // Blocks found changed by comparison are journal entries from now on, so that the state
    // written next names them until the server has what they ask for.
    for (const t_block_key& key : plan_.found) {
        const auto [it, made] = watch_.journal.try_emplace(
            key, t_list_watch::t_entry{t_journal_entry::t_origin::comparison, ++watch_.clock});
        merged_[key] = it->second.stamp;
        (void)made;
    }
    const std::string old_token = state_.sync_token;
    const std::size_t old_events = state_.events.size();
    const std::string old_messages = state_.messages;
    const bool was_fresh = fresh_state_;
    if (!apply_here()) return;

    t_sync_state next = std::move(plan_.next);
    next.listed = listing_full_ ? static_cast<std::int64_t>(clock.stamp) : state_.listed;
    needs_write_ = was_fresh || !result_.applied.empty() || !plan_.writes.empty() ||
                   !merged_.empty() || next.sync_token != old_token ||
                   next.events.size() != old_events || next.listed != state_.listed ||
                   fingerprint() != old_messages || !state_.pending.empty() ||
                   next.events_whole != state_.events_whole;
    state_ = std::move(next);
    places_ = t_event_places(state_);
    whole_state_ = true;
    state_kept_ = true;
    fresh_state_ = false;
    watch_.recording = true;
    watch_.reset = false;
    // The events about to be made are on disk before the first is sent.
    if (!plan_.writes.empty() && !write_state()) return;
    fetch_bases();
}

std::string t_sync_engine::events_beyond_ceiling() const {
    if (plan_.local.events.empty()) return {};
    std::uint64_t size = 0;
    for (std::uint32_t id : store_.events().ids()) size += store_.events().event(id).text.size();
    for (const t_event_edit& e : plan_.local.events) {
        if (e.before) size -= std::min<std::uint64_t>(size, e.before->text.size());
        if (e.after) size += e.after->text.size();
    }
    if (size <= max_data_file_size) return {};
    return platform::fill_in(
        texts::tr("The server's events would make \"%1\" larger than %2 MiB, the largest events "
                  "file the program loads; nothing was added."),
        {store_.events_file_name(), std::to_string(max_data_file_size >> 20)});
}

bool t_sync_engine::apply_here() {
    if (plan_.local.empty()) return true;
    watch_.applying = true;
    t_message_change done;
    try {
        done = store_.apply(plan_.local);
    } catch (const t_log_error& e) {
        done = e.change();
        result_.notes.push_back(
            platform::fill_in(texts::tr("The log could not be written: %1"), {e.what()}));
    } catch (const t_entry_error& e) {
        watch_.applying = false;
        fail(e.what());
        return false;
    }
    watch_.applying = false;
    if (save_messages_ && !done.empty()) {
        try {
            save_messages_();
        } catch (const std::exception& e) {
            // Not kept on disk, so not kept at all: the change is taken back, and the state
            // stays as it was, so that the next sync does it again.
            const std::string reason = e.what();
            watch_.applying = true;
            try {
                store_.apply(done.inverse());
            } catch (const t_log_error&) {
                // Taken back all the same.
            }
            watch_.applying = false;
            fail(platform::fill_in(
                texts::tr("the messages could not be saved, so nothing of this sync was kept (%1)"),
                {reason}));
            return false;
        }
    }
    result_.applied = std::move(done);
    return true;
}

bool t_sync_engine::write_state() {
    compact_state(state_);
    places_ = t_event_places(state_);
    state_.journal = journal_entries();
    state_.moves = watch_.moves;
    state_.messages = fingerprint();
    try {
        write_sync_state(state_file_name_, state_);
    } catch (const t_sync_state_error& e) {
        // The file holds the state of before: it is read again, and every block compared, at
        // the next sync.
        state_kept_ = false;
        journal_whole_ = false;
        unwritten_ = false;
        fail(e.what());
        return false;
    }
    state_written_at_ms_ = QDateTime::currentMSecsSinceEpoch();
    unwritten_ = false;
    journal_whole_ = true;
    result_.state_written = true;
    return true;
}

void t_sync_engine::fetch_bases() {
    std::vector<std::string> hrefs;
    for (const t_outgoing_write& w : plan_.writes)
        if (w.kind == t_outgoing_write::t_kind::update && w.body.empty()) hrefs.push_back(w.href);
    if (hrefs.empty()) return next_write();
    client_->fetch(
        calendar_, hrefs,
        [this](const std::vector<t_fetched_event>& copies) {
            std::unordered_map<std::string, const t_fetched_event*> by_href;
            for (const t_fetched_event& c : copies) by_href[c.href] = &c;
            const std::time_t stamp = std::time(nullptr);
            for (t_outgoing_write& w : plan_.writes) {
                if (w.kind != t_outgoing_write::t_kind::update || !w.body.empty()) continue;
                const auto it = by_href.find(w.href);
                // Changed or gone on the server since its report: sent with the ETag the state
                // holds, the server refuses it, and the next sync keeps both.
                // A message moved here moves its event: its times change with its text.
                const bool moved = w.replaced.size() == 1 && !(w.replaced[0].key == w.message.key);
                if (it != by_href.end() && it->second->etag == w.etag)
                    w.body = changed_event_body(it->second->calendar_data, w.message.text, stamp,
                                                moved ? &w.message.key : nullptr);
                if (w.body.empty()) w.body = new_event_body(w.message, w.uid, stamp);
            }
            next_write();
        },
        [this](const std::string& r) { fail(r); });
}

void t_sync_engine::next_write() {
    const unsigned generation = generation_;
    while (writes_in_flight_ < writes_at_once && next_write_ < plan_.writes.size()) {
        const std::size_t index = next_write_++;
        ++writes_in_flight_;
        const auto written = [this, generation, index](const t_write_result& r) {
            if (generation != generation_) return;
            --writes_in_flight_;
            const t_outgoing_write& w = plan_.writes[index];
            record_write(state_, places_, w, r);
            unwritten_ = true;
            if (r.outcome == t_write_result::t_outcome::conflict) {
                ++write_conflicts_;
                result_.notes.push_back(platform::fill_in(
                    texts::tr(
                        "The server's copy of %1 changed during this sync; the next sync keeps "
                        "both"),
                    {w.href}));
            } else {
                ++writes_done_;
            }
            // What the server took is written down every little while, so that a sync that
            // stops sends nothing twice and brings nothing back.
            if (QDateTime::currentMSecsSinceEpoch() - state_written_at_ms_ >= state_interval_ms_ &&
                next_write_ < plan_.writes.size() && !write_state())
                return;
            if (write_listener_) write_listener_(writes_done_ + write_conflicts_, plan_.writes.size());
            if (generation == generation_) next_write();
        };
        const auto failed = [this](const std::string& reason) { fail(reason); };
        const t_outgoing_write& w = plan_.writes[index];
        if (w.kind == t_outgoing_write::t_kind::remove)
            client_->remove(calendar_, w.href, w.etag, written, failed);
        else
            client_->put(calendar_, w.href, w.body, w.etag, written, failed);
        if (generation != generation_) return;
    }
    if (writes_in_flight_ == 0 && next_write_ == plan_.writes.size()) finish();
}

void t_sync_engine::finish() {
    if (const std::string why = platform::side_file_refusal(state_file_name_); !why.empty())
        return fail(unable_to_write(state_file_name_, why));
    // The journal's blocks this sync merged are settled, unless changed again meanwhile.
    for (const auto& [key, stamp] : merged_) {
        const auto it = watch_.journal.find(key);
        if (it != watch_.journal.end() && it->second.stamp == stamp) watch_.journal.erase(it);
    }
    merged_.clear();
    watch_.moves.erase(watch_.moves.begin(),
                       watch_.moves.begin() + static_cast<std::ptrdiff_t>(
                                                  std::min(merged_moves_, watch_.moves.size())));
    merged_moves_ = 0;
    events_merged_ = events_merging_;
    if ((needs_write_ || unwritten_) && !write_state()) return;
    result_.ok = true;
    result_.sent = writes_done_;
    result_.conflicts += write_conflicts_;
    last_failed_ = false;
    index_read_only();
    if (!result_.notes.empty()) {
        const std::string when = log_date_time_text(local_now());
        std::string lines;
        for (const std::string& n : result_.notes) lines += "  " + when + "  Sync: " + n + "\r\n";
        try {
            append_log_lines(store_.log_file_name(), lines);
        } catch (const std::exception&) {
            // The sync is done; the notes are still in the result for the caller to show.
        }
    }
    end(result_);
}

void t_sync_engine::fail(const std::string& reason) {
    ++generation_;
    // What the server took before the failure is kept.
    if (unwritten_) {
        try {
            compact_state(state_);
            state_.journal = journal_entries();
            state_.moves = watch_.moves;
            state_.messages = fingerprint();
            write_sync_state(state_file_name_, state_);
            result_.state_written = true;
        } catch (const t_sync_state_error&) {
            state_kept_ = false;
            journal_whole_ = false;
        }
        unwritten_ = false;
    }
    last_failed_ = true;
    result_.ok = false;
    result_.error = reason;
    result_.password_refused = client_ && client_->password_refused();
    end(result_);
}

// Takes the result by value because done may start another sync, which resets result_ while the
// caller is still reading this one.
void t_sync_engine::end(t_sync_result result) {
    ++generation_;
    if (client_) {
        client_->abort_all();
        client_.release()->deleteLater();
    }
    busy_ = false;
    // Moved out and cleared before the call, so that done can start the next sync and the callback
    // set there is not wiped afterwards.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

void t_sync_engine::keep_journal() {
    if (busy_ || !state_kept_) return;
    const std::vector<t_journal_entry> journal = journal_entries();
    if (journal == state_.journal && watch_.moves == state_.moves &&
        (journal.empty() || fingerprint() == state_.messages))
        return;
    state_.journal = journal;
    state_.moves = watch_.moves;
    state_.messages = fingerprint();
    try {
        write_sync_state(state_file_name_, state_);
    } catch (const t_sync_state_error&) {
        // The next start finds the changes by comparing the messages with the state.
    }
}

void t_sync_engine::index_read_only() {
    read_only_.clear();
    for (const t_synced_event& e : state_.events)
        if (e.read_only)
            for (const t_synced_message& m : e.messages) read_only_.emplace_back(m.key, m.text);
}

std::vector<std::string> t_sync_engine::read_only_texts(const t_block_key& key) const {
    std::vector<std::string> out;
    for (const auto& [k, text] : read_only_)
        if (k == key) out.push_back(text);
    return out;
}
