#include "app/sync/sync_settings.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// An address typed without a scheme is an https one, so that nothing goes out in the clear
// unasked; one with a scheme is used as it stands.
TEST(SyncSettings, AnAddressWithoutASchemeIsAnHttpsOne) {
    struct t_case {
        const char* typed;
        const char* url;
    };
    const t_case cases[] = {
        {"dav.example.org/cal/", "https://dav.example.org/cal/"},
        {"localhost:5232/", "https://localhost:5232/"},
        {"  dav.example.org  ", "https://dav.example.org"},
        {"http://127.0.0.1:5232/", "http://127.0.0.1:5232/"},
        {"https://dav.example.org/", "https://dav.example.org/"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(server_address(c.typed).toString().toStdString(), c.url);
    }
}

// Plain http is allowed only by a key the user sets, and the request timeout bounds the sync.
TEST(SyncSettings, PlainHttpIsOffUnlessAllowedAndTheTimeoutBoundsTheSync) {
    const temp_dir dir;
    const std::string ini = dir.file("vellamor.ini");
    write_file(ini, "[Sync]\r\nServer=http://dav.example.org/\r\nUser=alice\r\n");
    t_sync_settings s = read_sync_settings(ini);
    EXPECT_FALSE(s.allow_plain_http);
    EXPECT_EQ(s.timeout, 120);
    t_sync_account a = sync_account(s);
    EXPECT_FALSE(a.allow_plain_http);
    EXPECT_EQ(a.limits.request_seconds, 120);
    EXPECT_EQ(a.limits.total_seconds, 1200);
    // Written back unchanged, the file gains no key the user never set.
    write_sync_settings(ini, s);
    EXPECT_EQ(read_file(ini).find("Allow Plain HTTP"), std::string::npos) << read_file(ini);

    struct t_case {
        const char* lines;
        bool allowed;
        int timeout;
    };
    const t_case cases[] = {
        {"Allow Plain HTTP=1\r\nTimeout=5\r\n", true, 5},
        {"Allow Plain HTTP=0\r\nTimeout=0\r\n", false, 1},
        {"Timeout=100000\r\n", false, 3600},
        {"Timeout=soon\r\n", false, 120},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.lines);
        write_file(ini, std::string("[Sync]\r\nServer=http://dav.example.org/\r\n") + c.lines);
        s = read_sync_settings(ini);
        EXPECT_EQ(s.allow_plain_http, c.allowed);
        EXPECT_EQ(s.timeout, c.timeout);
        a = sync_account(s);
        EXPECT_EQ(a.allow_plain_http, c.allowed);
        EXPECT_EQ(a.limits.total_seconds, c.timeout * t_sync_settings::sync_timeout_factor);
    }
    s.allow_plain_http = true;
    write_sync_settings(ini, s);
    EXPECT_TRUE(read_sync_settings(ini).allow_plain_http);
}

}  // namespace
