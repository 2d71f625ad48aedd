#pragma once
// Checks of a scene's levels that no single field shows: the way from the start point through
// every checkpoint (or round the race loop) stays on dry, open, drivable ground inside the map.
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace kh::content {

// The ground the levels are laid out on reaches this far from the origin along x and z.
inline constexpr float kMapHalfExtent = 1000;

// One line per problem, naming the file and the field
// ("content/data/snow_levels.json: levels[3].checkpoints[2]: lies in water 1"); empty when sound.
// `file` is the level file's name under the content folder.
std::vector<std::string> CheckCourses(const SceneDesign& scene, const std::string& file);

}  // namespace kh::content
