#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/Physics.h"

#include "level/CrateController.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;
using kh::test::kPieceKinds;

// The top of the road strip under the test level's first checkpoint.
float RoadTop() {
    kh::RaycastHit hit;
    if (!kh::Physics::Raycast({100, 10, 40}, kh::Vector3{0, -1, 0}, hit, 20)) return 0;
    EXPECT_NE(hit.collider->CompareTag("Land"), true) << "the road is there";
    return hit.point.y;
}

// One piece of the truck's real load, let go above the road's middle or above "Land" beside
// it, flat or tipped onto a corner; whether the run counted a drop.
bool DropCounts(GOODS_TYPES kind, float height, bool ontoRoad, bool tipped) {
    SceneRig rig;
    auto l = StraightLevel(1);
    l.goodType = kind;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    auto pieces = kh::GameObject::FindObjectsOfType<CrateController>();
    EXPECT_FALSE(pieces.empty());
    if (pieces.empty()) return false;
    // Only the dropped piece stays, so nothing else can count.
    for (std::size_t i = 1; i < pieces.size(); ++i) pieces[i]->gameObject().SetActive(false);
    kh::GameObject& piece = pieces[0]->gameObject();
    // `height` is the gap under the piece's lowest corner, above the road or the ground.
    const kh::Quaternion q = tipped ? kh::Quaternion::Euler(35, 20, 40) : kh::Quaternion::identity();
    const auto* box = piece.GetComponent<kh::BoxCollider>();
    if (!box) {
        ADD_FAILURE() << "a cargo piece without its box";
        return false;
    }
    const kh::Vector3 half = box->size * 0.5f;
    float below = 0;
    for (float x : {-half.x, half.x})
        for (float y : {-half.y, half.y})
            for (float z : {-half.z, half.z}) below = std::max(below, -(q * kh::Vector3{x, y, z}).y);
    const float surface = ontoRoad ? RoadTop() : 0.0f;
    piece.transform().SetPosition({ontoRoad ? 100.0f : 120.0f, surface + height + below, 40});
    piece.transform().SetRotation(q);
    auto& body = *piece.GetComponent<kh::Rigidbody>();
    body.SetVelocity(kh::Vector3::zero());
    body.SetAngularVelocity(kh::Vector3::zero());
    rig.engine.StepFor(3, 0.02);
    return rig.hud().playerHealth < 2;
}

TEST(CargoDrop, APieceOnTheRoadNeverCountsAndOnLandAlwaysDoesFromAnyHeight) {
    for (GOODS_TYPES kind : kPieceKinds)
        for (float height : {0.3f, 1.0f, 2.5f, 5.0f})
            for (bool tipped : {false, true}) {
                EXPECT_FALSE(DropCounts(kind, height, true, tipped))
                    << "road: kind " << static_cast<int>(kind) << " from " << height << " m" << (tipped ? " tipped" : "");
                EXPECT_TRUE(DropCounts(kind, height, false, tipped))
                    << "land: kind " << static_cast<int>(kind) << " from " << height << " m" << (tipped ? " tipped" : "");
            }
}

}  // namespace
