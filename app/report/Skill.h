#pragma once
// The player models of the designer's report: how carefully a kind of player drives (speed,
// steering noise, reaction delay, patience before a reset) and how it plays a campaign (when
// it retries, whether it watches the offered videos, whether it pays to skip a level).
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"

namespace kh::app::report {

struct Skill {
    std::string name;
    Autopilot::Tuning tuning;    // speeds, braking, sideways pull, patience before a reset
    float steerNoise = 0;        // spread of the steering's wander, as a share of full lock
    float noiseSeconds = 1;      // how long the wander keeps one way
    float reactionSeconds = 0;   // the pedals and the wheel follow the plan this late
    int retries = 0;             // retries of a lost level before it moves on or stops
    bool watchesVideos = false;  // revive, double reward, free coins, a level unlocked by video
    bool paysSkips = false;      // skips a level it keeps losing, for the game-over screen's gold
};

// Every skill, from the least careful to the most.
const std::vector<Skill>& Skills();
std::optional<Skill> SkillNamed(const std::string& name);
// "novice, casual, expert"
std::string SkillNames();

}  // namespace kh::app::report
