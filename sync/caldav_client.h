#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QUrl>

#include "sync/dav_xml.h"
#include "sync/event_mapping.h"

class QNetworkAccessManager;
class QNetworkReply;

// Where and as whom the client talks. The password lives only here, in memory.
struct t_caldav_account {
    QUrl server;
    std::string user;
    std::string password;
    // The user allowed the password to go over plain http to a server on another machine. Over
    // http it crosses the network as readable text; without this only https, and plain http to
    // this machine's own loopback addresses, carry it.
    bool allow_plain_http = false;
};

// How long the client waits for a server. Each request has a deadline of its own, counted from
// its start and not renewed by bytes that trickle in; all requests of one client together (one
// sync, one Connect) have another, so that no server can keep either going for good.
struct t_caldav_limits {
    int request_seconds = 120;
    int total_seconds = 1200;
};

// A calendar the server offers.
struct t_calendar_info {
    QUrl url;
    std::string name;  // its display name, or the last part of its address when it has none
};

struct t_discovery {
    // Where new calendars are made; empty when the address named a calendar directly.
    QUrl home;
    std::vector<t_calendar_info> calendars;
};

// The members of a calendar as a sync report or a listing gives them. href is the path of each,
// as the client writes it for its own requests.
struct t_calendar_listing {
    // Every member (a full listing) or those changed since the token (a sync report).
    std::vector<std::pair<std::string, std::string>> etags;  // href, ETag
    // Removed since the token; empty for a full listing.
    std::vector<std::string> removed;
    // Members named by the server that lie outside the calendar (another collection, another
    // server), as the server wrote them: never fetched, written or deleted.
    std::vector<std::string> outside;
    bool full = false;
    std::string sync_token;  // empty when the server keeps none
};

struct t_fetched_event {
    std::string href;
    std::string etag;
    std::string calendar_data;
    // What the fetch's reader made of the calendar data, when it was given one.
    std::optional<t_event_reading> reading;
};

// Reads one event's calendar data. It runs on a thread of its own, so it may use nothing that
// the event loop's thread changes meanwhile.
using t_event_reader = std::function<t_event_reading(const std::string& calendar_data)>;

// How a write ended. A conflict (412) means the server holds something else than was assumed.
struct t_write_result {
    enum class t_outcome { done, conflict, gone } outcome = t_outcome::done;
    std::string etag;  // the new ETag, when the server gave one
};

// A CalDAV client on the toolkit's HTTP stack. Every request is asynchronous: each call returns
// at once, and exactly one of its two callbacks runs later from the event loop. fail gets one
// line for the user that names the server and the reason; it never holds the password.
class t_caldav_client : public QObject {
public:
    using t_fail = std::function<void(const std::string& reason)>;

    explicit t_caldav_client(t_caldav_account account, t_caldav_limits limits = {},
                             QObject* parent = nullptr);
    ~t_caldav_client() override;

    // Finds the calendars holding events: a calendar address is taken as it is; otherwise the
    // well-known address (RFC 6764), the principal and its calendar home (RFC 4791).
    void discover(std::function<void(t_discovery)> done, t_fail fail);
    // Makes a calendar for events under home and gives its address.
    void make_calendar(const QUrl& home, const std::string& name,
                       std::function<void(t_calendar_info)> done, t_fail fail);
    // What changed since sync_token (RFC 6578); a full listing of ETags when there is no token,
    // or when the server refuses the token, truncates the report or has no such report.
    void list_changes(const QUrl& calendar, const std::string& sync_token,
                      std::function<void(t_calendar_listing)> done, t_fail fail);
    // The listing of every member with its ETag.
    void list_etags(const QUrl& calendar, std::function<void(t_calendar_listing)> done,
                    t_fail fail);
    // The bodies of the members named, in batches of fetch_batch; members gone meanwhile are
    // left out, and so is anything the server sends that was not asked for. Each answer is read,
    // and each body given to reader, away from the event loop's thread, so that no body a
    // server sends can stop the window.
    void fetch(const QUrl& calendar, const std::vector<std::string>& hrefs,
               std::function<void(std::vector<t_fetched_event>)> done, t_fail fail,
               t_event_reader reader = {});
    // Creates href (If-None-Match: *) when etag is empty, else replaces the member whose ETag it
    // is (If-Match).
    void put(const QUrl& calendar, const std::string& href, const std::string& body,
             const std::string& etag, std::function<void(t_write_result)> done, t_fail fail);
    // Deletes the member whose ETag is etag (If-Match). One already gone is gone.
    void remove(const QUrl& calendar, const std::string& href, const std::string& etag,
                std::function<void(t_write_result)> done, t_fail fail);

    // Ends every request under way; none of their callbacks runs after this.
    void abort_all();
    // True once the server refused the password (HTTP 401).
    bool password_refused() const { return password_refused_; }

    static constexpr std::size_t fetch_batch = 250;

    // The path under which a href is kept: resolved against base, percent-encoded.
    static std::string path_of(const QUrl& base, const std::string& href);

    // Where a href the server names lies, seen from the calendar.
    enum class t_place { member, calendar, outside };
    // Resolved against the calendar, after its percent-encoding is undone and its dot segments
    // are taken out, as a server reads it: a member lies below the calendar's path on the
    // calendar's server; anything else is the calendar itself or outside it.
    static t_place place_of(const QUrl& calendar, const std::string& href);
    // True when an ETag holds only the characters an entity tag may hold (RFC 7232's etagc,
    // with or without its quotes and weak mark): no blank, no control character, no quote
    // inside. Anything else could change the request it is sent back in.
    static bool valid_etag(const std::string& etag);
    // True when a request for to may carry the credentials given for from: the same scheme,
    // host and port, or the step from http to https on the same host.
    static bool same_origin(const QUrl& from, const QUrl& to);
    // True for the loopback addresses (127.0.0.0/8, ::1) and the name localhost.
    static bool is_loopback(const QString& host);

private:
    struct t_answer {
        int status = 0;
        QByteArray body;
        QByteArray etag;
        QUrl location;
    };
    using t_answered = std::function<void(const t_answer&)>;
    void send(const QByteArray& method, const QUrl& url, const QByteArray& body,
              const std::vector<std::pair<QByteArray, QByteArray>>& headers, t_answered answered,
              t_fail fail);
    // Calls fail with reason from the event loop, unless the client ends or aborts first.
    void fail_later(t_fail fail, std::string reason);
    // A PROPFIND that follows redirects (the well-known address redirects).
    void propfind(const QUrl& url, int depth, const QByteArray& body,
                  std::function<void(const QUrl& at, t_multistatus)> done, t_fail fail,
                  int redirects_left = 5);
    void find_principal(const QUrl& from, std::function<void(QUrl)> done, t_fail fail);
    void find_calendars(const QUrl& principal, std::function<void(t_discovery)> done, t_fail fail);
    struct t_batch;
    void fetch_batch_from(std::shared_ptr<t_batch> batch, std::size_t from);
    void batch_read(std::shared_ptr<t_batch> batch, std::size_t to);
    // The user's text for an answer with an unexpected status.
    std::string refused(const char* what, int status) const;
    std::string server_name() const;
    // The user's text for a request that may not go where it would go; empty when it may.
    std::string not_to(const QUrl& url) const;
    std::string too_late() const;

    t_caldav_account account_;
    t_caldav_limits limits_;
    QNetworkAccessManager* net_;
    // Why no request goes out at all (a password that would cross the network in the clear).
    std::string refusal_;
    // When every request of the client must have ended.
    QDeadlineTimer end_by_;
    // Held while the client lives: a reading on another thread hands its result back only
    // while it is there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::weak_ptr<t_batch>> readings_;
    // Bumped by abort_all, so that answers of requests already ended are dropped.
    unsigned generation_ = 0;
    bool password_refused_ = false;
};
