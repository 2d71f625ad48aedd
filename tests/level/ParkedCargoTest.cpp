#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/CrateController.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;
using kh::test::kPieceKinds;

float TiltDegrees(const kh::Transform& t) { return std::acos(std::clamp(t.up().y, -1.0f, 1.0f)) * kh::Mathf::Rad2Deg; }

// Every truck with every load, parked on the flat road with no input for a minute after it
// has settled from the spawn: level, standing still, and the load where it was put.
TEST(ParkedTruck, EveryTruckWithEveryLoadStandsLevelAndStillAndKeepsItsLoadInPlace) {
    for (int truck = 1; truck <= 5; ++truck)
        for (GOODS_TYPES kind : kPieceKinds) {
            SceneRig rig;
            rig.profile().CurrentSelectedVehicle = truck;
            auto l = StraightLevel(1);
            l.goodType = kind;
            rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
            rig.PressStart();
            rig.engine.StepFor(5, 0.02);  // the drop at spawn and the countdown
            const kh::Transform& t = rig.truck().transform();
            const kh::Vector3 at = t.position();
            std::vector<kh::Vector3> onBed;
            const auto pieces = kh::GameObject::FindObjectsOfType<CrateController>();
            for (auto* p : pieces) onBed.push_back(t.InverseTransformPoint(p->transform().position()));
            float tilt = 0, moved = 0;
            for (int s = 0; s < 60; ++s) {
                rig.engine.StepFor(1, 0.02);
                tilt = std::max(tilt, TiltDegrees(t));
                for (std::size_t i = 0; i < pieces.size(); ++i)
                    moved = std::max(moved, kh::Vector3::Distance(onBed[i], t.InverseTransformPoint(pieces[i]->transform().position())));
            }
            const std::string name = rig.truck().name + " load " + std::to_string(static_cast<int>(kind));
            EXPECT_LT(tilt, 0.5f) << name;
            EXPECT_LT(kh::Vector3::Distance(at, t.position()), 0.05f) << name << ": crept";
            EXPECT_LT(moved, 0.02f) << name << ": a piece moved on the bed";
            EXPECT_EQ(rig.hud().playerHealth, 2) << name;
        }
}

}  // namespace
