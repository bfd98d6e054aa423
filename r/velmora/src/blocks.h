#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora::r {

// Elements per block: enough work (several milliseconds) that starting a thread for it costs
// little, few enough that R hears an interrupt within a fraction of a second.
inline constexpr std::size_t kBlockSize = std::size_t{1} << 16;

// Runs work(begin, end) over the blocks of [0, size), up to `threads` blocks at a time, one of
// them on the calling thread, and hands each block's result to merge in the order of the blocks.
// After each round, pause() runs on the calling thread (where R may be asked whether the user
// interrupted). An exception in any block is raised again on the calling thread. Where no thread
// can be started, the calling thread does the work itself.
template <typename Work, typename Merge, typename Pause>
void ForEachBlock(std::size_t size, std::size_t threads, const Work& work, const Merge& merge,
                  const Pause& pause) {
    using Result = decltype(work(std::size_t{}, std::size_t{}));
    threads = std::max<std::size_t>(threads, 1);
    std::vector<Result> results(threads);
    std::vector<std::exception_ptr> failures(threads);
    for (std::size_t round = 0; round < size; round += threads * kBlockSize) {
        const auto run = [&](std::size_t block) {
            const std::size_t begin = round + block * kBlockSize;
            try {
                results[block] = work(begin, std::min(begin + kBlockSize, size));
            } catch (...) {
                failures[block] = std::current_exception();
            }
        };
        const std::size_t blocks = std::min(threads, (size - round + kBlockSize - 1) / kBlockSize);
        std::vector<std::thread> helpers;
        std::vector<std::size_t> here{0};
        for (std::size_t block = 1; block < blocks; ++block) {
            try {
                helpers.emplace_back(run, block);
            } catch (const std::system_error&) {
                here.push_back(block);
            }
        }
        for (const std::size_t block : here) run(block);
        for (std::thread& helper : helpers) helper.join();
        for (std::size_t block = 0; block < blocks; ++block) {
            if (failures[block]) std::rethrow_exception(failures[block]);
            merge(results[block]);
        }
        pause();
    }
}

}  // namespace velmora::r
