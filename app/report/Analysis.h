#pragma once
// What a report's runs say: win rate, time against the clock and failure reasons per level
// and skill; gold and cash over the campaigns against the prices; the runs it takes to buy
// each truck; and the warnings where the curve breaks.
#include <map>
#include <string>
#include <vector>

#include "report/RunRecord.h"
#include "report/Skill.h"

namespace kh::app::report {

// The prices in the first-run profile of the designer data.
struct Economy {
    struct Price {
        int id = 0;
        int price = 0;
    };
    std::vector<Price> trucks;        // gold, the trucks locked at the start
    std::vector<Price> upgrades;      // cash, one upgrade of each truck
    std::vector<Price> environments;  // gold, the environments locked at the start
    static Economy FromContent();
};

struct LevelStats {
    int runs = 0, wins = 0;
    std::map<std::string, int> losses;  // by how the run ended
    double clock = 0;
    bool timed = false, survival = false;
    double secondsWon = 0;        // summed over the wins
    int players = 0, passed = 0;  // campaigns that played the level, and those that won it
    double WinRate() const { return runs ? 100.0 * wins / runs : 0; }
};

// The economy after a level: the mean of the campaigns that got past it.
struct Balance {
    int campaigns = 0;
    double gold = 0, cash = 0;
};

struct TruckBuys {
    int campaigns = 0;  // that bought it
    double runs = 0;    // summed runs before the purchase
    double step = 0;    // summed campaign steps (levels into the campaigns) of the purchase
};

struct Analysis {
    std::vector<std::string> skills;
    int levels = 20;
    Economy economy;
    std::map<std::string, int> campaigns;  // per skill
    std::map<std::string, int> runs;
    std::map<std::string, int> completed;  // both campaigns won to the last level
    std::map<std::string, double> finalGold;
    // [skill][mode] -> levels 1..N (index 0 unused)
    std::map<std::string, std::map<std::string, std::vector<LevelStats>>> perLevel;
    // [skill] -> steps 1..2N: level N of the level campaign is step N, mountain level L is N + L
    std::map<std::string, std::vector<Balance>> balance;
    std::map<std::string, std::map<int, TruckBuys>> trucks;
    std::vector<std::string> warnings;
};

Analysis Analyse(const std::vector<RunRecord>& runs, const std::vector<Skill>& skills, int levels,
                 const Economy& economy);

// The summary for standard output: per skill, then per level and skill, then the warnings.
std::string SummaryTable(const Analysis& a);

}  // namespace kh::app::report
