#pragma once
// What a player model does next in a campaign, from the runs so far and its profile's
// progress alone: so a campaign resumed after a kill goes on exactly as it would have.
//
// It plays the level campaign, then the mountain campaign, each from its first level to the
// report's last one, and free drive once when it opens. A lost level is retried up to the
// skill's retries; then the player skips it with gold at the game-over screen, or unlocks the
// next level with a video in the level list, as its skill does, or gives that campaign up.
// It shops in the garage on the way to a new level (not between retries).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "report/RunRecord.h"
#include "report/Skill.h"

namespace kh::app::report {

inline constexpr const char* kModes[] = {"level", "mountain"};

struct Progress {
    int lastUnlocked[2] = {1, 1};  // level, mountain
    int selected[2] = {1, 1};
    bool freeDriveOpen = false;
};

struct Plan {
    enum class Kind { Play, FreeDrive, VideoUnlock, Done };
    Kind kind = Kind::Done;
    std::string mode;  // "level", "mountain" or "free"
    int level = 0;
    int attempt = 0;
    bool shop = false;
    std::uint64_t seed = 0;
};

struct CampaignId {
    std::string skill;
    int campaign = 1;
    std::uint64_t seed = 1;  // the report's
    int levels = 20;         // the last level played in each campaign
};

// The seed of one run: the same for the same report seed, skill, campaign, level and attempt.
std::uint64_t RunSeed(const CampaignId& id, const std::string& mode, int level, int attempt);

// `abandoned`: campaigns whose level unlock by video was refused in this process.
Plan NextPlan(const CampaignId& id, const Skill& skill, const std::vector<RunRecord>& runs, const Progress& progress,
              const std::set<std::string>& abandoned = {});

// What the player does after `run` (the last of `runs`): "next", "retry", "skip", "video" or
// "give up". `skipOffered`: the game-over screen shows its skip button.
std::string ThenAfter(const CampaignId& id, const Skill& skill, const std::vector<RunRecord>& runs, bool skipOffered);

}  // namespace kh::app::report
