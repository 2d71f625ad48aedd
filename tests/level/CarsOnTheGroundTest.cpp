#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/vehicle/AICar.h"
#include "platform/vehicle/TrafficCar.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;

// Every content level with computer cars or traffic, played with the truck left at its start:
// each car drives on the level's road where it is on it and on the terrain off it, never under
// the ground nor over it, and nose up or down with the ground along its way.
TEST(CarsOnTheGround, TheComputerCarsAndTheTrafficOfEveryLevelDriveOnTheGround) {
    const struct {
        const char* file;
        GAME_MODES mode;
    } scenes[] = {{kh::content::kOffroadLevels, GAME_MODES::LEVEL},
                  {kh::content::kSnowLevels, GAME_MODES::MOUNTAIN_LEVELS},
                  {kh::content::kSummerLevels, GAME_MODES::MOUNTAIN_LEVELS}};
    int levels = 0;
    float steepest = 0;  // the most a car was pitched, as the ground under it asked
    for (const auto& scene : scenes) {
        const auto design = kh::content::LoadSceneDesign(scene.file);
        for (const auto& level : design.levels) {
            if (!level.race && level.traffic.empty()) continue;
            ++levels;
            SCOPED_TRACE(testing::Message() << scene.file << " level " << level.number);
            SceneRig rig;
            rig.profile().CurrentMode = 0;  // the computer cars race (under mode 1 they stand aside)
            rig.Load(design, scene.mode, level.number);
            rig.PressStart();
            auto ground = [&](const kh::Vector3& p) {
                float h = 0;
                return level.road.SurfaceAt(p.x, p.z, h) ? h : design.terrain.HeightAt(p.x, p.z);
            };
            std::vector<kh::Transform*> cars;
            for (auto& c : rig.level().smartCarList) {
                c->SetDrivingEnabled(true);  // as the countdown's cameras hand over, one by one
                cars.push_back(&c->transform());
            }
            for (auto* c : kh::GameObject::FindObjectsOfType<kh::TrafficCar>()) cars.push_back(&c->transform());
            ASSERT_FALSE(cars.empty());
            std::map<kh::Transform*, kh::Vector3> from;
            for (auto* t : cars) from[t] = t->position();
            float worst = 0;
            for (int second = 0; second <= 20; ++second) {
                if (second > 0) rig.engine.StepFor(1, 0.02);
                for (auto* t : cars) {
                    const kh::Vector3 p = t->position();
                    worst = std::max(worst, std::fabs(p.y - ground(p)));
                    steepest = std::max(steepest, std::fabs(t->forward().y));
                }
            }
            EXPECT_LT(worst, 0.1f) << "metres between a car's base and the ground under it";
            for (auto* t : cars) {
                kh::Vector3 moved = t->position() - from[t];
                moved.y = 0;
                EXPECT_GT(moved.magnitude(), 30) << t->gameObject().name << " drove";
            }
        }
    }
    EXPECT_GT(levels, 0);
    EXPECT_GT(steepest, 0.02f) << "the cars pitch with the ground";
}

}  // namespace
