#pragma once
// One level of a driving scene: its start point, time, cargo, mission and countdown cameras.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/vehicle/AICar.h"
#include "state/MConstants.h"

class Level : public kh::Script {
public:
    std::vector<kh::Ref<kh::AICar>> smartCarList;
    int noLaps = 0;
    kh::Ref<kh::GameObject> LastKnownPosition;
    std::vector<kh::Ref<kh::GameObject>> CamerasList;
    std::vector<float> timesList;
    bool isTimedMission = false;
    bool isSurvivalMission = false;
    float time = 0;
    GOODS_TYPES goodType = GOODS_TYPES::CEMENT_GOODS;
    bool isPickUpLevel = false;
    std::string MissionInfo = "Mission Statement";
    LVL_ENV lvlEnv = LVL_ENV::SUMMER_04;

    void OnEnable() override;

    // Shows countdown camera `index` (1-based) only.
    void ActiveCamera(int index);
    // Hides the countdown cameras and switches the computer cars on, 1.5 s apart.
    void DeActiveCameras();
    void activeCars();
    void setTimesList();

private:
    int index = 0;
};
