#pragma once
// An older menu script: the hardware back key quits, and two buttons load two older scenes.
#include "platform/Script.h"

class MenuManager : public kh::Script {
public:
    void Update() override;
    void playCarScene();
    void playBikeScene();
};
