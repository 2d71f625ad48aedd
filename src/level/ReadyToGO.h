#pragma once
// The start panel: holds the truck behind the mission panel until start is pressed.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Script.h"
#include "platform/vehicle/MobileDrivingButtons.h"

class ReadyToGO : public kh::Script {
public:
    static inline int count = 5;

    std::vector<kh::Ref<kh::GameObject>> TextArray;
    kh::Ref<kh::GameObject> blackImage;
    kh::Ref<kh::MobileDrivingButtons> rcMobileButton;
    kh::Ref<kh::GameObject> MissionInfo;

    void Start() override;

    void StartGame();
    void readyToGo();
    void Counter();

private:
    kh::Routine DecrementCount();
};
