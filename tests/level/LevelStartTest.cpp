/*
 * Checks the state of a driving scene just after it is entered: which level object is active,
 * where and how the truck spawns, which truck it is, how many laps are set, and how the start
 * panel and countdown release it. The tests put their choices into the profile, the level designs
 * or static settings first and load the scene afterwards, because the load is what reads them. The
 * results are read from the scene's singletons, such as LevelsManager, TruckSpawnManager and
 * CheckPointController. Some of the state is static and outlasts a scene, so the tests that depend
 * on it set it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// Levels are numbered from 1, so level n sits at index n - 1. With `n` at 0 the list is empty.
std::vector<kh::content::LevelDesign> Levels(int n) {
    std::vector<kh::content::LevelDesign> out;
    for (int i = 1; i <= n; ++i) out.push_back(StraightLevel(i));
    return out;
}

TEST(LevelStart, Level7ActivatesItsObjectAndSpawnsUprightOneUnitAboveItsStartPoint) {
    SceneRig rig(false);
    auto levels = Levels(7);
    // Index 6 is level 7. Its place and heading are unlike the defaults, so a truck spawned at
    // another level's start would show.
    levels[6].start = {{40, 5, -30}, 135};
    kh::VehicleSettings::SetBehavior(2);  // a preset left over from elsewhere
    rig.LoadLevels(levels, GAME_MODES::LEVEL, 7);
    auto& manager = *LevelsManager::instance;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(manager.Levels[i]->gameObject().activeSelf(), i == 6) << "level " << i + 1;
    kh::GameObject& truck = rig.truck();
    EXPECT_NEAR(truck.transform().position().x, 40, 1e-4);
    // The start point stands 5 m over the road, which stands a little over the ground.
    EXPECT_NEAR(truck.transform().position().y, rig.level().LastKnownPosition->transform().position().y + 1, 1e-4);
    // 5 for the design's height, 1 for the spawn lift, and the road's top on the ground. The check
    // above compares with the start point alone and would not notice if that point stood too low.
    EXPECT_GT(truck.transform().position().y, 6 + kh::content::kRoadTop - 1e-4);
    EXPECT_NEAR(truck.transform().position().z, -30, 1e-4);
    EXPECT_NEAR(truck.transform().eulerAngles().y, 135, 1e-3);
    EXPECT_FALSE(rig.level().LastKnownPosition->activeSelf()) << "the start point is hidden";
    // The start point is switched off but still serves as the first reset point, so it has to stay
    // in the scene.
    EXPECT_EQ(CheckPointController::instance->resetPoint.get(), rig.level().LastKnownPosition.get());
    EXPECT_TRUE(truck.GetComponent<kh::VehicleController>()->canControl);
    EXPECT_EQ(kh::GameObject::FindObjectOfType<kh::VehicleCamera>()->target.get(),
              truck.GetComponent<kh::VehicleController>());
    // The hand-overs to the follower, the buttons, the minimap and the driving presets.
    auto& spawner = *TruckSpawnManager::instance;
    EXPECT_EQ(spawner.PlayerFollower->target.get(), &truck);
    EXPECT_TRUE(spawner.PlayerFollower->enabled());
    EXPECT_EQ(spawner.blMiniMap->target.get(), &truck);
    const auto& driven = kh::MobileDrivingButtons::instance->vehicles();
    // The list is searched for the truck, not compared as a whole, so other vehicles in it do not
    // matter.
    EXPECT_NE(std::find(driven.begin(), driven.end(), truck.GetComponent<kh::VehicleController>()), driven.end());
    EXPECT_EQ(kh::VehicleSettings::behaviorIndex, 0) << "the first preset";
    rig.engine.Step(0.02);
    // Exact equality after one step: the follower takes the position the truck has at the end of
    // that step, not the one before it.
    EXPECT_EQ(spawner.PlayerFollower->transform().position(), truck.transform().position()) << "it follows";
}

TEST(LevelStart, TheHudShowsFirstOfSixAndEveryPositionLabelFollows) {
    SceneRig rig(false);
    rig.LoadLevels(Levels(1), GAME_MODES::LEVEL, 1);
    auto& hud = rig.hud();
    ASSERT_FALSE(hud.posText.empty());
    EXPECT_EQ(hud.posText[0]->text, "1/6 Pos");
    // Added after the load, so updatePos has to go through the list as it is at the time of the
    // call.
    hud.posText.push_back(&kh::GameObject::Create("PosText2").AddComponent<kh::Text>());
    hud.updatePos(4);
    for (auto& label : hud.posText) EXPECT_EQ(label->text, "4/6 Pos");
}

TEST(LevelStart, APitchedStartPointStillSpawnsTheTruckUpright) {
    SceneRig rig(false);
    auto levels = Levels(1);
    rig.LoadLevels(levels, GAME_MODES::LEVEL, 1);
    // Heading only: X and Z of the quaternion dropped, Y and W kept.
    const auto pitched = kh::Quaternion::Euler(25, 60, -10);
    // HeadingOnly leaves Y and W as they were, so for a pitched input the result is shorter than a
    // unit quaternion. The spawn has to bring it back to unit length, which the forward vector
    // checks below.
    const auto heading = TruckSpawnManager::HeadingOnly(pitched);
    EXPECT_EQ(heading.x, 0);
    EXPECT_EQ(heading.z, 0);
    EXPECT_EQ(heading.y, pitched.y);
    EXPECT_EQ(heading.w, pitched.w);
    auto& start = *rig.level().LastKnownPosition;
    // The load has already spawned a truck and hidden this point. It is shown and turned, and the
    // reset point cleared, before a second spawn is made from it.
    start.SetActive(true);
    start.transform().SetRotation(pitched);
    CheckPointController::instance->setResetPoint(nullptr);
    TruckSpawnManager::instance->Spawn();
    const kh::Transform& t = TruckSpawnManager::instance->playerPosition->transform();
    const kh::Vector3 up = t.up();
    EXPECT_NEAR(up.x, 0, 1e-5);
    EXPECT_NEAR(up.y, 1, 1e-5);
    EXPECT_NEAR(up.z, 0, 1e-5);
    EXPECT_NEAR(t.forward().magnitude(), 1, 1e-5) << "a unit rotation: nothing is scaled";
    // The angle depends on the ratio of Y to W, so their common length does not matter. It need
    // not come out as the 60 given to Euler, since pitch and roll are mixed into both parts.
    const float yaw = 2 * std::atan2(pitched.y, pitched.w) * kh::Mathf::Rad2Deg;
    EXPECT_NEAR(t.eulerAngles().y, yaw, 1e-3) << "the heading the kept Y and W parts describe";
}

// Levels 1 to 3 start at x = 100, 200 and 300, so the truck's x tells which start was drawn.
// Twelve fixed seeds make the draws repeatable, and the set must end up holding all three.
TEST(LevelStart, FreeDriveUsesARandomLevelsStartWithOnlyTheFreeModeObjectActive) {
    std::set<float> starts;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SceneRig rig(false);
        // Seeded right before the load, in which the start is drawn.
        kh::Random::InitState(seed);
        rig.LoadLevels(Levels(3), GAME_MODES::FREE, 1, true);
        auto& manager = *LevelsManager::instance;
        EXPECT_TRUE(manager.freeMode->activeSelf());
        for (auto& l : manager.Levels) EXPECT_FALSE(l->gameObject().activeSelf());
        const float x = rig.truck().transform().position().x;
        EXPECT_TRUE(x == 100 || x == 200 || x == 300) << x;
        starts.insert(x);
    }
    EXPECT_EQ(starts.size(), 3u) << "every level's start comes up";
}

// A start at exactly (0, 0, 0) counts as not given. The truck then takes the camera's place and
// heading with the usual lift of one: (7, 3, -9) becomes (7, 4, -9).
TEST(LevelStart, AStartPointAtTheOriginFallsBackToTheCameraPose) {
    SceneRig rig(false);
    auto levels = Levels(1);
    levels[0].start = {{0, 0, 0}, 0};
    kh::content::SceneDesign design;
    // The camera's pose is scene content; put it somewhere recognisable before the spawn.
    kh::SceneRegistry::Register("CameraScene", [levels] {
        // The builder keeps its own copy of the levels. The camera is moved right after the scene
        // is built, so that it already stands there when the truck is spawned.
        kh::content::SceneDesign s;
        s.scene = "CameraScene";
        s.levels = levels;
        kh::content::BuildDrivingScene(s, kh::content::TruckPrefabs());
        auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
        cam->transform().SetPosition({7, 3, -9});
        cam->transform().SetRotation(kh::Quaternion::Euler(0, 90, 0));
    });
    // Set by hand, since this scene is loaded through the SceneManager and not by the rig's own
    // loaders.
    MConstants::CurrentGameMode = GAME_MODES::LEVEL;
    kh::SceneManager::LoadScene("CameraScene");
    rig.engine.Step(0.02);
    rig.engine.Step(0.02);
    // The registry is shared, so the name is taken out again once the truck stands and no later
    // test can find it.
    kh::SceneRegistry::Unregister("CameraScene");
    const kh::Vector3 p = rig.truck().transform().position();
    EXPECT_NEAR(p.x, 7, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    EXPECT_NEAR(p.z, -9, 1e-4);
    EXPECT_NEAR(rig.truck().transform().eulerAngles().y, 90, 1e-3);
}

TEST(LevelStart, TheProfilesSelectedTruckIsSpawned) {
    SceneRig rig(false);
    // The profile counts trucks from 1 and the spawner from 0, so 3 becomes index 2.
    rig.profile().CurrentSelectedVehicle = 3;
    rig.LoadLevels(Levels(1), GAME_MODES::LEVEL, 1);
    EXPECT_EQ(TruckSpawnManager::instance->selectedCarIndex, 2);
    EXPECT_EQ(rig.truck().name, "Truck_Stonewall(Clone)") << "the third truck of content/data/trucks.json";
}

TEST(LevelStart, ASelectionPastTheTrucksDrivesTheLastBoughtElseTheFirst) {
    struct Case {
        std::int32_t selected, lastBought;
        int spawned;
    };
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // A selection of 0 or 6 is out of range, and the last bought truck is used: 2 gives index 1, 3
    // gives index 2. When that is out of range too, as with -1 and 6, it is index 0. The extremes
    // are there because taking 1 from the smallest value would overflow, so the range has to be
    // checked before the index is worked out.
    for (const Case c : {Case{0, 2, 1}, Case{6, 3, 2}, Case{kMin, 1, 0}, Case{kMax, kMin, 0}, Case{-1, 6, 0}}) {
        SceneRig rig(false);
        rig.profile().CurrentSelectedVehicle = c.selected;
        rig.profile().LastUnlockedVehicle = c.lastBought;
        rig.LoadLevels(Levels(1), GAME_MODES::LEVEL, 1);
        EXPECT_EQ(TruckSpawnManager::instance->selectedCarIndex, c.spawned) << c.selected;
        EXPECT_NE(kh::GameObject::FindObjectOfType<kh::VehicleController>(), nullptr) << c.selected;
    }
}

TEST(LevelStart, RankToLapsTable) {
    // The table holds pointers to these two lists, so they have to outlive it.
    const std::vector<int> five{2, 3, 4, 5, 6}, three{2, 3, 4};
    struct Case {
        int rank;
        const std::vector<int>* ranks;
        std::optional<int> laps;
    };
    // Ranks 1 and 2 take the first entry, 3 to 5 the second, 6 to 8 the fourth and from 9 on the
    // fifth; the third is not used by any case. In the list of three, ranks 7 and 9 therefore
    // point past the end and give no value, while rank 4 still finds its 3.
    const Case cases[] = {{1, &five, 2}, {2, &five, 2}, {3, &five, 3}, {5, &five, 3}, {6, &five, 5},
                          {7, &five, 5}, {8, &five, 5}, {9, &five, 6}, {40, &five, 6}, {7, &three, std::nullopt},
                          {9, &three, std::nullopt}, {4, &three, 3}};
    for (const auto& c : cases) EXPECT_EQ(LevelsManager::LapsForRank(*c.ranks, c.rank), c.laps) << "rank " << c.rank;

    SceneRig rig(false);
    // Rank 7 asks for the fourth entry of a list of three, so the load gets no value and must
    // leave the lap count as it was.
    rig.profile().Rank = 7;
    kh::content::SceneDesign design;
    design.scene = rig.sceneName;
    design.ranksList = three;
    design.levels = Levels(1);
    rig.Load(design, GAME_MODES::LEVEL, 1);
    EXPECT_EQ(LevelsManager::instance->currentLevelsNumbersOfLaps, 2) << "a missing entry keeps the default";
}

TEST(LevelStart, TheStartPanelHoldsTheTruckUntilStartIsPressed) {
    SceneRig rig(false);
    rig.LoadLevels(Levels(1), GAME_MODES::LEVEL, 1);
    auto& buttons = *kh::MobileDrivingButtons::instance;
    EXPECT_FALSE(MConstants::isGameStarted);
    EXPECT_FALSE(buttons.Active());
    // Before the press the panel is up, the game is not started and the buttons do nothing. The
    // press has to change all three together.
    auto* ready = kh::GameObject::FindObjectOfType<ReadyToGO>();
    EXPECT_TRUE(ready->MissionInfo->activeSelf());
    rig.PressStart();
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_FALSE(ready->MissionInfo->activeSelf());
    EXPECT_TRUE(buttons.Active()) << "count starts at 5, so the truck is released at once";
}

TEST(LevelStart, TheSteppedCountdownRunsInRealTimeWithItsCameras) {
    SceneRig rig(false);
    rig.LoadLevels(Levels(1), GAME_MODES::LEVEL, 1);
    auto* ready = kh::GameObject::FindObjectOfType<ReadyToGO>();
    // The count is static. At 0 the countdown goes through its steps, unlike in the test above,
    // where it is already past them.
    ReadyToGO::count = 0;
    kh::Time::SetTimeScale(0);  // a frozen game does not hold the countdown back
    ready->readyToGo();
    auto& cams = rig.level().CamerasList;
    EXPECT_TRUE(ready->TextArray[0]->activeSelf());
    EXPECT_TRUE(cams[0]->activeSelf());
    // Just over two seconds, enough for one step: the second label and camera are on and the first
    // ones off again.
    rig.engine.StepFor(2.05, 0.05);
    EXPECT_TRUE(ready->TextArray[1]->activeSelf());
    EXPECT_FALSE(ready->TextArray[0]->activeSelf());
    EXPECT_TRUE(cams[1]->activeSelf() && !cams[0]->activeSelf());
    // 8.25 s in all. At two seconds a step the fourth step ends at 8 s, which leaves the count at
    // 4, the labels off and the truck released.
    rig.engine.StepFor(6.2, 0.05);
    EXPECT_EQ(ReadyToGO::count, 4);
    EXPECT_TRUE(kh::MobileDrivingButtons::instance->Active());
    for (auto& label : ready->TextArray) EXPECT_FALSE(label->activeSelf());
    // The time scale is static too, and left at 0 it would freeze the game time of whatever runs
    // next.
    kh::Time::SetTimeScale(1);
}

}  // namespace
