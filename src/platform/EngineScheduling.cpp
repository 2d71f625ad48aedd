// Scheduling: delayed calls, timed sequences and work posted from other threads, run in
// their frame passes. Entries only die (dead) during a frame; they are erased at its end.
#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace kh {

namespace detail {
double ScaledNow() { return Engine::Current().time().time; }
double RealNow() { return Engine::Current().time().realtimeSinceStartup; }
std::int64_t FrameNow() { return Engine::Current().time().frameCount; }
}  // namespace detail

void Engine::RunPosted() {
    dispatcher_.Drain([this](std::function<void()>& work) { Guard(nullptr, "main-thread work", work); });
}

// ---- delayed calls ------------------------------------------------------------------------

void Engine::RunDelayed() {
    const std::size_t n = delayed_.size();
    for (std::size_t i = 0; i < n; ++i) {
        while (!delayed_[i].dead && delayed_[i].due <= time_.time) {
            // Take the call out: it may add delayed calls, which can move the vector.
            auto call = std::move(delayed_[i].call);
            auto name = std::move(delayed_[i].name);
            Script* owner = delayed_[i].owner;
            const bool repeats = delayed_[i].rate > 0;
            if (!repeats) delayed_[i].dead = true;
            Guard(owner, name, call);
            delayed_[i].name = std::move(name);
            if (repeats && !delayed_[i].dead) {
                delayed_[i].call = std::move(call);
                delayed_[i].due += delayed_[i].rate;
            }
            if (!repeats) break;
        }
        if (delayed_[i].dead) needsCompaction_ = true;
    }
}

void Engine::AddDelayed(Script& s, std::string name, double delay, double rate, std::function<void()> call) {
    delayed_.push_back({&s, std::move(name), time_.time + std::max(0.0, delay), rate, std::move(call), false});
}

void Engine::CancelDelayed(const Script& s, std::string_view name, bool all) {
    for (auto& d : delayed_)
        if (d.owner == &s && (all || d.name == name) && !d.dead) {
            d.dead = true;
            needsCompaction_ = true;
        }
}

bool Engine::HasDelayed(const Script& s, std::string_view name) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.owner == &s && !d.dead && d.name == name; });
}

// ---- timed sequences ----------------------------------------------------------------------

void Engine::RunRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        const Wake& w = routines_[i].handle.promise().wake;
        if (time_.frameCount <= w.frame) continue;  // never again in the frame it waited in
        bool due = w.kind == Wake::Kind::NextFrame ||
                   (w.kind == Wake::Kind::ScaledTime && time_.time >= w.at) ||
                   (w.kind == Wake::Kind::RealTime && time_.realtimeSinceStartup >= w.at);
        if (due) Resume(i);
    }
}

void Engine::Resume(std::size_t index) {
    // By index: the sequence may start another one, which can move the vector. Nothing is
    // erased before the end of the frame, so the index stays good.
    Routine::Handle h = routines_[index].handle;
    Script* owner = routines_[index].owner;
    h.resume();
    Running& r = routines_[index];
    auto& promise = h.promise();
    if (promise.error) {
        auto error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ReportException(owner, "coroutine");
        }
        r.dead = true;
    } else if (h.done()) {
        r.dead = true;
    }
    needsCompaction_ = needsCompaction_ || r.dead;
}

RoutineId Engine::AddRoutine(Script& s, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!s.owner_->activeInHierarchy_ || s.destroying_) {
        Log::Format("Coroutine couldn't be started because the game object '{}' is inactive!", s.owner_->name);
        h.destroy();
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({&s, h, id, false});
    h.promise().wake = {Wake::Kind::NextFrame, 0, time_.frameCount};
    Resume(routines_.size() - 1);
    return id;
}

void Engine::StopRoutine(const Script& s, RoutineId id, bool all) {
    for (auto& r : routines_)
        if (r.owner == &s && !r.dead && (all || r.id == id)) {
            r.dead = true;
            needsCompaction_ = true;
        }
}

// ---- end of frame and shutdown ------------------------------------------------------------

void Engine::CompactSchedule() {
    std::erase_if(delayed_, [](const Delayed& d) { return d.dead; });
    std::erase_if(routines_, [](const Running& r) {
        if (r.dead) r.handle.destroy();
        return r.dead;
    });
}

void Engine::DropSchedule() {
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
}

}  // namespace kh
