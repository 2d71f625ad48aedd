#include "content/RoadBuilder.h"

#include "content/ScenesBuild.h"

namespace kh::content {

void RoadBuilder::Awake() { scenes::BuildRoad(gameObject(), road, materials); }

}  // namespace kh::content
