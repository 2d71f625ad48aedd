// Profiles at the limits of int (an edited or long-played save file) through the real menus,
// garage, pop-ups and game-over screen: every sum and difference of gold, cash, experience,
// prices and the counters beside them stops at the limits. Under the ASan+UBSan build any
// signed overflow on these paths ends the test.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "garage/GarageRig.h"
#include "menu/LevelSelectionMenuManager.h"
#include "support/RunRig.h"

namespace kh::test {
namespace {

using S = SubMenuNames;
// The limits of a 32-bit signed int. One more added to kMax, or one more taken from kMin, would
// overflow, and signed overflow is undefined in C++, so the code under test has to stop before it
// happens.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// Labels are compared as text: the plain digits, with a minus sign for kMin and no separators.
const std::string kMaxText = std::to_string(kMax);
const std::string kMinText = std::to_string(kMin);

// One row of the menu table. The loop at the end of the test calls the functions in field order:
// profile edits the rig's live profile, act works the menus, and check gets the rig for its labels
// and the saved profile for its totals.
struct MenuCase {
    const char* name;
    std::function<void(PlayerDataSerializeable&)> profile;
    std::function<void(GarageRig&)> act;
    std::function<void(GarageRig&, const PlayerDataSerializeable& saved)> check;
};

// Opens the pop-up straight through the navigator, so a row need not meet whatever normally brings
// it up, then claims its reward.
void Claim(GarageRig& rig, S popup) {
    rig.nav().showSubMenu(popup);
    rig.Tap("ClaimButton");
}

TEST(ExtremeProfile, MenusGarageAndPopupsStopAtTheLimits) {
    const MenuCase cases[] = {
        {"free gold at the top", [](auto& p) { p.PlayerGold = kMax - 10; },
         [](auto& rig) { Claim(rig, S::CONGRATS_POPUP); },
         [](auto& rig, auto& saved) {
             // The claim adds 50, as the row after this one shows. Starting at kMax - 10 the sum
             // would pass the limit by 40, so both the saved total and the label have to stop at
             // kMax.
             EXPECT_EQ(saved.PlayerGold, kMax);
             EXPECT_EQ(rig.Text("GoldText"), kMaxText);
         }},
        {"free gold on a negative total", [](auto& p) { p.PlayerGold = kMin; },
         [](auto& rig) { Claim(rig, S::CONGRATS_POPUP); },
         [](auto&, auto& saved) { EXPECT_EQ(saved.PlayerGold, kMin + 50); }},
        {"rank up at the top rank",
         [](auto& p) {
             // Rank and gold both start at the top, so the next rank and the claimed reward each
             // have nowhere to go.
             p.Rank = kMax;
             p.PlayerGold = kMax;
         },
         [](auto& rig) {
             // The label is read while the pop-up is up, before the claim. Its new rank has to
             // read as kMax and not wrap round to a negative number.
             rig.nav().showSubMenu(S::LEVEL_UP);
             EXPECT_EQ(rig.Text("NewRank"), kMaxText);
             rig.Tap("ClaimButton");
         },
         [](auto&, auto& saved) {
             EXPECT_EQ(saved.Rank, kMax);
             EXPECT_EQ(saved.PlayerGold, kMax);
         }},
        {"a truck at a negative price",
         [](auto& p) {
             // Paying a negative price adds to the gold: 1 - kMin is 2147483649, two past kMax, so
             // the total has to stop at kMax.
             p.CarsList[1].UnlockPrice = kMin;
             p.PlayerGold = 1;
         },
         [](auto& rig) {
             // CarsList[1] is the second truck, one step on from the first. Its price is below the
             // gold held, so the purchase goes on to a confirmation.
             rig.Tap("NextButton");
             rig.Tap("BuyButton");
             rig.Tap("ConfirmButton");
         },
         [](auto& rig, auto& saved) {
             EXPECT_EQ(saved.PlayerGold, kMax);
             EXPECT_FALSE(saved.CarsList[1].isLocked);
             EXPECT_EQ(rig.Text("GoldText"), kMaxText);
         }},
        {"out of gold for a truck at the top price",
         [](auto& p) {
             // The shortfall is kMax - (-5), five past the limit. The pop-up shows it as kMax,
             // while the total beside it is the true -5.
             p.CarsList[1].UnlockPrice = kMax;
             p.PlayerGold = -5;
         },
         [](auto& rig) {
             // No confirmation follows here: the gold falls short, so the buy button leads to the
             // out-of-cash pop-up instead.
             rig.Tap("NextButton");
             rig.Tap("BuyButton");
         },
         [](auto& rig, auto&) {
             EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::OUT_OF_CASH)});
             EXPECT_EQ(rig.Text("MissingCoins"), kMaxText);
             EXPECT_EQ(rig.Text("TotalCoins"), "-5");
         }},
        {"an upgrade at a negative price, at the last upgrade level",
         [](auto& p) {
             // Two sums are at risk in one purchase: the cash, from which a negative price is
             // taken, and the upgrade level, which would go one above kMax. Both have to stay
             // where they are, and the truck still ends up marked as fully upgraded.
             p.CarsList[0].UpgradePrice = kMin;
             p.CarsList[0].UpgradeLevel = kMax;
             p.PlayerCash = kMax;
         },
         [](auto& rig) {
             rig.Tap("UpgradeButton");
             rig.Tap("ConfirmButton");
         },
         [](auto& rig, auto& saved) {
             EXPECT_EQ(saved.PlayerCash, kMax);
             EXPECT_EQ(saved.CarsList[0].UpgradeLevel, kMax);
             EXPECT_TRUE(saved.CarsList[0].isFullyUpgraded);
             EXPECT_EQ(rig.Text("CashText"), kMaxText);
         }},
        {"out of cash for an upgrade at the top price",
         [](auto& p) {
             // The widest gap two ints can have: kMax - kMin is 4294967295, about twice what an
             // int holds, so the missing amount is shown as kMax.
             p.CarsList[0].UpgradePrice = kMax;
             p.PlayerCash = kMin;
         },
         [](auto& rig) { rig.Tap("UpgradeButton"); },
         [](auto& rig, auto&) {
             EXPECT_EQ(rig.Text("MissingCoins"), kMaxText);
             EXPECT_EQ(rig.Text("TotalCoins"), kMinText);
         }},
        {"out of gold for an environment at the top price",
         [](auto& p) {
             // The same widest gap as for the upgrade, but through the environment screen and in
             // gold.
             p.envioronmentList[1].UnlockPrice = kMax;
             p.PlayerGold = kMin;
         },
         [](auto& rig) {
             // The screen is shown directly, without going through the mode menu. Environment2 is
             // the entry at index 1, the one the profile step priced.
             rig.nav().showMenu(MenuNames::ENVIORNMENT_SELECTION);
             rig.Tap("Environment2");
         },
         [](auto& rig, auto&) {
             EXPECT_EQ(rig.Text("MissingCoins"), kMaxText);
             EXPECT_EQ(rig.Text("TotalCoins"), kMinText);
         }},
        {"an environment at a negative price",
         [](auto& p) {
             // Gold is already full, so taking away a negative price has to leave it at kMax while
             // the environment is still unlocked.
             p.envioronmentList[1].UnlockPrice = kMin;
             p.PlayerGold = kMax;
         },
         [](auto& rig) {
             rig.nav().showMenu(MenuNames::ENVIORNMENT_SELECTION);
             rig.Tap("Environment2");
             rig.Press("BuyButton");
         },
         [](auto&, auto& saved) {
             EXPECT_EQ(saved.PlayerGold, kMax);
             EXPECT_FALSE(saved.envioronmentList[1].isLocked);
         }},
        {"a level unlocked by video at the top level",
         [](auto& p) {
             // Unlocking raises the level numbers, and here both stand at the top already. The
             // manager is called directly, with no video played first.
             p.LastUnlockedLevel = kMax;
             p.currentSelectLevel = kMax;
         },
         [](auto&) { LevelSelectionMenuManager::Instance->UnlockLevel(); },
         [](auto&, auto& saved) {
             EXPECT_EQ(saved.LastUnlockedLevel, kMax);
             EXPECT_EQ(saved.currentSelectLevel, kMax);
         }},
    };
    // A new rig for each row keeps one row's extreme values out of the next; the trace names the
    // row in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GarageRig rig;
        c.profile(rig.profile());
        // The profile was changed behind the back of menus that are already built. Without these
        // two refreshes, the navigator and the garage could act on the values they read before the
        // edit.
        rig.nav().RefreshData();
        rig.garage().refreshContent();
        c.act(rig);
        // The saved profile is fetched only now, after act, so it holds what the row's presses
        // wrote.
        c.check(rig, rig.saved());
    }
}

// The game-over counterpart of MenuCase. Its check gets the saved profile alone, so these rows
// test totals and no labels.
struct GameOverCase {
    const char* name;
    std::function<void(PlayerDataSerializeable&)> profile;
    std::function<void(RunRig&)> act;
    std::function<void(const PlayerDataSerializeable& saved)> check;
};

TEST(ExtremeProfile, TheGameOverScreenStopsAtTheLimits) {
    const GameOverCase cases[] = {
        {"a win with every total at the top",
         [](auto& p) {
             // Gold starts 5 short of the top, so a reward of 5 or more has to stop there; cash
             // and experience have no room at all.
             p.PlayerGold = kMax - 5;
             p.PlayerCash = kMax;
             p.xpoints = kMax;
         },
         [](auto& rig) { rig.EndRun(true); },
         [](auto& saved) {
             EXPECT_EQ(saved.PlayerGold, kMax);
             EXPECT_EQ(saved.PlayerCash, kMax);
             EXPECT_EQ(saved.xpoints, kMax);
         }},
        {"the doubled reward at the top", [](auto& p) { p.PlayerGold = kMax - 1000; },
         [](auto& rig) {
             // The rewarded ad has to be ready for the doubling. The run ends first, since the
             // doubling applies to the reward that the win has just given.
             rig.ads->rewardedReady = true;
             rig.EndRun(true);
             rig.screen->DoubleRewards();
         },
         [](auto& saved) { EXPECT_EQ(saved.PlayerGold, kMax); }},
        {"a level skip with the last unlocked level at the top",
         [](auto& p) {
             p.LastUnlockedLevel = kMax;
             p.currentSelectLevel = kMax;
             // With kMin + 1 to start from, a price of 2 or more would run past the lower limit;
             // the total has to stop at kMin.
             p.PlayerGold = kMin + 1;  // not enough: the skip is pressed anyway
         },
         [](auto& rig) {
             // The run is lost here, unlike in the rows above, and the skip is confirmed on the
             // screen that follows.
             rig.EndRun(false);
             rig.screen->skipLevelYesClick();
         },
         [](auto& saved) {
             EXPECT_EQ(saved.LastUnlockedLevel, kMax);
             EXPECT_EQ(saved.currentSelectLevel, kMax);
             EXPECT_EQ(saved.PlayerGold, kMin);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the rig, so it is destroyed after it and outlives it.
        StubScenes scenes;
        RunRig rig(true);
        // Mode and level are static, so they are set afresh for each row, before act ends the run
        // that uses them.
        MConstants::CurrentGameMode = GAME_MODES::LEVEL;
        MConstants::CurrentLevelNumber = 5;
        c.profile(rig.profile());
        c.act(rig);
        c.check(rig.Saved());
    }
}

}  // namespace
}  // namespace kh::test
