#pragma once
// Internal to the truck builders: the heights and lengths of a truck's parts, and its picture
// (each of the five its own shape and paint), for the driving templates and the showroom.
#include <vector>

#include "content/LevelData.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"

namespace kh::content {

inline constexpr float kSuspensionTravel = 0.5f;
inline constexpr float kChassisHeight = 0.5f;
inline constexpr float kRail = 0.12f;
inline constexpr float kRailHeight = 0.6f;  // a load higher than the sides can still slip over them

struct TruckLayout {
    float wheelTop;  // where the suspensions hang from
    float chassisY;  // centre of the chassis box
    float bedTop;    // the surface the load rests on
    float cabHeight, cabLength, cabZ;
    float bedLength, bedZ;
};

TruckLayout LayoutOf(const TruckDesign& design);

// The truck's outside (cab, bonnet, glass, bumpers, lamps, stacks...) under `root`; each
// renderer made is added to `outside` (hidden in the hood view). `body` and `cab` are the
// chassis's and cab's objects when they are there (the driving template), given shapes too.
void TruckLook(GameObject& root, const TruckDesign& design, std::vector<MeshRenderer*>& outside, GameObject* body = nullptr,
               GameObject* cab = nullptr);
// A wheel's picture at `wheel` (a child "Mesh" with tyre and rim), for the showroom's trucks.
void ShowroomWheels(GameObject& root, const TruckDesign& design);
// The picture of one piece of a load, by its kind's name and its box.
void CargoLook(GameObject& piece, const char* kind, const Vector3& size);
// The paint of truck `ID` (1 to 5).
Rgba TruckPaint(int id);

}  // namespace kh::content
