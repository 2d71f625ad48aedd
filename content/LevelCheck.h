#pragma once
// Checks of a scene's levels that no single field shows: the way from the start point through
// every checkpoint (or round the race loop) stays on dry, open, drivable ground inside the map,
// no truck is stopped where it cannot pull away again, and nothing lies under the terrain.
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace kh::content {

// The ground the levels are laid out on reaches this far from the origin along x and z.
inline constexpr float kMapHalfExtent = 1000;

// One line per problem, naming the file and the field
// ("content/data/snow_levels.json: levels[3].checkpoints[2]: lies in water 1"); empty when sound.
// `file` is the level file's name under the content folder. Grades are judged for `trucks` on
// the roads' surfaces of `materials` (the shipped ones, content/data/trucks.json and
// materials.json, when not given).
std::vector<std::string> CheckCourses(const SceneDesign& scene, const std::string& file);
std::vector<std::string> CheckCourses(const SceneDesign& scene, const std::string& file,
                                      const std::vector<TruckDesign>& trucks, const MaterialsDesign& materials);

// A level's way and road from their lowest to their highest point, and the road's steepest grade.
struct Relief {
    float lowest = 0, highest = 0;
    float steepest = 0;  // rise per metre, over 10 m
    float Span() const { return highest - lowest; }
};
Relief ReliefOf(const LevelDesign& level);

}  // namespace kh::content
