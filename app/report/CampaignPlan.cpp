/*
 * Decides a simulated player's next move from its past runs, its profile's progress and a set of
 * refused unlocks, keeping no state of its own. ThenAfter gives the word for what follows a run
 * just played; NextPlan later reads that word back from the run and turns it into a plan.
 */
#include "report/CampaignPlan.h"

#include <algorithm>

#include "report/PlayerDriver.h"

namespace kh::app::report {

namespace {

// Fixed by its constants, unlike std::hash, so seeds stay the same between builds.
std::uint64_t TextHash(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

int ModeIndex(const std::string& mode) { return mode == "mountain" ? 1 : 0; }

// Before a run is listed, this count is its zero-based attempt number.
int Attempts(const std::vector<RunRecord>& runs, const std::string& mode, int level) {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(),
                                          [&](const RunRecord& r) { return r.mode == mode && r.level == level; }));
}

Plan PlayAt(const CampaignId& id, const std::vector<RunRecord>& runs, const std::string& mode, int level, bool shop) {
    Plan p;
    p.kind = Plan::Kind::Play;
    p.mode = mode;
    p.level = level;
    p.attempt = Attempts(runs, mode, level);
    p.shop = shop;
    p.seed = RunSeed(id, mode, level, p.attempt);
    return p;
}

// The first level of a campaign not begun: where its level list stands.
Plan Begin(const CampaignId& id, const std::vector<RunRecord>& runs, const Progress& progress, std::size_t mode) {
    // Past the last mode the default plan comes back, whose kind is Done.
    if (mode >= std::size(kModes)) return {};
    return PlayAt(id, runs, kModes[mode], std::min(progress.selected[mode], id.levels), true);
}

}  // namespace

// Mixing between the parts keeps them apart: in a plain sum, campaign 1 with attempt 2 would equal
// campaign 2 with attempt 1.
std::uint64_t RunSeed(const CampaignId& id, const std::string& mode, int level, int attempt) {
    std::uint64_t s = Mix(id.seed ^ TextHash(id.skill));
    s = Mix(s + static_cast<std::uint64_t>(id.campaign));
    s = Mix(s + TextHash(mode) + static_cast<std::uint64_t>(level));
    return Mix(s + static_cast<std::uint64_t>(attempt));
}

Plan NextPlan(const CampaignId& id, const Skill& skill, const std::vector<RunRecord>& runs, const Progress& progress,
              const std::set<std::string>& abandoned) {
    (void)skill;
    // Free drives are passed over, so after one the campaign goes on from the level run before it.
    const RunRecord* last = nullptr;
    for (auto it = runs.rbegin(); it != runs.rend() && !last; ++it)
        if (it->mode != "free") last = &*it;
    if (!last) return Begin(id, runs, progress, 0);
    const bool playedFree = std::any_of(runs.begin(), runs.end(), [](const RunRecord& r) { return r.mode == "free"; });
    // Waits for a run that ends in "next", so free drive never cuts into a retry or an unlock.
    if (progress.freeDriveOpen && !playedFree && runs.back().then == "next") {
        Plan p;
        p.kind = Plan::Kind::FreeDrive;
        p.mode = "free";
        p.attempt = 0;
        p.seed = RunSeed(id, "free", 0, 0);
        return p;
    }
    const std::size_t mode = static_cast<std::size_t>(ModeIndex(last->mode));
    const int level = last->level;
    const std::string& then = last->then;
    const bool ended = then == "give up" || (then == "next" && level >= id.levels) ||
                       (then == "video" && abandoned.count(last->mode) > 0);
    if (ended) return Begin(id, runs, progress, mode + 1);
    if (then == "retry") return PlayAt(id, runs, last->mode, level, false);
    // After a loss on level 6 with 6 the last unlocked, the plan is a video for 7. Once that has
    // worked, the same runs fall through to playing, as 7 > 6.
    if (then == "video" && progress.lastUnlocked[mode] <= level) {
        Plan p;
        p.kind = Plan::Kind::VideoUnlock;
        p.mode = last->mode;
        p.level = level + 1;
        return p;
    }
    // Won, skipped or unlocked by video: the level list's selection has moved on.
    return PlayAt(id, runs, last->mode, std::min(progress.selected[mode], id.levels), true);
}

std::string ThenAfter(const CampaignId& id, const Skill& skill, const std::vector<RunRecord>& runs, bool skipOffered) {
    const RunRecord& run = runs.back();
    if (run.mode == "free" || run.result == "won") return "next";
    // The run just played is already counted: with 2 retries, losses 1 and 2 give "retry" and loss
    // 3 goes on.
    if (Attempts(runs, run.mode, run.level) <= skill.retries) return "retry";
    if (run.level < id.levels && skill.paysSkips && skipOffered) return "skip";
    if (run.level < id.levels && skill.watchesVideos) return "video";
    return "give up";
}

}  // namespace kh::app::report
