#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::cli {

// Runs jobs on worker threads and hands them back in the order they were given, on the thread
// that gave them. At most 2 x workers + 1 jobs are under way at once, so memory stays bounded
// however many are given. With no workers each job runs as it is given.
template <class Job>
class OrderedPool {
  public:
    using Work = std::function<void(Job&)>;
    using Done = std::function<void(std::unique_ptr<Job>)>;

    OrderedPool(unsigned workers, Work work) : work_(std::move(work)) {
        for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Serve(); });
    }
    ~OrderedPool() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // Gives a job, then hands every job finished by now, in order, to done; waits first while
    // too many are under way.
    void Give(std::unique_ptr<Job> job, const Done& done) {
        if (threads_.empty()) {
            work_(*job);
            done(std::move(job));
            return;
        }
        auto entry = std::make_unique<Entry>();
        entry->job = std::move(job);
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(entry.get());
        }
        ready_.notify_one();
        entries_.push_back(std::move(entry));
        HandBack(2 * threads_.size() + 1, done);
    }

    // Waits for every job given and hands each to done, in order.
    void Drain(const Done& done) { HandBack(0, done); }

  private:
    struct Entry {
        std::unique_ptr<Job> job;
        bool finished = false;  // guarded by mutex_
    };

    // Hands back finished jobs from the front, waiting while more than limit are under way.
    void HandBack(std::size_t limit, const Done& done) {
        while (!entries_.empty()) {
            {
                std::unique_lock lock(mutex_);
                if (entries_.size() > limit) {
                    finished_.wait(lock, [this] { return entries_.front()->finished; });
                } else if (!entries_.front()->finished) {
                    return;
                }
            }
            std::unique_ptr<Entry> entry = std::move(entries_.front());
            entries_.pop_front();
            done(std::move(entry->job));
        }
    }

    void Serve() {
        for (;;) {
            Entry* entry = nullptr;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                entry = queue_.front();
                queue_.pop_front();
            }
            work_(*entry->job);
            {
                const std::lock_guard lock(mutex_);
                entry->finished = true;
            }
            finished_.notify_all();
        }
    }

    Work work_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable finished_;
    std::deque<Entry*> queue_;
    bool stop_ = false;
    std::deque<std::unique_ptr<Entry>> entries_;  // given and not handed back, in order
};

}  // namespace velmora::cli
