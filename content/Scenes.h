#pragma once
// The game's scenes, registered by name: the three driving scenes built from their level
// files and the trucks file, and the menu scene (content/MenuScene.h).
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/Prefab.h"

namespace kh::content {

// Registers every scene once per process; later calls do nothing. Reads and checks the
// designer files first, so bad data fails here (DesignerDataError) and not mid-load.
void RegisterScenes();

// True when the driving scene holds a level object for the level number.
bool SceneHasLevel(const std::string& scene, int level);

// Builds a driving scene's objects from its designer data (inside a scene load or a build).
// Surfaces default to the built-in values (those of content/data/materials.json).
void BuildDrivingScene(const SceneDesign& design, const std::vector<Prefab>& trucks,
                       const MaterialsDesign& materials = MaterialsDesign{});
// The five truck templates from content/data/trucks.json, in the profile's order.
std::vector<Prefab> TruckPrefabs();

}  // namespace kh::content
