// Hands what a hostile or broken CalDAV server could send to the code that reads it: multi-status
// bodies, calendar data, sync state files with their headers, and the hrefs and ETags of its
// answers. Each must be read or refused with an error, never crash or hang; an event
// read from the server lands on real blocks, and calendar data over the limit is not read; a
// sync that starts from no state takes no message away, whatever the server sent; a href taken
// for a member lies inside the calendar however it is encoded, and an ETag taken could change no
// request it is sent back in.
//
// scripts/fuzz builds and runs it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QUrl>

#include "messages/mess_list.h"
#include "sync/caldav_client.h"
#include "sync/dav_xml.h"
#include "sync/event_mapping.h"
#include "sync/sync_merge.h"
#include "sync/sync_state.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "caldav_answer_fuzz";

namespace {

constexpr t_local_time fuzz_now{2027, 1, 10, 12, 0, 0, 0};

const t_mess_list& current() {
    static const t_mess_list list = [] {
        t_mess_list l;
        l.append(t_list_itm("Team stand-up", 2027, 1, 11, 10, 30));
        l.append(t_list_itm("Old text", 2027, 3, 1, 10, -1));
        l.append(t_list_itm("Daily, five", 2027, 3, 1, 10, -1));
        return l;
    }();
    return list;
}

const QUrl& calendar() {
    static const QUrl url(QStringLiteral("http://127.0.0.1:5232/alice/cal/"));
    return url;
}

// A member lies below the calendar on its server, as Qt's own path cleaning reads it too.
void check_href(const std::string& href) {
    if (t_caldav_client::place_of(calendar(), href) != t_caldav_client::t_place::member) return;
    const QUrl url = calendar().resolved(QUrl(QString::fromStdString(href)));
    check(url.host() == calendar().host() && url.port(80) == calendar().port(80),
          "a member on another server");
    const QString path =
        QDir::cleanPath(QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    check(path.startsWith(QStringLiteral("/alice/cal/")) && path.size() > 11,
          "a member outside the calendar");
}

void check_etag(const std::string& etag) {
    if (!t_caldav_client::valid_etag(etag)) return;
    for (char c : etag)
        check(c != '\r' && c != '\n' && c != '\0' && c != ' ' && c != '\t',
              "an ETag that could change a request");
}

void read_calendar_data(const std::string& text) {
    const t_event_reading r = read_event(text, 7, fuzz_now);
    if (text.size() > max_event_data)
        check(r.messages.empty() && !r.damage.empty(), "calendar data over the limit was read");
    for (const t_synced_message& m : r.messages) check(key_is_real(m.key), "a message off the calendar");
    check(r.read_only || r.messages.size() == 1, "a writable event stands for one message");
    t_remote_changes remote;
    remote.changed.push_back({"/cal/x.ics", "\"1\"", r.uid, r.read_only, text, r.messages});
    remote.removed.push_back("/cal/y.ics");
    t_sync_clock clock;
    clock.oldest_kept = to_date_time(fuzz_now) - 7;
    const t_sync_plan plan = plan_sync(t_sync_state{}, remote, current(), clock, "/cal/");
    check(plan.local.removed.empty(), "a sync from no state took a message away");
    for (const t_outgoing_write& w : plan.writes)
        check(w.kind == t_outgoing_write::t_kind::create, "a sync from no state changed the server");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        try {
            const t_multistatus ms = parse_multistatus(QByteArray::fromStdString(text));
            check(ms.responses.size() <= max_dav_responses, "too many responses kept");
            for (const t_dav_response& r : ms.responses) {
                check_href(r.href);
                check_etag(r.etag);
            }
        } catch (const t_dav_error& e) {
            check(std::string(e.what()).rfind("the server's answer", 0) == 0, "an error without words");
        }
        break;
    case 1:
        (void)status_of_line(text);
        break;
    case 2:
        read_calendar_data(text);
        break;
    case 4:
        check_href(text);
        check_etag(text);
        break;
    default:
        try {
            const t_sync_state s = parse_sync_state(text);
            // What was read writes back to the same state.
            const std::string written = sync_state_text(s);
            const t_sync_state again = parse_sync_state(written);
            check(again.events.size() == s.events.size() && again.history == s.history,
                  "the state did not read back");
            // The header written with a state is that state's, read from its first line alone.
            const t_sync_state_header h =
                parse_sync_state_header(written.substr(0, written.find('\n')));
            check(h.account == s.account && h.calendar_url == s.calendar_url &&
                      h.sync_token == s.sync_token && h.messages == s.messages,
                  "the header is not the state's");
        } catch (const t_sync_state_error&) {
        }
        try {
            (void)parse_sync_state_header(text.substr(0, text.find('\n')));
        } catch (const t_sync_state_error&) {
        }
        break;
    }
    return 0;
}
