/*
 * Loads each level of the three content files in turn and checks that the truck spawns near its
 * start and faces its first target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/SceneRig.h"

namespace {

struct SceneFile {
    const char* file;
    GAME_MODES mode;
};

// Where the truck should head first: the start checkpoint, or the race loop's first waypoint.
kh::Vector3 FirstTarget(const kh::content::LevelDesign& l) {
    return l.race ? l.race->waypoints.front() : l.checkpoints.front().position;
}

TEST(ContentSpawn, EveryContentLevelStartsTheTruckFacingItsCourse) {
    for (const SceneFile& s : {SceneFile{kh::content::kOffroadLevels, GAME_MODES::LEVEL},
                               SceneFile{kh::content::kSnowLevels, GAME_MODES::MOUNTAIN_LEVELS},
                               SceneFile{kh::content::kSummerLevels, GAME_MODES::MOUNTAIN_LEVELS}}) {
        const auto design = kh::content::LoadSceneDesign(s.file);
        for (const auto& l : design.levels) {
            // A new rig per level keeps one level's state out of the next.
            kh::test::SceneRig rig(false);
            rig.Load(design, s.mode, l.number);
            const kh::Transform& t = rig.truck().transform();
            kh::Vector3 to = FirstTarget(l) - t.position();
            to.y = 0;
            const kh::Vector3 fwd = t.forward();
            // The dot product over the product of both lengths, in the XZ plane. The limit is cos
            // 30°, about 0.866, so a heading up to 30 degrees off on either side passes.
            const float cosine = (fwd.x * to.x + fwd.z * to.z) / std::sqrt((fwd.x * fwd.x + fwd.z * fwd.z) * to.sqrMagnitude());
            EXPECT_GT(cosine, std::cos(30 * kh::Mathf::Deg2Rad)) << s.file << " level " << l.number;
            EXPECT_LT(kh::Vector3::Distance(t.position(), l.start.position), 2.0f) << s.file << " level " << l.number;
        }
    }
}

}  // namespace
