/*
 * Checks what an ended run pays and shows: gold by level and mode, the cash and experience
 * bonuses, the analytics event, the win or loss panels and the reason for a loss. Payments are
 * measured as the difference between a copy of the profile taken before EndRun and the live
 * profile after it. As the amounts are random, the tests check ranges, repeat with several seeds,
 * or search for a seed that draws a wanted value. That search relies on the screen making its
 * draws in the order listed in kLossDraws.
 */
#include <gtest/gtest.h>

#include "support/RunRig.h"

namespace {

using kh::test::RunRig;

struct Tier {
    int level;
    int low, high;  // inclusive
};

TEST(GameOverRewards, WinRewardTiersInEveryModeWithTheirEventAndTheHiddenBonuses) {
    // Levels are picked on both sides of each step, such as 3 and 4 or 12 and 13, so a boundary
    // that moves by one is noticed. Level 25 shows that the top tier goes on past 20.
    const Tier tiers[] = {{1, 800, 999},     {3, 800, 999},     {4, 2200, 2499},  {6, 2200, 2499},
                          {7, 3000, 3999},   {9, 3000, 3999},   {10, 8000, 9999}, {12, 8000, 9999},
                          {13, 15000, 19999}, {20, 15000, 19999}, {25, 15000, 19999}};
    // Free drive shares its event name with level mode; only the mountain mode has one of its own.
    const std::pair<GAME_MODES, const char*> modes[] = {{GAME_MODES::LEVEL, "level_complete"},
                                                        {GAME_MODES::MOUNTAIN_LEVELS, "level_complete_m"},
                                                        {GAME_MODES::FREE, "level_complete"}};
    for (auto [mode, event] : modes) {
        for (const Tier& t : tiers) {
            RunRig rig;
            MConstants::CurrentGameMode = mode;
            MConstants::CurrentLevelNumber = t.level;
            // Plain auto makes a copy. A reference would follow the live profile, and the
            // differences below would all be zero.
            const auto before = rig.profile();
            rig.EndRun(true);
            const int reward = rig.screen->lastOutcome().reward;
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " level " << t.level);
            EXPECT_GE(reward, t.low);
            EXPECT_LE(reward, t.high);
            EXPECT_EQ(rig.screen->goldReward->text, std::to_string(reward));
            // The doubled amount is prepared and displayed with the win, but the profile receives
            // the single reward at this point.
            EXPECT_EQ(MConstants::doublreward, 2 * reward);
            EXPECT_EQ(rig.screen->Doublerewardtext->text, std::to_string(2 * reward));
            EXPECT_EQ(rig.screen->Currentrewardtext->text, std::to_string(reward));
            EXPECT_EQ(rig.profile().PlayerGold, before.PlayerGold + reward);
            // These two bonuses have the same ranges in each tier and mode, unlike the gold.
            const int cash = rig.profile().PlayerCash - before.PlayerCash;
            const int xp = rig.profile().xpoints - before.xpoints;
            EXPECT_TRUE(cash >= 500 && cash <= 999) << cash;
            EXPECT_TRUE(xp >= 200 && xp <= 299) << xp;
            // Exactly one event per run, and an assertion because the next line indexes it.
            ASSERT_EQ(rig.events().size(), 1u);
            EXPECT_EQ(rig.events()[0], (kh::AnalyticsEvent{event, {{"level_index", std::to_string(t.level)}}}));
            EXPECT_TRUE(rig.Active(rig.screen->CompleteUI) && rig.Active(rig.screen->winImage));
            EXPECT_FALSE(rig.Active(rig.screen->FailUI) || rig.Active(rig.screen->loseImage));
        }
    }
}

TEST(GameOverRewards, TheRewardRangesIncludeBothEndsAndNothingElse) {
    RunRig rig;
    for (const Tier& t : {Tier{2, 800, 999}, Tier{5, 2200, 2499}, Tier{13, 15000, 19999}}) {
        // The function returns a half-open range: level 2 should give 800 and 1000, so the highest
        // amount drawn is 999.
        auto [low, high] = GameOverMenuManager::WinRewardRange(t.level);
        EXPECT_EQ(low, t.low);
        EXPECT_EQ(high - 1, t.high) << "drawn below an excluded upper bound";
    }
}

TEST(GameOverRewards, LossPaysByModeAndTheBonusesStillCome) {
    struct Case {
        GAME_MODES mode;
        int low, high;
        const char* event;  // nullptr: none
    };
    // Only free drive pays gold for a loss, and it is also the one mode that sends no event. In
    // the level modes low and high are both 0, which makes the range check an exact one.
    const Case cases[] = {{GAME_MODES::FREE, 20, 49, nullptr},
                          {GAME_MODES::LEVEL, 0, 0, "level_fail"},
                          {GAME_MODES::MOUNTAIN_LEVELS, 0, 0, "level_fail_m"}};
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            RunRig rig;
            // Seeded once the rig is built, so that a draw made during set-up could not shift
            // those of the run.
            kh::Random::InitState(seed);
            MConstants::CurrentGameMode = c.mode;
            // A win here would pay 3000 to 3999, so a loss that took the win's path would be far
            // out of range.
            MConstants::CurrentLevelNumber = 8;
            const auto before = rig.profile();
            rig.EndRun(false);
            const int reward = rig.screen->lastOutcome().reward;
            EXPECT_GE(reward, c.low);
            EXPECT_LE(reward, c.high);
            EXPECT_EQ(rig.profile().PlayerGold, before.PlayerGold + reward);
            EXPECT_GE(rig.profile().PlayerCash - before.PlayerCash, 500);
            EXPECT_LE(rig.profile().PlayerCash - before.PlayerCash, 999);
            EXPECT_GE(rig.profile().xpoints - before.xpoints, 200);
            EXPECT_LE(rig.profile().xpoints - before.xpoints, 299);
            if (c.event) {
                ASSERT_EQ(rig.events().size(), 1u);
                EXPECT_EQ(rig.events()[0], (kh::AnalyticsEvent{c.event, {{"level_index", "8"}}}));
            } else {
                EXPECT_TRUE(rig.events().empty());
            }
            EXPECT_TRUE(rig.Active(rig.screen->FailUI) && rig.Active(rig.screen->loseImage));
            EXPECT_FALSE(rig.Active(rig.screen->CompleteUI) || rig.Active(rig.screen->winImage));
        }
    }
}

// The screen's draws in its order: the cash bonus, the experience bonus, then a free-drive
// loss's reward; each range with both ends included.
constexpr std::pair<int, int> kLossDraws[] = {{500, 999}, {200, 299}, {20, 49}};

// A seed of the random service under which draw `which` of a free-drive loss comes up `value`.
std::uint64_t SeedDrawing(std::size_t which, int value) {
    // Tries seeds in turn until one fits. The widest range holds 500 values, so a match should
    // turn up long before the limit.
    for (std::uint64_t seed = 1; seed < 1'000'000; ++seed) {
        kh::RandomSource r(seed);
        int drawn = 0;
        // The earlier draws are made and thrown away because each one moves the generator on;
        // asking for draw 2 takes three calls. The 1 is added because Range leaves out its upper
        // bound: 20 to 49 is drawn as Range(20, 50).
        for (std::size_t i = 0; i <= which; ++i) drawn = r.Range(kLossDraws[i].first, kLossDraws[i].second + 1);
        if (drawn == value) return seed;
    }
    ADD_FAILURE() << "no seed draws " << value;
    // ADD_FAILURE does not end the test, so the caller still needs a value; the test counts as
    // failed either way.
    return 0;
}

TEST(GameOverRewards, BothEndsOfTheCashExperienceAndFreeDriveLossDrawsArePaid) {
    for (std::size_t which = 0; which < std::size(kLossDraws); ++which) {
        for (int value : {kLossDraws[which].first, kLossDraws[which].second}) {
            RunRig rig;
            // Has to come after the rig and directly before the run, or the draws would no longer
            // line up with the search.
            kh::Random::InitState(SeedDrawing(which, value));
            // The third draw belongs to a free-drive loss, so the mode is needed for the gold
            // case.
            MConstants::CurrentGameMode = GAME_MODES::FREE;
            const auto before = rig.profile();
            rig.EndRun(false);
            const auto& p = rig.profile();
            // Listed in the order of kLossDraws, so that one index selects both the draw and the
            // payment it decides.
            const int paid[] = {p.PlayerCash - before.PlayerCash, p.xpoints - before.xpoints,
                                p.PlayerGold - before.PlayerGold};
            EXPECT_EQ(paid[which], value) << "draw " << which;
        }
    }
}

TEST(GameOverRewards, TheLossReasonFollowsItsPriority) {
    struct Case {
        bool missed, timeOver;
        const char* text;
    };
    // A missed delivery wins over the clock when both flags are set, and a crash is what remains
    // when neither is.
    for (const Case& c : {Case{true, true, "YOU MISSED THE DELIVERY PACAKAGE!"}, Case{true, false, "YOU MISSED THE DELIVERY PACAKAGE!"},
                          Case{false, true, "TIME OVER!"}, Case{false, false, "CRASHED!"}}) {
        RunRig rig;
        // With an older reason already in place, the last case also proves that the fallback text
        // is written and not merely left over.
        rig.hud->ReasonToFail->text = rig.hud->FailByGoods;  // what a cargo drop wrote before
        MConstants::isPassengerMissed = c.missed;
        MConstants::isTimeOver = c.timeOver;
        rig.EndRun(false);
        EXPECT_EQ(rig.hud->ReasonToFail->text, c.text);
    }
}

TEST(GameOverRewards, NoProfileOwnerShowsTheResultButPaysAndSavesNothing) {
    RunRig rig;
    kh::GameObject::Destroy(rig.owner->gameObject());
    // The step lets the destruction take effect; the assertion after it makes sure the run really
    // starts without an owner.
    rig.engine.Step(0.02);
    ASSERT_FALSE(PlayerDataController::Instance);
    // Removed first, so that a file found at the end could only come from a save during this run.
    std::filesystem::remove(rig.dir.file("GameState.Gd"));
    rig.EndRun(true);
    // 800 is the floor of the lowest win tier, so the check holds whichever level the rig starts
    // on.
    EXPECT_GE(rig.screen->lastOutcome().reward, 800);
    EXPECT_EQ(rig.screen->goldReward->text, std::to_string(rig.screen->lastOutcome().reward));
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("GameState.Gd")));
}

}  // namespace
