#pragma once
// Work handed to the main thread from other threads (the ad SDK's callbacks). Any thread may
// Post; the engine drains the queue once per frame, after the scripts' each-frame hooks.
// Pumps (main thread only) run at the start of every drain, so work they cause other threads
// to post in that frame (an SDK delivering its due events) is run in the same drain.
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
        for (auto& p : pumps_) run(p.pump);
        {
            std::lock_guard lock(mutex_);
            running_.swap(queue_);
        }
        for (auto& w : running_) run(w);
        running_.clear();
    }
    bool Empty() const;

    // Main thread only, and never from inside a pump. Pumps run in the order added.
    int AddPump(std::function<void()> pump);
    void RemovePump(int id);

private:
    struct Pump {
        int id;
        std::function<void()> pump;
    };
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
    std::vector<Pump> pumps_;
    int nextPumpId_ = 1;
};

}  // namespace kh
