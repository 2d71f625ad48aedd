/*
 * Checks what a truck reset changes, what it costs and what leads to it. Most tests load a level
 * through SceneRig, spoil the state on purpose (speed, rotation, cargo, gold or time scale), call
 * ResetCar or a HUD method, and check what was restored. The reset budget is the HUD's
 * playerHealth: it starts at 2, a reset spends one while some is left, and paying gold refills it.
 * Further tests cover the camera views and a revive, which joins the reset to the level clock.
 */
#include <gtest/gtest.h>

#include "level/CargoRules.h"

#include "level/HoodCameraManager.h"
#include "results/ReviveMenuManager.h"
#include "platform/Log.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// Counts by tag alone, so goods that came with the level would count as well as those from
// AddGoods.
int ActiveGoods() { return static_cast<int>(kh::GameObject::FindGameObjectsWithTag("Goods").size()); }

void AddGoods(int n) {
    for (int i = 0; i < n; ++i) kh::GameObject::Create("crate").tag = "Goods";
}

TEST(TruckReset, PutsTheTruckThreeUnitsAboveTheLastCheckpointsTargetAtRest) {
    SceneRig rig;
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::MOUNTAIN_LEVELS, 1);
    rig.PressStart();
    auto chain = rig.chain();
    auto& target = *chain[2]->target;
    // A heading other than the default, so the check on the truck's yaw shows that it was taken
    // from the target.
    target.transform().SetRotation(kh::Quaternion::Euler(0, 30, 0));
    CheckPointController::instance->setResetPoint(&target);
    rig.truckBody().SetVelocity({5, 0, 12});
    TruckSpawnManager::instance->ResetCar();
    const kh::Vector3 p = rig.truck().transform().position();
    const kh::Vector3 t = target.transform().position();
    EXPECT_NEAR(p.x, t.x, 1e-4);
    EXPECT_NEAR(p.y, t.y + 3, 1e-4);
    EXPECT_NEAR(p.z, t.z, 1e-4);
    EXPECT_NEAR(rig.truck().transform().eulerAngles().y, 30, 1e-3);
    EXPECT_EQ(rig.truckBody().velocity(), kh::Vector3::zero());
    EXPECT_TRUE(kh::VehicleSettings::isResetting);
    // Six steps of 0.02 s, just past the 0.1 s after which the flag drops.
    rig.engine.StepFor(0.12, 0.02);
    EXPECT_FALSE(kh::VehicleSettings::isResetting) << "lowered 0.1 s later";
}

TEST(TruckReset, AHitchedTrailerIsStraightenedAndStopped) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto& trailer = kh::GameObject::Create("Trailer", &rig.truck().transform());
    // Set and checked as a local rotation: straight means in line with the truck, whatever way the
    // truck itself faces.
    trailer.transform().localRotation = kh::Quaternion::Euler(0, 35, 5);
    auto& body = trailer.AddComponent<kh::Rigidbody>();
    body.SetVelocity({3, 0, 4});
    body.SetAngularVelocity({0, 1, 0});
    // Being a child of the truck is not what the test relies on; this link marks the trailer as
    // hitched and has to be set before the reset.
    rig.truckController().attachedTrailer = &trailer;
    TruckSpawnManager::instance->ResetCar();
    EXPECT_EQ(trailer.transform().localRotation, kh::Quaternion::identity());
    EXPECT_EQ(body.velocity(), kh::Vector3::zero());
    EXPECT_EQ(body.angularVelocity(), kh::Vector3::zero());
}

TEST(TruckReset, TheBudgetGoesTwoOneZeroAndTheThirdResetKeepsCargoAndBudget) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto& hud = rig.hud();
    EXPECT_EQ(hud.playerHealth, 2);
    // The budget after each reset: 2 to 1, 1 to 0, then 0 stays 0 and does not go negative.
    const int expected[] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The first two resets remove the cargo and clear the flag, so both are set up again on
        // each pass; otherwise the later passes would have nothing to show.
        AddGoods(3);
        MConstants::isGoodDown = true;
        TruckSpawnManager::instance->ResetCar();
        EXPECT_EQ(hud.playerHealth, expected[i]) << "reset " << i + 1;
        if (i < 2) {
            EXPECT_EQ(ActiveGoods(), 0);
            EXPECT_FALSE(MConstants::isGoodDown);
        } else {
            EXPECT_EQ(ActiveGoods(), 3) << "no budget: the cargo stays";
            EXPECT_TRUE(MConstants::isGoodDown);
        }
    }
}

TEST(TruckReset, FreeDriveAsksForTheResetAdOnEverySecondResetAndPausesWhenOneShows) {
    SceneRig rig(false);
    rig.AddAds();
    rig.ads->resetAdShows = true;
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::FREE, 1, true);
    auto& pause = *TruckSpawnManager::instance->PauseMenu;
    for (int i = 1; i <= 6; ++i) {
        TruckSpawnManager::instance->ResetCar();
        // Integer division gives 0, 1, 1, 2, 2, 3 for resets one to six, so the count rises on the
        // even ones.
        EXPECT_EQ(rig.ads->Count("ShowPlacementAdForReset"), i / 2) << "reset " << i;
        EXPECT_EQ(pause.activeSelf(), i % 2 == 0);
        // Closed by hand, so that the next odd reset can show that it leaves the menu closed.
        if (i % 2 == 0) pause.SetActive(false);
    }
    // The time scale is shared static state; setting it back to 1 keeps a pause from slowing
    // whatever runs next.
    kh::Time::SetTimeScale(1);
}

TEST(TruckReset, OutsideFreeDriveNoResetAdIsAsked) {
    SceneRig rig(false);
    rig.AddAds();
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    // Four resets would have asked for two ads in free drive, so a count of zero shows that the
    // mode makes the difference.
    for (int i = 0; i < 4; ++i) TruckSpawnManager::instance->ResetCar();
    EXPECT_EQ(rig.ads->Count("ShowPlacementAdForReset"), 0);
    EXPECT_EQ(rig.ads->Count("RequestInterstitial"), 1) << "asked once when the scene started";
    EXPECT_EQ(rig.ads->Count("RequestBanner"), 1);
}

TEST(ResetMenu, PayGoldButtonAtFiveHundredAndPaying) {
    // The two sides of the price: 499 is one short, 500 pays exactly and leaves 0.
    for (int gold : {499, 500}) {
        SceneRig rig(false);
        rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        rig.profile().PlayerGold = gold;
        rig.hud().playerHealth = 0;
        rig.hud().ShowResetMenu();
        EXPECT_TRUE(rig.hud().resetMenu->activeSelf());
        EXPECT_EQ(rig.hud().btnCoins->activeSelf(), gold >= 500);
        EXPECT_FALSE(rig.hud().vedioAdbtn->activeSelf()) << "no ad policy, no video";
        kh::Time::SetTimeScale(0.001f);  // as a frozen run would have it
        // Called even when the button is hidden, so ResetCoins itself has to refuse 499 gold and
        // leave the gold, the budget and the time scale as they were.
        rig.hud().ResetCoins();
        EXPECT_EQ(rig.profile().PlayerGold, gold >= 500 ? 0 : 499);
        if (gold >= 500) {
            EXPECT_EQ(rig.Saved().PlayerGold, 0) << "saved when paid";
        }
        EXPECT_EQ(rig.hud().playerHealth, gold >= 500 ? 2 : 0);
        EXPECT_FLOAT_EQ(kh::Time::timeScale(), gold >= 500 ? 1.0f : 0.001f) << "restored when paid";
    }
}

TEST(HoodView, TheFirstPersonViewSwapsTheTrucksMeshesAndOtherViewsRestoreThem) {
    kh::LogCapture cap;
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto* hood = rig.truck().GetComponent<HoodCameraManager>();
    ASSERT_NE(hood, nullptr);
    EXPECT_TRUE(hood->VehicleMain[0]->enabled);
    EXPECT_FALSE(hood->hoodCameraEntities[0]->activeSelf());
    auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
    // ChangeCamera goes round in a fixed order, TPS to FPS to ORBIT and back to TPS, which the
    // three calls in this test follow.
    cam->ChangeCamera();
    EXPECT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::FPS);
    EXPECT_FALSE(hood->VehicleMain[0]->enabled);
    EXPECT_TRUE(hood->hoodCameraEntities[0]->activeSelf());
    EXPECT_TRUE(cap.Contains("showHoodCamera"));
    cam->ChangeCamera();
    EXPECT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::ORBIT);
    EXPECT_TRUE(hood->VehicleMain[0]->enabled);
    EXPECT_FALSE(hood->hoodCameraEntities[0]->activeSelf());
    EXPECT_TRUE(rig.hud().CameraTutorial->activeSelf()) << "orbit view on level 1 shows the tutorial";
    cam->ChangeCamera();
    EXPECT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::TPS);
}

TEST(HoodView, TheOrbitDragFollowsTheSensitivityAndTheTutorialOnlyOnTheFirstFiveLevels) {
    // Level 5 is the last with the tutorial and level 6 the first without it.
    for (int level : {5, 6}) {
        SceneRig rig(false);
        std::vector<kh::content::LevelDesign> levels;
        // The level played is the last in the list, so the list must hold as many entries as its
        // number.
        for (int i = 1; i <= level; ++i) levels.push_back(StraightLevel(i));
        rig.LoadLevels(levels, GAME_MODES::MOUNTAIN_LEVELS, level);
        auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
        cam->ChangeCamera();
        cam->ChangeCamera();
        EXPECT_EQ(rig.hud().CameraTutorial->activeSelf(), level <= 5);
        // A static value shared by every rig, so it is set back to 1 before the pass ends.
        HudMenuManager::sensitivity = 2;
        const float before = cam->orbitYaw();
        cam->OrbitDrag(10, 0);
        // A drag of 10 at a factor of 0.2 and a sensitivity of 2 turns the view by 4.
        EXPECT_NEAR(cam->orbitYaw() - before, 10 * 0.2f * 2, 1e-5);
        HudMenuManager::sensitivity = 1;
    }
}

}  // namespace

namespace {

// A time-out is not offered (the clock would restart only if the video pays, and the answer
// comes later); a cargo loss on a timed level is.
TEST(ReviveInAScene, ALostTimedRunOffersTheReviveAndAcceptingPutsTheTruckBackAtOnce) {
    kh::test::SceneRig rig;
    rig.AddAds();
    rig.ads->rewardedReady = true;
    auto l = kh::test::StraightLevel(1);
    // Only 2 of these 3 seconds pass before the loss, so the run ends through the cargo and not
    // the clock.
    l.time = 3;
    l.isTimedMission = true;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.truck().transform().SetPosition({140, 0.5f, 60});  // somewhere off the start
    rig.engine.StepFor(2, 0.02);
    LoseRunByCargo();
    ASSERT_TRUE(rig.hud().reviveMenu->activeSelf()) << "offered instead of the results";
    EXPECT_FALSE(rig.hud().gameOverMenu->activeSelf());
    EXPECT_EQ(rig.hud().ReasonToFail->text, rig.hud().FailByGoods) << "the loss's reason, the screen not up";
    EXPECT_FALSE(rig.hud().FailByGoods.empty());
    auto* dialog = rig.hud().reviveMenu->GetComponent<ReviveMenuManager>();
    dialog->YesRevive();
    const kh::Vector3 p = rig.truck().transform().position();
    const kh::Vector3 start = rig.level().LastKnownPosition->transform().position();
    EXPECT_NEAR(p.x, start.x, 1e-3) << "reset at once, before the video's answer";
    EXPECT_NEAR(p.y, start.y + 3, 1e-3);
    EXPECT_NEAR(p.z, start.z, 1e-3);
    // The reset made by YesRevive spends one from the budget like any other, 2 to 1.
    EXPECT_EQ(rig.hud().playerHealth, 1);
    EXPECT_FALSE(MConstants::isGameOver);
    rig.hud().Revive();  // the video was watched
    // If the clock had gone on from the 1 s that was left, 2.5 s would have ended the run; from
    // the full 3 s it still has about half a second. The wait is also longer than the one second
    // after which a finished run freezes the truck.
    rig.engine.StepFor(2.5, 0.02);
    EXPECT_FALSE(MConstants::isGameOver) << "the clock started again from the level's full time";
    EXPECT_FALSE(rig.truckBody().isKinematic()) << "a revived truck is not frozen";
}

}  // namespace
