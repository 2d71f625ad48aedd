// The app run's static state starts from its app-start values wherever a run starts: in the
// command's runtime and in every test rig, whatever the run before left.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Runtime.h"
#include "ads/AdRig.h"
#include "content/AppRunState.h"
#include "garage/VehicleMenuManager.h"
#include "level/ReadyToGO.h"
#include "menu/MenuRig.h"
#include "support/RunRig.h"
#include "support/SceneRig.h"

namespace kh::test {
namespace {

// Every static of the app run away from its start value, as a run may leave them.
void Disturb() {
    // Each value set in this function differs from the one ExpectAppStart wants, so a start that
    // skips a static is caught. A static added here needs its check there too.
    MConstants::CurrentGameMode = GAME_MODES::FREE;
    MConstants::CurrentLevelNumber = 7;
    MConstants::isGameOver = MConstants::isGameStarted = MConstants::ISNATIVE_AD_LOADED = true;
    MainMenuManager::isRankUp = MainMenuManager::isGoToGrage = MainMenuManager::isGoToMountain = true;
    MainMenuManager::isGoToCampaign = MainMenuManager::isModeScreen = true;
    OutOfCashMenu::isCarBuy = OutOfCashMenu::isCarUpgrade = true;
    AdsManager::isUnLockLevel = AdsManager::isRevive = AdsManager::IsDoubleCoin = true;
    AdConstants::limitAds = AdConstants::sawCompleteRewardedAd = true;
    VehicleSettings::behaviorIndex = 2;
    VehicleSettings::useAccelerometerForSteering = VehicleSettings::isResetting = true;
    HudMenuManager::sensitivity = 0.4f;
    ReadyToGO::count = 2;
    VehicleMenuManager::MAX_SPEED = 1;
}

void ExpectAppStart(const char* where) {
    EXPECT_EQ(MConstants::CurrentGameMode, GAME_MODES::LEVEL) << where;
    EXPECT_EQ(MConstants::CurrentLevelNumber, 1) << where;
    // Flags of one owner are checked together, so a failure says that one of the group is still
    // set, not which.
    EXPECT_FALSE(MConstants::isGameOver || MConstants::isGameStarted || MConstants::ISNATIVE_AD_LOADED) << where;
    EXPECT_FALSE(MainMenuManager::isRankUp || MainMenuManager::isGoToGrage || MainMenuManager::isGoToMountain ||
                 MainMenuManager::isGoToCampaign || MainMenuManager::isModeScreen)
        << where;
    EXPECT_FALSE(OutOfCashMenu::isCarBuy || OutOfCashMenu::isCarUpgrade) << where;
    EXPECT_FALSE(AdsManager::isUnLockLevel || AdsManager::isRevive || AdsManager::IsDoubleCoin) << where;
    EXPECT_FALSE(AdConstants::limitAds || AdConstants::sawCompleteRewardedAd) << where;
    EXPECT_EQ(VehicleSettings::behaviorIndex, 0) << where;
    EXPECT_FALSE(VehicleSettings::useAccelerometerForSteering || VehicleSettings::isResetting) << where;
    EXPECT_EQ(HudMenuManager::sensitivity, 1.0f) << where;
    EXPECT_EQ(ReadyToGO::count, 5) << where;
    EXPECT_EQ(VehicleMenuManager::MAX_SPEED, 220.0f) << where;
}

// Members are built in the order declared and destroyed in reverse, so the folder exists before
// the runtime opens on it and outlives it.
struct RuntimeOnAFolder {
    TempDir dir;
    app::Runtime runtime{dir.path()};
};

TEST(AppRunState, TheRuntimeAndEveryRigStartFromTheAppStartValues) {
    // A shared_ptr<void> still destroys the object as the type it was made with, which lets five
    // unrelated types share one table.
    const std::pair<const char*, std::function<std::shared_ptr<void>()>> starts[] = {
        {"the command's runtime", [] { return std::make_shared<RuntimeOnAFolder>(); }},
        {"the menu rig", [] { return std::make_shared<MenuRig>(); }},
        {"the scene rig", [] { return std::make_shared<SceneRig>(false); }},
        {"the run rig", [] { return std::make_shared<RunRig>(); }},
        {"the ad rig",
         [] {
             AdRigOptions o;
             o.startUp = false;
             return std::make_shared<AdRig>(o);
         }},
    };
    for (const auto& [where, start] : starts) {
        // Disturbed afresh for each row: the start before has put the values back, so without this
        // only the first row would prove anything.
        Disturb();
        // Held by name so that the rig is still alive during the checks; it goes at the end of the
        // row, before the next Disturb.
        const auto started = start();
        ExpectAppStart(where);
    }
    // Tests that run later in this process should not depend on what the last rig left behind.
    content::ResetAppRunState();
}

}  // namespace
}  // namespace kh::test
