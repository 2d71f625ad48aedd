/*
 * Takes the mutex for the work queue but not for the pump list, which relies on staying on one
 * thread.
 */
#include "platform/Dispatcher.h"

#include <algorithm>

namespace kh {

void Dispatcher::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

bool Dispatcher::Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

int Dispatcher::AddPump(std::function<void()> pump) {
    // Stored before the increment, so the first id is 1 and removal frees no id for reuse.
    pumps_.push_back({nextPumpId_, std::move(pump)});
    return nextPumpId_++;
}

void Dispatcher::RemovePump(int id) {
    pumps_.erase(std::remove_if(pumps_.begin(), pumps_.end(), [id](const Pump& p) { return p.id == id; }), pumps_.end());
}

}  // namespace kh
