#include <gtest/gtest.h>

#include <string>

#include "Autopilot.h"
#include "platform/Rendering.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;

struct Braking {
    float friction = -1;  // of the level's road boxes, the same for all of them
    std::string look;
    float kmh = 0;     // when the brakes went on
    float metres = 0;  // to a stop
};

// Mountain level 12 of a scene: the autopilot drives it for 10 s, then the brakes go on fully.
Braking BrakeOnLevel12(const char* file) {
    SceneRig rig;
    const auto design = kh::content::LoadSceneDesign(file);
    rig.Load(design, GAME_MODES::MOUNTAIN_LEVELS, 12);
    kh::app::Autopilot pilot;
    rig.PressStart();
    for (int i = 0; i < 650; ++i) {
        pilot.Drive(0.02f);
        rig.engine.Step(0.02);
    }
    Braking b;
    for (auto* box : rig.level().gameObject().GetComponentsInChildren<kh::BoxCollider>()) {
        const std::string& name = box->gameObject().name;
        if (name.rfind("Road", 0) != 0 && name.rfind("Shoulder", 0) != 0) continue;
        if (b.friction >= 0 && box->material.friction != b.friction) return {};
        b.friction = box->material.friction;
        if (auto* mesh = box->GetComponent<kh::MeshRenderer>(); mesh && name.rfind("Road", 0) == 0)
            b.look = mesh->material.name;
    }
    auto& buttons = *kh::MobileDrivingButtons::instance;
    b.kmh = rig.truckController().speedKmh();
    const kh::Vector3 from = rig.truck().transform().position();
    for (int i = 0; i < 500 && rig.truckController().speedKmh() > 0.5f; ++i) {
        buttons.gas = buttons.steer = 0;
        buttons.brake = 1;
        rig.engine.StepFor(0.02, 0.02);
    }
    b.metres = kh::Vector3::Distance(from, rig.truck().transform().position());
    return b;
}

// The snow scene's roads are packed snow and ice, the summer scene's dirt: the same mountain
// level's truck, braked from the same speed at the same spot, slides on twice as far on snow.
TEST(SnowRoads, TheSnowScenesRoadsAreIcyAndATruckBrakesOnThemFarLonger) {
    const auto materials = kh::content::LoadMaterials();
    const Braking snow = BrakeOnLevel12(kh::content::kSnowLevels);
    const Braking summer = BrakeOnLevel12(kh::content::kSummerLevels);
    EXPECT_EQ(snow.friction, materials.snowRoad.friction);
    EXPECT_EQ(snow.look, "snow_road");
    EXPECT_EQ(summer.friction, materials.road.friction);
    EXPECT_EQ(summer.look, "dirt_road");
    EXPECT_NEAR(snow.kmh, summer.kmh, 3);
    EXPECT_GT(summer.kmh, 20);
    EXPECT_GT(snow.metres, 1.8f * summer.metres) << "snow " << snow.metres << " m, summer " << summer.metres << " m";
}

}  // namespace
