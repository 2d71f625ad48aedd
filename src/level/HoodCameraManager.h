#pragma once
// Swaps the truck's outside meshes for the hood-view set in the first-person view.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Script.h"

class HoodCameraManager : public kh::Script {
public:
    std::vector<kh::Ref<kh::MeshRenderer>> VehicleMain;
    std::vector<kh::Ref<kh::GameObject>> hoodCameraEntities;

    void Start() override;
    void showHoodCamera();
    void HideHoodCamera();
};
