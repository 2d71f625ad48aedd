/*
 * Runs one thread per record file that sleeps until Put leaves a record, writes it with the lock
 * released, and stores the outcome until Take or Wait collects it. One mutex guards the waiting
 * record, the flags and the outcomes; a separate list of live writers lets WaitForAll reach each
 * of them.
 */
#include "state/RecordWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/FileIO.h"

namespace kh::state {

namespace {

// Every writer alive, for WaitForAll.
struct Writers {
    std::mutex mutex;
    std::vector<RecordWriter*> all;
};

Writers& Live() {
    static Writers writers;
    return writers;
}

}  // namespace

RecordWriter::RecordWriter(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {
    std::lock_guard lock(Live().mutex);
    Live().all.push_back(this);
}

RecordWriter::~RecordWriter() {
    {
        // Leaves the list first, so WaitForAll cannot pick up a writer being destroyed; if it is
        // already running, this line waits for it.
        std::lock_guard lock(Live().mutex);
        std::erase(Live().all, this);
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RecordWriter::WaitForAll() {
    std::lock_guard live(Live().mutex);
    for (RecordWriter* w : Live().all) {
        std::unique_lock lock(w->mutex_);
        w->WaitIdle(lock);
    }
}

void RecordWriter::WaitIdle(std::unique_lock<std::mutex>& lock) {
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void RecordWriter::Put(std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(bytes);
    }
    wake_.notify_one();
}

RecordWriter::Outcomes RecordWriter::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

RecordWriter::Outcomes RecordWriter::Wait() {
    std::unique_lock lock(mutex_);
    WaitIdle(lock);
    return std::exchange(done_, {});
}

void RecordWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_; });
        if (!waiting_) return;  // stopped, and everything handed over is written
        const std::vector<std::uint8_t> bytes = std::move(*waiting_);
        // A moved-from optional still counts as full; without the reset the loop would write again
        // and WaitIdle would never return.
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::string failure;
        try {
            WriteFileAtomic(path_, bytes);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        lock.lock();
        writing_ = false;
        done_.any = true;
        // Copied before the move below takes the text; an empty string here records success.
        done_.last = failure;
        if (!failure.empty()) done_.failures.push_back(std::move(failure));
        idle_.notify_all();
    }
}

}  // namespace kh::state
