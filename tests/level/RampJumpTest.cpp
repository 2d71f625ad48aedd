#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Jump.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;

// What struck the truck's body (its wheels aside) since it was placed.
struct BodyHits : kh::Script {
    std::vector<std::string> names;
    void OnCollisionEnter(const kh::Collision& c) override { names.push_back(c.gameObject->name); }
};

struct Jump {
    float speedKmh = 0;       // at the ramp's low edge
    float airborne = 0;       // the longest stretch with no wheel on the ground
    bool landed = false;      // a wheel touched again after a flight
    float tiltAtLanding = 0;  // degrees from upright then
    float tiltAfter = 0;      // and a second later
    int groundedAfter = 0;    // wheels on the ground then
    std::string struck;       // what the body struck, if anything
};

float Tilt(const kh::GameObject& truck) {
    return std::acos(std::clamp(truck.transform().up().y, -1.0f, 1.0f)) * kh::Mathf::Rad2Deg;
}

// Puts the truck (its load taken off) on the ramp's line, the run-up's length before it at the
// ramp's marked speed, holds that speed on the buttons up to the ramp, and lets go.
Jump TakeRamp(SceneRig& rig, const kh::content::RampDesign& ramp, const kh::content::TerrainDesign& terrain) {
    for (kh::GameObject* g : kh::GameObject::FindGameObjectsWithTag("Goods")) g->SetActive(false);
    const float h = ramp.heading * kh::Mathf::Deg2Rad;
    const kh::Vector3 ahead{std::sin(h), 0, std::cos(h)}, right{ahead.z, 0, -ahead.x};
    kh::Vector3 at = ramp.position - ahead * kh::content::kRampRunUp;
    at.y = terrain.HeightAt(at.x, at.z) + 1.2f;
    kh::GameObject& truck = rig.truck();
    truck.transform().SetPosition(at);
    truck.transform().SetRotation(kh::Quaternion::Euler(0, ramp.heading, 0));
    rig.truckBody().SetVelocity(ahead * (ramp.speedKmh / 3.6f));
    rig.truckBody().SetAngularVelocity(kh::Vector3::zero());
    auto& hits = truck.AddComponent<BodyHits>();
    const auto wheels = truck.GetComponentsInChildren<kh::WheelCollider>();
    auto& buttons = *kh::MobileDrivingButtons::instance;
    Jump j;
    float air = 0, sinceLanding = 0;
    for (int step = 0; step < 500 && sinceLanding < 1; ++step) {
        const kh::Vector3 off = truck.transform().position() - ramp.position;
        const bool before = kh::Vector3::Dot(off, ahead) < 0;
        const float speed = rig.truckController().speedKmh();
        buttons.gas = before && speed < ramp.speedKmh ? 1.0f : 0.0f;
        // Back onto the ramp's line and along it.
        buttons.steer = std::clamp(
            -0.3f * kh::Vector3::Dot(off, right) - 2 * kh::Vector3::Dot(truck.transform().right(), ahead), -1.0f, 1.0f);
        if (before) j.speedKmh = speed;
        rig.engine.StepFor(0.02, 0.02);
        const int grounded =
            static_cast<int>(std::count_if(wheels.begin(), wheels.end(), [](auto* w) { return w->isGrounded(); }));
        if (grounded == 0 && !before) {
            j.airborne = std::max(j.airborne, air += 0.02f);
        } else {
            if (air > 0.1f && !j.landed) {
                j.landed = true;
                j.tiltAtLanding = Tilt(truck);
            }
            air = 0;
        }
        if (j.landed) sinceLanding += 0.02f;
        j.groundedAfter = grounded;
    }
    j.tiltAfter = Tilt(truck);
    if (!hits.names.empty()) j.struck = hits.names.front();
    buttons.gas = buttons.steer = 0;
    return j;
}

// Every ramp of the content, taken at the speed the level marks on it by the lightest, shortest
// truck and by the heaviest, longest: the truck leaves the ground for half a second or more and
// comes down on its wheels (upright, its body touching nothing), all four on the ground a second
// later.
TEST(RampJump, EveryContentRampAtItsMarkedSpeedFliesATruckHalfASecondAndLandsItOnItsWheels) {
    const struct {
        const char* file;
        GAME_MODES mode;
    } scenes[] = {{kh::content::kOffroadLevels, GAME_MODES::LEVEL},
                  {kh::content::kSnowLevels, GAME_MODES::MOUNTAIN_LEVELS},
                  {kh::content::kSummerLevels, GAME_MODES::MOUNTAIN_LEVELS}};
    int ramps = 0;
    for (const auto& scene : scenes) {
        const auto design = kh::content::LoadSceneDesign(scene.file);
        for (const auto& level : design.levels)
            for (const auto& ramp : level.ramps) {
                ++ramps;
                for (int truck : {1, 5}) {
                    SCOPED_TRACE(testing::Message() << scene.file << " level " << level.number << ", truck " << truck);
                    SceneRig rig;
                    rig.profile().CurrentSelectedVehicle = truck;
                    rig.Load(design, scene.mode, level.number);
                    rig.PressStart();
                    rig.engine.StepFor(5, 0.02);  // the drop at spawn and the countdown
                    const Jump j = TakeRamp(rig, ramp, design.terrain);
                    EXPECT_NEAR(j.speedKmh, ramp.speedKmh, 2);
                    EXPECT_GE(j.airborne, 0.5f);
                    ASSERT_TRUE(j.landed);
                    EXPECT_LT(j.tiltAtLanding, 30);
                    EXPECT_EQ(j.struck, "") << "the body struck something";
                    EXPECT_EQ(j.groundedAfter, 4);
                    EXPECT_LT(j.tiltAfter, 25);
                }
            }
    }
    EXPECT_GT(ramps, 0);
}

}  // namespace
