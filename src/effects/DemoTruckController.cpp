#include "effects/DemoTruckController.h"

#include "level/TruckSpawnManager.h"

void DemoTruckController::Start() { Invoke("OnableTruck", 3, [this] { OnableTruck(); }); }

void DemoTruckController::OnableTruck() {
    // A selection past the list is an out-of-range error that ends this call.
    const int i = TruckSpawnManager::instance->selectedCarIndex;
    DemoTruck.at(static_cast<std::size_t>(i))->SetActive(true);
}
