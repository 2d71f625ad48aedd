#pragma once
// A player model at the wheel: our autopilot's plan, followed as a player of a skill would
// follow it, late by the skill's reaction time and with its steering wandering. The wander is
// drawn from the run's seed with a generator of its own, so the game's random numbers are
// drawn as in any other run.
#include <cstdint>
#include <deque>
#include <optional>

#include "Autopilot.h"
#include "report/Skill.h"

namespace kh::app::report {

// SplitMix64: small, fast and the same on every machine; seeds derived from it are stable.
std::uint64_t Mix(std::uint64_t x);

class PlayerDriver {
public:
    // Without a skill it drives exactly as the autopilot does.
    PlayerDriver(const std::optional<Skill>& skill, std::uint64_t seed);

    // Sets the driving buttons for the coming frame.
    void Drive(float dt);
    Autopilot& pilot() { return pilot_; }

private:
    struct Pedals {
        float gas, brake, steer;
    };
    float Gaussian();
    std::optional<Skill> skill_;
    Autopilot pilot_;
    std::uint64_t state_;
    float wander_ = 0;
    std::deque<Pedals> late_;
};

}  // namespace kh::app::report
