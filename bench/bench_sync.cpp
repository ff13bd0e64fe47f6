// Syncing with a real CalDAV server (Radicale, started on a loopback port by the test fixture):
// the first sync of a folder with no messages from a calendar of 10 000 events, and a sync with
// nothing changed on either side, with 10 and with 10 000 events in one run. The no-change sync
// sends one report whatever the size; the figures to read are ratios of the two sizes, never
// one time alone:
// - BM_no_change_sync: the whole sync, by one engine kept for every sync (as the window keeps
//   it, /1) and by an engine made for each (as the command line makes one, /0).
// - BM_no_change_report: the server's part, the same report sent by a bare HTTP client. Radicale
//   works through the whole collection for it, so it grows with the events.
// - BM_no_change_own_share: what the program does besides the report: reading the state's
//   header and comparing, with the messages' fingerprint kept (/1) or worked out afresh (/0).
// - BM_no_change_merge: what the program did before the header, reading the whole state and
//   merging it with the messages, for comparison.
// - BM_journal_record: one entry typed into a store of 10 000 and of 1 000 000 messages, with the
//   sync's journal recording it (/1) and without a sync (/0): the journal's share is the
//   difference, the same at both sizes.
// - BM_record_writes: the server's answers to 10 000 and 100 000 new events put into the state,
//   by the index of addresses (/1) and by looking each one up in the whole state as the program
//   did before (/0); the items per second of the first stay the same as the calendar grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include "messages/data_file.h"
#include "messages/message_store.h"
#include "model/local_clock.h"
#include "sync/dav_xml.h"
#include "sync/sync_engine.h"
#include "tests/radicale_server.h"

namespace {

// One server for the whole run, with a calendar per size.
test_support::t_radicale_server& server() {
    static test_support::t_radicale_server s;
    return s;
}

int send(const QByteArray& method, const std::string& path, const QByteArray& body) {
    static QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QString::fromStdString(server().url() + path)));
    request.setRawHeader("Authorization", "Basic " + QByteArray("alice:wonderland").toBase64());
    request.setRawHeader("Content-Type", "text/calendar");
    QNetworkReply* reply = net.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// A calendar of n one-hour events of next year, uploaded as one collection.
std::string calendar_of(int n) {
    const std::string path = "/alice/bench" + std::to_string(n) + "/";
    static std::set<int> made;
    if (made.count(n)) return path;
    const int yr = local_now().yr + 1;
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    char line[160];
    for (int i = 0; i < n; ++i) {
        const int day = i % 360, hr = (i / 360) % 24;
        std::snprintf(line, sizeof line,
                      "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%04d%02d%02dT%02d0000\r\n"
                      "DTEND:%04d%02d%02dT%02d5900\r\nSUMMARY:Event %d\r\nEND:VEVENT\r\n",
                      i, yr, 1 + day / 30, 1 + day % 28, hr, yr, 1 + day / 30, 1 + day % 28, hr, i);
        ics += line;
    }
    ics += "END:VCALENDAR\r\n";
    send("MKCALENDAR", path, {});
    const int status = send("PUT", path, QByteArray::fromStdString(ics));
    if (status != 201 && status != 204) std::fprintf(stderr, "upload failed: %d\n", status);
    // The server reads a calendar it was handed whole at its first report on it; that is the
    // server's start, not a sync, so it happens here.
    send("REPORT", path,
         "<?xml version=\"1.0\"?><d:sync-collection xmlns:d=\"DAV:\"><d:sync-token/>"
         "<d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>");
    made.insert(n);
    return path;
}

struct t_folder {
    QTemporaryDir dir;
    std::unique_ptr<t_message_store> store;
    std::unique_ptr<t_sync_engine> kept;
    t_folder() {
        const std::string p = dir.path().toStdString() + "/";
        store = std::make_unique<t_message_store>(p + "vellamor.dat", p + "vellamor.bak",
                                                  p + "vellamor.log");
        store->load(7, now_date_time());
    }
    std::string state() const { return dir.path().toStdString() + "/vellamor.sync"; }
    // A sync by an engine made for it, or by the one the folder keeps.
    t_sync_result sync(const std::string& calendar, bool keep_engine = false) {
        std::unique_ptr<t_sync_engine> made;
        if (!keep_engine || !kept)
            made = std::make_unique<t_sync_engine>(*store, state(), [this] { store->save(); });
        if (keep_engine && !kept) kept = std::move(made);
        t_sync_engine& engine = keep_engine ? *kept : *made;
        t_sync_result result;
        QEventLoop loop;
        engine.start({QUrl(QString::fromStdString(server().url() + calendar)), "alice", "", false, {}},
                     "wonderland", 7, [&](const t_sync_result& r) {
                         result = r;
                         loop.quit();
                     });
        if (engine.busy()) loop.exec();
        return result;
    }
    // Syncs until a sync finds nothing to do: the first receives the calendar, the next reads
    // the server's report of it.
    bool settle(const std::string& calendar, int n, bool keep_engine, benchmark::State& state) {
        const t_sync_result first = sync(calendar, keep_engine);
        if (!first.ok || first.received != static_cast<std::size_t>(n)) {
            state.SkipWithError(("the first sync failed: " + first.error).c_str());
            return false;
        }
        const t_sync_result second = sync(calendar, keep_engine);
        if (!second.ok) {
            state.SkipWithError(second.error.c_str());
            return false;
        }
        return true;
    }
};

void BM_first_sync(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string calendar = calendar_of(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<t_folder>();
        state.ResumeTiming();
        const t_sync_result r = folder->sync(calendar);
        if (!r.ok || r.received != static_cast<std::size_t>(n)) state.SkipWithError(r.error.c_str());
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}

void BM_no_change_sync(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool keep_engine = state.range(1) != 0;
    const std::string calendar = calendar_of(n);
    t_folder folder;
    if (!folder.settle(calendar, n, keep_engine, state)) return;
    for (auto _ : state) {
        const t_sync_result r = folder.sync(calendar, keep_engine);
        if (!r.ok || r.received + r.sent != 0 || r.state_written)
            return state.SkipWithError(("not a no-change sync: " + r.summary() + r.error).c_str());
    }
}

// The server's part of a no-change sync: its report from the state's token, asked by a bare
// client, the answer read whole but not parsed.
void BM_no_change_report(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string calendar = calendar_of(n);
    t_folder folder;
    if (!folder.settle(calendar, n, false, state)) return;
    const std::string token = read_sync_state_header(folder.state())->sync_token;
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QString::fromStdString(server().url() + calendar)));
    request.setRawHeader("Authorization", "Basic " + QByteArray("alice:wonderland").toBase64());
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    request.setRawHeader("Depth", "0");
    const QByteArray body = sync_collection_body(token);
    for (auto _ : state) {
        QNetworkReply* reply = net.sendCustomRequest(request, "REPORT", body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
        if (status != 207) return state.SkipWithError("the report failed");
    }
}

// The program's own share of a no-change sync: the header read and compared with the report's
// token and the messages' fingerprint, kept from the last sync or worked out afresh.
void BM_no_change_own_share(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool kept = state.range(1) != 0;
    const std::string calendar = calendar_of(n);
    t_folder folder;
    if (!folder.settle(calendar, n, false, state)) return;
    const std::string last = messages_fingerprint(folder.store->list());
    for (auto _ : state) {
        const t_sync_state_header h = *read_sync_state_header(folder.state());
        const std::string fp = kept ? last : messages_fingerprint(folder.store->list());
        if (h.messages != fp || h.sync_token.empty()) return state.SkipWithError("a change found");
        benchmark::DoNotOptimize(h);
    }
}

// What the program did for a no-change sync before its state had a header: the whole state
// read and merged with the messages and an empty report.
void BM_no_change_merge(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string calendar = calendar_of(n);
    t_folder folder;
    if (!folder.settle(calendar, n, false, state)) return;
    for (auto _ : state) {
        const t_sync_state s = *read_sync_state(folder.state());
        t_remote_changes none;
        none.sync_token = s.sync_token;
        t_sync_clock clock;
        clock.oldest_kept = now_date_time() - 7;
        const t_sync_plan plan = plan_sync(s, none, folder.store->list(), clock, calendar);
        if (!plan.writes.empty() || !plan.local.empty()) state.SkipWithError("changes planned");
        benchmark::DoNotOptimize(plan);
    }
}

// The whole state read, which a no-change sync no longer does.
void BM_state_read(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string calendar = calendar_of(n);
    t_folder folder;
    if (!folder.settle(calendar, n, false, state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(read_sync_state(folder.state()));
}

// A store of n messages on days of next year, and an engine that keeps the journal of it.
struct t_big_folder {
    QTemporaryDir dir;
    std::unique_ptr<t_message_store> store;
    std::unique_ptr<t_sync_engine> engine;
    explicit t_big_folder(int n, bool with_engine) {
        const std::string p = dir.path().toStdString() + "/";
        const int yr = local_now().yr + 1;
        std::string data;
        for (int i = 0; i < n; ++i)
            data += data_line({yr + i / 100000, 1 + i % 12, 1 + i % 28, i % 24, -1}, "Message " + std::to_string(i)) + "\r\n";
        write_text(p + "vellamor.dat", data);
        store = std::make_unique<t_message_store>(p + "vellamor.dat", p + "vellamor.bak", p + "vellamor.log");
        store->load(7, now_date_time());
        if (!with_engine) return;
        t_sync_state state;
        state.account = "http://127.0.0.1:1\nalice\n";
        state.calendar_url = "http://127.0.0.1:1/alice/bench/";
        state.calendar_name = "Bench";
        write_sync_state(p + "vellamor.sync", state);
        engine = std::make_unique<t_sync_engine>(*store, p + "vellamor.sync", [] {});
        engine->load();
    }
    static void write_text(const std::string& path, const std::string& text) {
        QFile f(QString::fromStdString(path));
        if (f.open(QIODevice::WriteOnly)) f.write(text.data(), static_cast<qint64>(text.size()));
    }
};

void BM_journal_record(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    t_big_folder folder(n, state.range(1) != 0);
    const int yr = local_now().yr + 1;
    int i = 0;
    for (auto _ : state) {
        const t_block_key key{yr, 1 + i % 12, 1 + i % 28, 10, 15 * (i % 4)};
        folder.store->enter(key, "Typed " + std::to_string(i++));
    }
}

// The state of a sync about to make n events, and the writes that make them.
struct t_writes {
    t_sync_state state;
    std::vector<t_outgoing_write> writes;
    explicit t_writes(int n) {
        const int yr = local_now().yr + 1;
        for (int i = 0; i < n; ++i) {
            const std::string href = "/alice/bench/e" + std::to_string(i) + ".ics";
            const t_synced_message m{{yr, 1 + i % 12, 1 + i % 28, i % 24, -1}, "Event " + std::to_string(i)};
            state.pending.push_back({href, {}, "e" + std::to_string(i), false, {m}});
            writes.push_back({t_outgoing_write::t_kind::create, href, {}, "e" + std::to_string(i), {}, m, {}});
        }
    }
};

void BM_record_writes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool indexed = state.range(1) != 0;
    t_write_result done;
    done.etag = "\"1\"";
    for (auto _ : state) {
        state.PauseTiming();
        t_writes w(n);
        state.ResumeTiming();
        if (indexed) {
            t_event_places places(w.state);
            for (const t_outgoing_write& write : w.writes) record_write(w.state, places, write, done);
            compact_state(w.state);
        } else {
            // As before the index: each answer looked up in the whole state.
            for (const t_outgoing_write& write : w.writes) {
                const auto found = std::find_if(w.state.events.begin(), w.state.events.end(),
                                                [&](const t_synced_event& e) { return e.href == write.href; });
                benchmark::DoNotOptimize(found);
                w.state.events.push_back({write.href, done.etag, write.uid, false, {write.message}});
            }
        }
        benchmark::DoNotOptimize(w.state);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_journal_record)
    ->ArgsProduct({{10000, 1000000}, {1, 0}})
    ->ArgNames({"messages", "journal"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_record_writes)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"creates", "indexed"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_state_read)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_first_sync)->Arg(10)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_no_change_sync)
    ->ArgsProduct({{10, 10000}, {1, 0}})
    ->ArgNames({"events", "kept"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_no_change_report)->Arg(10)->Arg(10000)->ArgName("events")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_no_change_own_share)
    ->ArgsProduct({{10, 10000}, {1, 0}})
    ->ArgNames({"events", "kept"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_no_change_merge)->Arg(10)->Arg(10000)->ArgName("events")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!server().start()) {
        std::fprintf(stderr, "bench_sync: %s\n", server().error().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
