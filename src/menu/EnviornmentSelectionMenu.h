#pragma once
// The environment buttons: a locked environment offers its purchase (or the not-enough-money
// pop-up), an owned one loads its driving scene at once with the mode and level as they stand.
#include "menu/MainMenuManager.h"
#include "platform/Script.h"

class EnviornmentSelectionMenu : public kh::Script {
public:
    kh::Ref<MainMenuManager> menuManger;

    void SelectEnviornMent(int id);
    // The environment unlock pop-up's buy button, for the profile's CurrentEnvironment.
    void UnlockEnviornment();
};
