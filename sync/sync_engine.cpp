#include "sync/sync_engine.h"

#include <QCoreApplication>
#include <ctime>
#include <exception>
#include <unordered_map>
#include <utility>

#include <QTimer>

#include "messages/message_log.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "platform/ui_text.h"
#include "platform/safe_write.h"
#include "sync/event_mapping.h"

namespace {

// The texts of a sync, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_sync_engine)
};

// Writes under way at once: the server answers each on a connection of its own.
constexpr std::size_t writes_at_once = 4;

std::string account_id(const t_sync_account& a) {
    return a.server.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).toStdString() + "\n" +
           a.user + "\n" + a.calendar;
}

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
      save_messages_(std::move(save_messages)), watch_(std::make_shared<t_list_watch>()) {
    store_.on_messages_change([watch = watch_] {
        watch->changed = true;
        if (!watch->applying) ++watch->others;
    });
}

t_sync_engine::~t_sync_engine() { cancel(); }

void t_sync_engine::cancel() {
    ++generation_;
    if (client_) {
        client_->abort_all();
        client_.release()->deleteLater();
    }
    busy_ = false;
    done_ = nullptr;
}

void t_sync_engine::start(const t_sync_account& account, const std::string& password,
                          int expiry_days, std::function<void(const t_sync_result&)> done) {
    cancel();
    busy_ = true;
    done_ = std::move(done);
    account_ = account;
    expiry_days_ = expiry_days;
    result_ = t_sync_result{};
    plan_ = t_sync_plan{};
    next_write_ = writes_in_flight_ = writes_done_ = write_conflicts_ = 0;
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
    // starts from; the rest is read only when the report or the messages show a change. A file
    // without a header is read whole at once: it is damaged, or of the first version.
    state_ = t_sync_state{};
    whole_state_ = false;
    try {
        if (const std::optional<t_sync_state_header> header =
                read_sync_state_header(state_file_name_)) {
            state_.account = header->account;
            state_.calendar_url = header->calendar_url;
            state_.calendar_name = header->calendar_name;
            state_.sync_token = header->sync_token;
            state_.messages = header->messages;
        } else {
            whole_state_ = true;
        }
    } catch (const t_sync_state_error&) {
        whole_state_ = true;
        read_state(state_);
    }
    // A state that is missing, damaged or of another account starts afresh: every event is then
    // matched to the messages by its UID, or by block and text, and nothing is deleted.
    const std::string id = account_id(account);
    state_changed_ = !(state_.account == id && !state_.calendar_url.empty());
    if (state_changed_) {
        state_ = t_sync_state{};
        state_.account = id;
        whole_state_ = true;
    }
    open_calendar();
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
    if (watch_->changed) {
        watch_->fingerprint = messages_fingerprint(store_.list());
        watch_->changed = false;
    }
    return watch_->fingerprint;
}

bool t_sync_engine::nothing_changed(const t_calendar_listing& listing) {
    return !listing.full && listing.etags.empty() && listing.removed.empty() &&
           !listing.sync_token.empty() && listing.sync_token == state_.sync_token &&
           !state_.messages.empty() && fingerprint() == state_.messages;
}

bool t_sync_engine::read_whole_state() {
    whole_state_ = true;
    t_sync_state whole;
    if (read_state(whole) && whole.account == state_.account &&
        whole.calendar_url == state_.calendar_url && whole.sync_token == state_.sync_token) {
        state_ = std::move(whole);
        return true;
    }
    // The events under the header are damaged (or the file is no longer the one whose header
    // was read): the calendar is listed whole and its events matched to the messages afresh.
    t_sync_state fresh;
    fresh.account = state_.account;
    fresh.calendar_url = state_.calendar_url;
    fresh.calendar_name = state_.calendar_name;
    state_ = std::move(fresh);
    state_changed_ = true;
    return false;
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
            fail(account_.server.host().toStdString() + ": " +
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
    client_->list_changes(
        calendar_, state_.sync_token,
        [this](const t_calendar_listing& listing) { listed(listing); },
        [this](const std::string& r) { fail(r); });
}

void t_sync_engine::listed(const t_calendar_listing& listing) {
    if (!whole_state_) {
        if (nothing_changed(listing)) {
            result_.ok = true;
            return end(result_);
        }
        if (!read_whole_state()) return list_changes();
    }
    if (!listing.outside.empty())
        result_.notes.push_back(outside_note(listing.outside));
    const t_fetch_plan fp = plan_fetch(state_, listing);
    sync_token_ = listing.sync_token;
    client_->fetch(
        calendar_, fp.fetch,
        [this, removed = fp.removed](std::vector<t_fetched_event> events) {
            fetched(std::move(events), removed);
        },
        [this](const std::string& r) { fail(r); },
        [expiry_days = expiry_days_, now = local_now()](const std::string& data) {
            return read_event(data, expiry_days, now);
        });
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
                                  std::move(reading.messages)});
    }
    t_sync_clock clock;
    clock.oldest_kept = to_date_time(now) - expiry_days_;
    clock.stamp = std::time(nullptr);
    std::string path = calendar_.path(QUrl::FullyEncoded).toStdString();
    if (path.empty() || path.back() != '/') path += '/';
    others_at_merge_ = watch_->others;
    plan_ = plan_sync(state_, remote, store_.list(), clock, path);
    // What the data file could not hold is found before anything goes to the server.
    try {
        store_.check_room(plan_.local);
    } catch (const t_entry_error& e) {
        return fail(e.what());
    }
    result_.received = plan_.received;
    result_.conflicts = plan_.conflicts;
    result_.notes.insert(result_.notes.end(), plan_.notes.begin(), plan_.notes.end());
    fetch_bases();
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
                if (it != by_href.end() && it->second->etag == w.etag)
                    w.body = changed_event_body(it->second->calendar_data, w.message.text, stamp);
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
            record_write(plan_.next, w, r);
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
    if (!plan_.local.empty()) {
        watch_->applying = true;
        try {
            store_.apply(plan_.local);
        } catch (const t_log_error& e) {
            result_.notes.push_back(
                platform::fill_in(texts::tr("The log could not be written: %1"), {e.what()}));
        } catch (const t_entry_error& e) {
            watch_->applying = false;
            return fail(e.what());
        }
        watch_->applying = false;
        if (save_messages_) {
            try {
                save_messages_();
            } catch (const std::exception& e) {
                return fail(platform::fill_in(texts::tr("the messages could not be saved: %1"),
                                              {e.what()}));
            }
        }
    }
    // The fingerprint stands for the messages the merge saw, with what the sync did to them. A
    // change the user made while the sync ran is in neither, so the next sync merges again.
    plan_.next.messages = watch_->others == others_at_merge_ ? fingerprint() : std::string();
    const bool changed = state_changed_ || !plan_.local.empty() || !plan_.writes.empty() ||
                         plan_.next.sync_token != state_.sync_token ||
                         plan_.next.events.size() != state_.events.size() ||
                         plan_.next.messages != state_.messages;
    if (changed) {
        try {
            write_sync_state(state_file_name_, plan_.next);
        } catch (const t_sync_state_error& e) {
            return fail(e.what());
        }
        result_.state_written = true;
    }
    result_.ok = true;
    result_.sent = writes_done_;
    result_.conflicts += write_conflicts_;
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
    result_.ok = false;
    result_.error = reason;
    result_.password_refused = client_ && client_->password_refused();
    end(result_);
}

void t_sync_engine::end(t_sync_result result) {
    ++generation_;
    if (client_) {
        client_->abort_all();
        client_.release()->deleteLater();
    }
    busy_ = false;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}
