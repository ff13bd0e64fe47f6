#pragma once

// The HTTP statuses the CalDAV client reads, by name (RFC 9110, WebDAV's RFC 4918 and the
// sync-collection report's RFC 6578), so that no rule about an answer hides behind a number.
namespace http_status {

inline constexpr int ok = 200;
inline constexpr int created = 201;
inline constexpr int no_content = 204;
inline constexpr int multi_status = 207;

inline constexpr int moved_permanently = 301;
inline constexpr int found = 302;
inline constexpr int see_other = 303;
inline constexpr int temporary_redirect = 307;
inline constexpr int permanent_redirect = 308;

inline constexpr int bad_request = 400;
inline constexpr int unauthorized = 401;
inline constexpr int forbidden = 403;
inline constexpr int not_found = 404;
inline constexpr int method_not_allowed = 405;
inline constexpr int conflict = 409;
inline constexpr int gone = 410;
inline constexpr int precondition_failed = 412;
inline constexpr int unsupported_media_type = 415;
inline constexpr int unprocessable_content = 422;

inline constexpr int internal_server_error = 500;
inline constexpr int not_implemented = 501;
inline constexpr int insufficient_storage = 507;

// 2xx: the request was carried out.
constexpr bool is_success(int status) { return status >= 200 && status <= 299; }
// 3xx: the answer names another address.
constexpr bool is_redirect(int status) { return status >= 300 && status <= 399; }
// 5xx: the server failed.
constexpr bool is_server_error(int status) { return status >= 500 && status <= 599; }

}  // namespace http_status
