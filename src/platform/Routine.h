#pragma once
// Timed sequences: C++20 coroutines run by the engine on the main thread.
//
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
//
// A sequence ends when its script's object is deactivated or destroyed, or when stopped.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace kh {

// When a suspended sequence may go on.
struct Wake {
    enum class Kind : std::uint8_t { NextFrame, ScaledTime, RealTime } kind = Kind::NextFrame;
    double at = 0;             // scaled or real time, for the timed kinds
    std::int64_t frame = 0;    // frame in which it suspended, for NextFrame
};

class Routine {
public:
    struct promise_type {
        Wake wake;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// Identifies a running sequence for StopCoroutine; 0 is none.
using RoutineId = std::uint64_t;

namespace detail {
// Filled in by the engine for the awaiters below.
double ScaledNow();
double RealNow();
std::int64_t FrameNow();
}  // namespace detail

// Waits in scaled time: nearly stops while the time scale is 0.001.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wake = {Wake::Kind::ScaledTime, detail::ScaledNow() + seconds, detail::FrameNow()};
    }
    void await_resume() const noexcept {}
};

// Waits in real time: goes on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wake = {Wake::Kind::RealTime, detail::RealNow() + seconds, detail::FrameNow()};
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wake = {Wake::Kind::NextFrame, 0, detail::FrameNow()};
    }
    void await_resume() const noexcept {}
};

}  // namespace kh
