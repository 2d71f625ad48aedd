/*
 * Checks the things a truck can run into or set off: coins, water, snowfall and an explosion. The
 * coin and water tests load a level in a SceneRig and call the trigger handlers directly, with the
 * truck's collider or with a tagged box, then read the profile, the HUD, the renderers and the
 * flags in MConstants. The snow and explosion tests build the few objects they need in a bare
 * engine. Effects that follow other objects or run on a timer are checked after stepping the
 * engine.
 */
#include <gtest/gtest.h>

#include "level/CoinCollector.h"
#include "level/ExplosionController.h"
#include "level/SnowController.h"
#include "level/WaterHook.h"
#include "level/WaterWheel.h"
#include "platform/physics/Colliders.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// Makes a new trigger box with the given tag in the current scene. It is not placed to touch
// anything: the tests hand it to a handler themselves, so the tag is what sets one box apart from
// another.
kh::Collider& Tagged(const char* tag) {
    auto& o = kh::GameObject::Create(std::string(tag) + " volume");
    o.tag = tag;
    auto& box = o.AddComponent<kh::BoxCollider>();
    box.isTrigger = true;
    return box;
}

TEST(Coins, ACoinPaysTenGoldSavedAndIsGoneUntilTheSceneReloads) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    // The coins differ in z alone, 10 and 14, so the effect's z tells which coin it was last moved
    // to.
    l.coins = {{100, 1, 10}, {100, 1, 14}};
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    // The checks below count on the list keeping the order of `l.coins`, with the coin at z = 10
    // first.
    auto coins = kh::GameObject::FindObjectsOfType<CoinCollector>();
    ASSERT_EQ(coins.size(), 2u);
    const int gold = rig.profile().PlayerGold;
    coins[0]->OnTriggerEnter(rig.truckCollider());
    EXPECT_EQ(rig.profile().PlayerGold, gold + 10);
    // The gold must be in the saved profile as well as in the one in memory, right after the
    // contact and without a step between.
    EXPECT_EQ(rig.Saved().PlayerGold, gold + 10);
    EXPECT_FALSE(coins[0]->gameObject().activeSelf());
    auto& effect = *LevelsManager::instance->coinsAnim;
    EXPECT_TRUE(effect.activeSelf());
    EXPECT_NEAR(effect.transform().position().z, 10, 1e-4);
    EXPECT_NEAR(effect.transform().position().y, coins[0]->transform().position().y + 1, 1e-4);

    // Both coins share one effect, and the first coin's call to hide it is due one second after
    // that coin. The second coin is taken at 0.5 s, the effect is still on at 0.96 s and off at
    // 1.04 s, so it shows for about half a second at the second coin.
    rig.engine.StepFor(0.5, 0.02);
    coins[1]->OnTriggerEnter(rig.truckCollider());
    EXPECT_NEAR(effect.transform().position().z, 14, 1e-4) << "the shared effect jumps to the second coin";
    rig.engine.StepFor(0.46, 0.02);
    EXPECT_TRUE(effect.activeSelf());
    rig.engine.StepFor(0.08, 0.02);
    EXPECT_FALSE(effect.activeSelf()) << "the first coin's call hides it 0.5 s after the second";
    EXPECT_EQ(rig.profile().PlayerGold, gold + 20);
}

// The box stands for a player volume that is not the driving collider. The gold and the coin's
// active flag are both checked, as either could change without the other.
TEST(Coins, OnlyTheTrucksDrivingColliderCollects) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    l.coins = {{100, 1, 10}};
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    auto* coin = kh::GameObject::FindObjectOfType<CoinCollector>();
    const int gold = rig.profile().PlayerGold;
    coin->OnTriggerEnter(Tagged("PlayerTrigger"));
    EXPECT_EQ(rig.profile().PlayerGold, gold);
    EXPECT_TRUE(coin->gameObject().activeSelf());
}

TEST(Water, ATriggerContactWithWaterEndsTheRunInEveryModeAndFiresAgain) {
    for (GAME_MODES mode : {GAME_MODES::FREE, GAME_MODES::LEVEL}) {
        SceneRig rig(false);
        rig.LoadLevels({StraightLevel(1)}, mode, 1, mode == GAME_MODES::FREE);
        auto* hook = rig.truck().GetComponent<WaterHook>();
        // A contact with another tag comes first, to show that the hook goes by the tag and not by
        // any contact.
        hook->OnTriggerEnter(Tagged("Land"));
        EXPECT_FALSE(MConstants::isGameOver);
        // Raised by hand, so that finding it down afterwards shows that water takes away a win.
        MConstants::isPlayerWin = true;
        hook->OnTriggerEnter(Tagged("Water"));
        EXPECT_FALSE(MConstants::isPlayerWin);
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_TRUE(rig.hud().gameOverMenu->activeSelf());
        EXPECT_EQ(rig.hud().ReasonToFail->text, "CRASHED!");
    }
}

// Wet and dry are two meshes on separate transforms, and the swap switches their renderers while
// both objects stay as they are. The handlers are called with no step between, so the checks see
// the swap at once.
TEST(Water, AWheelShowsItsWetMeshOnlyWhileInWaterAndSwapsBackInTheSameStep) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto* wheel = rig.truck().GetComponentInChildren<WaterWheel>();
    ASSERT_NE(wheel, nullptr);
    auto* dry = wheel->WheelTransform->gameObject().GetComponent<kh::MeshRenderer>();
    auto* wet = wheel->WaterWheelTransform->gameObject().GetComponent<kh::MeshRenderer>();
    EXPECT_TRUE(dry->enabled);
    EXPECT_FALSE(wet->enabled);
    auto& water = Tagged("Water");
    wheel->OnTriggerStay(water);
    EXPECT_FALSE(dry->enabled);
    EXPECT_TRUE(wet->enabled);
    wheel->OnTriggerExit(water);
    EXPECT_TRUE(dry->enabled);
    EXPECT_FALSE(wet->enabled);
    // The wheel's turn about x becomes the wet mesh's turn about y, with z fixed at 90: {40, 0, 0}
    // turns into {0, 40, 90}. The wet mesh is hidden at this point and is turned all the same.
    wheel->WheelTransform->SetLocalEulerAngles({40, 0, 0});
    rig.engine.Step(0.02);
    const kh::Vector3 e = wheel->WaterWheelTransform->localEulerAngles();
    EXPECT_NEAR(e.y, 40, 1e-2);
    EXPECT_NEAR(e.z, 90, 1e-2);
}

// The wet mesh is set again only when a turn changed: it must still follow every later change
// of the wheel mesh, and a turn given to the wet mesh itself is replaced by the wheel's.
TEST(Water, TheWetMeshTakesEveryNewTurnOfTheWheelMeshAndOnlyThat) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto* wheel = rig.truck().GetComponentInChildren<WaterWheel>();
    ASSERT_NE(wheel, nullptr);
    kh::Transform& from = *wheel->WheelTransform;
    kh::Transform& to = *wheel->WaterWheelTransform;
    auto expect = [&](const char* when) {
        // The match is bit for bit, with no tolerance, so the angle is read back from the wheel
        // instead of being written as 40 or -25.
        const kh::Quaternion want = kh::Quaternion::Euler(0, from.localEulerAngles().x, 90);
        EXPECT_TRUE(kh::SameBits(static_cast<const kh::Quaternion&>(to.localRotation), want)) << when;
    };
    from.SetLocalEulerAngles({40, 0, 0});
    rig.engine.Step(0.02);
    expect("after a turn");
    rig.engine.Step(0.02);
    expect("held");
    from.SetLocalEulerAngles({-25, 0, 0});
    rig.engine.Step(0.02);
    expect("after a later turn");
    // The wheel has not turned since the last step, so comparing its turn alone would miss this
    // change. The wet mesh's own rotation has to be looked at too.
    to.localRotation = kh::Quaternion::identity();
    rig.engine.Step(0.02);
    expect("the wet mesh turned by something else");
}

TEST(SnowEffect, SitsTwentyFiveUpAndSevenBehindFacingTheCamerasHeading) {
    kh::Engine engine;
    auto& camera = kh::GameObject::Create("camera");
    camera.transform().SetPosition({10, 2, 30});
    // The pitch of 20 must not reach the effect: with the heading of 90 alone it lands at (3, 27,
    // 30) and stays level.
    camera.transform().SetRotation(kh::Quaternion::Euler(20, 90, 0));
    auto& effect = kh::GameObject::Create("snow");
    auto& snow = kh::GameObject::Create("SnowController").AddComponent<SnowController>();
    snow.Camera = &camera;
    snow.RainFallParticleSystem = &effect;
    engine.Step(0.02);  // first frame: the effect had no heading yet
    engine.Step(0.02);  // now along the heading it took from the camera
    const kh::Vector3 p = effect.transform().position();
    EXPECT_NEAR(p.x, 10 - 7, 1e-3) << "7 behind, the camera facing +x";
    EXPECT_NEAR(p.y, 2 + 25, 1e-3);
    EXPECT_NEAR(p.z, 30, 1e-3);
    EXPECT_NEAR(effect.transform().eulerAngles().y, 90, 1e-2);
    EXPECT_NEAR(effect.transform().eulerAngles().x, 0, 1e-2);
}

TEST(Explosion, PartsFlyOffOthersVanishAndTheEffectShows) {
    kh::Engine engine;
    // Set before the objects are built, as one of them carries a rigidbody and a collider.
    engine.SetPhysics(std::make_unique<kh::PhysicsWorld>());
    ExplosionController* boom = nullptr;
    kh::GameObject* part = nullptr;
    engine.Build([&] {
        auto& root = kh::GameObject::Create("wreck");
        boom = &root.AddComponent<ExplosionController>();
        part = &kh::GameObject::Create("door", &root.transform());
        // Two units along +x from the wreck's centre, so a push away from the centre has to give a
        // positive x speed.
        part->transform().localPosition = {2, 0, 0};
        part->AddComponent<kh::Rigidbody>().mass = 10;
        part->AddComponent<kh::BoxCollider>();
        auto& gone = kh::GameObject::Create("glass", &root.transform());
        auto& fx = kh::GameObject::Create("fire", &root.transform());
        // Starts switched off, so that finding it active later is the work of Explode.
        fx.SetActive(false);
        boom->partsToExplode.push_back(part);
        boom->partsToDeactive.push_back(&gone);
        boom->particle = &fx;
    });
    engine.Step(0.02);
    boom->Explode();
    // The flying part and the effect both leave the wreck's hierarchy, so they no longer move or
    // get switched off with it.
    EXPECT_EQ(part->transform().parent(), nullptr);
    EXPECT_EQ(boom->particle->transform().parent(), nullptr);
    EXPECT_TRUE(boom->particle->activeSelf());
    EXPECT_FALSE(boom->partsToDeactive[0]->activeSelf());
    // The speed is read after a step, which gives the physics world the chance to turn the push
    // into motion.
    engine.Step(0.02);
    const kh::Vector3 v = part->GetComponent<kh::Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0) << "pushed away from the centre";
    EXPECT_GT(v.y, 0) << "and up";
}

}  // namespace
