#include "sync/caldav_client.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace {

bool is_root(const QUrl& url) { return url.path().isEmpty() || url.path() == QLatin1String("/"); }

// A collection's address ends with a slash, so that members resolve inside it.
QUrl as_collection(QUrl url) {
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

std::string last_segment(const QUrl& url) {
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toStdString();
}

bool holds_events(const t_dav_response& r) {
    if (r.components.empty()) return true;
    for (const std::string& c : r.components)
        if (c == "VEVENT") return true;
    return false;
}

// Answers that say the server cannot give changes by token for this calendar: the report
// unknown or refused, the token no longer valid (servers answer that with any error, 418 and 500
// among them), or the report cut short. The listing that follows names what is wrong with the
// calendar itself, if anything is.
bool asks_for_listing(int status) { return status >= 400 && status != 401; }

}  // namespace

t_caldav_client::t_caldav_client(t_caldav_account account, QObject* parent)
    : QObject(parent), account_(std::move(account)), net_(new QNetworkAccessManager(this)) {
    // A password in the address would travel in every request line and every error text.
    account_.server.setUserInfo(QString());
    net_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

t_caldav_client::~t_caldav_client() { abort_all(); }

std::string t_caldav_client::server_name() const {
    std::string name = account_.server.host().toStdString();
    if (account_.server.port() != -1) name += ":" + std::to_string(account_.server.port());
    return name;
}

std::string t_caldav_client::path_of(const QUrl& base, const std::string& href) {
    const QUrl url = base.resolved(QUrl(QString::fromStdString(href)));
    return url.path(QUrl::FullyEncoded).toStdString();
}

std::string t_caldav_client::refused(const char* what, int status) const {
    const std::string head = server_name() + ": ";
    switch (status) {
    case 401: return head + "the server refused the password for \"" + account_.user + "\"";
    case 403: return head + "the server refused access to " + what;
    case 404: return head + what + " was not found on the server";
    case 507: return head + "the server has no room left for " + what;
    default: break;
    }
    if (status >= 500) return head + "the server failed (HTTP " + std::to_string(status) + ") on " + what;
    return head + "the server answered HTTP " + std::to_string(status) + " to " + what;
}

void t_caldav_client::abort_all() {
    ++generation_;
    for (QNetworkReply* reply : net_->findChildren<QNetworkReply*>()) reply->abort();
}

void t_caldav_client::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                           const std::vector<std::pair<QByteArray, QByteArray>>& headers,
                           t_answered answered, t_fail fail) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout_ms);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Vellamoor/1.02"));
    if (!account_.user.empty()) {
        const QByteArray pair = QByteArray::fromStdString(account_.user + ":" + account_.password);
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/xml; charset=utf-8"));
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    QNetworkReply* reply = net_->sendCustomRequest(request, method, body);
    const unsigned generation = generation_;
    // Certificate errors are never ignored: the handshake fails, and the reason is kept for the
    // user.
    auto tls = std::make_shared<std::string>();
    connect(reply, &QNetworkReply::sslErrors, this, [tls](const QList<QSslError>& errors) {
        for (const QSslError& e : errors) {
            if (!tls->empty()) *tls += "; ";
            *tls += e.errorString().toStdString();
        }
    });
    auto too_large = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, too_large](qint64 received, qint64) {
                if (static_cast<std::size_t>(received) > max_dav_body) {
                    *too_large = true;
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, generation, tls, too_large, method, answered = std::move(answered),
             fail = std::move(fail)] {
                reply->deleteLater();
                if (generation != generation_) return;
                const int status =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status == 401) password_refused_ = true;
                const std::string head = server_name() + ": ";
                if (*too_large) return fail(head + "the server's answer is too large");
                if (!tls->empty())
                    return fail(head + "the server's certificate is not trusted (" + *tls + ")");
                if (status == 0) {
                    switch (reply->error()) {
                    case QNetworkReply::ConnectionRefusedError:
                        return fail(head + "the server refused the connection (is it running?)");
                    case QNetworkReply::HostNotFoundError:
                        return fail(head + "no such server");
                    case QNetworkReply::OperationCanceledError:
                    case QNetworkReply::TimeoutError:
                        return fail(head + "the server did not answer within " +
                                    std::to_string(timeout_ms / 1000) + " seconds");
                    case QNetworkReply::RemoteHostClosedError:
                        return fail(head + "the server closed the connection during " +
                                    method.toStdString());
                    case QNetworkReply::SslHandshakeFailedError:
                        return fail(head + "the secure connection failed (" +
                                    reply->errorString().toStdString() + ")");
                    default:
                        return fail(head + reply->errorString().toStdString());
                    }
                }
                t_answer a;
                a.status = status;
                a.body = reply->readAll();
                a.etag = reply->rawHeader("ETag");
                a.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
                answered(a);
            });
}

void t_caldav_client::propfind(const QUrl& url, int depth, const QByteArray& body,
                               std::function<void(const QUrl&, t_multistatus)> done, t_fail fail,
                               int redirects_left) {
    send("PROPFIND", url, body, {{"Depth", QByteArray::number(depth)}},
         [this, url, depth, body, done, fail, redirects_left](const t_answer& a) {
             if (a.status >= 300 && a.status < 400 && a.location.isValid() && redirects_left > 0)
                 return propfind(url.resolved(a.location), depth, body, done, fail,
                                 redirects_left - 1);
             if (a.status != 207)
                 return fail(refused(url.path().toStdString().c_str(), a.status));
             try {
                 done(url, parse_multistatus(a.body));
             } catch (const t_dav_error& e) {
                 fail(server_name() + ": " + e.what());
             }
         },
         fail);
}

void t_caldav_client::discover(std::function<void(t_discovery)> done, t_fail fail) {
    const QUrl server = account_.server;
    const auto from_address = [this, server, done, fail] {
        propfind(server, 0, propfind_discovery_body(),
                 [this, done, fail](const QUrl& at, const t_multistatus& ms) {
                     for (const t_dav_response& r : ms.responses) {
                         if (r.is_calendar) {
                             if (!holds_events(r))
                                 return fail(server_name() + ": " + at.toDisplayString().toStdString() +
                                             " is a calendar that holds no events");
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
                     fail(server_name() + ": no CalDAV calendars were found at " +
                          at.toDisplayString().toStdString());
                 },
                 fail);
    };
    if (!is_root(server)) return from_address();
    QUrl well_known = server;
    well_known.setPath(QStringLiteral("/.well-known/caldav"));
    propfind(well_known, 0, propfind_discovery_body(),
             [this, done, from_address](const QUrl& at, const t_multistatus& ms) {
                 for (const t_dav_response& r : ms.responses)
                     if (!r.current_user_principal.empty())
                         return find_calendars(
                             at.resolved(QUrl(QString::fromStdString(r.current_user_principal))),
                             done, [from_address](const std::string&) { from_address(); });
                 from_address();
             },
             [from_address](const std::string&) { from_address(); });
}

void t_caldav_client::find_calendars(const QUrl& principal,
                                     std::function<void(t_discovery)> done, t_fail fail) {
    propfind(principal, 0, propfind_discovery_body(),
             [this, done, fail](const QUrl& at, const t_multistatus& ms) {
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
    std::string slug;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) slug += c;
        else if (c >= 'A' && c <= 'Z') slug += static_cast<char>(c - 'A' + 'a');
    if (slug.empty()) slug = "calendar";
    // A name already taken is answered 405; the next free one is tried.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [this, home, name, slug, done, fail, attempt](int n) {
        const std::string segment = n == 0 ? slug : slug + "-" + std::to_string(n + 1);
        const QUrl url = as_collection(home).resolved(QUrl(QString::fromStdString(segment + "/")));
        send("MKCALENDAR", url, mkcalendar_body(name), {},
             [this, url, name, n, done, fail, attempt](const t_answer& a) {
                 if (a.status == 201 || a.status == 200) {
                     done({url, name});
                     *attempt = nullptr;  // the function no longer holds itself
                 } else if ((a.status == 405 || a.status == 409) && n < 5) {
                     (*attempt)(n + 1);
                 } else {
                     fail(refused(("a new calendar at " + url.path().toStdString()).c_str(),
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

void t_caldav_client::list_changes(const QUrl& calendar, const std::string& sync_token,
                                   std::function<void(t_calendar_listing)> done, t_fail fail) {
    send("REPORT", calendar, sync_collection_body(sync_token), {{"Depth", "0"}},
         [this, calendar, sync_token, done, fail](const t_answer& a) {
             if (a.status == 401) return fail(refused(calendar.path().toStdString().c_str(), a.status));
             if (asks_for_listing(a.status)) return list_etags(calendar, done, fail);
             if (a.status != 207)
                 return fail(refused(calendar.path().toStdString().c_str(), a.status));
             t_multistatus ms;
             try {
                 ms = parse_multistatus(a.body);
             } catch (const t_dav_error& e) {
                 return fail(server_name() + ": " + e.what());
             }
             const std::string self = path_of(calendar, calendar.path().toStdString());
             t_calendar_listing listing;
             listing.full = sync_token.empty();
             listing.sync_token = ms.sync_token;
             for (const t_dav_response& r : ms.responses) {
                 const std::string path = path_of(calendar, r.href);
                 // A report cut short names the calendar itself with 507.
                 if (r.status == 507) return list_etags(calendar, done, fail);
                 if (path == self || r.is_collection) continue;
                 if (r.status == 404) listing.removed.push_back(path);
                 else if (!r.etag.empty()) listing.etags.emplace_back(path, r.etag);
             }
             // Without a token the next report could not start from this one.
             if (listing.sync_token.empty()) listing.full = true;
             done(std::move(listing));
         },
         fail);
}

void t_caldav_client::list_etags(const QUrl& calendar,
                                 std::function<void(t_calendar_listing)> done, t_fail fail) {
    propfind(calendar, 1, propfind_etags_body(),
             [calendar, done](const QUrl&, const t_multistatus& ms) {
                 const std::string self = path_of(calendar, calendar.path().toStdString());
                 t_calendar_listing listing;
                 listing.full = true;
                 for (const t_dav_response& r : ms.responses) {
                     const std::string path = path_of(calendar, r.href);
                     if (path == self || r.is_collection || r.etag.empty()) continue;
                     listing.etags.emplace_back(path, r.etag);
                 }
                 done(std::move(listing));
             },
             fail);
}

void t_caldav_client::fetch(const QUrl& calendar, const std::vector<std::string>& hrefs,
                            std::function<void(std::vector<t_fetched_event>)> done, t_fail fail) {
    // Each member once, however often it was named.
    auto wanted = std::make_shared<std::vector<std::string>>();
    std::unordered_set<std::string> seen;
    for (const std::string& h : hrefs)
        if (seen.insert(h).second) wanted->push_back(h);
    fetch_batch_from(calendar, wanted, 0,
                     std::make_shared<std::vector<t_fetched_event>>(), std::move(done),
                     std::move(fail));
}

void t_caldav_client::fetch_batch_from(const QUrl& calendar,
                                       std::shared_ptr<std::vector<std::string>> hrefs,
                                       std::size_t from,
                                       std::shared_ptr<std::vector<t_fetched_event>> got,
                                       std::function<void(std::vector<t_fetched_event>)> done,
                                       t_fail fail) {
    if (from >= hrefs->size()) return done(std::move(*got));
    const std::size_t to = std::min(hrefs->size(), from + fetch_batch);
    const std::vector<std::string> batch(hrefs->begin() + static_cast<std::ptrdiff_t>(from),
                                         hrefs->begin() + static_cast<std::ptrdiff_t>(to));
    // RFC 4791 section 7.9: a multiget names its members itself and carries no Depth.
    send("REPORT", calendar, calendar_multiget_body(batch), {},
         [this, calendar, hrefs, to, got, done, fail](const t_answer& a) {
             if (a.status != 207)
                 return fail(refused(calendar.path().toStdString().c_str(), a.status));
             try {
                 const t_multistatus ms = parse_multistatus(a.body);
                 for (const t_dav_response& r : ms.responses) {
                     if (r.status == 404 || r.calendar_data.empty()) continue;
                     const std::string path = path_of(calendar, r.href);
                     const bool twice = std::any_of(got->begin(), got->end(), [&](const t_fetched_event& e) {
                         return e.href == path;
                     });
                     if (!twice) got->push_back({path, r.etag, r.calendar_data});
                 }
             } catch (const t_dav_error& e) {
                 return fail(server_name() + ": " + e.what());
             }
             fetch_batch_from(calendar, hrefs, to, got, done, fail);
         },
         fail);
}

void t_caldav_client::put(const QUrl& calendar, const std::string& href, const std::string& body,
                          const std::string& etag, std::function<void(t_write_result)> done,
                          t_fail fail) {
    const QUrl url = calendar.resolved(QUrl(QString::fromStdString(href)));
    std::vector<std::pair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "text/calendar; charset=utf-8"}};
    if (etag.empty()) headers.emplace_back("If-None-Match", "*");
    else headers.emplace_back("If-Match", QByteArray::fromStdString(etag));
    send("PUT", url, QByteArray::fromStdString(body), headers,
         [this, calendar, href, done, fail](const t_answer& a) {
             t_write_result result;
             result.etag = a.etag.toStdString();
             if (a.status == 412) result.outcome = t_write_result::t_outcome::conflict;
             else if (a.status != 200 && a.status != 201 && a.status != 204)
                 return fail(refused(href.c_str(), a.status));
             if (result.outcome != t_write_result::t_outcome::done || !result.etag.empty())
                 return done(result);
             // A server that rewrites what is put gives no ETag back (RFC 4791 section 5.3.4):
             // the event is read back for it, so that a later change can name it.
             fetch(calendar, {path_of(calendar, href)},
                   [done, result](const std::vector<t_fetched_event>& got) mutable {
                       if (!got.empty()) result.etag = got.front().etag;
                       done(result);
                   },
                   fail);
         },
         fail);
}

void t_caldav_client::remove(const QUrl& calendar, const std::string& href,
                             const std::string& etag, std::function<void(t_write_result)> done,
                             t_fail fail) {
    const QUrl url = calendar.resolved(QUrl(QString::fromStdString(href)));
    send("DELETE", url, {}, {{"If-Match", QByteArray::fromStdString(etag)}},
         [this, href, done, fail](const t_answer& a) {
             t_write_result result;
             if (a.status == 412) result.outcome = t_write_result::t_outcome::conflict;
             else if (a.status == 404 || a.status == 410)
                 result.outcome = t_write_result::t_outcome::gone;
             else if (a.status != 200 && a.status != 204)
                 return fail(refused(href.c_str(), a.status));
             done(result);
         },
         fail);
}
