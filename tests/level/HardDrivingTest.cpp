#include <gtest/gtest.h>

#include <string>

#include "level/CrateController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;
using kh::test::kPieceKinds;

// Holds the truck near `kmh` on the buttons, steering `steer`, for one step.
void Drive(SceneRig& rig, float kmh, float steer) {
    auto& buttons = *kh::MobileDrivingButtons::instance;
    const float speed = rig.truckController().speedKmh();
    buttons.gas = speed < kmh ? 1.0f : 0.0f;
    buttons.brake = speed > kmh + 5 ? 1.0f : 0.0f;
    buttons.steer = steer;
    rig.engine.StepFor(0.02, 0.02);
}

void LetGo() {
    auto& buttons = *kh::MobileDrivingButtons::instance;
    buttons.gas = buttons.brake = buttons.steer = 0;
}

enum class Manoeuvre { FullLockTurn, RollOver };

// A loaded truck on the test road driven hard until the run counts a drop (or 15 s pass),
// then left alone for a few seconds; returns the free resets left and whether the run ended.
struct Outcome {
    int budget = 2;
    bool over = false;
    bool counted = false;
};

Outcome Spill(Manoeuvre m, GOODS_TYPES kind) {
    SceneRig rig;
    auto l = StraightLevel(1);
    l.goodType = kind;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.StepFor(5, 0.02);  // the drop at spawn and the countdown
    Outcome out;
    if (m == Manoeuvre::FullLockTurn) {
        // Straight up to 30 km/h, then the wheel hard over at that speed.
        for (int s = 0; s < 500 && rig.truckController().speedKmh() < 30; ++s) Drive(rig, 30, 0);
        EXPECT_GE(rig.truckController().speedKmh(), 29.0f) << "the truck reaches 30 km/h";
        for (int s = 0; s < 750 && rig.hud().playerHealth == 2; ++s) Drive(rig, 30, 1);
    } else {
        // Parked with its load by the road's right edge (all moved together), then rolled about
        // its long axis as by a kerb hit in a curve: onto its side and beyond, off the road.
        const kh::Vector3 shift = rig.truck().transform().right() * 5.5f;
        rig.truck().transform().SetPosition(rig.truck().transform().position() + shift);
        for (auto* p : kh::GameObject::FindObjectsOfType<CrateController>())
            p->transform().SetPosition(p->transform().position() + shift);
        rig.engine.StepFor(2, 0.02);
        auto& body = rig.truckBody();
        // (A roll in the road's middle drops the load on the road, which is no drop.)
        body.SetAngularVelocity(rig.truck().transform().forward() * 12.0f);
        body.SetVelocity(rig.truck().transform().right() * 8.0f + kh::Vector3{0, 3, 0});
        for (int s = 0; s < 750 && rig.hud().playerHealth == 2; ++s) rig.engine.StepFor(0.02, 0.02);
    }
    out.counted = rig.hud().playerHealth < 2;
    LetGo();
    rig.engine.StepFor(3, 0.02);
    out.budget = rig.hud().playerHealth;
    out.over = MConstants::isGameOver;
    return out;
}

TEST(HardDriving, AFullLockTurnAt30AndARollOverSpillTheLoadAndCountOneDrop) {
    for (Manoeuvre m : {Manoeuvre::FullLockTurn, Manoeuvre::RollOver})
        for (GOODS_TYPES kind : kPieceKinds) {
            const std::string name = std::string(m == Manoeuvre::FullLockTurn ? "full-lock turn" : "roll-over") +
                                     ", load " + std::to_string(static_cast<int>(kind));
            const Outcome out = Spill(m, kind);
            EXPECT_TRUE(out.counted) << name << ": the load stayed aboard";
            EXPECT_EQ(out.budget, 1) << name << ": one drop, one free reset spent";
            EXPECT_FALSE(out.over) << name;
        }
}

}  // namespace
