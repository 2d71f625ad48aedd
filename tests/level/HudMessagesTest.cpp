// The HUD's words and readouts through a real driving scene: a coin taken and a checkpoint
// passed on the way, a piece of the load lost beside the road (the truck goes back and the
// player is told why and where), a reset by the HUD's button, and the clock running out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/CrateController.h"
#include "level/HudMessages.h"
#include "level/HudReadouts.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

struct Hud {
    HudMessages& messages = *HudMenuManager::instance->GetComponent<HudMessages>();
    HudReadouts& readouts = *HudMenuManager::instance->GetComponent<HudReadouts>();
    std::vector<std::string> seen;  // every word shown, in order

    const std::string& message() const { return messages.message->text; }
    // Steps until `done` or the time runs out, keeping each new word.
    template <class Done>
    bool StepUntil(SceneRig& rig, double seconds, Done done) {
        for (double t = 0; t < seconds; t += 0.02) {
            rig.engine.Step(0.02);
            if (!message().empty() && (seen.empty() || seen.back() != message())) seen.push_back(message());
            if (done()) return true;
        }
        return false;
    }
    bool Saw(const std::string& word) const { return std::find(seen.begin(), seen.end(), word) != seen.end(); }
};

TEST(HudMessages, ACoinACheckpointAndALostLoadAreToldAndTheTruckGoesBackWithItsReason) {
    SceneRig rig;
    auto l = StraightLevel(1);
    l.coins = {{100, 1, 10}};
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    Hud hud;
    rig.PressStart();
    auto& buttons = *kh::MobileDrivingButtons::instance;
    auto chain = rig.chain();
    buttons.gas = 1;
    ASSERT_TRUE(hud.StepUntil(rig, 20, [&] { return CheckPointController::instance->resetPoint == chain[0]->target; }));
    EXPECT_TRUE(hud.Saw("+10 GOLD")) << "the coin on the way";
    EXPECT_EQ(hud.message(), "CHECKPOINT 1 OF 4");
    const int pieces = hud.readouts.piecesLoaded();
    ASSERT_GT(pieces, 0);
    EXPECT_EQ(hud.readouts.loadText->text, "LOAD " + std::to_string(pieces) + "/" + std::to_string(pieces));
    EXPECT_GT(hud.readouts.speedDial->value, 5) << "the dial shows the truck moving";
    EXPECT_EQ(hud.readouts.speedDial->maxValue, rig.truckController().topSpeedKmh);
    EXPECT_EQ(hud.readouts.resetsText->text, "2 FREE RESETS");

    // One piece comes down on the "Land" beside the road, 20 m off it and 20 m further on.
    buttons.gas = 0;
    kh::GameObject& piece = kh::GameObject::FindObjectsOfType<CrateController>().front()->gameObject();
    piece.transform().SetPosition({120, 1.5f, 40});
    piece.GetComponent<kh::Rigidbody>()->SetVelocity(kh::Vector3::zero());
    ASSERT_TRUE(hud.StepUntil(rig, 3, [&] { return rig.hud().playerHealth == 1; })) << "the drop counted";
    hud.StepUntil(rig, 0.1, [] { return false; });
    // Where it came down, on the ground from the checkpoint the truck goes back to.
    const kh::Vector3 back = chain[0]->target->transform().position(), fell = rig.hud().cargoLoss.position;
    const long metres = std::lround(std::hypot(fell.x - back.x, fell.z - back.z));
    EXPECT_NEAR(metres, 28, 3) << "about where it was let go";
    EXPECT_EQ(hud.message(), "CARGO LOST ON THE GROUND, " + std::to_string(metres) +
                                 " M PAST CHECKPOINT 1\n"
                                 "BACK TO CHECKPOINT 1 WITHOUT THE LOAD - 1 FREE RESET LEFT");
    EXPECT_EQ(hud.readouts.loadText->text, "LOAD LOST") << "never LOAD 0/0";
    EXPECT_EQ(hud.readouts.resetsText->text, "1 FREE RESET");
    EXPECT_LT(kh::Vector3::Distance(rig.truck().transform().position(), back), 4) << "the truck jumped back there";

    // The loss is still told a second later; a reset by the HUD's button is told at once.
    hud.StepUntil(rig, 1, [] { return false; });
    EXPECT_EQ(hud.message().rfind("CARGO LOST", 0), 0u);
    HudMenuManager::instance->ResetBtn->GetComponent<kh::Button>()->Press();
    hud.StepUntil(rig, 0.1, [] { return false; });
    EXPECT_EQ(hud.message(), "TRUCK RESET: BACK TO CHECKPOINT 1\nNO FREE RESETS LEFT");
    // Words go after their time.
    EXPECT_TRUE(hud.StepUntil(rig, HudMessages::kSeconds + 0.5, [&] { return hud.message().empty(); }));
}

TEST(HudMessages, TheClockRunningOutIsTold) {
    for (bool survival : {false, true}) {
        SceneRig rig;
        auto l = StraightLevel(1);
        l.isTimedMission = true;
        l.isSurvivalMission = survival;
        l.time = 12;
        rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
        Hud hud;
        rig.PressStart();
        ASSERT_TRUE(hud.StepUntil(rig, 20, [] { return MConstants::isGameOver; })) << survival;
        const std::vector<std::string> told = survival
                                                  ? std::vector<std::string>{"10 SECONDS TO GO - HOLD ON!"}
                                                  : std::vector<std::string>{"10 SECONDS LEFT - HURRY!", "TIME'S UP!"};
        EXPECT_EQ(hud.seen, told) << (survival ? "survival" : "timed") << ": no 30 s word on a 12 s clock";
    }
}

}  // namespace
