// The HUD's minimap: the driving scene from above in its box, north up, the truck in its
// middle (the top-down drawing the window once showed full screen).
#include <cmath>

#include "WindowImpl.h"

namespace kh::app {

namespace {

constexpr float kViewMetres = 80;  // the minimap's side shows this much ground

// Ground to the minimap's pixels.
struct GroundView {
    float cx, cz, scale;
    Rect box;
    void At(float x, float z, float& px, float& py) const {
        px = box.x + box.width / 2 + (x - cx) * scale;
        py = box.y + box.height / 2 - (z - cz) * scale;
    }
};

void Box(render::Painter& o, const GroundView& v, const ViewBox& b, Rgba c, float grow = 0) {
    const float s = std::sin(b.heading), co = std::cos(b.heading);
    const float hw = b.halfWidth + grow, hl = b.halfLength + grow;
    // Corners: along the box's forward (sin, cos) and right (cos, -sin).
    const float ax[4] = {-hw, hw, hw, -hw}, az[4] = {-hl, -hl, hl, hl};
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) v.At(b.x + ax[i] * co + az[i] * s, b.z - ax[i] * s + az[i] * co, x[i], y[i]);
    o.Quad(x, y, c);
}

nlohmann::ordered_json Point(const GroundView& v, float x, float z) {
    float px = 0, py = 0;
    v.At(x, z, px, py);
    return {px, py};
}

// Where the shot's test looks: the truck, its bed, the load, the checkpoints and the roads.
nlohmann::ordered_json Marks(const GroundView& v, const DrivingView& d) {
    nlohmann::ordered_json j;
    const float s = std::sin(d.truck.heading), c = std::cos(d.truck.heading);
    j["box"] = {v.box.x, v.box.y, v.box.width, v.box.height};
    j["truck"] = Point(v, d.truck.x, d.truck.z);
    j["truckRear"] = Point(v, d.truck.x - s * d.truck.halfLength * 0.95f, d.truck.z - c * d.truck.halfLength * 0.95f);
    if (d.hasGhost) j["ghost"] = Point(v, d.ghost.x, d.ghost.z);
    j["cargo"] = nlohmann::ordered_json::array();
    for (const auto& b : d.cargo) j["cargo"].push_back(Point(v, b.x, b.z));
    j["checkpoints"] = nlohmann::ordered_json::array();
    for (const auto& cp : d.checkpoints)
        j["checkpoints"].push_back({{"at", Point(v, cp.x, cp.z)}, {"radius", cp.radius * v.scale}, {"armed", cp.armed}});
    j["roads"] = nlohmann::ordered_json::array();
    for (const auto& b : d.roads) j["roads"].push_back(Point(v, b.x, b.z));
    return j;
}

}  // namespace

void WindowFront::DrawMinimap(const DrivingView& d, const Rect& box) {
    Impl& w = *impl_;
    w.minimap = box;
    const GroundView v{d.truck.x, d.truck.z, std::min(box.width, box.height) / kViewMetres, box};
    render::Painter& o = *w.painter;
    o.Plate({box.x - 2, box.y - 2, box.width + 4, box.height + 4}, 0, kMapFrame, kMapFrame);
    o.Clip(&box);
    o.Plate(box, 0, kGround, kGround);
    // The road's edge against the "Land" first, the road over it.
    for (const auto& b : d.roads) Box(o, v, b, kLandEdge, 0.8f);
    for (const auto& b : d.roads) Box(o, v, b, kRoad);
    for (const auto& b : d.water) Box(o, v, b, kWater);
    for (const auto& b : d.rocks) Box(o, v, b, kRock);
    if (d.hasPickup) Box(o, v, d.pickup, kPickup);
    for (const auto& b : d.coins) Box(o, v, {b.x, b.z, 1, 1, 0.785f}, kCoin);
    for (const auto& cp : d.checkpoints) {
        float x = 0, y = 0;
        v.At(cp.x, cp.z, x, y);
        o.Arc(x, y, cp.radius * v.scale, cp.armed ? 4 : 2, 0, 360, cp.armed ? kArmed : cp.finish ? kFinish : kCheck);
    }
    for (const auto& b : d.traffic) Box(o, v, b, kTraffic);
    for (const auto& b : d.computerCars) Box(o, v, b, kComputer);
    // A recorded run's truck, see-through, under the player's.
    if (d.hasGhost) Box(o, v, d.ghost, {kTruck.r, kTruck.g, kTruck.b, 120});
    Box(o, v, d.truck, kTruck);
    // The cab end shows the heading.
    const float s = std::sin(d.truck.heading), c = std::cos(d.truck.heading), nose = d.truck.halfLength * 0.8f;
    Box(o, v, {d.truck.x + s * nose, d.truck.z + c * nose, d.truck.halfWidth * 0.8f, d.truck.halfLength * 0.15f, d.truck.heading}, kNose);
    for (const auto& b : d.cargo) Box(o, v, b, kCargo);
    o.Clip(nullptr);
    if (!w.shot.empty()) w.marks["minimap"] = Marks(v, d);
}

}  // namespace kh::app
