#pragma once
// Real-time sources. Nothing in the engine reads the wall clock except through a Clock.
#include <chrono>

namespace kh {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary, fixed origin; never goes back.
    virtual double Now() const = 0;
};

// Advanced by hand: tests and headless runs.
class ManualClock : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    // Puts the clock at a moment read from it before (a replay starting where its run did).
    void Set(double now) { now_ = now; }

private:
    double now_ = 0;
};

class SteadyClock : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace kh
