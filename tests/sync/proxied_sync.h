#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "sync/event_mapping.h"
#include "tests/sync/sync_fixture.h"

namespace test_support {

// A sync test against each real server the tests start, the program talking to it through a
// proxy that keeps every request, so that a test can tell which writes a change made.
class t_proxied_sync : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->start()) << server->error();
        phone.set_base(server->url());
        calendar_path = server->calendar_path();
        proxy = std::make_unique<t_http_proxy>(server->port());
    }

    std::string url() const { return proxy->url() + "/"; }
    // Syncs by the folder's one engine, which recorded the changes, and expects it to work.
    t_sync_result synced(t_sync_folder& folder) {
        const t_sync_result r = folder.sync_kept(url());
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }

    // The writes the program sent since the proxy had seen `from` requests.
    std::vector<t_http_proxy::t_message> writes_since(std::size_t from) const {
        std::vector<t_http_proxy::t_message> out;
        const auto& seen = proxy->requests();
        for (std::size_t i = from; i < seen.size(); ++i)
            if (seen[i].method() == "PUT" || seen[i].method() == "DELETE") out.push_back(seen[i]);
        return out;
    }
    std::size_t requests_so_far() const { return proxy->requests().size(); }

    // The address of the calendar's one event that says text.
    std::string href_of(const std::string& text) {
        std::string found;
        for (const auto& [href, body] : phone.events(calendar_path))
            if (body.find("SUMMARY:" + text + "\n") != std::string::npos) {
                EXPECT_TRUE(found.empty()) << "two events say " << text;
                found = href;
            }
        return found;
    }

    std::string body_of(const std::string& href) {
        const auto events = phone.events(calendar_path);
        const auto it = events.find(href);
        return it == events.end() ? std::string() : it->second;
    }

    // What the program makes of the server's event.
    static std::vector<t_synced_message> read_back(const std::string& body) {
        return read_event(body, 7, local_now()).messages;
    }

    // The writes since `from` are one of this method to href; an update (If-Match) or a new
    // event (If-None-Match) for a PUT.
    void expect_one_write(std::size_t from, const std::string& method, const std::string& href,
                          bool update = true) {
        const std::vector<t_http_proxy::t_message> writes = writes_since(from);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].method(), method);
        EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(writes[0].path())).toStdString(),
                  QUrl::fromPercentEncoding(QByteArray::fromStdString(href)).toStdString());
        if (method == "PUT") {
            EXPECT_EQ(writes[0].header("If-Match").empty(), !update);
            EXPECT_EQ(writes[0].header("If-None-Match").empty(), update);
        }
    }
    void expect_one_update(std::size_t from, const std::string& href) {
        expect_one_write(from, "PUT", href);
    }

    std::unique_ptr<t_caldav_server> server = make_caldav_server(GetParam());
    t_phone phone;
    std::string calendar_path;
    std::unique_ptr<t_http_proxy> proxy;
};

}  // namespace test_support
