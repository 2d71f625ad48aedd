#include "report/Skill.h"

namespace kh::app::report {

namespace {

std::vector<Skill> Build() {
    Skill novice;
    novice.name = "novice";
    // Hasty and rough: fast into the turns, hard on the brake, a late and wandering wheel, and
    // slow to see that the truck is stuck.
    novice.tuning.cruiseKmh = 48;
    novice.tuning.cornerKmh = 26;
    novice.tuning.arrivalKmh = 32;
    novice.tuning.maxBrake = 0.6f;
    novice.tuning.slowing = 4.0f;
    novice.tuning.lateralG = 0.6f;
    novice.tuning.stuckSeconds = 12;
    novice.tuning.upsideDownSeconds = 4;
    novice.steerNoise = 0.45f;
    novice.noiseSeconds = 1.2f;
    novice.reactionSeconds = 0.5f;
    novice.retries = 2;

    Skill casual;
    casual.name = "casual";
    // Nearly as quick and rough, but quicker to see a stuck truck, and patient with a level.
    casual.tuning.cruiseKmh = 47;
    casual.tuning.cornerKmh = 25;
    casual.tuning.arrivalKmh = 30;
    casual.tuning.maxBrake = 0.55f;
    casual.tuning.slowing = 3.5f;
    casual.tuning.lateralG = 0.55f;
    casual.tuning.stuckSeconds = 8;
    casual.tuning.upsideDownSeconds = 2.5f;
    casual.steerNoise = 0.42f;
    casual.noiseSeconds = 1.0f;
    casual.reactionSeconds = 0.45f;
    casual.retries = 3;
    casual.watchesVideos = true;

    Skill expert;
    expert.name = "expert";
    // The autopilot's own driving, a touch quicker on the straights, with a small wander and
    // a quick eye for a stuck truck.
    expert.tuning.cruiseKmh = 38;
    expert.tuning.stuckSeconds = 4;
    expert.tuning.upsideDownSeconds = 1;
    expert.steerNoise = 0.06f;
    expert.noiseSeconds = 0.8f;
    expert.reactionSeconds = 0.1f;
    expert.retries = 6;
    expert.watchesVideos = true;
    expert.paysSkips = true;
    return {novice, casual, expert};
}

}  // namespace

const std::vector<Skill>& Skills() {
    static const std::vector<Skill> all = Build();
    return all;
}

std::optional<Skill> SkillNamed(const std::string& name) {
    for (const Skill& s : Skills())
        if (s.name == name) return s;
    return std::nullopt;
}

std::string SkillNames() {
    std::string out;
    for (const Skill& s : Skills()) out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

}  // namespace kh::app::report
