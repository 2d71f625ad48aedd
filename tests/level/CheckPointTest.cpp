/*
 * Checks how the checkpoints of a loaded level hand over from one to the next and how the finish
 * ends the run. A SceneRig loads a straight level, rig.chain() gives its checkpoints in driving
 * order, and apart from one test that drives the course, the passes are made by calling
 * OnTriggerEnter with a collider. A pass is then read back from shared state: the reset and target
 * points of CheckPointController, the bot of LevelsManager and the static flags in MConstants.
 * What follows the finish is timed, so those tests step the engine to just before and just after
 * each moment.
 */
#include <gtest/gtest.h>

#include "platform/physics/Colliders.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// Armed means that the sphere collider is enabled, which is separate from the object being active.
// The component is used without a null check, so `cp` must carry a SphereCollider.
bool Armed(CheckPoint* cp) { return cp->GetComponent<kh::SphereCollider>()->enabled; }

// The object of that name under `root`, active or not.
kh::GameObject* Descendant(kh::GameObject& root, const std::string& name) {
    // Depth first: a child is compared before its own children, and its whole subtree before its
    // next sibling, so with duplicate names the first in that order is returned. `root` itself is
    // not compared.
    for (kh::Transform* t : root.transform().children()) {
        if (t->gameObject().name == name) return &t->gameObject();
        if (auto* below = Descendant(t->gameObject(), name)) return below;
    }
    return nullptr;
}

// Six checkpoints come from StraightLevel(1, 5). Index 0 is the start and the last one the finish.
TEST(CheckPointChain, AtStartOnlyTheStartAndItsSuccessorAreArmedAndEachPassArmsTheNextOnly) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1, 5)}, GAME_MODES::LEVEL, 1);
    auto chain = rig.chain();
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_TRUE(Armed(chain[0]) && Armed(chain[1]));
    for (std::size_t i = 2; i < chain.size(); ++i) EXPECT_FALSE(Armed(chain[i])) << i;
    auto& cps = *CheckPointController::instance;
    // The controller holds the checkpoint's `target` object, not the checkpoint, so the
    // comparisons here and in the loop go through `target`.
    EXPECT_EQ(cps.targetCheckPoint.get(), chain[0]->target.get());
    EXPECT_TRUE(LevelsManager::instance->Bot->activeSelf());
    const kh::Material green = LevelsManager::instance->greenCheckPointMaterial;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto* mesh = chain[i]->GetComponent<kh::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        // Checks both ways at once: the start must have the green material and the others must
        // not.
        EXPECT_EQ(mesh->material == green, i == 0) << "only the start is green";
    }

    rig.PressStart();
    kh::Collider& truck = rig.truckCollider();
    // Stops one short of the end, since each pass looks at its successor: with six checkpoints `i`
    // runs from 0 to 4 and the finish is never entered.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        // Read before the pass, so that the check below counts one new sound whatever was played
        // earlier.
        const int pickSounds = cps.pickAudioSource->playCount;
        chain[i]->OnTriggerEnter(truck);
        EXPECT_FALSE(chain[i]->gameObject().activeSelf()) << "a passed checkpoint is gone";
        EXPECT_EQ(cps.resetPoint.get(), chain[i]->target.get());
        EXPECT_EQ(cps.targetCheckPoint.get(), chain[i + 1]->target.get());
        EXPECT_TRUE(Armed(chain[i + 1]));
        // On the last pass `i` is 4, and chain[6] would be past the end.
        if (i + 2 < chain.size()) {
            EXPECT_FALSE(Armed(chain[i + 2])) << "only the next one";
        }
        EXPECT_EQ(cps.pickAudioSource->playCount, pickSounds + 1);
        const kh::Vector3 bot = LevelsManager::instance->Bot->transform().position();
        EXPECT_NEAR(kh::Vector3::Distance(bot, chain[i + 1]->target->transform().position()), 0, 1e-4);
    }
}

// A passed checkpoint switches its object off, so one that is still active has ignored the
// contact.
TEST(CheckPointChain, OtherCollidersAndAIFinishPointsAreIgnored) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto chain = rig.chain();
    auto& stranger = kh::GameObject::Create("rock").AddComponent<kh::BoxCollider>();
    chain[0]->OnTriggerEnter(stranger);
    EXPECT_TRUE(chain[0]->gameObject().activeSelf());
    // The same checkpoint again, now with the truck's own collider, so the flag alone has to hold
    // the pass back.
    chain[0]->isAIFinishPoint = true;
    chain[0]->OnTriggerEnter(rig.truckCollider());
    EXPECT_TRUE(chain[0]->gameObject().activeSelf());
}

TEST(CheckPointChain, APickPointStaysAndOnlyHidesItsMesh) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto chain = rig.chain();
    // The mesh hangs under the checkpoint, yet activeSelf reads its own flag. Both checks are
    // needed to tell a hidden mesh from a checkpoint that was switched off with everything below
    // it.
    auto& mesh = kh::GameObject::Create("mesh", &chain[1]->transform());
    chain[1]->isPickPoint = true;
    chain[1]->meshPick = &mesh;
    chain[1]->OnTriggerEnter(rig.truckCollider());
    EXPECT_TRUE(chain[1]->gameObject().activeSelf());
    EXPECT_FALSE(mesh.activeSelf());
}

// The steps bracket both moments, counted from the finish: 0.96 s still moving, 1.02 s frozen,
// 1.98 s no menu yet, 2.04 s game over.
TEST(Finish, FireworksAtOnceFreezeAfterOneSecondGameOverAfterTwoAndTheClockRunsUntilThen) {
    SceneRig rig;
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.StepFor(1.0, 0.02);
    auto chain = rig.chain();
    auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
    // Leaves the outside view first, as the TPS check below would otherwise hold without the
    // finish doing anything.
    cam->ChangeCamera();  // into the hood view
    chain.back()->OnTriggerEnter(rig.truckCollider());
    EXPECT_TRUE(rig.hud().fireWorks->activeSelf());
    EXPECT_TRUE(chain.back()->nextPoint->activeSelf());
    EXPECT_FALSE(rig.hud().cemeraBtn->activeSelf());
    EXPECT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::TPS);
    EXPECT_FALSE(cam->actualCamera->enabled);
    EXPECT_TRUE(MConstants::isPlayerWin);
    const std::string atFinish = rig.clock();
    rig.engine.StepFor(0.96, 0.02);
    EXPECT_FALSE(rig.truckBody().isKinematic());
    rig.engine.StepFor(0.06, 0.02);
    EXPECT_TRUE(rig.truckBody().isKinematic()) << "frozen 1 s after the finish";
    EXPECT_FALSE(rig.hud().gameOverMenu->activeSelf());
    EXPECT_FALSE(MConstants::isGameOver);
    rig.engine.StepFor(0.96, 0.02);
    // The truck has been frozen for almost a second by now, so the clock does not depend on it
    // moving.
    EXPECT_NE(rig.clock(), atFinish) << "the clock runs until the game-over step";
    EXPECT_FALSE(rig.hud().gameOverMenu->activeSelf());
    rig.engine.StepFor(0.06, 0.02);
    EXPECT_TRUE(rig.hud().gameOverMenu->activeSelf());
    EXPECT_TRUE(MConstants::isGameOver);
    const std::string atEnd = rig.clock();
    rig.engine.StepFor(1, 0.02);
    EXPECT_EQ(rig.clock(), atEnd);
}

// Driven down the course: the start gate's own trigger folds it away as the truck drives
// through, and the finish shows its banner, which switches itself off 10 s later.
TEST(Finish, DrivingTheCourseTheStartGateFoldsAwayAndTheFinishBannerIsSeenForTenSeconds) {
    SceneRig rig;
    rig.LoadLevels({StraightLevel(1, 2)}, GAME_MODES::LEVEL, 1);
    kh::GameObject& level = rig.level().gameObject();
    kh::GameObject* gate = Descendant(level, "StartGate");
    kh::GameObject* banner = Descendant(level, "FinishBanner");
    // Descendant returns null for a missing name, and both pointers are dereferenced from here on.
    ASSERT_TRUE(gate && banner);
    EXPECT_TRUE(gate->activeInHierarchy());
    EXPECT_FALSE(banner->activeInHierarchy());
    rig.PressStart();
    rig.engine.StepFor(0.5, 0.02);
    auto& buttons = *kh::MobileDrivingButtons::instance;
    double bannerSince = -1;
    // Ends at the first sight of the banner, or after 3000 frames of 0.02 s, a minute of game
    // time. A negative `bannerSince` stands for not seen yet.
    for (int frame = 0; frame < 3000 && bannerSince < 0; ++frame) {
        const float speed = rig.truckController().speedKmh();
        // Gas below 25 km/h, brake above 30 and neither in between, so the two pedals are never
        // pressed together.
        buttons.gas = speed < 25 ? 1.0f : 0.0f;
        buttons.brake = speed > 30 ? 1.0f : 0.0f;
        rig.engine.Step(0.02);
        if (banner->activeInHierarchy()) bannerSince = kh::Time::time();
    }
    ASSERT_GE(bannerSince, 0) << "the banner was never seen";
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(gate->activeSelf()) << "folded away by its own script";
    buttons.gas = 0;
    // 9.8 s and then 10.2 s after the banner came up, on either side of its ten seconds.
    rig.engine.StepFor(9.8, 0.02);
    EXPECT_TRUE(banner->activeInHierarchy());
    rig.engine.StepFor(0.4, 0.02);
    EXPECT_FALSE(banner->activeSelf());
}

TEST(Finish, APickUpLevelFinishedWithoutThePickUpIsLost) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    // Nothing is picked up before the finish is entered, so the fireworks still show but the run
    // counts as lost.
    l.isPickUpLevel = true;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.chain().back()->OnTriggerEnter(rig.truckCollider());
    EXPECT_TRUE(rig.hud().fireWorks->activeSelf());
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(MConstants::isPassengerMissed);
    // The reason is read just after the game-over step, which comes two seconds after the finish.
    rig.engine.StepFor(2.1, 0.02);
    EXPECT_EQ(rig.hud().ReasonToFail->text, "YOU MISSED THE DELIVERY PACAKAGE!");
}

// These flags are static and outlive a scene. They are raised before the load, so finding them
// down shows that entering the scene clears them.
TEST(Finish, EnteringTheSceneClearsTheFlagsOfTheRunBefore) {
    SceneRig rig(false);
    MConstants::isPassengerMissed = true;
    MConstants::isGoodDown = true;
    MConstants::isGameOver = true;
    AdsManager::IsDoubleCoin = true;  // a double-reward video asked for and never answered
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    EXPECT_FALSE(MConstants::isPassengerMissed);
    EXPECT_FALSE(MConstants::isGoodDown);
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_FALSE(AdsManager::IsDoubleCoin);
}

}  // namespace
