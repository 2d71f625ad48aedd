#include "content/Trucks.h"

#include "content/Looks.h"
#include "content/TruckLooks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "content/SceneSounds.h"
#include "level/CrateController.h"
#include "level/GoodsBehaviourController.h"
#include "level/HoodCameraManager.h"
#include "level/Resettrigger.h"
#include "level/WaterHook.h"
#include "effects/CustomSkidMarks.h"
#include "effects/LightsController.h"
#include "level/WaterWheel.h"
#include "level/snowCollision.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

namespace kh::content {

namespace {

constexpr float kSpringSag = 0.05f;  // metres a wheel sinks under another share of the truck's weight
using Layout = TruckLayout;

struct LoadKind {
    const char* name;
    Vector3 piece;  // one piece's size
    float mass;     // kilograms a piece
    int cols, rows, layers;
};

// One load per cargo kind, in GOODS_TYPES order; the last is the snow.
constexpr LoadKind kLoads[] = {
    {"CEMENT_GOODS", {0.7f, 0.35f, 0.5f}, 50, 2, 3, 1},  {"HEYSACK_GOODS", {0.9f, 0.6f, 0.9f}, 40, 2, 2, 2},
    {"PLASTIC_GOODS", {0.6f, 0.5f, 0.6f}, 15, 2, 3, 1},  {"WOOD_GOODS", {1.7f, 0.12f, 1.4f}, 30, 1, 2, 3},
    {"TREE_GOODS", {0.45f, 0.45f, 3.0f}, 120, 3, 1, 2},  {"BOX_GOODS", {0.6f, 0.5f, 0.55f}, 20, 2, 5, 2},
    {"SACK_GOODS", {0.6f, 0.25f, 0.45f}, 25, 2, 3, 2},   {"GAS_GOODS", {0.35f, 0.35f, 1.0f}, 35, 4, 2, 1},
    {"FUEL_GOODS", {0.6f, 0.9f, 0.6f}, 80, 2, 3, 1},     {"Snow_Goods", {0, 0, 0}, 0, 0, 0, 0},
};
static_assert(std::size(kLoads) == 10, "one load per cargo kind");

// A load of loose pieces laid out in a grid on the bed, inactive until shown.
GameObject& BuildLoad(GameObject& root, const TruckDesign& design, const Layout& l, const LoadKind& kind,
                      const SurfaceDesign& surface) {
    auto& load = GameObject::Create(std::string("Load_") + kind.name, &root.transform());
    load.SetActive(false);
    const float bedWidth = design.body.x - 2 * kRail;
    const float bedLength = l.bedLength - kRail;
    const float bedCentreZ = l.bedZ + kRail / 2;
    if (kind.cols == 0) {  // the snow: one heap, a trigger over the whole bed
        auto& snow = GameObject::Create("Snow", &load.transform());
        snow.transform().localPosition = {0, l.bedTop + 0.3f, bedCentreZ};
        auto& box = snow.AddComponent<BoxCollider>();
        box.size = {bedWidth, 0.6f, bedLength};
        box.isTrigger = true;
        looks::Show(snow, MeshShape::Box, box.size, looks::Paint("snow", {0.95f, 0.97f, 1.0f, 1}, SurfacePattern::Mottled), true);
        snow.AddComponent<snowCollision>();
        return load;
    }
    const float cellX = bedWidth / static_cast<float>(kind.cols);
    const float cellZ = bedLength / static_cast<float>(kind.rows);
    const Vector3 size{std::min(kind.piece.x, cellX * 0.92f), kind.piece.y, std::min(kind.piece.z, cellZ * 0.92f)};
    int n = 0;
    for (int layer = 0; layer < kind.layers; ++layer)
        for (int r = 0; r < kind.rows; ++r)
            for (int c = 0; c < kind.cols; ++c) {
                auto& piece = GameObject::Create("Piece" + std::to_string(++n), &load.transform());
                piece.transform().localPosition = {
                    -bedWidth / 2 + cellX * (static_cast<float>(c) + 0.5f),
                    l.bedTop + 0.01f + size.y * (static_cast<float>(layer) + 0.5f) + 0.005f * static_cast<float>(layer),
                    bedCentreZ - bedLength / 2 + cellZ * (static_cast<float>(r) + 0.5f)};
                piece.AddComponent<Rigidbody>().mass = kind.mass;
                auto& box = piece.AddComponent<BoxCollider>();
                box.size = size;
                box.material = {surface.friction, surface.bounciness};
                CargoLook(piece, kind.name, size);
                piece.AddComponent<CrateController>();
                AddCargoSound(piece);
            }
    return load;
}

}  // namespace

float LoadMass(GOODS_TYPES kind) {
    const LoadKind& k = kLoads[static_cast<std::size_t>(kind)];
    return k.mass * static_cast<float>(k.cols * k.rows * k.layers);
}

float ClimbableGrade(const TruckDesign& design, float load, const SurfaceDesign& surface) {
    constexpr float kMargin = 0.85f;
    const float pull = kMargin * design.motorTorque / design.wheelRadius / ((design.mass + load) * 9.81f);
    const float sine = std::min(pull, 0.99f);
    // The tyres hold on while the slope's pull along it is within their grip pressing into it.
    return std::min(sine / std::sqrt(1 - sine * sine), kMargin * SurfaceGrip(surface.friction));
}

Prefab TruckPrefab(const TruckDesign& design, const MaterialsDesign& materials) {
    return Prefab("Truck_" + design.name, [design, materials](GameObject& root) {
        root.tag = "PlayerMain";
        auto& rb = root.AddComponent<Rigidbody>();
        rb.mass = design.mass;
        // At chassis height: a loaded truck holds ordinary turns and rolls when thrown about.
        rb.SetCenterOfMass(Vector3{0, LayoutOf(design).chassisY, 0});
        auto& controller = root.AddComponent<VehicleController>();
        controller.maxMotorTorque = design.motorTorque;
        controller.maxBrakeTorque = design.brakeTorque;
        controller.maxSteerAngle = design.steerAngle;
        controller.topSpeedKmh = design.topSpeedKmh;

        const Layout l = LayoutOf(design);
        // The chassis is the driving collider; the cab stands on its front third, the bed
        // with its low rails behind it carries the load.
        auto& body = GameObject::Create("Body", &root.transform());
        body.tag = "PlayerCollider";
        body.transform().localPosition = {0, l.chassisY, 0};
        auto& chassis = body.AddComponent<BoxCollider>();
        chassis.size = {design.body.x, kChassisHeight, design.body.z};
        chassis.material = {materials.truckBed.friction, materials.truckBed.bounciness};
        auto& bodyMesh = body.AddComponent<MeshRenderer>();
        auto& cab = GameObject::Create("Cab", &root.transform());
        cab.transform().localPosition = {0, l.bedTop + l.cabHeight / 2, l.cabZ};
        auto& cabBox = cab.AddComponent<BoxCollider>();
        cabBox.size = {design.body.x, l.cabHeight, l.cabLength};
        cabBox.material = {materials.truckBody.friction, materials.truckBody.bounciness};
        auto& cabMesh = cab.AddComponent<MeshRenderer>();
        std::vector<MeshRenderer*> outside;
        TruckLook(root, design, outside, &body, &cab);
        const struct {
            const char* name;
            Vector3 at, size;
        } rails[] = {{"RailLeft", {-(design.body.x - kRail) / 2, l.bedTop + kRailHeight / 2, l.bedZ}, {kRail, kRailHeight, l.bedLength}},
                     {"RailRight", {(design.body.x - kRail) / 2, l.bedTop + kRailHeight / 2, l.bedZ}, {kRail, kRailHeight, l.bedLength}},
                     {"RailTail", {0, l.bedTop + kRailHeight / 2, l.bedZ - l.bedLength / 2 + kRail / 2}, {design.body.x, kRailHeight, kRail}}};
        for (const auto& r : rails) {
            auto& rail = GameObject::Create(r.name, &root.transform());
            rail.transform().localPosition = r.at;
            auto& railBox = rail.AddComponent<BoxCollider>();
            railBox.size = r.size;
            railBox.material = {materials.truckBed.friction, materials.truckBed.bounciness};
        }

        auto& trigger = GameObject::Create("BodyTrigger", &root.transform());
        trigger.tag = "PlayerTrigger";
        // Around the cab and the chassis, clear of the load on the bed: the load would otherwise
        // stay inside it every step.
        trigger.transform().localPosition = {0, (l.chassisY - kChassisHeight / 2 + l.bedTop + l.cabHeight) / 2, l.cabZ};
        auto& triggerBox = trigger.AddComponent<BoxCollider>();
        triggerBox.size = Vector3{design.body.x + 0.2f, l.cabHeight + kChassisHeight + 0.2f, l.cabLength + 0.2f};
        triggerBox.isTrigger = true;

        const float rideHeight = l.wheelTop;
        const float halfBase = design.wheelBase / 2, halfTrack = design.track / 2;
        const struct {
            const char* name;
            float x, z;
        } wheels[] = {{"Wheel_FL", -halfTrack, halfBase},
                      {"Wheel_FR", halfTrack, halfBase},
                      {"Wheel_RL", -halfTrack, -halfBase},
                      {"Wheel_RR", halfTrack, -halfBase}};
        for (const auto& w : wheels) {
            auto& wheel = GameObject::Create(w.name, &root.transform());
            wheel.transform().localPosition = {w.x, rideHeight, w.z};
            auto& wc = wheel.AddComponent<WheelCollider>();
            wc.radius = design.wheelRadius;
            wc.suspensionDistance = kSuspensionTravel;
            // The spring carries the truck's share of the weight at half travel and sinks 5 cm
            // more under another share, as a truck's leaf springs do: a heavy load at the back
            // tips it only a fraction of a degree. Critically damped, so the drop at spawn does not bounce.
            const float share = design.mass / 4.0f;
            wc.suspensionSpring.spring = share * 9.81f / kSpringSag;
            wc.suspensionSpring.damper = 1.0f * 2.0f * std::sqrt(wc.suspensionSpring.spring * share);
            wc.mass = 40;
            // The normal and the wet wheel mesh; the wet one shows while the wheel is in water.
            auto& mesh = GameObject::Create("Mesh", &wheel.transform());
            // Both meshes are drawn where the wheel collider puts its wheel, rolling and steered.
            auto& tyre = mesh.AddComponent<MeshRenderer>();
            tyre.material = {"tyre"};
            looks::WheelLook(tyre, design.wheelRadius, 0.45f, &wc);
            auto& wet = GameObject::Create("WetMesh", &wheel.transform());
            auto& wetLook = looks::Show(wet, MeshShape::Cylinder, {design.wheelRadius * 2, 0.45f, design.wheelRadius * 2},
                                        looks::Paint("tyre_wet", {0.05f, 0.06f, 0.08f, 1}));
            wetLook.turn = Quaternion::Euler(0, 0, 90);
            wetLook.wheel = &wc;
            auto& ww = wheel.AddComponent<WaterWheel>();
            ww.WheelTransform = &mesh.transform();
            ww.WaterWheelTransform = &wet.transform();
            wheel.AddComponent<CustomSkidMarks>();
        }
        // Brake lamps at the tail, lit while the brake is pressed.
        auto& lamps = root.AddComponent<LightsController>();
        for (float side : {-1.0f, 1.0f}) {
            auto& lamp = GameObject::Create(side < 0 ? "BrakeLampLeft" : "BrakeLampRight", &root.transform());
            lamp.transform().localPosition = {side * (design.body.x / 2 - 0.2f), l.chassisY, -design.body.z / 2};
            looks::Show(lamp, MeshShape::Box, {0.32f, 0.2f, 0.08f}, looks::Paint("brake_lamp", {1, 0.08f, 0.05f, 1}, SurfacePattern::Plain, 1));
            lamps.Lights.emplace_back(&lamp);
        }

        auto& goods = root.AddComponent<GoodsBehaviourController>();
        for (std::size_t k = 0; k < std::size(kLoads); ++k)
            goods.GoodsItemList.push_back(&BuildLoad(root, design, l, kLoads[k],
                                                     k < materials.cargo.size() ? materials.cargo[k] : SurfaceDesign{}));
        root.AddComponent<Resettrigger>();
        root.AddComponent<WaterHook>();
        AddTruckSounds(root);

        auto& hood = root.AddComponent<HoodCameraManager>();
        hood.VehicleMain.push_back(&bodyMesh);
        hood.VehicleMain.push_back(&cabMesh);
        // The rest of the outside too: from the driver's seat only the dashboard is seen.
        for (MeshRenderer* r : outside)
            if (r != &bodyMesh && r != &cabMesh) hood.VehicleMain.emplace_back(r);
        auto& hoodView = GameObject::Create("HoodView", &root.transform());
        hoodView.transform().localPosition = {0, l.bedTop + l.cabHeight * 0.45f, 1.9f};
        looks::Show(hoodView, MeshShape::Box, {design.body.x * 0.9f, 0.35f, 0.6f}, looks::Paint("hood_dashboard", {0.1f, 0.1f, 0.11f, 1}));
        hood.hoodCameraEntities.push_back(&hoodView);
    });
}

}  // namespace kh::content
