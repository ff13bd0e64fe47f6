#include "app/ical/ical_plan_job.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <QCoreApplication>

#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

// The texts of the import, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_ical_plan_job)
};

// The records the child sends, each a tag and its fields in this machine's byte order.
enum t_tag : char {
    tag_progress = 'p',  // double fraction
    tag_add = 'a',       // key, text
    tag_skip = 's',      // reason, key, text
    tag_notes = 'n',     // the counts of t_import_notes but shared_blocks
    tag_error = 'e',     // text
    tag_done = 'd',
    tag_event = 'v',     // whether there is a before, its UID and text, the same for the after
    tag_remove = 'r',    // key, text
};

constexpr std::size_t flush_size = 1 << 16;
// What the parent reads in one go before it lets the window run again.
constexpr std::size_t read_per_wait = 4 << 20;

// The child's end of the pipe: records are collected and written in large pieces. A write
// that fails means the parent is gone or gave up, and the child ends.
class t_record_writer {
public:
    explicit t_record_writer(int fd) : fd_(fd) {}

    void progress(double fraction) {
        put(tag_progress);
        put_raw(fraction);
        flush();
    }
    void add(const t_import_item& item) {
        put(tag_add);
        put_key(item.key);
        put_text(item.text);
    }
    void skip(const t_skipped_event& s) {
        put(tag_skip);
        put(static_cast<char>(s.reason));
        put_key(s.key);
        put_text(s.text);
    }
    void notes(const t_import_notes& n) {
        put(tag_notes);
        for (std::size_t v : {n.resized, n.multi_day, n.descriptions, n.locations, n.attendees,
                              n.alarms, n.unknown_zones, n.events, n.updated, n.cancelled})
            put_raw(static_cast<std::uint64_t>(v));
    }
    void event(const t_event_edit& e) {
        put(tag_event);
        for (const std::optional<t_event>* side : {&e.before, &e.after}) {
            put(side->has_value() ? '1' : '0');
            if (!*side) continue;
            put_text((*side)->uid);
            put_text((*side)->text);
        }
    }
    void remove(const t_import_item& item) {
        put(tag_remove);
        put_key(item.key);
        put_text(item.text);
    }
    void error(const std::string& text) {
        put(tag_error);
        put_text(text);
    }
    void done() { put(tag_done); }

    void flush() {
        if (buffer_.empty()) return;
        if (platform::write_all(fd_, buffer_.data(), buffer_.size()) != 0) ::_exit(1);
        buffer_.clear();
    }

private:
    void put(char c) {
        buffer_ += c;
        if (buffer_.size() >= flush_size) flush();
    }
    template <class t_value>
    void put_raw(const t_value& v) {
        buffer_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void put_key(const t_block_key& k) {
        for (std::int32_t v : {k.yr, k.mth, k.day, k.hr, k.qtr_hr}) put_raw(v);
    }
    void put_text(const std::string& text) {
        put_raw(static_cast<std::uint32_t>(text.size()));
        buffer_ += text;
        if (buffer_.size() >= flush_size) flush();
    }

    int fd_;
    std::string buffer_;
};

// The argument that starts the program as an import's child; no user types it.
constexpr const char* child_argument = "--vellamoor-ical-plan-child";
// What the child is given beside the file: expiry, the seven fields of now, the parent, and
// whether events are kept whole.
constexpr int child_arguments = 3 + 1 + 7 + 1 + 1;
// The events held reach the child on this descriptor, as records of UID and text.
constexpr int held_events_fd = 3;

// The messages the plan is worked out against, as the child reads them from its standard
// input: per message its five key numbers, the text's length and the text.
std::string list_bytes(const t_mess_list& list) {
    std::string bytes;
    for (const t_list_itm& item : list) {
        for (std::int32_t v : {item.yr, item.mth, item.day, item.hr, item.qtr_hr})
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        const auto n = static_cast<std::uint32_t>(item.mess.size());
        bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
        bytes += item.mess;
    }
    return bytes;
}

// The events held, as the child reads them: per event its UID's length and bytes, then its
// text's.
std::string events_bytes(const t_event_list* held) {
    std::string bytes;
    if (!held) return bytes;
    for (std::uint32_t id : held->ids()) {
        for (const std::string* part : {&held->event(id).uid, &held->event(id).text}) {
            const auto n = static_cast<std::uint32_t>(part->size());
            bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
            bytes += *part;
        }
    }
    return bytes;
}

bool read_all(int fd, std::string& bytes) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

bool read_events(int fd, std::unordered_map<std::string, t_event>& events) {
    std::string bytes;
    if (!read_all(fd, bytes)) return false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::string parts[2];
        for (std::string& part : parts) {
            std::uint32_t n = 0;
            if (bytes.size() - pos < sizeof n) return false;
            std::memcpy(&n, bytes.data() + pos, sizeof n);
            pos += sizeof n;
            if (bytes.size() - pos < n) return false;
            part = bytes.substr(pos, n);
            pos += n;
        }
        events[parts[0]] = t_event{parts[0], std::move(parts[1])};
    }
    return true;
}

bool read_list(int fd, t_mess_list& list) {
    std::string bytes;
    if (!read_all(fd, bytes)) return false;
    std::vector<t_list_itm> items;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::int32_t k[5];
        std::uint32_t n = 0;
        if (bytes.size() - pos < sizeof k + sizeof n) return false;
        std::memcpy(k, bytes.data() + pos, sizeof k);
        std::memcpy(&n, bytes.data() + pos + sizeof k, sizeof n);
        pos += sizeof k + sizeof n;
        if (bytes.size() - pos < n) return false;
        items.emplace_back(bytes.substr(pos, n), k[0], k[1], k[2], k[3], k[4]);
        pos += n;
    }
    list.assign(std::move(items));
    return true;
}

[[noreturn]] void run_child(int fd, const std::string& path, const t_mess_list& current,
                            int expiry_days, const t_local_time& now,
                            const t_import_events& events) {
    t_record_writer out(fd);
    try {
        const t_import_progress progress = [&out](double f) {
            out.progress(f);
            return true;
        };
        t_ical_import import(path);
        import.scan(progress);
        t_plan_receiver receiver;
        receiver.add = [&out](t_import_item&& item) { out.add(item); };
        receiver.skip = [&out](t_skipped_event&& s) { out.skip(s); };
        receiver.event = [&out](t_event_edit&& e) { out.event(e); };
        receiver.remove = [&out](t_import_item&& item) { out.remove(item); };
        bool cancelled = false;
        out.notes(import.plan(current, expiry_days, now, receiver, cancelled, progress, events));
        out.done();
    } catch (const std::bad_alloc&) {
        out.error(
            platform::fill_in(texts::tr("There is not enough memory to import \"%1\"."), {path}));
    } catch (const std::exception& e) {
        out.error(e.what());
    }
    out.flush();
    ::_exit(0);
}

// Reads a value of the record at pos in buffer, moving pos on; false when it is not all there.
template <class t_value>
bool get_raw(const std::string& buffer, std::size_t& pos, t_value& v) {
    if (buffer.size() - pos < sizeof v) return false;
    std::memcpy(&v, buffer.data() + pos, sizeof v);
    pos += sizeof v;
    return true;
}

bool get_key(const std::string& buffer, std::size_t& pos, t_block_key& k) {
    return get_raw(buffer, pos, k.yr) && get_raw(buffer, pos, k.mth) &&
           get_raw(buffer, pos, k.day) && get_raw(buffer, pos, k.hr) &&
           get_raw(buffer, pos, k.qtr_hr);
}

bool get_text(const std::string& buffer, std::size_t& pos, std::string& text) {
    std::uint32_t n = 0;
    if (!get_raw(buffer, pos, n) || buffer.size() - pos < n) return false;
    text.assign(buffer, pos, n);
    pos += n;
    return true;
}

}  // namespace

int run_ical_plan_child(int argc, char** argv) {
    if (argc != child_arguments || std::strcmp(argv[1], child_argument) != 0) return -1;
    // The parent alone decides when the work ends: a signal meant for the program (a Ctrl+C in
    // its terminal, the end of the session) reaches the parent, which ends the child; the
    // child also ends with the parent, however that ends (which the parent asked for before
    // the program started here).
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, SIG_IGN);
    std::signal(SIGPIPE, SIG_DFL);
    const auto number = [&](int i) { return std::strtol(argv[i], nullptr, 10); };
    if (::getppid() != static_cast<pid_t>(number(11))) return 1;
    const t_local_time now{static_cast<int>(number(4)), static_cast<int>(number(5)),
                           static_cast<int>(number(6)), static_cast<int>(number(7)),
                           static_cast<int>(number(8)), static_cast<int>(number(9)),
                           static_cast<int>(number(10))};
    t_mess_list current;
    if (!read_list(STDIN_FILENO, current)) return 1;
    std::unordered_map<std::string, t_event> held;
    if (!read_events(held_events_fd, held)) return 1;
    ::close(held_events_fd);
    t_import_events events;
    events.held = [&held](const std::string& uid) -> const t_event* {
        const auto it = held.find(uid);
        return it == held.end() ? nullptr : &it->second;
    };
    events.keep_whole = number(12) != 0;
    run_child(STDOUT_FILENO, argv[2], current, static_cast<int>(number(3)), now, events);
}

t_ical_plan_job::t_ical_plan_job(const std::string& path, const t_mess_list& current,
                                 int expiry_days, const t_local_time& now,
                                 const t_event_list* held, bool keep_whole)
    : path_(path) {
    const auto unable = [&path](int err) {
        return std::runtime_error(platform::fill_in(
            texts::tr("Unable to start the import of \"%1\": %2."), {path, std::strerror(err)}));
    };
    // The messages go to the child in a file of memory that it reads as its standard input.
    const int list_fd = ::memfd_create("vellamoor-import-list", MFD_CLOEXEC);
    if (list_fd < 0) throw unable(errno);
    const std::string bytes = list_bytes(current);
    if (const int err = platform::write_all(list_fd, bytes.data(), bytes.size());
        err != 0 || ::lseek(list_fd, 0, SEEK_SET) != 0) {
        ::close(list_fd);
        throw unable(err != 0 ? err : errno);
    }
    // And the events held in another.
    const int events_fd = ::memfd_create("vellamoor-import-events", MFD_CLOEXEC);
    if (events_fd < 0) {
        const int err = errno;
        ::close(list_fd);
        throw unable(err);
    }
    const std::string held_bytes = events_bytes(held);
    if (const int err = platform::write_all(events_fd, held_bytes.data(), held_bytes.size());
        err != 0 || ::lseek(events_fd, 0, SEEK_SET) != 0) {
        ::close(list_fd);
        ::close(events_fd);
        throw unable(err != 0 ? err : errno);
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(list_fd);
        ::close(events_fd);
        throw unable(err);
    }
    // Everything the child is started with is made before the fork: between the fork and the
    // exec only the system's own calls run, so that no lock another thread of the window held
    // at the fork can stop the child.
    std::vector<std::string> args = {"vellamoor", child_argument, path, std::to_string(expiry_days)};
    for (int v : {now.yr, now.mth, now.day, now.hr, now.min, now.sec, now.msec})
        args.push_back(std::to_string(v));
    args.push_back(std::to_string(::getpid()));
    args.push_back(keep_whole ? "1" : "0");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        const int err = errno;
        for (int fd : {list_fd, events_fd, fds[0], fds[1]}) ::close(fd);
        throw unable(err);
    }
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        if (::dup2(list_fd, STDIN_FILENO) < 0 || ::dup2(fds[1], STDOUT_FILENO) < 0) ::_exit(1);
        // A descriptor put on itself keeps its close-on-exec; one put on another loses it.
        if (events_fd == held_events_fd ? ::fcntl(events_fd, F_SETFD, 0) < 0
                                        : ::dup2(events_fd, held_events_fd) < 0)
            ::_exit(1);
        // The program itself, whatever became of its file since it started.
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(list_fd);
    ::close(events_fd);
    ::close(fds[1]);
    fd_ = fds[0];
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

t_ical_plan_job::~t_ical_plan_job() {
    if (pid_ > 0) cancel();
    if (fd_ >= 0) ::close(fd_);
}

bool t_ical_plan_job::wait(int timeout_ms) {
    if (finished_) return true;
    pollfd p{fd_, POLLIN, 0};
    int n;
    do {
        n = ::poll(&p, 1, timeout_ms);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    char chunk[65536];
    std::size_t taken = 0;
    while (taken < read_per_wait) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            taken += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) break;
        // The end of the pipe: the child has finished or died.
        take_records();
        reap();
        return true;
    }
    take_records();
    return false;
}

void t_ical_plan_job::take_records() {
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = pos;
        if (at >= buffer_.size()) break;
        const char tag = buffer_[at++];
        bool whole = true;
        if (tag == tag_progress) {
            double f = 0;
            whole = get_raw(buffer_, at, f);
            if (whole) fraction_ = f;
        } else if (tag == tag_add) {
            t_import_item item;
            whole = get_key(buffer_, at, item.key) && get_text(buffer_, at, item.text);
            if (whole) plan_.to_add.push_back(std::move(item));
        } else if (tag == tag_skip) {
            char reason = 0;
            t_skipped_event s{};
            whole = get_raw(buffer_, at, reason) && get_key(buffer_, at, s.key) &&
                    get_text(buffer_, at, s.text);
            s.reason = static_cast<t_skip_reason>(reason);
            if (whole) plan_.skipped.push_back(std::move(s));
        } else if (tag == tag_notes) {
            std::uint64_t v[10] = {};
            for (std::uint64_t& x : v) whole = whole && get_raw(buffer_, at, x);
            if (whole) {
                t_import_notes& n = plan_.notes;
                n.resized = v[0];
                n.multi_day = v[1];
                n.descriptions = v[2];
                n.locations = v[3];
                n.attendees = v[4];
                n.alarms = v[5];
                n.unknown_zones = v[6];
                n.events = v[7];
                n.updated = v[8];
                n.cancelled = v[9];
            }
        } else if (tag == tag_event) {
            t_event_edit e;
            for (std::optional<t_event>* side : {&e.before, &e.after}) {
                char has = 0;
                whole = whole && get_raw(buffer_, at, has);
                if (!whole || has != '1') continue;
                t_event event;
                whole = get_text(buffer_, at, event.uid) && get_text(buffer_, at, event.text);
                *side = std::move(event);
            }
            if (whole && (e.before || e.after)) plan_.events.push_back(std::move(e));
        } else if (tag == tag_remove) {
            t_import_item item;
            whole = get_key(buffer_, at, item.key) && get_text(buffer_, at, item.text);
            if (whole) plan_.to_remove.push_back(std::move(item));
        } else if (tag == tag_error) {
            whole = get_text(buffer_, at, error_);
        } else if (tag == tag_done) {
            done_ = true;
            fraction_ = 1.0;
        } else {
            error_ = platform::fill_in(
                texts::tr("The import of \"%1\" sent what it could not have sent."), {path_});
            buffer_.clear();
            return;
        }
        if (!whole) break;
        pos = at;
    }
    buffer_.erase(0, pos);
}

void t_ical_plan_job::reap() {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    finished_ = true;
    if (done_ || !error_.empty()) return;
    error_ = platform::fill_in(
        WIFSIGNALED(status)
            ? texts::tr("The import of \"%1\" ended before it was done (signal %2).")
            : texts::tr("The import of \"%1\" ended before it was done (exit status %2)."),
        {path_, std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status))});
}

void t_ical_plan_job::cancel() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        pid_t r;
        do {
            r = ::waitpid(pid_, nullptr, 0);
        } while (r < 0 && errno == EINTR);
        pid_ = -1;
    }
    finished_ = true;
    error_ = platform::fill_in(texts::tr("The import of \"%1\" was cancelled."), {path_});
    plan_ = {};
    std::string().swap(buffer_);
    // What the plan took goes back to the system, not only to the allocator.
    ::malloc_trim(0);
}

t_import_plan t_ical_plan_job::take_plan() {
    if (!done_ || !error_.empty()) throw t_ical_error(error_);
    return std::move(plan_);
}
