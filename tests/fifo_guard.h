#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// A named pipe for a test to hand to code that must never wait on one. Should the code under
// test block in opening or reading it anyway, the guard opens the other end after a timeout and
// closes it again, which lets the blocked call return, and intervened() says that it had to: the
// test fails instead of hanging.
class fifo_guard {
public:
    explicit fifo_guard(std::string path, int timeout_ms = 5000) : path_(std::move(path)) {
        ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!ok_) return;
        watcher_ = std::thread([this, timeout_ms] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return done_; })) return;
            intervened_ = true;
            // The reader is blocked in its open: a writer that comes and goes releases it.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
    }
    ~fifo_guard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        if (watcher_.joinable()) watcher_.join();
    }
    fifo_guard(const fifo_guard&) = delete;
    fifo_guard& operator=(const fifo_guard&) = delete;

    bool made() const { return ok_; }
    bool intervened() {
        std::lock_guard<std::mutex> lock(mutex_);
        return intervened_;
    }

private:
    std::string path_;
    bool ok_ = false;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    bool intervened_ = false;
    std::thread watcher_;
};

}  // namespace test_support
