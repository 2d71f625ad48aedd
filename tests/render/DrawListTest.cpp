// What the scene renderer draws, without GL: the camera it draws through, the renderers the
// camera's per-layer distances and its view leave, and where the shapes land in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>

#include "effects/LayerCullingScript.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/render/DrawList.h"

namespace {

using namespace kh;

MeshRenderer& Shape(const std::string& name, const Vector3& at, int layer = 0, float alpha = 1) {
    auto& o = GameObject::Create(name);
    o.transform().SetPosition(at);
    o.layer = layer;
    auto& r = o.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Box;
    r.material.colour.a = alpha;
    return r;
}

std::vector<std::string> Names(const std::vector<render::DrawItem>& items) {
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(i.renderer->gameObject().name);
    std::sort(names.begin(), names.end());
    return names;
}

// The scene's own helper sets the distances: coins (layer 9) within 100 m, rocks (layer 14)
// within 150 m, the rest to the far plane; nothing behind the camera, disabled or inactive.
TEST(DrawList, TheCullingHelpersDistancesAndTheViewDecideWhatIsDrawn) {
    Engine engine;
    engine.Build([] {
        auto& cam = GameObject::Create("Main Camera");
        cam.AddComponent<Camera>();
        cam.AddComponent<LayerCullingScript>();
        Shape("coin near", {0, 0, 90}, 9);
        Shape("coin far", {0, 0, 110}, 9);
        Shape("rock near", {0, 0, 140}, 14);
        Shape("rock far", {0, 0, 160}, 14);
        Shape("hill far", {0, 0, 900});
        Shape("past the far plane", {0, 0, 1100});
        Shape("behind", {0, 0, -20});
        Shape("switched off", {0, 0, 20}).enabled = false;
        Shape("inactive", {0, 0, 20}).gameObject().SetActive(false);
        Shape("no shape", {0, 0, 20}).shape = MeshShape::None;
    });
    engine.Step(0.02);  // the helper's first frame
    render::DrawList list;
    ASSERT_TRUE(list.Update(16.0f / 9));
    EXPECT_EQ(Names(list.solid()), (std::vector<std::string>{"coin near", "hill far", "rock near"}));
}

TEST(DrawList, DrawsThroughTheDeepestEnabledCameraOnAnActiveObject) {
    Engine engine;
    Camera *low = nullptr, *high = nullptr, *off = nullptr, *hidden = nullptr;
    engine.Build([&] {
        low = &GameObject::Create("low").AddComponent<Camera>();
        high = &GameObject::Create("high").AddComponent<Camera>();
        high->depth = 2;
        off = &GameObject::Create("off").AddComponent<Camera>();
        off->depth = 5;
        off->enabled = false;
        hidden = &GameObject::Create("hidden").AddComponent<Camera>();
        hidden->depth = 9;
        hidden->gameObject().SetActive(false);
    });
    render::DrawList list;
    ASSERT_TRUE(list.Update(1));
    EXPECT_EQ(list.view().camera, high);
    high->enabled = false;
    ASSERT_TRUE(list.Update(1));
    EXPECT_EQ(list.view().camera, low);
    low->enabled = false;
    EXPECT_FALSE(list.Update(1)) << "no camera on: nothing to draw through";
}

// Translucent shapes come after the solid ones, far to near; shadow casters near the eye are
// kept for the sun's pass even where the camera does not look.
TEST(DrawList, TranslucentShapesGoFarToNearAndNearCastersStayForTheShadows) {
    Engine engine;
    engine.Build([] {
        GameObject::Create("cam").AddComponent<Camera>();
        Shape("water near", {0, 0, 30}, 0, 0.5f);
        Shape("water far", {0, 0, 60}, 0, 0.5f);
        Shape("truck behind", {0, 0, -10}).castsShadow = true;
    });
    render::DrawList list;
    ASSERT_TRUE(list.Update(1));
    ASSERT_EQ(list.translucent().size(), 2u);
    EXPECT_EQ(list.translucent()[0].renderer->gameObject().name, "water far");
    EXPECT_TRUE(list.solid().empty());
    EXPECT_EQ(Names(list.casters()), std::vector<std::string>{"truck behind"});
}

// A shape's matrix puts its offset where the transforms put that point: parents' turns and
// scales included, and the engine's left-handed axes kept.
TEST(DrawList, AShapeLandsWhereTheTransformsPutIt) {
    Engine engine;
    GameObject* child = nullptr;
    engine.Build([&] {
        auto& parent = GameObject::Create("parent");
        parent.transform().SetPosition({5, 1, -3});
        parent.transform().SetRotation(Quaternion::Euler(10, 70, -20));
        parent.transform().localScale = Vector3{2, 3, 0.5f};
        child = &GameObject::Create("child", &parent.transform());
        child->transform().localPosition = {1, 2, 3};
        child->transform().localRotation = Quaternion::Euler(0, 45, 0);
        auto& r = child->AddComponent<MeshRenderer>();
        r.offset = {0.5f, -1, 2};
        r.size = {4, 1, 1};
    });
    const auto& r = *child->GetComponent<MeshRenderer>();
    const glm::vec4 p = render::WorldMatrix(*child) * render::ShapeMatrix(r) * glm::vec4(0, 0, 0, 1);
    const Vector3 want = child->transform().TransformPoint(r.offset);
    EXPECT_NEAR(p.x, want.x, 1e-4);
    EXPECT_NEAR(p.y, want.y, 1e-4);
    EXPECT_NEAR(p.z, want.z, 1e-4);
    // And the view: a point straight ahead of a camera lands in the middle of the picture.
    auto& cam = GameObject::Create("cam");
    cam.transform().SetPosition({1, 2, 3});
    cam.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    const render::CameraView v = render::ViewOf(cam.AddComponent<Camera>(), 1);
    const glm::vec4 ahead = v.viewProjection * glm::vec4(11, 2, 3, 1), right = v.viewProjection * glm::vec4(11, 2, 1, 1);
    EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-5);
    EXPECT_NEAR(ahead.y / ahead.w, 0, 1e-5);
    EXPECT_GT(right.x / right.w, 0) << "facing +x, -z is on the right in a left-handed world";
}

}  // namespace
