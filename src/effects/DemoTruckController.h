#pragma once
// Shows the player's own truck model among the scene's demo trucks, 3 s after the start.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"

class DemoTruckController : public kh::Script {
public:
    std::vector<kh::Ref<kh::GameObject>> DemoTruck;  // one per truck, in the trucks' order

    void Start() override;
    void OnableTruck();
};
