/*
 * Speaks CalDAV to one account's server: finds its calendars, creates one, lists what changed, and
 * fetches, writes and deletes events. Every request passes through send, which checks the address
 * and the time left, adds the login and turns a failed connection into a text; the methods above
 * it judge the HTTP status and read the body. Results come through callbacks, and fetched events
 * are parsed on a pool thread before they are handed back. Requests and readings under way are
 * tied to generation_, so that abort_all can silence them at once.
 */
#include "sync/caldav_client.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <unordered_set>
#include <utility>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QThreadPool>
#include <QTimer>

#include "platform/ui_text.h"
#include "sync/http_status.h"

#include "program_version_number.h"

namespace {

// The texts of the calendar server's client, in the user's language.
struct texts {
    // tr() looks texts up under the context t_caldav_client, so that the free functions here,
    // which have no tr() of their own, share the class's translations.
    Q_DECLARE_TR_FUNCTIONS(t_caldav_client)
};

// An address with no path does not say where the calendars are, so discover asks such a server at
// the well-known path first.
bool is_root(const QUrl& url) { return url.path().isEmpty() || url.path() == QLatin1String("/"); }

// A collection's address ends with a slash, so that members resolve inside it.
QUrl as_collection(QUrl url) {
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

// Names a calendar for which the server gives no name: "/cal/work/" gives "work". A path of
// slashes alone gives an empty text.
std::string last_segment(const QUrl& url) {
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toStdString();
}

bool holds_events(const t_dav_response& r) {
    // A calendar that does not state its component types accepts them all (RFC 4791 section
    // 5.2.3), so an empty list counts as holding events.
    if (r.components.empty()) return true;
    for (const std::string& c : r.components)
        if (c == "VEVENT") return true;
    return false;
}

// Answers that say the server cannot give changes by token for this calendar: the report
// unknown or refused, the token no longer valid (servers answer that with any error, 418 and 500
// among them), or the report cut short. The listing that follows names what is wrong with the
// calendar itself, if anything is.
bool asks_for_listing(int status) {
    // 401 is left out because a listing would be sent with the same password and refused again.
    return status >= http_status::bad_request && status != http_status::unauthorized;
}

int default_port(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                             : 80);
}

// A path as a server reads it: percent-encoding undone, then "." and ".." segments taken out
// (RFC 3986 section 5.2.4), a ".." above the root staying at the root.
std::string plain_path(const QString& encoded) {
    // Decoding comes before the split, so that "%2e%2e" is treated as ".." and "%2F" as a
    // separator: "/a/b/%2e%2e/c" becomes "/a/c". If the split came first, such a segment would
    // pass as a plain name and place_of would misjudge where the path leads.
    const std::string decoded =
        QByteArray::fromPercentEncoding(encoded.toUtf8()).toStdString();
    std::vector<std::string> kept;
    std::size_t at = 0;
    // Taken from the text before its segments are dropped: "/a/b/.." ends in a directory, so the
    // result is "/a/" and not "/a".
    const bool directory = decoded.empty() || decoded.back() == '/' ||
                           (decoded.size() >= 2 && decoded.compare(decoded.size() - 2, 2, "/.") == 0) ||
                           (decoded.size() >= 3 && decoded.compare(decoded.size() - 3, 3, "/..") == 0);
    // The bound includes size(), where substr is still allowed and gives an empty segment; that is
    // how a path ending in a slash finishes. Empty segments are dropped below, so "/a//b" becomes
    // "/a/b".
    while (at <= decoded.size()) {
        std::size_t end = decoded.find('/', at);
        if (end == std::string::npos) end = decoded.size();
        const std::string segment = decoded.substr(at, end - at);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        at = end + 1;
    }
    std::string path;
    for (const std::string& segment : kept) path += "/" + segment;
    // With no segment kept the path is the root, written "/" and not as an empty text, so that
    // place_of can compare prefixes.
    if (directory || path.empty()) path += "/";
    return path;
}

std::string plain_of(const QUrl& base, const std::string& href) {
    return plain_path(base.resolved(QUrl(QString::fromStdString(href))).path(QUrl::FullyEncoded));
}

// The characters an ETag may hold between its quotes (RFC 7232 section 2.3): no space, control
// character, double quote or DEL, while bytes from 0x80 on pass. The argument is unsigned because
// a signed char would make those bytes negative.
bool is_etag_char(unsigned char c) { return c == 0x21 || (c >= 0x23 && c <= 0x7E) || c >= 0x80; }

// A CR or LF inside a value would end the header line and begin another; NUL is refused with them.
bool fits_in_a_header(const QByteArray& value) {
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

// One fetch: the members asked for, what came of them, and the reading of the answer that is
// under way on another thread.
struct t_caldav_client::t_batch {
    // The batch is handed from thread to thread without a lock. The event loop fills it, the pool
    // thread has answer, read and error from the start of a reading until its queued call runs,
    // and then the event loop takes them back. stop is atomic because abort_all may set it in the
    // middle of a reading.
    QUrl calendar;
    // Holds no href twice, in the order first named; fetch sees to that. The rounds of a fetch are
    // index ranges into this list, so it must not change once the first round is sent.
    std::vector<std::string> hrefs;
    // Events of the rounds already accepted; read holds those of the current round until the event
    // loop has checked it.
    std::vector<t_fetched_event> got;
    std::function<void(std::vector<t_fetched_event>)> done;
    t_fail fail;
    // Called on the pool thread, so it must not use what belongs to the event loop's thread. It
    // may be empty, and events then come back without being read.
    t_event_reader reader;
    // Set when the client ends or aborts: the reading stops at the next event.
    std::atomic<bool> stop{false};
    // What the reading of one answer found, for the event loop's thread to take over.
    QByteArray answer;
    std::vector<t_fetched_event> read;
    std::string error;
};

// An address that cannot be used does not stop the construction: the reason is kept in refusal_,
// and send gives it to the fail callback of each request. end_by_ starts here, so total_seconds
// covers all requests of this client together; the cast makes the product in milliseconds a 64-bit
// one.
t_caldav_client::t_caldav_client(t_caldav_account account, t_caldav_limits limits,
                                 QObject* parent)
    : QObject(parent), account_(std::move(account)), limits_(limits),
      net_(new QNetworkAccessManager(this)),
      end_by_(static_cast<qint64>(limits.total_seconds) * 1000) {
    // A password in the address would travel in every request line and every error text.
    account_.server.setUserInfo(QString());
    // Qt must not follow a redirect by itself, since the request carries the password. propfind
    // follows redirects after checking the origin; the other methods report them as a refusal.
    net_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Plain http passes in three cases: there is no user and so no password to send, the account
    // allows it, or the server is this machine. A scheme other than http and https is refused, an
    // empty one included.
    const QString scheme = account_.server.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        refusal_ = platform::fill_in(
            texts::tr("\"%1\" is not a server address (it must begin with https://)"),
            {account_.server.toDisplayString().toStdString()});
    else if (scheme == QLatin1String("http") && !account_.user.empty() &&
             !account_.allow_plain_http && !is_loopback(account_.server.host()))
        refusal_ = server_name() + ": " +
                   texts::tr("the address begins with http://, so the password would cross the "
                             "network as readable text; use the server's https:// address, or "
                             "allow plain http under Options > Calendar Server")
                       .toStdString();
}

// The replies still exist at this point, as net_ is a child that the base class deletes later;
// aborting them here ends them without a callback into a half-destroyed client.
t_caldav_client::~t_caldav_client() { abort_all(); }

bool t_caldav_client::is_loopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The order of the arguments matters: a step from http to https on the same host passes, the
// reverse does not. Ports are compared where the schemes are equal, because a change to https
// normally changes the port as well, from 80 to 443.
bool t_caldav_client::same_origin(const QUrl& from, const QUrl& to) {
    if (from.host().compare(to.host(), Qt::CaseInsensitive) != 0) return false;
    const QString a = from.scheme().toLower(), b = to.scheme().toLower();
    if (a == b) return default_port(from) == default_port(to);
    return a == QLatin1String("http") && b == QLatin1String("https");
}

// Tells whether an href names the calendar, something inside it or something else. The calendar's
// address must end with a slash, as as_collection makes it, or the prefix test would let
// "/cal/workshop/a.ics" into "/cal/work". With "/cal/work/", the href "/cal/work" is the calendar,
// "/cal/work/a.ics" a member and "/cal/work/../b.ics" outside. Unlike in same_origin, the schemes
// must be equal.
t_caldav_client::t_place t_caldav_client::place_of(const QUrl& calendar, const std::string& href) {
    const QUrl url = calendar.resolved(QUrl(QString::fromStdString(href)));
    if (!url.isValid() || url.scheme().compare(calendar.scheme(), Qt::CaseInsensitive) != 0 ||
        url.host().compare(calendar.host(), Qt::CaseInsensitive) != 0 ||
        default_port(url) != default_port(calendar))
        return t_place::outside;
    const std::string home = plain_path(calendar.path(QUrl::FullyEncoded));
    const std::string path = plain_path(url.path(QUrl::FullyEncoded));
    if (path == home || path + "/" == home) return t_place::calendar;
    return path.size() > home.size() && path.compare(0, home.size(), home) == 0 ? t_place::member
                                                                                 : t_place::outside;
}

// Takes a quoted tag, the same after W/, and also a bare one without quotes. Two quotes with
// nothing between them pass; an empty text or W/ alone does not. A single quote fails in the loop,
// as it is no ETag character.
bool t_caldav_client::valid_etag(const std::string& etag) {
    std::string_view tag = etag;
    if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') {
        tag = tag.substr(1, tag.size() - 2);
    } else if (tag.empty()) {
        return false;
    }
    for (char c : tag)
        if (!is_etag_char(static_cast<unsigned char>(c))) return false;
    return true;
}

// Empty when a request may go to url, otherwise the text for the user. send asks before it builds
// a request, so that an address taken from a server's answer does not carry the password to
// another host.
std::string t_caldav_client::not_to(const QUrl& url) const {
    if (same_origin(account_.server, url)) return {};
    const QUrl origin = account_.server.adjusted(QUrl::RemovePath | QUrl::RemoveQuery);
    return server_name() + ": the server named " + url.toDisplayString().toStdString() +
           ", which is not on " + origin.toDisplayString().toStdString() +
           "; nothing was sent there";
}

std::string t_caldav_client::too_late() const {
    return server_name() + ": " + texts::tr("the server did not answer in time").toStdString();
}

// Reports a failure found before anything was sent through the event loop, so that a caller's fail
// does not run while its own call is still on the stack. The generation check drops the report if
// abort_all came in between; with this as the timer's context, it is also dropped when the client
// is gone.
void t_caldav_client::fail_later(t_fail fail, std::string reason) {
    QTimer::singleShot(0, this, [this, generation = generation_, fail = std::move(fail),
                                 reason = std::move(reason)] {
        if (generation == generation_) fail(reason);
    });
}

// The port appears where the address states one: "host:8443", but plain "host" when the default is
// meant.
std::string t_caldav_client::server_name() const {
    std::string name = account_.server.host().toStdString();
    if (account_.server.port() != -1) name += ":" + std::to_string(account_.server.port());
    return name;
}

// Keeps the percent-encoding and leaves out the host. take_members names events in this form, and
// it resolves to the same event when it is given back to fetch, put or remove.
std::string t_caldav_client::path_of(const QUrl& base, const std::string& href) {
    const QUrl url = base.resolved(QUrl(QString::fromStdString(href)));
    return url.path(QUrl::FullyEncoded).toStdString();
}

// Puts an HTTP answer the caller cannot use into words; what names the thing asked for and goes
// into most of the texts as it stands. 507 has a case of its own, which must come before the
// general test for server errors, as it is one of them.
std::string t_caldav_client::refused(const char* what, int status) const {
    const std::string head = server_name() + ": ";
    const std::string code = std::to_string(status);
    switch (status) {
    case http_status::unauthorized:
        return head + platform::fill_in(texts::tr("the server refused the password for \"%1\""),
                                        {account_.user});
    case http_status::forbidden:
        return head + platform::fill_in(texts::tr("the server refused access to %1"), {what});
    case http_status::not_found:
        return head + platform::fill_in(texts::tr("%1 was not found on the server"), {what});
    case http_status::insufficient_storage:
        return head + platform::fill_in(texts::tr("the server has no room left for %1"), {what});
    default: break;
    }
    if (http_status::is_server_error(status))
        return head +
               platform::fill_in(texts::tr("the server failed (HTTP %1) on %2"), {code, what});
    return head + platform::fill_in(texts::tr("the server answered HTTP %1 to %2"), {code, what});
}

void t_caldav_client::abort_all() {
    // Raised before the replies are aborted: abort() emits finished at once, and the handler in
    // send then finds that its generation has passed and calls neither answered nor fail. In the
    // other order each abort would report a failure to the caller.
    ++generation_;
    // The finished handler deletes a reply through deleteLater, so the pointers in this list stay
    // valid while it is walked.
    for (QNetworkReply* reply : net_->findChildren<QNetworkReply*>()) reply->abort();
    // The pointers are weak, so a batch that has ended is simply not found. For the others, stop
    // ends the reading at the next event and makes its queued call drop the result.
    for (const std::weak_ptr<t_batch>& r : readings_)
        if (const std::shared_ptr<t_batch> batch = r.lock()) batch->stop = true;
    readings_.clear();
}

void t_caldav_client::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                           const std::vector<std::pair<QByteArray, QByteArray>>& headers,
                           t_answered answered, t_fail fail) {
    // The checks stand here, in the one place that sends, so that a new method gets them without
    // asking. Each one that fails ends in fail_later, before a request exists.
    if (!refusal_.empty()) return fail_later(std::move(fail), refusal_);
    if (const std::string refused = not_to(url); !refused.empty())
        return fail_later(std::move(fail), refused);
    // The shorter of the client's remaining time and the limit for one request: with 5 s left in
    // all and request_seconds at 30, this request gets 5000 ms.
    const qint64 left_ms = std::min<qint64>(end_by_.remainingTime(),
                                            static_cast<qint64>(limits_.request_seconds) * 1000);
    if (left_ms <= 0) return fail_later(std::move(fail), too_late());
    for (const auto& [name, value] : headers)
        if (!fits_in_a_header(value))
            return fail_later(std::move(fail),
                              server_name() + ": a " + name.toStdString() +
                                  " the server sent holds a line break; nothing was sent");
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Vellamoor/" VELLAMOOR_VERSION));
    if (!account_.user.empty()) {
        // Basic authentication: user and password joined by a colon, in Base64. It goes with the
        // first request, without waiting for a 401; an account with no user sends no such header.
        const QByteArray pair = QByteArray::fromStdString(account_.user + ":" + account_.password);
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/xml; charset=utf-8"));
    // Set last, so that a caller's header replaces the default: put gives its own Content-Type,
    // text/calendar, where the other bodies are XML.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    QNetworkReply* reply = net_->sendCustomRequest(request, method, body);
    const unsigned generation = generation_;
    // Certificate errors are never ignored: the handshake fails, and the reason is kept for the
    // user.
    auto tls = std::make_shared<std::string>();
    // The texts are gathered in tls, which the finished handler shares, because the errors are
    // announced first and the reply fails afterwards.
    connect(reply, &QNetworkReply::sslErrors, this, [tls](const QList<QSslError>& errors) {
        for (const QSslError& e : errors) {
            if (!tls->empty()) *tls += "; ";
            *tls += e.errorString().toStdString();
        }
    });
    // The deadline counts from the start and is not renewed by each byte that arrives, so that a
    // server sending one byte at a time cannot hold the request for good.
    auto late = std::make_shared<bool>(false);
    // A child of the reply, so that the timer is deleted with it and does not fire for a reply
    // that is gone.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, late] {
        *late = true;
        // abort() runs the finished handler before it returns, so late has to be set first for the
        // handler to know the deadline as the cause.
        reply->abort();
    });
    deadline->start(static_cast<int>(left_ms));
    auto too_large = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, too_large](qint64 received, qint64) {
                // Counted while the body arrives, so that an oversized answer is cut off instead
                // of being gathered in memory to its end.
                if (static_cast<std::size_t>(received) > max_dav_body) {
                    *too_large = true;
                    reply->abort();
                }
            });
    // Decides what became of the request, in an order that matters. The two flags come before the
    // status, because a reply aborted midway may already have its 207 and would pass as a complete
    // answer; the certificate's errors come before the general network errors, whose text says
    // less.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, generation, tls, late, too_large, method, answered = std::move(answered),
             fail = std::move(fail)] {
                // Done before the generation check, so that the replies of aborted requests are
                // freed too. The reply is still emitting its signal, so it must not be deleted
                // directly.
                reply->deleteLater();
                if (generation != generation_) return;
                const int status =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status == http_status::unauthorized) password_refused_ = true;
                const std::string head = server_name() + ": ";
                if (*late) return fail(too_late());
                if (*too_large)
                    return fail(head + texts::tr("the server's answer is too large").toStdString());
                if (!tls->empty())
                    return fail(
                        head +
                        platform::fill_in(texts::tr("the server's certificate is not trusted (%1)"),
                                          {*tls}));
                // Without an HTTP status no answer came, and the network error tells why. With a
                // status, reply->error() is not looked at: Qt reports 404 and the like there as
                // well, and the callers judge the status themselves.
                if (status == 0) {
                    switch (reply->error()) {
                    case QNetworkReply::ConnectionRefusedError:
                        return fail(head +
                                    texts::tr("the server refused the connection (is it running?)")
                                        .toStdString());
                    case QNetworkReply::HostNotFoundError:
                        return fail(head + texts::tr("no such server").toStdString());
                    case QNetworkReply::OperationCanceledError:
                    case QNetworkReply::TimeoutError:
                        return fail(too_late());
                    case QNetworkReply::RemoteHostClosedError:
                        return fail(head + texts::tr("the server closed the connection during %1")
                                               .arg(QString::fromLatin1(method))
                                               .toStdString());
                    case QNetworkReply::SslHandshakeFailedError:
                        return fail(head + texts::tr("the secure connection failed (%1)")
                                               .arg(reply->errorString())
                                               .toStdString());
                    default:
                        return fail(head + reply->errorString().toStdString());
                    }
                }
                t_answer a;
                a.status = status;
                a.body = reply->readAll();
                a.etag = reply->rawHeader("ETag");
                // An ETag is sent back in later requests: one that could change them is none.
                if (!valid_etag(a.etag.toStdString())) a.etag.clear();
                // The target may be relative; propfind resolves it against the address it asked.
                a.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
                // Called for any HTTP status, 4xx and 5xx included, so a caller must test the
                // status before it uses the body.
                answered(a);
            });
}

// Sends one PROPFIND and follows a redirect by calling itself with one fewer left; at 0 a redirect
// is refused like any other status but 207. done gets the address that answered in the end,
// against which relative hrefs have to be resolved.
void t_caldav_client::propfind(const QUrl& url, int depth, const QByteArray& body,
                               std::function<void(const QUrl&, t_multistatus)> done, t_fail fail,
                               int redirects_left) {
    send("PROPFIND", url, body, {{"Depth", QByteArray::number(depth)}},
         [this, url, depth, body, done, fail, redirects_left](const t_answer& a) {
             if (http_status::is_redirect(a.status) && a.location.isValid() && redirects_left > 0) {
                 // The password goes only where it was given for: a redirect elsewhere ends
                 // here, before anything goes there.
                 const QUrl to = url.resolved(a.location);
                 if (!same_origin(account_.server, to))
                     return fail(server_name() + ": " +
                                 platform::fill_in(
                                     texts::tr("the server sent the request for %1 on to %2, "
                                               "another server; it was not followed, and "
                                               "nothing was sent there"),
                                     {url.toDisplayString().toStdString(),
                                      to.toDisplayString().toStdString()}));
                 return propfind(to, depth, body, done, fail, redirects_left - 1);
             }
             if (a.status != http_status::multi_status)
                 return fail(refused(url.path().toStdString().c_str(), a.status));
             try {
                 // The body is parsed before done is entered, so one that cannot be read ends in
                 // fail alone.
                 done(url, parse_multistatus(a.body));
             } catch (const t_dav_error& e) {
                 fail(server_name() + ": " + e.what());
             }
         },
         fail);
}

// An address with a path is asked directly. A bare host is asked at /.well-known/caldav first (RFC
// 6764), and whatever fails on that way leads back to the address itself. done may get an empty
// list, when the home holds no calendar for events.
void t_caldav_client::discover(std::function<void(t_discovery)> done, t_fail fail) {
    const QUrl server = account_.server;
    const auto from_address = [this, server, done, fail] {
        propfind(server, 0, propfind_discovery_body(),
                 [this, done, fail](const QUrl& at, const t_multistatus& ms) {
                     // The first response that helps decides. A calendar is the whole result by
                     // itself, and d.home is then not set; a principal is asked for its home; a
                     // home set without a principal makes find_calendars ask this address again
                     // and read the home from there.
                     for (const t_dav_response& r : ms.responses) {
                         if (r.is_calendar) {
                             if (!holds_events(r))
                                 return fail(server_name() + ": " +
                                             texts::tr("%1 is a calendar that holds no events")
                                                 .arg(at.toDisplayString())
                                                 .toStdString());
                             t_discovery d;
                             const QUrl url = as_collection(at);
                             d.calendars.push_back(
                                 {url, r.display_name.empty() ? last_segment(url) : r.display_name});
                             return done(d);
                         }
                         if (!r.current_user_principal.empty())
                             return find_calendars(at.resolved(QUrl(QString::fromStdString(
                                                       r.current_user_principal))),
                                                   done, fail);
                         if (!r.calendar_home_set.empty()) return find_calendars(at, done, fail);
                     }
                     fail(server_name() + ": " +
                          texts::tr("no CalDAV calendars were found at %1")
                              .arg(at.toDisplayString())
                              .toStdString());
                 },
                 fail);
    };
    if (!is_root(server)) return from_address();
    QUrl well_known = server;
    well_known.setPath(QStringLiteral("/.well-known/caldav"));
    propfind(well_known, 0, propfind_discovery_body(),
             [this, done, from_address](const QUrl& at, const t_multistatus& ms) {
                 // A failure after the principal was found is dropped as well: from_address starts
                 // over, and the user sees the text of that second attempt.
                 for (const t_dav_response& r : ms.responses)
                     if (!r.current_user_principal.empty())
                         return find_calendars(
                             at.resolved(QUrl(QString::fromStdString(r.current_user_principal))),
                             done, [from_address](const std::string&) { from_address(); });
                 from_address();
             },
             [from_address](const std::string&) { from_address(); });
}

// Takes two requests: depth 0 on the principal for its home set, then depth 1 on the home, which
// lists its direct members.
void t_caldav_client::find_calendars(const QUrl& principal,
                                     std::function<void(t_discovery)> done, t_fail fail) {
    propfind(principal, 0, propfind_discovery_body(),
             [this, done, fail](const QUrl& at, const t_multistatus& ms) {
                 // A principal that names no home is itself taken as the home. If several
                 // responses name one, the last wins.
                 QUrl home = at;
                 for (const t_dav_response& r : ms.responses)
                     if (!r.calendar_home_set.empty())
                         home = at.resolved(QUrl(QString::fromStdString(r.calendar_home_set)));
                 home = as_collection(home);
                 propfind(home, 1, propfind_discovery_body(),
                          [done](const QUrl& home_at, const t_multistatus& members) {
                              t_discovery d;
                              d.home = home_at;
                              for (const t_dav_response& r : members.responses) {
                                  // Leaves out collections that are no calendar, and calendars
                                  // that list their components without VEVENT, such as one for
                                  // tasks alone.
                                  if (!r.is_calendar || !holds_events(r)) continue;
                                  const QUrl url =
                                      as_collection(home_at.resolved(QUrl(QString::fromStdString(r.href))));
                                  d.calendars.push_back(
                                      {url, r.display_name.empty() ? last_segment(url)
                                                                   : r.display_name});
                              }
                              done(d);
                          },
                          fail);
             },
             fail);
}

void t_caldav_client::make_calendar(const QUrl& home, const std::string& name,
                                    std::function<void(t_calendar_info)> done, t_fail fail) {
    // The address is made from the ASCII letters and digits of the name, in lower case: "Work 2"
    // gives "work2". A name with none of them, such as one in Greek letters, gives "calendar"; the
    // name itself goes to the server in the body.
    std::string slug;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) slug += c;
        else if (c >= 'A' && c <= 'Z') slug += static_cast<char>(c - 'A' + 'a');
    if (slug.empty()) slug = "calendar";
    // A name already taken is answered 405; the next free one is tried.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [this, home, name, slug, done, fail, attempt](int n) {
        // n counts the attempts from 0 while the suffixes start at 2: work, work-2, work-3. The
        // retry below needs n under 5, so work-6 is the last address tried.
        const std::string segment = n == 0 ? slug : slug + "-" + std::to_string(n + 1);
        const QUrl url = as_collection(home).resolved(QUrl(QString::fromStdString(segment + "/")));
        send("MKCALENDAR", url, mkcalendar_body(name), {},
             [this, url, name, n, done, fail, attempt](const t_answer& a) {
                 // Besides 405, a 409 also moves on to the next name; any other refusal ends the
                 // attempts.
                 if (a.status == http_status::created || a.status == http_status::ok) {
                     done({url, name});
                     *attempt = nullptr;  // the function no longer holds itself
                 } else if ((a.status == http_status::method_not_allowed ||
                             a.status == http_status::conflict) &&
                            n < 5) {
                     (*attempt)(n + 1);
                 } else {
                     fail(refused(platform::fill_in(texts::tr("a new calendar at %1"),
                                                    {url.path().toStdString()})
                                      .c_str(),
                                  a.status));
                     *attempt = nullptr;
                 }
             },
             [fail, attempt](const std::string& reason) {
                 fail(reason);
                 *attempt = nullptr;
             });
    };
    (*attempt)(0);
}

namespace {

// Sorts the members of a listing answer into the listing; the text of the first thing that
// cannot be used, or empty.
std::string take_members(const QUrl& calendar, const t_multistatus& ms, bool with_removed,
                         t_calendar_listing& listing) {
    // A response goes to etags, removed or outside, or is passed over. On an error the listing is
    // left partly filled, and both callers discard it then.
    for (const t_dav_response& r : ms.responses) {
        const t_caldav_client::t_place place = t_caldav_client::place_of(calendar, r.href);
        // The calendar may appear among its own members, as it does in a PROPFIND of depth 1.
        if (place == t_caldav_client::t_place::calendar) continue;
        // Only the calendar's own members are ever asked for, written or deleted: a href
        // elsewhere could name another user's events, or another server.
        if (place == t_caldav_client::t_place::outside) {
            listing.outside.push_back(r.href);
            continue;
        }
        if (r.is_collection) continue;
        const std::string path = t_caldav_client::path_of(calendar, r.href);
        // A sync report marks a deleted member with a 404 of its own (RFC 6578). In a plain
        // listing that status has no such meaning, so list_etags passes false.
        if (with_removed && r.status == http_status::not_found) {
            listing.removed.push_back(path);
            continue;
        }
        // Without an ETag there is nothing to compare later or to send in If-Match, so the entry
        // is not listed.
        if (r.etag.empty()) continue;
        if (!t_caldav_client::valid_etag(r.etag))
            return platform::fill_in(
                texts::tr("the server gave %1 an ETag that is not valid; nothing was changed"),
                {path});
        listing.etags.emplace_back(path, r.etag);
    }
    return {};
}

}  // namespace

// Asks for what changed since sync_token (RFC 6578); an empty token asks for all members. If the
// server cannot answer that, the same done gets the result of list_etags, so a caller has to be
// ready for either kind of listing.
void t_caldav_client::list_changes(const QUrl& calendar, const std::string& sync_token,
                                   std::function<void(t_calendar_listing)> done, t_fail fail) {
    send("REPORT", calendar, sync_collection_body(sync_token), {{"Depth", "0"}},
         [this, calendar, sync_token, done, fail](const t_answer& a) {
             if (a.status == http_status::unauthorized)
                 return fail(refused(calendar.path().toStdString().c_str(), a.status));
             if (asks_for_listing(a.status)) return list_etags(calendar, done, fail);
             // What is left here lies below 400, such as a redirect, which this request does not
             // follow.
             if (a.status != http_status::multi_status)
                 return fail(refused(calendar.path().toStdString().c_str(), a.status));
             t_multistatus ms;
             try {
                 ms = parse_multistatus(a.body);
             } catch (const t_dav_error& e) {
                 return fail(server_name() + ": " + e.what());
             }
             // A report cut short names the calendar itself with 507.
             for (const t_dav_response& r : ms.responses)
                 if (r.status == http_status::insufficient_storage &&
                     place_of(calendar, r.href) == t_place::calendar)
                     return list_etags(calendar, done, fail);
             t_calendar_listing listing;
             // A report asked for without a token names the members there are, not the differences
             // from an earlier state.
             listing.full = sync_token.empty();
             listing.sync_token = ms.sync_token;
             const std::string error = take_members(calendar, ms, true, listing);
             if (!error.empty()) return fail(server_name() + ": " + error);
             // Without a token the next report could not start from this one.
             if (listing.sync_token.empty()) listing.full = true;
             done(std::move(listing));
         },
         fail);
}

// The way for servers without a usable sync report: depth 1 gives every member with its ETag,
// however few have changed. No sync token is set in the listing, so it gives the next report
// nothing to start from.
void t_caldav_client::list_etags(const QUrl& calendar,
                                 std::function<void(t_calendar_listing)> done, t_fail fail) {
    propfind(calendar, 1, propfind_etags_body(),
             [this, calendar, done, fail](const QUrl&, const t_multistatus& ms) {
                 t_calendar_listing listing;
                 listing.full = true;
                 const std::string error = take_members(calendar, ms, false, listing);
                 if (!error.empty()) return fail(server_name() + ": " + error);
                 done(std::move(listing));
             },
             fail);
}

// Reads the events in rounds of at most fetch_batch, one after another. done is called once with
// all that were found; a member the server does not give is just absent, and a failure in one
// round discards the earlier ones. With no hrefs, done runs before fetch returns.
void t_caldav_client::fetch(const QUrl& calendar, const std::vector<std::string>& hrefs,
                            std::function<void(std::vector<t_fetched_event>)> done, t_fail fail,
                            t_event_reader reader) {
    auto batch = std::make_shared<t_batch>();
    batch->calendar = calendar;
    // Each member once, however often it was named.
    std::unordered_set<std::string> seen;
    for (const std::string& h : hrefs)
        if (seen.insert(h).second) batch->hrefs.push_back(h);
    batch->done = std::move(done);
    batch->fail = std::move(fail);
    batch->reader = std::move(reader);
    fetch_batch_from(std::move(batch), 0);
}

// Sends one round or, once from has reached the end, hands over the result. batch_read calls it
// again with its to as the new from: if a round held 50, 120 names would go as 0 to 50, 50 to 100
// and 100 to 120.
void t_caldav_client::fetch_batch_from(std::shared_ptr<t_batch> batch, std::size_t from) {
    if (from >= batch->hrefs.size()) {
        std::vector<t_fetched_event> got = std::move(batch->got);
        return batch->done(std::move(got));
    }
    const std::size_t to = std::min(batch->hrefs.size(), from + fetch_batch);
    const std::vector<std::string> asked(batch->hrefs.begin() + static_cast<std::ptrdiff_t>(from),
                                         batch->hrefs.begin() + static_cast<std::ptrdiff_t>(to));
    // RFC 4791 section 7.9: a multiget names its members itself and carries no Depth.
    send("REPORT", batch->calendar, calendar_multiget_body(asked), {},
         [this, batch, to](const t_answer& a) {
             if (a.status != http_status::multi_status)
                 return batch->fail(refused(batch->calendar.path().toStdString().c_str(), a.status));
             // Kept in the batch because the reading goes on in another thread after this callback
             // has returned.
             batch->answer = a.body;
             batch_read(batch, to);
         },
         batch->fail);
}

void t_caldav_client::batch_read(std::shared_ptr<t_batch> batch, std::size_t to) {
    // Drops the entries whose batch is gone. A batch of several rounds is entered once for each,
    // which does not matter to abort_all: it just sets stop again.
    readings_.erase(std::remove_if(readings_.begin(), readings_.end(),
                                   [](const std::weak_ptr<t_batch>& r) { return r.expired(); }),
                    readings_.end());
    readings_.push_back(batch);
    const std::size_t from = to - std::min(to, fetch_batch);
    // The answer and each event in it are read on a thread of the pool; the result comes back
    // to this thread through the event loop, and only while this client is there.
    const auto read = [batch, from, to, host = server_name()] {
        // Runs on the pool thread and uses the batch, not the client, which may be deleted
        // meanwhile; the server's name was copied in for that reason. An exception must not leave
        // a pool thread, so it becomes batch->error, which the event loop reports.
        try {
            const t_multistatus ms = parse_multistatus(batch->answer);
            // What was asked for, by the path as the server reads it, whichever way it writes
            // the href back.
            std::map<std::string, std::string> asked;
            for (std::size_t i = from; i < to; ++i)
                asked.emplace(plain_of(batch->calendar, batch->hrefs[i]), batch->hrefs[i]);
            for (const t_dav_response& r : ms.responses) {
                // Leaving here gives a partial result, which is allowed because the queued call
                // sees stop and drops it.
                if (batch->stop) return;
                // An event that is too large may come without data; it is kept so that it can be
                // reported as oversized below and does not seem to be missing.
                if (r.status == http_status::not_found ||
                    (r.calendar_data.empty() && !r.calendar_data_too_large))
                    continue;
                if (place_of(batch->calendar, r.href) != t_place::member) continue;
                const auto wanted = asked.find(plain_of(batch->calendar, r.href));
                if (wanted == asked.end()) continue;
                // The href is copied out of the map here, before the erase below makes wanted
                // invalid.
                t_fetched_event e{wanted->second, r.etag, r.calendar_data, {}};
                // A member the answer names twice is taken once.
                asked.erase(wanted);
                // A missing ETag is accepted, but a malformed one fails the whole fetch and not
                // this event alone.
                if (!e.etag.empty() && !valid_etag(e.etag)) {
                    batch->error = host + ": the server gave " + e.href +
                                   " an ETag that is not valid; nothing was changed";
                    return;
                }
                // The reader works here, off the event loop, so that a long calendar does not hold
                // up the rest of the program.
                if (batch->reader)
                    e.reading = r.calendar_data_too_large ? oversized_event()
                                                          : batch->reader(e.calendar_data);
                batch->read.push_back(std::move(e));
            }
        } catch (const t_dav_error& e) {
            batch->error = host + ": " + e.what();
        } catch (const std::exception& e) {
            batch->error = host + ": the server's events could not be read (" + e.what() + ")";
        }
    };
    // Both are copied now, on the client's thread, because the pool thread must not read members
    // of a client that may be gone.
    const std::weak_ptr<int> alive = alive_;
    const unsigned generation = generation_;
    QThreadPool::globalInstance()->start([this, read, batch, to, alive, generation] {
        read();
        // The application object is the receiver, not the client: posting to the client from the
        // pool would need it to exist still. this is merely carried along and is not used until
        // alive has been tested.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, batch, to, alive, generation] {
                // alive must be tested first, because generation_ can be read just as long as the
                // client exists. After an abort neither done nor fail is called.
                if (alive.expired() || generation != generation_ || batch->stop) return;
                // The raw answer is released before the next round is sent, so that answers do not
                // pile up over a long fetch.
                batch->answer.clear();
                if (!batch->error.empty()) return batch->fail(batch->error);
                // Reading takes time too: a sync past its deadline ends here.
                if (end_by_.hasExpired()) return batch->fail(too_late());
                for (t_fetched_event& e : batch->read) batch->got.push_back(std::move(e));
                batch->read.clear();
                // The next round is sent after this one has been accepted, so a fetch has one
                // request or one reading under way at a time.
                fetch_batch_from(batch, to);
            },
            Qt::QueuedConnection);
    });
}

// Writes one event. An empty etag means a new event; otherwise it is the ETag of the version the
// change was made from. A conflict with the server's version reaches the caller through done, not
// fail.
void t_caldav_client::put(const QUrl& calendar, const std::string& href, const std::string& body,
                          const std::string& etag, std::function<void(t_write_result)> done,
                          t_fail fail) {
    // An href may stem from an earlier answer of the server, so its place is checked again before
    // anything is written there.
    if (place_of(calendar, href) != t_place::member)
        return fail_later(std::move(fail), server_name() + ": " + href +
                                               " lies outside the calendar; nothing was sent");
    if (!etag.empty() && !valid_etag(etag))
        return fail_later(std::move(fail), server_name() + ": the ETag kept for " + href +
                                               " is not valid; nothing was sent");
    const QUrl url = calendar.resolved(QUrl(QString::fromStdString(href)));
    std::vector<std::pair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "text/calendar; charset=utf-8"}};
    // With If-None-Match and *, the server stores the event if none exists at that address; with
    // If-Match, if the stored one still has this ETag. Otherwise it answers 412, and a change made
    // elsewhere is not overwritten.
    if (etag.empty()) headers.emplace_back("If-None-Match", "*");
    else headers.emplace_back("If-Match", QByteArray::fromStdString(etag));
    send("PUT", url, QByteArray::fromStdString(body), headers,
         [this, calendar, href, done, fail](const t_answer& a) {
             t_write_result result;
             result.etag = a.etag.toStdString();
             if (a.status == http_status::precondition_failed)
                 result.outcome = t_write_result::t_outcome::conflict;
             else if (a.status != http_status::ok && a.status != http_status::created &&
                      a.status != http_status::no_content)
                 return fail(refused(href.c_str(), a.status));
             if (result.outcome != t_write_result::t_outcome::done || !result.etag.empty())
                 return done(result);
             // A server that rewrites what is put gives no ETag back (RFC 4791 section 5.3.4):
             // the event is read back for it, so that a later change can name it.
             fetch(calendar, {path_of(calendar, href)},
                   [done, result](const std::vector<t_fetched_event>& got) mutable {
                       // If the event is not found when it is read back, done still reports the
                       // write, with an empty ETag.
                       if (!got.empty()) result.etag = got.front().etag;
                       done(result);
                   },
                   fail);
         },
         fail);
}

// Deletes one event on the condition that it still has the ETag given, so that a version the user
// has not seen is not removed.
void t_caldav_client::remove(const QUrl& calendar, const std::string& href,
                             const std::string& etag, std::function<void(t_write_result)> done,
                             t_fail fail) {
    if (place_of(calendar, href) != t_place::member)
        return fail_later(std::move(fail), server_name() + ": " + href +
                                               " lies outside the calendar; nothing was sent");
    if (!etag.empty() && !valid_etag(etag))
        return fail_later(std::move(fail), server_name() + ": the ETag kept for " + href +
                                               " is not valid; nothing was sent");
    const QUrl url = calendar.resolved(QUrl(QString::fromStdString(href)));
    send("DELETE", url, {}, {{"If-Match", QByteArray::fromStdString(etag)}},
         [this, href, done, fail](const t_answer& a) {
             t_write_result result;
             // A 412 means that the event has changed since. 404 and 410 mean that it is already
             // gone, which is an outcome for done and not a failure, as nothing is left to delete.
             if (a.status == http_status::precondition_failed)
                 result.outcome = t_write_result::t_outcome::conflict;
             else if (a.status == http_status::not_found || a.status == http_status::gone)
                 result.outcome = t_write_result::t_outcome::gone;
             else if (a.status != http_status::ok && a.status != http_status::no_content)
                 return fail(refused(href.c_str(), a.status));
             done(result);
         },
         fail);
}
