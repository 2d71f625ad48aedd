/*
 * Checks that AddSaturating clamps a 32-bit total at either limit instead of wrapping, first on
 * plain numbers and then through a coin pickup that reaches the save file.
 */
#include "state/Saturating.h"

#include <gtest/gtest.h>

#include <limits>

#include "level/CoinCollector.h"
#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/SavedProfile.h"
#include "support/SceneRig.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Saturating, StopsAtTheLimitsAndKeepsNegativeTotals) {
    const struct {
        std::int32_t total, amount, want;
    } cases[] = {
        {kMax - 5, 10, kMax}, {kMax, kMax, kMax}, {kMax - 10, 10, kMax}, {kMin + 1, -5, kMin},
        {-300, 10, -290},  // a file that already holds a negative total goes on from there
        {100, -30, 70},
    };
    for (const auto& c : cases) {
        std::int32_t total = c.total;
        // The sum is written back into the first argument, so each case works on its own copy of
        // the total.
        AddSaturating(total, c.amount);
        EXPECT_EQ(total, c.want) << c.total << " + " << c.amount;
    }
}

// Through the coin script: the saved total stays at the top too.
TEST(Saturating, ACoinAtTheTopOfIntKeepsTheGoldThere) {
    kh::test::SceneRig rig(false);
    auto l = kh::test::StraightLevel(1);
    l.coins = {{100, 1, 10}};
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    auto* coin = kh::GameObject::FindObjectOfType<CoinCollector>();
    ASSERT_NE(coin, nullptr);
    // Only three below the top, so a coin worth more than that would overflow a plain addition.
    rig.profile().PlayerGold = kMax - 3;
    coin->OnTriggerEnter(rig.truckCollider());
    EXPECT_EQ(rig.profile().PlayerGold, kMax);
    // Reads the profile back from the rig's directory, so the pickup must have saved it as well.
    EXPECT_EQ(kh::test::SavedProfile(rig.dir).PlayerGold, kMax);
}

}  // namespace
