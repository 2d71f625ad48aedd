/*
 * Fills the menu scene with a floor, a turntable, a camera and one hidden scale model per truck,
 * then shows the model of the selected truck. Update compares the profile with the displays each
 * frame, so a new selection or an opened garage takes effect without any call from the menus.
 */
#include "content/ShowroomDisplay.h"

#include "content/LevelData.h"
#include "content/Looks.h"
#include "content/TruckLooks.h"
#include "state/PlayerDataController.h"

namespace {

constexpr float kModelScale = 0.32f;  // the showroom's trucks are models, in reach of the orbit camera

}  // namespace

void ShowroomDisplay::Update() {
    // A missing garage menu counts as closed.
    const bool garage = garageMenu && garageMenu->activeInHierarchy();
    int selected = 0;
    if (PlayerDataController::Instance) selected = PlayerDataController::Instance->playerData.CurrentSelectedVehicle;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // Selections count from 1 and the list from 0, so truck 3 is displays[2]. Without a
        // profile the selection stays 0, which matches no model.
        const bool show = !garage && static_cast<int>(i) + 1 == selected;
        if (displays[i] && displays[i]->activeSelf() != show) displays[i]->SetActive(show);
    }
}

namespace kh::content {

void ShowroomModel(GameObject& parent, const TruckDesign& design) {
    auto& model = GameObject::Create("Model", &parent.transform());
    model.transform().localScale = Vector3{kModelScale, kModelScale, kModelScale};
    // TruckLook needs a list to fill, but the showroom has no use for it afterwards.
    std::vector<MeshRenderer*> outside;
    TruckLook(model, design, outside);
    ShowroomWheels(model, design);
}

void BuildMenuShowroom(GameObject& garageMenu) {
    looks::AddLighting(looks::Climate::Showroom);
    auto& room = GameObject::Create("MenuShowroom");
    looks::Part(room, MeshShape::Plane, {200, 1, 200}, looks::GroundOf(looks::Climate::Showroom), Vector3::zero());
    looks::Part(room, MeshShape::Cylinder, {3.2f, 0.04f, 3.2f}, looks::Paint("turntable", {0.55f, 0.56f, 0.6f, 1}), {0, 0.0f, 0});
    auto& cam = GameObject::Create("MenuCamera", &room.transform());
    // From the front quarter, looking over the truck so that it stands below the menu's band.
    cam.transform().SetPosition({2.6f, 1.0f, 2.9f});
    cam.transform().LookAt({0, 1.0f, 0});
    cam.AddComponent<Camera>().depth = -1;  // under the garage's own camera
    auto& display = room.AddComponent<ShowroomDisplay>();
    display.garageMenu = &garageMenu;
    // Update goes by position in the list and not by ID, so the specs must come in ID order
    // starting at 1.
    for (const auto& t : LoadTruckSpecs()) {
        auto& d = GameObject::Create("Display" + std::to_string(t.ID), &room.transform());
        d.SetActive(false);
        ShowroomModel(d, t);
        display.displays.emplace_back(&d);
    }
}

}  // namespace kh::content
