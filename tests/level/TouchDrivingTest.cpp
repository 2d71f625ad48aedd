// The on-screen driving controls pressed by fingers on the laid-out HUD, through the engine's
// touches, in a real driving scene: gas and steering held at once take the truck to a first
// checkpoint that lies off to the side, with each of the three steerings the settings offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/HudMessages.h"
#include "menu/SteeringChoice.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "support/SceneRig.h"

namespace {

using kh::DrivingControl;
using kh::GameObject;
using kh::Touch;
using kh::Vector3;
using kh::test::SceneRig;

// The first checkpoint 20 m to the right of the way the truck starts out.
kh::content::LevelDesign SideLevel() {
    kh::content::LevelDesign l;
    l.number = 1;
    l.MissionInfo = "turn right";
    l.time = 200;
    l.start = {{100, 0, 0}, 0};
    for (int i = 0; i < 3; ++i) l.checkpoints.push_back({{120, 0, 50.0f + 40.0f * static_cast<float>(i)}, 0});
    l.finish = {{120, 0, 170}, 0};
    return l;
}

// Fingers on the engine's touches: put down or moved to a point, lifted; the engine ends the
// frame (lifted ones gone, the others resting).
struct Fingers {
    kh::InputState& in;
    Touch* Find(int id) {
        auto it = std::find_if(in.touches.begin(), in.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        return it == in.touches.end() ? nullptr : &*it;
    }
    void Put(int id, kh::Vector2 at) {
        const Vector3 p{at.x, at.y, 0};
        if (Touch* t = Find(id)) {
            if (t->position == p) return;
            t->deltaPosition = p - t->position;
            t->position = p;
            t->phase = Touch::Phase::Moved;
        } else {
            in.touches.push_back({id, p, Vector3::zero(), Touch::Phase::Began});
        }
    }
    void Lift(int id) {
        if (Touch* t = Find(id)) t->phase = Touch::Phase::Ended;
    }
};

DrivingControl& Control(const std::string& path) {
    kh::Transform* t = HudMenuManager::instance->transform().Find("DrivingControls/" + path);
    auto* c = t ? t->gameObject().GetComponent<DrivingControl>() : nullptr;
    if (!c) throw std::logic_error("no driving control " + path);
    return *c;
}

kh::Rect Widget(const std::string& path) { return Control(path).GetComponent<kh::RectTransform>()->screenRect(); }

// Degrees to turn right to face the checkpoint to reach next.
float BearingToTarget(SceneRig& rig) {
    const kh::Transform& truck = rig.truck().transform();
    const Vector3 to = CheckPointController::instance->targetCheckPoint->transform().position() - truck.position();
    const Vector3 f = truck.forward();
    float b = (std::atan2(to.x, to.z) - std::atan2(f.x, f.z)) * kh::Mathf::Rad2Deg;
    while (b > 180) b -= 360;
    while (b < -180) b += 360;
    return b;
}

enum class Steering { Buttons, Tilt, Wheel };

struct Drive {
    bool reached = false;
    float seconds = 0;
    int framesBoth = 0;  // gas and steering held in the same frame
};

// Finger 1 on the gas throughout; the steering as the choice has it (finger 2 on the left or
// right button, or turning the wheel round its rim; the phone tilted).
Drive DriveToFirstCheckpoint(Steering steering) {
    SceneRig rig;
    ApplySteeringChoice(steering == Steering::Buttons ? 0 : steering == Steering::Tilt ? 1 : 2);
    rig.LoadLevels({SideLevel()}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.Step(0.02);
    kh::LayoutCanvases(kh::Screen::width(), kh::Screen::height());
    auto& buttons = *kh::MobileDrivingButtons::instance;
    Fingers fingers{rig.engine.input()};
    GameObject* first = CheckPointController::instance->targetCheckPoint.get();
    const kh::Rect wheel = steering == Steering::Wheel ? Widget("Wheel/SteeringWheel") : kh::Rect{};
    float fingerAngle = 0;  // where finger 2 holds the wheel's rim, degrees clockwise from the top
    Drive d;
    for (int frame = 0; frame < 1500 && !d.reached; ++frame) {
        fingers.Put(1, Widget("Gas").center());
        const float want = std::clamp(BearingToTarget(rig) / 15, -1.0f, 1.0f);  // steer -1 to 1
        if (steering == Steering::Buttons) {
            if (std::fabs(want) < 0.2f)
                fingers.Lift(2);
            else
                fingers.Put(2, Widget(want > 0 ? "Buttons/Right" : "Buttons/Left").center());
        } else if (steering == Steering::Tilt) {
            rig.engine.input().acceleration = {want * buttons.tiltForFullLock, -1, 0};
        } else {
            // A finger turns the wheel at most 20 degrees a frame, as a thumb round the rim does.
            const float target = want * buttons.wheelMaxAngle;
            fingerAngle += std::clamp(target - fingerAngle, -20.0f, 20.0f);
            const float r = wheel.width * 0.4f, a = fingerAngle * kh::Mathf::Deg2Rad;
            fingers.Put(2, {wheel.center().x + r * std::sin(a), wheel.center().y - r * std::cos(a)});
        }
        rig.engine.Step(0.02);
        if (buttons.gas > 0 && std::fabs(buttons.steer) > 0.1f) ++d.framesBoth;
        d.seconds += 0.02f;
        d.reached = CheckPointController::instance->resetPoint.get() == first;
    }
    return d;
}

TEST(TouchDriving, GasAndSteeringHeldAtOnceReachTheFirstCheckpointWithEachSteering) {
    for (Steering s : {Steering::Buttons, Steering::Wheel, Steering::Tilt}) {
        const Drive d = DriveToFirstCheckpoint(s);
        const char* name = s == Steering::Buttons ? "buttons" : s == Steering::Wheel ? "wheel" : "tilt";
        EXPECT_TRUE(d.reached) << name << ": not there after " << d.seconds << " s";
        EXPECT_GT(d.framesBoth, 10) << name << ": the gas held while steering";
    }
}

// A straight run through the same level with the gas alone misses the checkpoint: the steering
// above is what reached it.
TEST(TouchDriving, TheGasAloneMissesTheCheckpointOffToTheSide) {
    SceneRig rig;
    rig.LoadLevels({SideLevel()}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.Step(0.02);
    kh::LayoutCanvases(kh::Screen::width(), kh::Screen::height());
    Fingers fingers{rig.engine.input()};
    GameObject* first = CheckPointController::instance->targetCheckPoint.get();
    for (int frame = 0; frame < 1500 && rig.truck().transform().position().z < 70; ++frame) {
        fingers.Put(1, Widget("Gas").center());
        rig.engine.Step(0.02);
    }
    EXPECT_GT(rig.truck().transform().position().z, 70) << "the truck drove on past it";
    EXPECT_NE(CheckPointController::instance->resetPoint.get(), first);
}

// The keys (a source of their own) and the fingers hold the buttons side by side; a frame with no
// news from either leaves what a direct writer (a replay, the autopilot) put there; a finger let
// go releases only what it held, not the hand brake the results pull.
TEST(TouchDriving, KeysAndFingersHoldTogetherAndLeaveOtherWritersAlone) {
    SceneRig rig(false);
    rig.LoadLevels({SideLevel()}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.Step(0.02);
    kh::LayoutCanvases(kh::Screen::width(), kh::Screen::height());
    auto& buttons = *kh::MobileDrivingButtons::instance;
    using Source = kh::MobileDrivingButtons::Source;
    Fingers fingers{rig.engine.input()};
    buttons.Hold(Source::Keys, {1, 0, 0, false});
    fingers.Put(2, Widget("Buttons/Right").center());
    rig.engine.Step(0.02);
    EXPECT_EQ(buttons.gas, 1) << "the keys' gas";
    EXPECT_EQ(buttons.steer, 1) << "the finger's steering beside it";
    buttons.Hold(Source::Keys, {1, 0, 0, false});  // the keys again, unchanged: no news
    fingers.Lift(2);
    rig.engine.Step(0.02);
    EXPECT_EQ(buttons.gas, 1) << "the finger let go, the key still held";
    EXPECT_EQ(buttons.steer, 0);

    buttons.gas = 0.3f;
    buttons.steer = -0.5f;
    for (int i = 0; i < 3; ++i) {
        buttons.Hold(Source::Keys, {1, 0, 0, false});
        rig.engine.Step(0.02);
    }
    EXPECT_EQ(buttons.gas, 0.3f) << "a direct write stands while no source changes";
    EXPECT_EQ(buttons.steer, -0.5f);

    buttons.handbrake = true;  // as the results hold the truck
    fingers.Put(1, Widget("Gas").center());
    rig.engine.Step(0.02);
    fingers.Lift(1);
    rig.engine.Step(0.02);
    EXPECT_TRUE(buttons.handbrake) << "the finger never held the hand brake";
    fingers.Put(1, Widget("HandBrake").center());
    rig.engine.Step(0.02);
    EXPECT_TRUE(buttons.handbrake);
    EXPECT_TRUE(Control("HandBrake").pressed) << "the drawer sees it held";
    EXPECT_FALSE(Control("Gas").pressed);
}

}  // namespace
