/*
 * Checks which load a truck carries and what a contact with a tagged surface costs the player.
 * Most cases build a one-level scene, then call the collision or trigger handler by hand with a
 * patch made by Ground, so the outcome depends on the patch's tag and not on a real fall. The
 * results are read from the HUD's playerHealth, which is the budget of drops, and from the static
 * MConstants flags. Because those flags are shared state, each case loads its scene through a new
 * rig first.
 */
#include <gtest/gtest.h>

#include "level/CrateController.h"
#include "level/GoodsBehaviourController.h"
#include "level/Resettrigger.h"
#include "level/snowCollision.h"
#include "platform/physics/Colliders.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// Only the collider and the object are filled in; the remaining collision fields stay at their
// defaults, so a handler tested this way must decide from the object. The object needs a collider
// of its own, as a patch from Ground has.
kh::Collision Touch(kh::GameObject& other) { return {other.GetComponent<kh::Collider>(), &other, {}, {}, {}}; }

kh::GameObject& Ground(const char* tag) {
    auto& g = kh::GameObject::Create(std::string(tag) + " patch");
    g.tag = tag;
    g.AddComponent<kh::BoxCollider>();
    return g;
}

// Callers take front() without a check, so a load must be active when this is called.
std::vector<CrateController*> Pieces() { return kh::GameObject::FindObjectsOfType<CrateController>(); }

TEST(Cargo, TheLevelsKindIsLoadedAndAPickUpLevelLoadsNothingUntilThePickUp) {
    for (bool pickUp : {false, true}) {
        SceneRig rig(false);
        auto l = StraightLevel(1);
        l.goodType = GOODS_TYPES::WOOD_GOODS;
        l.isPickUpLevel = pickUp;
        // Only the pick-up run gets a pickup design, so the two passes differ in that and in the
        // flag.
        if (pickUp) l.pickup = kh::content::PickupDesign{{{100, 0, 30}, 0}, false, 0};
        rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
        auto* goods = rig.truck().GetComponent<GoodsBehaviourController>();
        ASSERT_NE(goods, nullptr);
        ASSERT_EQ(goods->GoodsItemList.size(), 10u);
        // WOOD_GOODS belongs to slot 3. In the first pass only k == 3 expects true; in the pick-up
        // pass the left side is false, so all ten slots must be inactive.
        for (std::size_t k = 0; k < 10; ++k)
            EXPECT_EQ(goods->GoodsItemList[k]->activeSelf(), !pickUp && k == 3) << "load " << k;
        if (pickUp) {
            goods->ShowGoods();
            EXPECT_TRUE(goods->GoodsItemList[3]->activeSelf());
        }
    }
}

TEST(Cargo, PiecesLieFreeOnTheBedTaggedGoods) {
    SceneRig rig;
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 6u) << "the cement load";
    // Taken before any step, so the last check can show that the truck came down from its spawn
    // height.
    const float truckY = rig.truck().transform().position().y;
    for (auto* p : pieces) {
        EXPECT_EQ(p->transform().parent(), nullptr);
        EXPECT_EQ(p->tag(), "Goods");
    }
    rig.engine.StepFor(2, 0.02);  // the truck and its load settle
    for (auto* p : pieces) {
        // Measured in the truck's own frame, so its position and heading in the world do not
        // affect the limits below.
        const kh::Vector3 local = rig.truck().transform().InverseTransformPoint(p->transform().position());
        EXPECT_GT(local.y, 1.0f) << "resting on the bed, not on the ground";
        EXPECT_LT(std::fabs(local.x), 1.5f);
    }
    EXPECT_LT(rig.truck().transform().position().y, truckY);
}

TEST(Cargo, AnyDropInFreeDriveChangesNothing) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::FREE, 1, true);
    auto& land = Ground("Land");
    auto* goods = rig.truck().GetComponent<GoodsBehaviourController>();
    ASSERT_NE(goods, nullptr);
    // The load is switched on by hand here, and a step follows before the contact so the new
    // pieces have had a frame.
    goods->GoodsItemList[0]->SetActive(true);
    rig.engine.Step(0.02);
    Pieces().front()->OnCollisionEnter(Touch(land));
    EXPECT_EQ(rig.hud().playerHealth, 2);
    EXPECT_FALSE(MConstants::isGoodDown || MConstants::isGameOver);
}

TEST(Cargo, TheFirstDropCostsAResetTheLastEndsTheRunAndALaterOneChangesNothing) {
    SceneRig rig(false);
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto& land = Ground("Land");
    auto& water = Ground("Water");
    auto& road = Ground("Untagged");
    Pieces().front()->OnCollisionEnter(Touch(road));
    EXPECT_EQ(rig.hud().playerHealth, 2) << "the road is no drop";

    Pieces().front()->OnCollisionEnter(Touch(land));
    EXPECT_EQ(rig.hud().playerHealth, 1);
    EXPECT_FALSE(MConstants::isGoodDown);
    EXPECT_TRUE(kh::GameObject::FindGameObjectsWithTag("Goods").empty()) << "every loose piece gone";

    // Setting the budget to 0 skips the drops in between. The level's own pieces are gone by now,
    // so a new crate has to make the contact.
    rig.hud().playerHealth = 0;
    auto& crate = kh::GameObject::Create("late crate").AddComponent<CrateController>();
    rig.engine.Step(0.02);
    crate.OnCollisionEnter(Touch(water));
    EXPECT_TRUE(MConstants::isGoodDown);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(rig.hud().gameOverMenu->activeSelf());
    // Read after the run has ended, so any payout for the ending is already included and only a
    // second one would change it.
    const int gold = rig.profile().PlayerGold;
    auto& another = kh::GameObject::Create("another crate").AddComponent<CrateController>();
    rig.engine.Step(0.1);
    another.OnCollisionEnter(Touch(land));
    EXPECT_EQ(rig.profile().PlayerGold, gold) << "the run was paid once";
    EXPECT_EQ(rig.hud().ReasonToFail->text, "CRASHED!");
}

TEST(Cargo, SnowInWaterEndsTheRunAtOnceWithTheFullBudget) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    l.goodType = GOODS_TYPES::Snow_Goods;
    rig.LoadLevels({l}, GAME_MODES::MOUNTAIN_LEVELS, 1);
    auto* snow = kh::GameObject::FindObjectOfType<snowCollision>();
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->tag(), "Goods");
    auto& road = Ground("Untagged");
    snow->OnTriggerEnter(*road.GetComponent<kh::Collider>());
    EXPECT_FALSE(MConstants::isGameOver);
    auto& water = Ground("Water");
    snow->OnTriggerEnter(*water.GetComponent<kh::Collider>());
    // The budget is still 2 although the run is over: snow does not go through the count that
    // crates use.
    EXPECT_EQ(rig.hud().playerHealth, 2);
    EXPECT_TRUE(MConstants::isGoodDown && MConstants::isGameOver);
    EXPECT_FALSE(MConstants::isPlayerWin);
}

TEST(Cargo, TheTrucksResetColliderByModeAndBudget) {
    struct Case {
        GAME_MODES mode;
        int budget;
        bool resets, menu;
    };
    // With budget left, only the mountain mode starts a reset; with 0 left, both modes open the
    // menu instead.
    for (const Case& c : {Case{GAME_MODES::LEVEL, 2, false, false}, Case{GAME_MODES::LEVEL, 0, false, true},
                          Case{GAME_MODES::MOUNTAIN_LEVELS, 1, true, false},
                          Case{GAME_MODES::MOUNTAIN_LEVELS, 0, false, true}}) {
        SceneRig rig(false);
        rig.LoadLevels({StraightLevel(1)}, c.mode, 1);
        rig.hud().playerHealth = c.budget;
        auto* trigger = rig.truck().GetComponent<Resettrigger>();
        auto& land = Ground("Land");
        auto& road = Ground("Untagged");
        trigger->OnCollisionEnter(Touch(road));
        EXPECT_FALSE(rig.hud().resetMenu->activeSelf());
        trigger->OnCollisionEnter(Touch(land));
        // The flag is static. The fourth case expects false right after the third expected true,
        // so it must be cleared in between.
        EXPECT_EQ(kh::VehicleSettings::isResetting, c.resets) << static_cast<int>(c.mode) << " budget " << c.budget;
        EXPECT_EQ(rig.hud().resetMenu->activeSelf(), c.menu);
    }
}

}  // namespace
