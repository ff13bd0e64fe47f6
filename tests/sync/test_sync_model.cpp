// A randomised check of the syncs against a plain model of what each side must hold: two program
// folders (each a program run of its own, which the check kills with SIGKILL in the middle of a
// sync or of a save) and a third-party client on plain HTTP, against one real server that is
// restarted now and then, with one folder's disk filling up and emptying again. After syncs
// that bring them together, both folders and the server hold the same, nothing acknowledged is
// lost, nothing deleted comes back and nothing is doubled.
//
// VELLAMOOR_SYNC_MODEL_SEED, VELLAMOOR_SYNC_MODEL_STEPS and VELLAMOOR_SYNC_MODEL_SERVER
// ("radicale" or "xandikos") choose the run; the seed is printed so that a run can be replayed
// (scripts/soak runs long ones). VELLAMOOR_SYNC_DRIVER names another build of the folder driver;
// VELLAMOOR_SYNC_MODEL_KEEP names a folder that a failing run copies the folders' files into.

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "tests/small_disk.h"
#include "tests/sync/sync_fixture.h"

namespace {

using test_support::t_phone;

long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string env_text(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The blocks the steps use: two quarter-hours on each of six days, so that changes meet.
t_block_key block(int i) { return {local_now().yr + 1, 3, 1 + i / 2, 9, (i % 2) * 15}; }
constexpr int blocks = 12;

std::string key_text(const t_block_key& k) {
    return std::to_string(k.yr) + "\t" + std::to_string(k.mth) + "\t" + std::to_string(k.day) +
           "\t" + std::to_string(k.hr) + "\t" + std::to_string(k.qtr_hr);
}

// What each side must hold, worked out from what every step did: a message is a block and a
// text, and every text a step makes is new, so each message is born once and may be killed (and,
// by an undo, born again). A fact is certain once the side that made it has it on disk (the data
// file saved, the server's answer received); one whose side died first may or may not stand.
class t_model {
public:
    // by: the side that made the fact (a folder's name, or empty for the phone).
    void birth(const std::string& m, bool certain, const std::string& by = {}) {
        facts_[m].push_back({++clock_, true, certain, by});
    }
    void kill(const std::string& m, bool certain) { facts_[m].push_back({++clock_, false, certain, {}}); }
    // A kill of a message that a folder may have been sending when it died is not certain: the
    // folder cannot tell whether the change it sent came before the deletion, and keeps what was
    // typed. Its next sync may keep its text beside the other side's change ("both kept"): the
    // message is then born again, as a new event of the folder's.
    void kill_by_other(const std::string& m, bool certain, const std::set<std::string>& in_flight) {
        if (in_flight.count(m)) contested_.insert(m);
        kill(m, certain && !in_flight.count(m));
    }
    void contested(const std::string& m) { contested_.insert(m); }
    // A folder that died while sending these synced again: each contested one may have been
    // kept beside the other side's change.
    void resent(const std::set<std::string>& in_flight, const std::string& by) {
        for (const std::string& m : in_flight)
            if (contested_.erase(m) != 0) birth(m, false, by);
    }
    // Whether a side other than `by` gave the message a birth after `since`: a folder that has
    // not synced since shows an older one of the same text, and its deleting that one is no
    // deletion of the newer.
    bool born_elsewhere_since(const std::string& m, const std::string& by, std::size_t since) const {
        const auto it = facts_.find(m);
        if (it == facts_.end()) return false;
        for (const t_fact& f : it->second)
            if (f.birth && f.when > since && f.by != by) return true;
        return false;
    }
    // The facts not yet certain of one folder become certain (its data file was written) or stay
    // uncertain for good (it died).
    void settle(std::vector<std::pair<std::string, std::size_t>>& pending, bool certain) {
        for (const auto& [m, when] : pending)
            for (t_fact& f : facts_[m])
                if (f.when == when) f.certain = certain;
        pending.clear();
    }
    std::size_t last() const { return clock_; }

    // Must be on every side: born for certain, and killed by nobody, not even possibly.
    std::set<std::string> required() const {
        std::set<std::string> out;
        for (const auto& [m, facts] : facts_) {
            bool born = false, killed = false;
            for (const t_fact& f : facts) {
                if (f.birth && f.certain) born = true;
                if (!f.birth) killed = true;
            }
            if (born && !killed) out.insert(m);
        }
        return out;
    }
    // Must be on no side: killed for certain after it was last born, even possibly.
    std::set<std::string> forbidden() const {
        std::set<std::string> out;
        for (const auto& [m, facts] : facts_) {
            std::size_t last_kill = 0, last_birth = 0;
            for (const t_fact& f : facts) {
                if (!f.birth && f.certain) last_kill = std::max(last_kill, f.when);
                if (f.birth) last_birth = std::max(last_birth, f.when);
            }
            if (last_kill > last_birth) out.insert(m);
        }
        return out;
    }

private:
    struct t_fact {
        std::size_t when;
        bool birth;
        bool certain;
        std::string by;
    };
    std::map<std::string, std::vector<t_fact>> facts_;
    std::set<std::string> contested_;
    std::size_t clock_ = 0;
};

// One program folder: the driver process on it, restarted after each kill.
class t_folder {
public:
    t_folder(std::string name, std::string path, const std::string& server_url)
        : name_(std::move(name)), path_(std::move(path)) {
        test_support::write_file(path_ + "password", "wonderland\n");
        test_support::write_file(path_ + "vellamor.ini",
                                 "[Sync]\r\nServer=" + server_url + "/\r\nUser=alice\r\n"
                                 "Password Command=cat \"" + path_ + "password\"\r\nInterval=0\r\n");
    }
    ~t_folder() { kill(); }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }

    bool start() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromStdString(env_text("VELLAMOOR_SYNC_DRIVER", VELLAMOOR_BUILD_DIR "/sync_folder_driver")),
                       {QString::fromStdString(path_)});
        if (!process_.waitForStarted(10000)) {
            why_ = "it did not start: " + process_.errorString().toStdString();
            return false;
        }
        const std::vector<std::string> hello = read_until({"ready"}, 30000);
        if (!hello.empty() && hello.back() == "ready") return true;
        why_ = process_.state() == QProcess::NotRunning
                   ? "it ended with " + std::to_string(process_.exitCode()) + " (" +
                         (process_.exitStatus() == QProcess::CrashExit ? "crashed" : "exited") + ")"
                   : "it said nothing within 30 s";
        return false;
    }
    // Why the last start failed.
    const std::string& why() const { return why_; }
    void kill() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
        buffer_.clear();
    }
    bool running() const { return process_.state() == QProcess::Running; }

    // Sends a step and reads its answer, up to the line that ends it.
    std::vector<std::string> send(const std::string& line, std::set<std::string> ends = {"done", "end", "synced"},
                                  int msecs = 150000) {
        write(line);
        return read_until(ends, msecs);
    }
    void write(const std::string& line) {
        const std::string text = line + "\n";
        process_.write(text.data(), static_cast<qint64>(text.size()));
        process_.waitForBytesWritten(5000);
    }

    // The messages the folder's blocks show.
    std::multiset<std::string> dump() {
        std::multiset<std::string> out;
        for (const std::string& l : send("dump"))
            if (l.rfind("m\t", 0) == 0) out.insert(l.substr(2));
        return out;
    }

    std::vector<std::pair<std::string, std::size_t>> pending;
    // What the folder showed when it died during a sync, until it syncs again.
    std::set<std::string> in_flight;
    // The model's clock at the end of the folder's last sync that ended well.
    std::size_t synced_at = 0;

private:
    std::vector<std::string> read_until(const std::set<std::string>& ends, int msecs) {
        std::vector<std::string> lines;
        const QDeadlineTimer deadline(msecs);
        for (;;) {
            std::size_t eol;
            while ((eol = buffer_.find('\n')) != std::string::npos) {
                lines.push_back(buffer_.substr(0, eol));
                buffer_.erase(0, eol + 1);
                const std::string head = lines.back().substr(0, lines.back().find('\t'));
                if (ends.count(head)) return lines;
            }
            if (deadline.hasExpired() || process_.state() != QProcess::Running) return lines;
            process_.waitForReadyRead(100);
            buffer_ += process_.readAllStandardOutput().toStdString();
        }
    }

    std::string name_;
    std::string path_;
    QProcess process_;
    std::string buffer_;
    std::string why_;
};

class t_model_check {
public:
    t_model_check(unsigned seed, const std::string& server_name)
        : random_(seed), server_(test_support::make_caldav_server(server_name)) {}

    void run(long steps) {
        ASSERT_TRUE(server_->start()) << server_->error();
        phone_.set_base(server_->url());
        calendar_ = server_->calendar_path();
        disk_ = std::make_unique<test_support::small_disk>(2048);
        folders_.push_back(std::make_unique<t_folder>("A", dir_a_.path(), server_->url()));
        folders_.push_back(std::make_unique<t_folder>(
            "B", disk_->ok() ? disk_->path() : dir_b_.path(), server_->url()));
        for (auto& f : folders_) ASSERT_TRUE(f->start()) << f->name();
        // The first folder makes the calendar, so that the phone has one to write to.
        folders_[0]->send("sync");
        for (long i = 0; i < steps; ++i) step();
        converge();
        check();
    }

    // Copies each folder's files into keep/NAME/, to look into after a failing run.
    void keep_files(const std::string& keep) const {
        for (const auto& f : folders_) {
            const QString to = QString::fromStdString(keep + "/" + f->name() + "/");
            QDir().mkpath(to);
            for (const QString& name : QDir(QString::fromStdString(f->path())).entryList(QDir::Files))
                QFile::copy(QString::fromStdString(f->path()) + name, to + name);
        }
    }

    std::string story() const {
        std::string out;
        for (const std::string& s : story_) out += "  " + s + "\n";
        return out;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    void tell(const std::string& s) {
        story_.push_back(std::to_string(told_ + 1) + ". " + s);
        if (story_.size() > 2000) story_.pop_front();
        ++told_;
    }

    void step() {
        t_folder& f = *folders_[pick(2)];
        const int r = pick(100);
        if (r < 30) return type(f, pick(blocks), next_text(f.name()));
        if (r < 37) return type(f, pick(blocks), "");
        if (r < 43) return user_step(f, "undo");
        if (r < 46) return user_step(f, "redo");
        if (r < 51) return import(f, pick(blocks), next_text(f.name() + "i"));
        if (r < 66) return sync(f);
        if (r < 80) return phone_step();
        if (r < 85) return kill_in_sync(f);
        if (r < 89) return kill_in_save(f);
        if (r < 92) return restart_server();
        if (r < 96) return toggle_disk();
    }

    std::string next_text(const std::string& who) { return who + std::to_string(++texts_); }

    // The answer of a step: what its blocks no longer show and show now, and whether the data
    // file holds it.
    void take_answer(t_folder& f, const std::vector<std::string>& answer) {
        bool saved = !answer.empty() && answer.back() == "done\t1";
        if (answer.empty() || answer.back().rfind("done", 0) != 0) {
            ADD_FAILURE() << f.name() << " gave no answer";
            return;
        }
        std::string effect;
        for (const std::string& l : answer)
            if (l.rfind("gone\t", 0) == 0 || l.rfind("new\t", 0) == 0)
                effect += " " + l.substr(0, l.find('\t')) + " " + l.substr(l.rfind('\t') + 1);
        if (!effect.empty()) story_.back() += ":" + effect;
        if (!saved) story_.back() += " (not saved)";
        std::set<std::string> others_sending;
        for (const auto& other : folders_)
            if (other.get() != &f) others_sending.insert(other->in_flight.begin(), other->in_flight.end());
        for (const std::string& l : answer) {
            const std::string m = l.substr(l.find('\t') + 1);
            if (l.rfind("gone\t", 0) == 0) {
                model_.kill(m, false);
                // Another folder may have been sending it when it died: never certain.
                if (others_sending.count(m)) {
                    model_.contested(m);
                    continue;
                }
                // What it took away was an older one of the same text: never certain.
                if (model_.born_elsewhere_since(m, f.name(), f.synced_at)) continue;
            } else if (l.rfind("new\t", 0) == 0) {
                model_.birth(m, false, f.name());
            } else {
                continue;
            }
            f.pending.emplace_back(m, model_.last());
        }
        if (saved) model_.settle(f.pending, true);
    }

    std::string block_line(int b) { return key_text(block(b)); }

    void type(t_folder& f, int b, const std::string& text) {
        tell(f.name() + " types \"" + text + "\" on block " + std::to_string(b));
        take_answer(f, f.send("type\t" + block_line(b) + "\t" + text));
    }
    void import(t_folder& f, int b, const std::string& text) {
        tell(f.name() + " imports \"" + text + "\" onto block " + std::to_string(b));
        take_answer(f, f.send("import\t" + block_line(b) + "\t" + text));
    }
    void user_step(t_folder& f, const std::string& what) {
        tell(f.name() + " " + what);
        take_answer(f, f.send(what));
    }
    void sync(t_folder& f) {
        const std::vector<std::string> a = f.send("sync");
        tell(f.name() + " syncs: " + (a.empty() ? std::string("(no answer)") : a.back()));
        if (!a.empty() && a.back().rfind("synced\tSynced", 0) == 0) {
            model_.resent(f.in_flight, f.name());
            f.in_flight.clear();
            f.synced_at = model_.last();
        }
    }
    std::set<std::string> in_flight() const {
        std::set<std::string> out;
        for (const auto& f : folders_) out.insert(f->in_flight.begin(), f->in_flight.end());
        return out;
    }

    // Ends a folder's program with SIGKILL: what it had not saved may be lost, and a sync it ran
    // in the background may have sent what it showed.
    void died(t_folder& f, const std::multiset<std::string>& showed) {
        f.in_flight.insert(showed.begin(), showed.end());
        f.kill();
        model_.settle(f.pending, false);
        ASSERT_TRUE(f.start()) << f.name() << " did not start again: " << f.why();
    }
    void kill_in_sync(t_folder& f) {
        const int after = pick(400);
        tell(f.name() + " is killed " + std::to_string(after) + " ms into a sync");
        const std::multiset<std::string> showed = f.dump();
        f.write("sync");
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        died(f, showed);
    }
    void kill_in_save(t_folder& f) {
        const int b = pick(blocks);
        const std::string text = next_text(f.name() + "k");
        const int after = pick(6);
        tell(f.name() + " types \"" + text + "\" on block " + std::to_string(b) + " and is killed " +
             std::to_string(after) + " ms later");
        // What the step may have done, from what the block showed.
        const std::multiset<std::string> showed = f.dump();
        for (const std::string& m : showed)
            if (m.rfind(block_line(b) + "\t", 0) == 0) {
                model_.kill(m, false);
                f.pending.emplace_back(m, model_.last());
            }
        model_.birth(block_line(b) + "\t" + text, false, f.name());
        f.pending.emplace_back(block_line(b) + "\t" + text, model_.last());
        f.write("type\t" + block_line(b) + "\t" + text);
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        std::multiset<std::string> may_send = showed;
        may_send.insert(block_line(b) + "\t" + text);
        died(f, may_send);
    }
    void restart_server() {
        tell("the server is killed and started again");
        server_->kill();
        ASSERT_TRUE(server_->start()) << server_->error();
    }
    void toggle_disk() {
        if (!disk_->ok()) return;
        disk_full_ = !disk_full_;
        tell(std::string("B's disk is ") + (disk_full_ ? "full" : "emptied again"));
        const std::string filler = disk_->path() + "filler";
        if (disk_full_) test_support::fill_disk(filler);
        else std::remove(filler.c_str());
    }

    // The third party: each change starts from the server's copy, with its ETag.
    struct t_event {
        std::string href, body, etag, message;
    };
    std::vector<t_event> phone_events() {
        std::vector<t_event> out;
        for (const auto& [href, body] : phone_.events(calendar_)) {
            const t_phone::t_answer got = phone_.send("GET", href);
            if (got.status != 200) continue;
            out.push_back({href, got.body, got.etag, message_of(got.body)});
        }
        return out;
    }
    static std::string message_of(const std::string& body) {
        static const std::regex start("DTSTART(;[^:\r\n]*)?:(\\d{4})(\\d{2})(\\d{2})T(\\d{2})(\\d{2})");
        static const std::regex summary("SUMMARY:([^\r\n]*)");
        std::smatch s, t;
        if (!std::regex_search(body, s, start) || !std::regex_search(body, t, summary)) return {};
        const t_block_key k{std::stoi(s[2]), std::stoi(s[3]), std::stoi(s[4]), std::stoi(s[5]),
                            std::stoi(s[6])};
        return key_text(k) + "\t" + t[1].str();
    }
    static std::string stamp(const t_block_key& k, int add_minutes) {
        char s[32];
        const int m = k.qtr_hr + add_minutes;
        std::snprintf(s, sizeof s, "%04d%02d%02dT%02d%02d00", k.yr, k.mth, k.day, k.hr + m / 60, m % 60);
        return s;
    }
    static std::string with_block(std::string body, const t_block_key& k) {
        body = std::regex_replace(body, std::regex("DTSTART[^\r\n]*"), "DTSTART:" + stamp(k, 0));
        return std::regex_replace(body, std::regex("DTEND[^\r\n]*"), "DTEND:" + stamp(k, 15));
    }

    void phone_step() {
        if (!server_->running()) return;
        const std::vector<t_event> events = phone_events();
        const int r = pick(100);
        if (events.empty() || r < 40) {
            const int b = pick(blocks);
            const std::string text = next_text("p");
            const std::string name = "phone-" + text;
            const int status = phone_.put_event(calendar_ + name + ".ics", name,
                                                "DTSTART:" + stamp(block(b), 0) + "\r\nDTEND:" +
                                                    stamp(block(b), 15) + "\r\nSUMMARY:" + text + "\r\n");
            tell("the phone makes \"" + text + "\" on block " + std::to_string(b) + ": " + std::to_string(status));
            if (status == 201 || status == 204) model_.birth(block_line(b) + "\t" + text, true);
            return;
        }
        const t_event& e = events[static_cast<std::size_t>(pick(static_cast<int>(events.size())))];
        if (e.message.empty()) return;
        std::vector<std::pair<QByteArray, QByteArray>> if_match = {
            {"If-Match", QByteArray::fromStdString(e.etag)}, {"Content-Type", "text/calendar"}};
        if (r < 70) {
            const std::string text = next_text("p");
            std::string body = std::regex_replace(e.body, std::regex("SUMMARY:[^\r\n]*"), "SUMMARY:" + text);
            const int status = phone_.send("PUT", e.href, body, if_match).status;
            tell("the phone changes \"" + e.message + "\" to \"" + text + "\": " + std::to_string(status));
            if (status >= 200 && status < 300) {
                model_.kill_by_other(e.message, true, in_flight());
                model_.birth(message_of(body), true);
            }
        } else if (r < 85) {
            const int b = pick(blocks);
            const std::string body = with_block(e.body, block(b));
            if (message_of(body) == e.message) return;
            const int status = phone_.send("PUT", e.href, body, if_match).status;
            tell("the phone moves \"" + e.message + "\" to block " + std::to_string(b) + ": " + std::to_string(status));
            if (status >= 200 && status < 300) {
                model_.kill_by_other(e.message, true, in_flight());
                model_.birth(message_of(body), true);
            }
        } else {
            const int status = phone_.send("DELETE", e.href, std::string(), {{"If-Match", QByteArray::fromStdString(e.etag)}}).status;
            tell("the phone deletes \"" + e.message + "\": " + std::to_string(status));
            if (status >= 200 && status < 300) model_.kill_by_other(e.message, true, in_flight());
        }
    }

    std::multiset<std::string> on_server() {
        std::multiset<std::string> out;
        for (const auto& [href, body] : phone_.events(calendar_)) out.insert(message_of(body));
        return out;
    }

    // Everything mended: the server up, the disk with room, the folders running; then syncs in
    // turn until a round changes nothing.
    void converge() {
        tell("-- convergence");
        if (!server_->running()) {
            ASSERT_TRUE(server_->start());
        }
        if (disk_full_) toggle_disk();
        for (auto& f : folders_)
            if (!f->running()) {
                ASSERT_TRUE(f->start());
            }
        for (int round = 0; round < 8; ++round) {
            for (auto& f : folders_) sync(*f);
            if (round > 0 && folders_[0]->dump() == folders_[1]->dump() && folders_[0]->dump() == on_server())
                break;
        }
        // A folder's last step is saved by now: what it did is certain.
        for (auto& f : folders_) model_.settle(f->pending, true);
    }

    void check() {
        const std::multiset<std::string> a = folders_[0]->dump(), b = folders_[1]->dump(), s = on_server();
        EXPECT_EQ(a, b) << "the two folders differ";
        EXPECT_EQ(a, s) << "folder A and the server differ";
        const std::set<std::string> required = model_.required(), forbidden = model_.forbidden();
        for (const auto& [side, held] : {std::pair<const char*, const std::multiset<std::string>*>{"A", &a},
                                         {"B", &b}, {"the server", &s}}) {
            for (const std::string& m : required)
                EXPECT_EQ(held->count(m), 1u) << "lost on " << side << ": " << m;
            for (const std::string& m : forbidden)
                EXPECT_EQ(held->count(m), 0u) << "deleted, and back on " << side << ": " << m;
            for (const std::string& m : *held)
                EXPECT_LE(held->count(m), 1u) << "twice on " << side << ": " << m;
        }
        std::printf("sync model: %zu steps, %zu messages on each side, %zu required, %zu deleted\n",
                    told_, s.size(), required.size(), forbidden.size());
    }

    std::mt19937 random_;
    std::unique_ptr<test_support::t_caldav_server> server_;
    t_phone phone_;
    std::string calendar_;
    test_support::temp_dir dir_a_, dir_b_;
    std::unique_ptr<test_support::small_disk> disk_;
    bool disk_full_ = false;
    std::vector<std::unique_ptr<t_folder>> folders_;
    t_model model_;
    std::deque<std::string> story_;
    std::size_t told_ = 0;
    int texts_ = 0;
};

TEST(SyncModel, TwoFoldersAndAPhoneAgreeWithTheModelAfterEveryFault) {
    const unsigned seed = static_cast<unsigned>(env_number("VELLAMOOR_SYNC_MODEL_SEED", 20270104));
    const long steps = env_number("VELLAMOOR_SYNC_MODEL_STEPS", 300);
    const std::string server = env_text("VELLAMOOR_SYNC_MODEL_SERVER", "radicale");
    std::printf("sync model: seed %u, %ld steps, %s\n", seed, steps, server.c_str());
    std::fflush(stdout);
    t_model_check check(seed, server);
    check.run(steps);
    if (HasFailure() && std::getenv("VELLAMOOR_SYNC_MODEL_KEEP"))
        check.keep_files(std::getenv("VELLAMOOR_SYNC_MODEL_KEEP"));
    if (HasFailure())
        ADD_FAILURE() << "replay with VELLAMOOR_SYNC_MODEL_SEED=" << seed << " VELLAMOOR_SYNC_MODEL_STEPS="
                      << steps << " VELLAMOOR_SYNC_MODEL_SERVER=" << server << "; the last steps:\n"
                      << check.story();
}

}  // namespace
