/*
 * Builds the road before marking snow, since AddSnowRoads reaches only colliders that already
 * exist.
 */
#include "content/RoadBuilder.h"

#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"

namespace kh::content {

void RoadBuilder::Awake() {
    scenes::BuildRoad(gameObject(), road, materials, climate);
    if (snowSounds) AddSnowRoads(gameObject());
}

}  // namespace kh::content
