#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora::r {

// Elements per block: enough work (about a millisecond) that taking one costs nothing, few enough
// that the threads finish close together and R hears an interrupt within a fraction of a second.
inline constexpr std::size_t kBlockSize = std::size_t{1} << 14;

// Runs work(begin, end) over the blocks of [0, size) on up to `threads` threads, the calling
// thread among them, each taking the next block that none has taken, and then hands each block's
// result to merge in the order of the blocks. After each of its blocks the calling thread runs
// pause() (where R may be asked whether the user interrupted); should pause throw, the other
// threads stop after the block in hand and the exception goes on. An exception in a block is
// raised again on the calling thread once every thread has stopped. Where no thread can be
// started, the calling thread does the work itself.
template <typename Work, typename Merge, typename Pause>
void ForEachBlock(std::size_t size, std::size_t threads, const Work& work, const Merge& merge,
                  const Pause& pause) {
    using Result = decltype(work(std::size_t{}, std::size_t{}));
    const std::size_t blocks = (size + kBlockSize - 1) / kBlockSize;
    std::vector<Result> results(blocks);
    std::vector<std::exception_ptr> failures(blocks);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    // Blocks are taken in order, so every block left untaken when a block fails comes after it.
    const auto take = [&]() -> bool {
        if (stop.load(std::memory_order_relaxed)) return false;
        const std::size_t block = next.fetch_add(1, std::memory_order_relaxed);
        if (block >= blocks) return false;
        const std::size_t begin = block * kBlockSize;
        try {
            results[block] = work(begin, std::min(begin + kBlockSize, size));
        } catch (...) {
            failures[block] = std::current_exception();
            stop.store(true, std::memory_order_relaxed);
        }
        return true;
    };

    {
        // Joined on the way out of this scope, after the last block or on an exception.
        struct Helpers {
            std::atomic<bool>& stop;
            std::vector<std::thread> threads;
            ~Helpers() {
                stop.store(true, std::memory_order_relaxed);
                for (std::thread& thread : threads) thread.join();
            }
        } helpers{stop, {}};
        for (std::size_t i = 1; i < std::min(threads, blocks); ++i) {
            try {
                helpers.threads.emplace_back([&] {
                    while (take()) {
                    }
                });
            } catch (const std::system_error&) {
                break;
            }
        }
        while (take()) pause();
    }

    for (std::size_t block = 0; block < blocks; ++block) {
        if (failures[block]) std::rethrow_exception(failures[block]);
        merge(results[block]);
    }
}

}  // namespace velmora::r
