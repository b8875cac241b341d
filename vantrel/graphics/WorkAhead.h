#pragma once
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Work started on worker threads ahead of the code that needs its result, keyed by a string. The
// code that needs it later takes the result (waiting for it, or doing the work itself when no
// worker has started it yet), so whatever it logs or hands to OpenGL still happens on its own
// thread and in its own order; only work without side effects (decoding, importing) moves.
template <typename Result>
class WorkAhead {
public:
    using Job = std::function<Result()>;
    // Releases a result that was worked out ahead but never taken.
    using Discard = void (*)(Result&);

    // At most maxWorkers threads at once; 0 leaves one core to the thread that takes the results.
    explicit WorkAhead(Discard discard, size_t maxWorkers = 0)
        : discard_(discard)
        , maxWorkers_(maxWorkers)
    {
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // A key that is already queued, running or waiting to be taken is not queued again. Work
    // needed sooner than what waits goes ahead of it (after other such work queued before).
    void queue(const std::string& key, Job job, bool ahead = false)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.count(key) != 0) {
            return;
        }
        entries_[key].job = std::move(job);
        if (ahead) {
            // Work queued ahead always waits at the front, in the order it was queued.
            auto place = waiting_.begin();
            while (place != waiting_.end() && ahead_.count(*place) != 0) {
                ++place;
            }
            waiting_.insert(place, key);
            ahead_.insert(key);
        } else {
            waiting_.push_back(key);
        }
        const size_t wanted = std::min(waiting_.size(), maxWorkers_ > 0 ? maxWorkers_ : workerLimit());
        while (busyWorkers_ < wanted) {
            ++busyWorkers_;
            workers_.emplace_back(&WorkAhead::work, this);
        }
    }

    // The result for the key when it was queued (after waiting for it if need be); false when not.
    bool take(const std::string& key, Result& result)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            return false;
        }
        auto queued = std::find(waiting_.begin(), waiting_.end(), key);
        if (queued != waiting_.end()) {
            // No worker has reached it: doing it here is sooner than waiting for one.
            waiting_.erase(queued);
            ahead_.erase(key);
            Job job = std::move(found->second.job);
            entries_.erase(found);
            lock.unlock();
            result = job();
            lock.lock();
        } else {
            done_.wait(lock, [&] { return found->second.ready; });
            result = std::move(found->second.result);
            entries_.erase(found);
        }
        if (entries_.empty()) {
            joinWorkers(lock);
        }
        return true;
    }

    // Waits for the workers and releases every result nobody took.
    void drop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (const std::string& key : waiting_) {
            entries_.erase(key);
        }
        waiting_.clear();
        ahead_.clear();
        joinWorkers(lock);
        for (auto& entry : entries_) {
            discard_(entry.second.result);
        }
        entries_.clear();
    }

private:
    struct Entry {
        Job job;
        bool ready = false;
        Result result{};
    };

    static size_t workerLimit()
    {
        // The thread that takes the results goes on with its own work meanwhile.
        const unsigned cores = std::thread::hardware_concurrency();
        return std::max<size_t>(1, std::min<size_t>(6, cores > 1 ? cores - 1 : 1));
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!waiting_.empty()) {
            const std::string key = waiting_.front();
            waiting_.pop_front();
            ahead_.erase(key);
            Job job = std::move(entries_[key].job);
            lock.unlock();
            Result result = job();
            lock.lock();
            Entry& entry = entries_[key];
            entry.result = std::move(result);
            entry.ready = true;
            done_.notify_all();
        }
        --busyWorkers_;
    }

    void joinWorkers(std::unique_lock<std::mutex>& lock)
    {
        std::vector<std::thread> finishing;
        finishing.swap(workers_);
        lock.unlock();
        for (std::thread& worker : finishing) {
            worker.join();
        }
        lock.lock();
    }

    Discard discard_;
    size_t maxWorkers_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> waiting_;
    std::set<std::string> ahead_;
    std::vector<std::thread> workers_;
    size_t busyWorkers_ = 0;
};
