/*
 * Feeds hand-made run records to Analyse and checks the statistics and warnings that come back.
 * Played builds a record, Analyse sums a list of them for the given skills, level limit and truck
 * prices, and Has searches the warnings for a piece of text. No game is played, so the expected
 * numbers follow from the lists in the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report/Analysis.h"

namespace kh::app::report {
namespace {

// The ending and the next step follow from the result: "won" is delivered and goes on, any other
// text drove into water and retries.
RunRecord Played(const std::string& skill, int campaign, int run, int level, const std::string& result, int gold) {
    RunRecord r;
    r.skill = skill;
    r.campaign = campaign;
    r.run = run;
    r.mode = "level";
    r.level = level;
    r.result = result;
    r.ending = result == "won" ? "delivered" : "drove into water";
    r.gold = gold;
    r.then = result == "won" ? "next" : "retry";
    return r;
}

bool Has(const Analysis& a, const std::string& text) {
    return std::any_of(a.warnings.begin(), a.warnings.end(),
                       [&](const std::string& w) { return w.find(text) != std::string::npos; });
}

// Two campaigns of two levels: everyone wins level 1, the novice loses level 2 twice in three
// runs; the gold reaches the first truck's price but never the last one's.
TEST(ReportAnalysis, WarnsWhereTheCurveBreaks) {
    Economy economy;
    // Truck number and price. The highest balance in the runs is 6000, which covers truck 2 but
    // not truck 5, so only truck 5 is warned of.
    economy.trucks = {{2, 2500}, {5, 20000}};
    RunRecord bought = Played("expert", 1, 2, 2, "won", 3100);
    bought.purchases.push_back({"truck", 2, 0, -2500, 0});
    const std::vector<RunRecord> runs{
        Played("novice", 1, 1, 1, "won", 1400),  Played("novice", 1, 2, 2, "lost", 1400),
        Played("novice", 1, 3, 2, "lost", 1400), Played("novice", 1, 4, 2, "won", 2300),
        Played("expert", 1, 1, 1, "won", 3000),  bought,
        Played("expert", 2, 1, 1, "won", 3000),  Played("expert", 2, 2, 2, "won", 6000),
    };
    const Analysis a = Analyse(runs, {*SkillNamed("novice"), *SkillNamed("expert")}, 2, economy);

    const LevelStats& hard = a.perLevel.at("novice").at("level")[2];
    // Novice runs 2 to 4 are all on level 2: one win in three is the 33% of the warning below.
    EXPECT_EQ(hard.runs, 3);
    EXPECT_EQ(hard.wins, 1);
    EXPECT_EQ(hard.losses.at("drove into water"), 2);
    EXPECT_EQ(hard.players, 1);
    EXPECT_EQ(hard.passed, 1);
    EXPECT_EQ(a.campaigns.at("expert"), 2);
    EXPECT_EQ(a.trucks.at("expert").at(2).campaigns, 1);
    EXPECT_EQ(a.trucks.at("expert").at(2).runs, 1) << "one run before the purchase";
    // The balance after level 2 is the mean of the campaigns that got past it.
    EXPECT_DOUBLE_EQ(a.balance.at("expert")[2].gold, (3100 + 6000) / 2.0);

    EXPECT_TRUE(Has(a, "level campaign, level 2: the novice win rate drops from 100% on level 1 to 33%"));
    EXPECT_FALSE(Has(a, "expert win rate drops"));
    EXPECT_TRUE(Has(a, "level campaign, level 1: nobody fails it"));
    EXPECT_FALSE(Has(a, "level 2: nobody fails it"));
    EXPECT_TRUE(Has(a, "truck 5 (20000 gold): no skill can afford it by level 2"));
    EXPECT_FALSE(Has(a, "truck 2 "));
}

// A drop of exactly 30 points is within the curve; 31 is not.
TEST(ReportAnalysis, ADropOfThirtyPointsIsNoBreak) {
    // Level 1 is won in its single run, so the drop is 100 minus the level 2 rate: 7 of 10 drops
    // by 30, 69 of 100 by 31. Level 2 runs are numbered from 2, after that win.
    auto campaign = [](int wins2, int runs2) {
        std::vector<RunRecord> runs{Played("casual", 1, 1, 1, "won", 0)};
        for (int i = 0; i < runs2; ++i) runs.push_back(Played("casual", 1, i + 2, 2, i < wins2 ? "won" : "lost", 0));
        return Analyse(runs, {*SkillNamed("casual")}, 2, Economy{});
    };
    EXPECT_FALSE(Has(campaign(7, 10), "drops"));
    EXPECT_TRUE(Has(campaign(69, 100), "drops from 100% on level 1 to 69%"));
}

}  // namespace
}  // namespace kh::app::report
