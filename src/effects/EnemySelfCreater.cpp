/*
 * Creates one vehicle a unit above this object and hands its computer driver the route.
 */
#include "effects/EnemySelfCreater.h"

#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/vehicle/AICar.h"

void EnemySelfCreater::Start() {
    if (eneyVehicle.empty()) throw std::out_of_range("EnemySelfCreater has no vehicle templates");
    // For whole numbers the upper bound is left out, so three templates give 0, 1 or 2.
    const int pick = kh::Random::Range(0, static_cast<int>(eneyVehicle.size()));
    kh::GameObject& car = kh::GameObject::Instantiate(eneyVehicle[static_cast<std::size_t>(pick)],
                                                      transform().position() + kh::Vector3::up(), transform().rotation());
    if (auto* driver = car.GetComponentInChildren<kh::AICar>()) driver->path = waypointsContainer.get();
}
