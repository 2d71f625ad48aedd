#pragma once
// The game's scenes, registered by name: the three driving scenes built from their level
// files and the trucks file, and the menu scene (content/MenuScene.h).
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/Prefab.h"

namespace kh::content {

// Registers every scene by its name once per process; later calls do nothing. No designer file
// is read here: a scene's files are read (and checked) the first time it is prepared or built,
// then kept for the process.
void RegisterScenes();

// Reads and checks the designer files that the scene's builder uses (a driving scene's level
// file, the trucks and the surfaces; the menu scene's files), so that bad data fails here with
// DesignerDataError, and not inside the load, where the engine would only log it. Every scene a
// run can reach is prepared before the run goes there.
void PrepareScene(const std::string& name);
void PrepareAllScenes();

// True when the driving scene holds a level object for the level number (preparing the scene).
bool SceneHasLevel(const std::string& scene, int level);

// Builds a driving scene's objects from its designer data (inside a scene load or a build).
// Surfaces default to the built-in values (those of content/data/materials.json).
void BuildDrivingScene(const SceneDesign& design, const std::vector<Prefab>& trucks,
                       const MaterialsDesign& materials = MaterialsDesign{});
// The five truck templates from content/data/trucks.json, in the profile's order (with the
// surfaces of materials.json, or those given), read afresh.
std::vector<Prefab> TruckPrefabs();
std::vector<Prefab> TruckPrefabs(const MaterialsDesign& materials);

}  // namespace kh::content
