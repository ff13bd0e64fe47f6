#include "app/ical/ical_plan_job.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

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
                              n.alarms, n.unknown_zones})
            put_raw(static_cast<std::uint64_t>(v));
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

[[noreturn]] void run_child(int fd, pid_t parent, const std::string& path,
                            const t_mess_list& current, int expiry_days, const t_local_time& now) {
    // The parent alone decides when the work ends: a signal meant for the program (a Ctrl+C in
    // its terminal, the end of the session) reaches the parent, which ends the child; the
    // child also ends with the parent, however that ends.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, SIG_IGN);
    std::signal(SIGPIPE, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);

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
        bool cancelled = false;
        out.notes(import.plan(current, expiry_days, now, receiver, cancelled, progress));
        out.done();
    } catch (const std::bad_alloc&) {
        out.error(
            platform::fill_in(texts::tr("There is not enough memory to import \"%1\"."), {path}));
    } catch (const std::exception& e) {
        out.error(e.what());
    }
    out.flush();
    // Nothing of the parent's may run here: no destructor, no handler registered to run at
    // the end, no buffered output written twice.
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

t_ical_plan_job::t_ical_plan_job(const std::string& path, const t_mess_list& current,
                                 int expiry_days, const t_local_time& now)
    : path_(path) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(platform::fill_in(
            texts::tr("Unable to start the import of \"%1\": %2."), {path, std::strerror(errno)}));
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error(platform::fill_in(
            texts::tr("Unable to start the import of \"%1\": %2."), {path, std::strerror(err)}));
    }
    if (pid_ == 0) {
        ::close(fds[0]);
        run_child(fds[1], parent, path, current, expiry_days, now);
    }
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
            std::uint64_t v[7] = {};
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
            }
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
