#pragma once
// Internal to the scene builders: the parts a driving scene is built from, one file each
// (ground and road, level objects, lap race, HUD and screens). Not for game code.
#include <functional>
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "content/Looks.h"
#include "content/SceneParts.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class HudMenuManager;
class Level;
class TruckSpawnManager;

namespace kh {
class MobileDrivingButtons;
}

namespace kh::content::scenes {

// Layers the main camera draws only nearby: small props (coins) and scenery (rocks).
inline constexpr int kPropsLayer = 9;
inline constexpr int kSceneryLayer = 14;

// Shared small builders (ScenesBuild.cpp; named children and labels are in SceneParts.h).
void Place(GameObject& o, const Pose& p);
// The designer's surface on a collider.
void SetSurface(Collider& c, const SurfaceDesign& s);
// A box whose designer position is the centre of its top face.
GameObject& BuildBox(GameObject& parent, const std::string& name, const BoxDesign& box, const std::string& tag);
// A trigger box standing on the ground at `pose`.
GameObject& TriggerBox(GameObject& parent, const std::string& name, const Pose& pose, const Vector3& size);

// Ground, road and water (ScenesGround.cpp).
void BuildGround(const TerrainDesign& terrain, const MaterialsDesign& materials, looks::Climate climate);
void BuildRoad(GameObject& level, const RoadDesign& road, const MaterialsDesign& materials, looks::Climate climate);
// The same, once `level` first becomes active (the road of a level not played is never laid); a
// winter level's road then rumbles under the wheels as snow does.
void LayRoadWhenShown(GameObject& level, const LevelDesign& design, const MaterialsDesign& materials, looks::Climate climate);
void BuildWater(GameObject& level, const BoxDesign& box, int n, const MaterialsDesign& materials);
// The ground a car drives on over a level: its road's surface, the terrain off it.
std::function<float(float, float)> GroundOf(const RoadDesign& road, const TerrainDesign& terrain);

// Level objects (ScenesLevel.cpp).
void BuildCoin(GameObject& level, const Vector3& at, int n);
Level& BuildLevel(const LevelDesign& design, const TerrainDesign& terrain, HudMenuManager& hud,
                  const MaterialsDesign& materials, looks::Climate climate);

// The lap race (ScenesRace.cpp); its finish area ends the run through the HUD's parking indicator.
void BuildRace(GameObject& levelObj, Level& level, const LevelDesign& design, const TerrainDesign& terrain,
               HudMenuManager& hud, const MaterialsDesign& materials, looks::Climate climate);

// Scenery and helpers that are no part of a level (ScenesProps.cpp): the parked demo trucks,
// one model per truck, and free drive's roaming computer car on its own loop.
void BuildDemoTrucks(std::size_t trucks);
void BuildRoamingCars(GameObject& freeMode, const TerrainDesign& terrain);

// The HUD and the screens over the run (ScenesHud.cpp).
HudMenuManager& BuildHud(MobileDrivingButtons& buttons);
// The HUD's readouts and words, and the on-screen driving controls that press `buttons`
// (ScenesHudReadouts.cpp); the readouts' links to the scene helper's arrow and the minimap.
void BuildReadouts(GameObject& hudObj, HudMenuManager& hud);
void BuildDrivingControls(GameObject& hudObj, MobileDrivingButtons& buttons);
void LinkReadouts(HudMenuManager& hud, TruckSpawnManager& spawner);
// The pause menu (the truck manager's), the HUD's covers over it and the HUD's layout.
void FinishHud(HudMenuManager& hud, TruckSpawnManager& spawner);

}  // namespace kh::content::scenes
