#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <QByteArray>

// What a server sent that cannot be used: the text says what is wrong, in words for the user.
class t_dav_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One response of a WebDAV multi-status answer, with the properties the server found.
struct t_dav_response {
    std::string href;
    // The status of the response itself (a removed member of a sync report is 404, a truncated
    // report 507); 0 when the server gave a status for each property group instead.
    int status = 0;
    std::string etag;
    std::string calendar_data;
    // The calendar data was larger than max_calendar_data: it was passed over unread, and
    // calendar_data is empty.
    bool calendar_data_too_large = false;
    std::string display_name;
    bool is_collection = false;
    bool is_calendar = false;
    // The components the calendar holds, when the server lists them; empty means any.
    std::vector<std::string> components;
    std::string current_user_principal;
    std::string calendar_home_set;
};

struct t_multistatus {
    std::vector<t_dav_response> responses;
    std::string sync_token;
};

// An answer is read up to this size; a larger one is refused, so that a broken server cannot
// fill the memory.
inline constexpr std::size_t max_dav_body = 64u << 20;
// So many responses at most in one answer.
inline constexpr std::size_t max_dav_responses = 200000;
// The most calendar data one event may hold; nothing a program writes for one event comes
// near it. A larger one is passed over, never held whole.
inline constexpr std::size_t max_calendar_data = std::size_t{1} << 20;

// Reads a multi-status body (RFC 4918, with the CalDAV and sync-collection properties). Throws
// t_dav_error when the body is not well-formed XML or not a multi-status answer.
t_multistatus parse_multistatus(const QByteArray& body);

// Request bodies.
QByteArray propfind_discovery_body();   // resourcetype, names, principal, home set, components
QByteArray propfind_etags_body();       // getetag, resourcetype
QByteArray sync_collection_body(const std::string& sync_token);
QByteArray calendar_multiget_body(const std::vector<std::string>& hrefs);
QByteArray mkcalendar_body(const std::string& display_name);

// "HTTP/1.1 404 Not Found" gives 404; anything else 0.
int status_of_line(const std::string& line);
