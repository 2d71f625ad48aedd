#pragma once
// The menu scene's picture behind the menus: the profile's selected truck on the showroom spot,
// while the garage (which shows its own trucks there, through its own camera) is closed.
#include <vector>

#include "content/LevelData.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Script.h"

class ShowroomDisplay : public kh::Script {
public:
    kh::Ref<kh::GameObject> garageMenu;
    std::vector<kh::Ref<kh::GameObject>> displays;  // one model per truck, in the trucks' order

    void Update() override;
};

namespace kh::content {

// A truck's model for the showroom (a scaled picture with its wheels, no physics) under `parent`.
void ShowroomModel(GameObject& parent, const TruckDesign& design);
// The menu scene's showroom: its floor, light, camera and the selected truck's display.
void BuildMenuShowroom(GameObject& garageMenu);

}  // namespace kh::content
