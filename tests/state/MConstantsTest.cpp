/*
 * Pins down the rules that pick a driving scene and the values MConstants takes on a reset. Two
 * separate rules are covered, DrivingSceneFor and EnvironmentMenuSceneFor, which split the
 * mountain levels differently. The MConstants tests change shared static state or settings, call
 * ResetToInitial and check the result.
 */
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "state/MConstants.h"

namespace {

struct SceneCase {
    int environment;
    int level;
    const char* scene;  // nullptr: nothing loads
};

TEST(DrivingSceneRule, ChoosesTheSceneByEnvironmentAndLevel) {
    // Environments 1 and 3 share a scene whatever the level, 2 splits by level, and numbers
    // outside 1 to 3 give no scene.
    const SceneCase cases[] = {
        {1, 1, "Offroad_Cargo_Environmnet_04"},  {1, 20, "Offroad_Cargo_Environmnet_04"},
        {3, 7, "Offroad_Cargo_Environmnet_04"},  {2, 1, "5th_Snow_Environmnet"},
        {2, 2, "5th_Snow_Environmnet"},          {2, 3, "6th_Summer_Environmnet"},
        {2, 19, "5th_Snow_Environmnet"},         {2, 20, "6th_Summer_Environmnet"},
        {2, 10, "6th_Summer_Environmnet"},       {0, 1, nullptr},
        {4, 1, nullptr},                         {-1, 2, nullptr},
    };
    for (const auto& c : cases) {
        auto scene = DrivingSceneFor(c.environment, c.level);
        if (c.scene)
            EXPECT_EQ(scene.value_or("<none>"), c.scene) << "environment " << c.environment << " level " << c.level;
        else
            EXPECT_FALSE(scene.has_value()) << "environment " << c.environment;
    }
    // Every mountain level: exactly the ten snow levels go to the snow scene.
    int snow = 0;
    // A match adds 1 and anything else 0. The count also takes in mountain levels that the table
    // above does not list.
    for (int level = 1; level <= MConstants::MAX_LEVELS; ++level)
        snow += DrivingSceneForMode(GAME_MODES::MOUNTAIN_LEVELS, level) == MConstants::MountainEnv;
    EXPECT_EQ(snow, 10);
}

TEST(DrivingSceneRule, ModesMapToTheirEnvironmentNumbers) {
    EXPECT_EQ(EnvironmentNumberFor(GAME_MODES::LEVEL), 1);
    EXPECT_EQ(EnvironmentNumberFor(GAME_MODES::MOUNTAIN_LEVELS), 2);
    EXPECT_EQ(EnvironmentNumberFor(GAME_MODES::FREE), 3);
    // Modes FREE and LEVEL have different environment numbers, 3 and 1, yet lead to the same
    // driving scene.
    EXPECT_EQ(DrivingSceneForMode(GAME_MODES::FREE, 5), DrivingSceneForMode(GAME_MODES::LEVEL, 5));
}

TEST(DrivingSceneRule, EnvironmentMenuSplitsTheMountainByItsOwnList) {
    // This list must stay apart from the rule in DrivingSceneFor: level 2 gets the snow scene
    // there but MountainEnv6 here, and level 10 is the other way round.
    const std::vector<int> snowLevels{1, 4, 5, 7, 10, 12, 13, 15};
    for (int level = 1; level <= 20; ++level) {
        bool snow = std::find(snowLevels.begin(), snowLevels.end(), level) != snowLevels.end();
        EXPECT_EQ(EnvironmentMenuSceneFor(2, level), snow ? MConstants::MountainEnv : MConstants::MountainEnv6)
            << "level " << level;
    }
    EXPECT_EQ(EnvironmentMenuSceneFor(2, 2), MConstants::MountainEnv6) << "differs from the garage's rule";
    EXPECT_EQ(EnvironmentMenuSceneFor(1, 2), MConstants::OffCityEnv);
    EXPECT_EQ(EnvironmentMenuSceneFor(3, 2), MConstants::FreeModeEnv);
    EXPECT_FALSE(EnvironmentMenuSceneFor(5, 2).has_value());
}

TEST(MConstantsState, AFreshStartBeginsInTheLevelModeAtLevelOneWithNoOutcome) {
    // Values that differ from the initial ones, so the checks below pass only if ResetToInitial
    // really writes them.
    MConstants::CurrentGameMode = GAME_MODES::FREE;
    MConstants::CurrentLevelNumber = 9;
    MConstants::isPassengerMissed = MConstants::isGameOver = MConstants::ISNATIVE_AD_LOADED = true;
    MConstants::doublreward = 40;
    MConstants::ResetToInitial();
    EXPECT_EQ(MConstants::CurrentGameMode, GAME_MODES::LEVEL);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 1);
    // One true flag is enough to fail this combined check.
    EXPECT_FALSE(MConstants::isPassengerMissed || MConstants::isGameOver || MConstants::ISNATIVE_AD_LOADED ||
                 MConstants::isPlayerWin || MConstants::isGoodDown || MConstants::isTimeOver ||
                 MConstants::isGameStarted || MConstants::isPassengerPicked);
    EXPECT_EQ(MConstants::doublreward, 0);
    EXPECT_EQ(MConstants::MAX_LEVELS, 20);
    // The numbers themselves are checked, so an enumerator inserted earlier, which would shift the
    // later ones, shows up here.
    EXPECT_EQ(static_cast<int>(GOODS_TYPES::Snow_Goods), 9);
    EXPECT_EQ(static_cast<int>(GOODS_TYPES::WOOD_GOODS), 3);
    EXPECT_EQ(static_cast<int>(LVL_ENV::AUTOMN_05), 5);
}

TEST(MConstantsState, RateUsIsTheStoreDetailsPageFromTheSettings) {
    // RATE_US is put together during the reset, so this builds it from the settings in force now.
    MConstants::ResetToInitial();
    EXPECT_EQ(MConstants::RATE_US, "https://" + kh::Settings::Get("store_host") +
                                       "/store/apps/details?id=" + kh::Settings::Get("app_package"));
    kh::Settings::Set("store_host", "store.example");
    kh::Settings::Set("app_package", "com.example.truck");
    // Changed settings reach RATE_US through another reset.
    MConstants::ResetToInitial();
    // The finished text does not follow the settings, so the overrides can be dropped before the
    // check and do not leak into later tests.
    kh::Settings::ClearOverrides();
    EXPECT_EQ(MConstants::RATE_US, "https://store.example/store/apps/details?id=com.example.truck");
}

}  // namespace
