#pragma once
// The garage, the pop-ups and the settings panel of the menu scene, from content/data/garage.json.
#include <array>
#include <string>
#include <vector>

#include "platform/GameObject.h"

class MainMenuManager;
enum class SubMenuNames : std::int32_t;

namespace kh::content {

struct GarageDesign {
    // "truck" (VehicleMenuManager: bars and upgrades) or "offroad" (VehicleMenuManagerOffRoad).
    bool offRoad = false;
    float driveOffSpeed = 12;
    Vector3 driveOffPoint;
    Vector3 showroomFocus;
    struct Truck {
        std::string name;
        Vector3 position;
    };
    std::vector<Truck> trucks;
    struct Camera {
        float distance = 1.5f, distanceMin = 1, distanceMax = 3, yMinLimit = -20, yMaxLimit = 80, smoothTime = 2;
        bool autoRotateOn = false;
        float autoRotateSpeed = 1;
    } camera;
    int congratsReward = 50;
    int levelUpReward = 50;
    std::string noVideoText;
    struct Control {
        std::string name, caption;
        std::array<std::string, 2> pictures;  // not chosen, chosen
    };
    std::vector<Control> controls;  // buttons, tilt, steering wheel
    float sensitivityMin = 0.1f, sensitivityMax = 2;
    std::string qualityWait, highQualityWarning, privacyPolicy;
};

// Reads and checks the file; `profileTrucks` is the number of trucks in the first-run
// profile, which every showroom truck needs. Throws DesignerDataError naming the field.
GarageDesign LoadGarageDesign(std::size_t profileTrucks);

// The showroom, its garage script, camera and buttons on the garage menu object.
void BuildGarage(GameObject& menu, MainMenuManager& nav, const GarageDesign& design);

// The widgets and script of a pop-up or the settings panel; false for other sub-menus.
bool BuildGaragePopup(GameObject& sub, SubMenuNames which, MainMenuManager& nav, GameObject& garageMenu,
                      const GarageDesign& design);

}  // namespace kh::content
