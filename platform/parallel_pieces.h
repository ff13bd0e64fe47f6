#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace platform {

// Calls work(begin, end) for pieces that together cover [0, n), several at once on threads of
// their own and the calling thread, and returns once all are done; what a piece throws is thrown
// again to the caller. Only work that reads what it shares and writes what is its own piece's
// may run so. Below min_piece items a piece is not worth a thread, and the calling thread does
// all of it.
template <class Work>
void parallel_pieces(std::size_t n, std::size_t min_piece, Work work) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t pieces = std::clamp<std::size_t>(n / std::max<std::size_t>(min_piece, 1), 1,
                                                       std::min<std::size_t>(cores, 4));
    if (pieces == 1) {
        work(std::size_t{0}, n);
        return;
    }
    std::vector<std::exception_ptr> failures(pieces);
    std::vector<std::thread> threads;
    threads.reserve(pieces - 1);
    const auto run = [&](std::size_t p) {
        try {
            work(n * p / pieces, n * (p + 1) / pieces);
        } catch (...) {
            failures[p] = std::current_exception();
        }
    };
    for (std::size_t p = 1; p < pieces; ++p) {
        try {
            threads.emplace_back(run, p);
        } catch (...) {
            run(p);  // no thread to be had: the piece is done here
        }
    }
    run(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace platform
