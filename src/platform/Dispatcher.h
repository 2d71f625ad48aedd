#pragma once
// Work handed to the main thread from other threads (the ad SDK's callbacks). Any thread may
// Post; the engine drains the queue once per frame, after the scripts' each-frame hooks.
#include <functional>
#include <mutex>
#include <vector>

namespace kh {

class Dispatcher {
public:
    void Post(std::function<void()> work);
    // Runs what was queued before the call; work posted meanwhile waits for the next drain.
    template <class Run>
    void Drain(Run&& run) {
        {
            std::lock_guard lock(mutex_);
            running_.swap(queue_);
        }
        for (auto& w : running_) run(w);
        running_.clear();
    }
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace kh
