#pragma once
// One run of a report: a line of `results.jsonl`, as the campaign player writes it and the
// analysis reads it back.
#include <cstdint>
#include <string>
#include <vector>

namespace kh::app::report {

// What the player bought or was given between two runs, with the gold and cash it moved.
struct Purchase {
    std::string kind;  // "truck", "upgrade", "free coins", "level video"
    int truck = 0;
    int level = 0;
    int gold = 0;  // change of the balance: a price is negative
    int cash = 0;
};

struct RunRecord {
    std::string skill;
    int campaign = 0;
    int run = 0;       // from 1, in the campaign's order
    std::string mode;  // "level", "mountain" or "free"
    int level = 0;     // 0 in free drive
    int attempt = 0;   // earlier runs of this level in the campaign
    std::uint64_t seed = 0;
    int truck = 0;
    std::string result;  // "won", "lost", "unfinished" or, in free drive, "left"
    std::string ending;
    std::string reason;  // the game-over screen's loss reason
    double seconds = 0;  // of play, from the start to the end of the run
    double clock = 0;    // the level's clock (its time)
    bool timed = false, survival = false;
    int resets = 0;
    int piecesLoaded = 0, piecesLost = 0;
    int coins = 0;
    int reward = 0, cashAdded = 0, experienceAdded = 0;
    bool doubled = false;                    // the double-reward video was watched
    bool skipped = false;                    // the next level was bought at the game-over screen
    int gold = 0, cash = 0, experience = 0;  // the profile after the run
    int lastUnlocked = 0;                    // of the run's mode
    std::vector<Purchase> purchases;         // made before the run, since the run before
    std::string then;                        // what the player did next: "next", "retry", "skip", "video", "give up"

    std::string ToJson() const;
    // Throws std::runtime_error on a line that is no run.
    static RunRecord FromJson(const std::string& line);
};

}  // namespace kh::app::report
