#pragma once
// The menu scene "UIScene" until the menus are built: on entry it reads the hand-over flags a
// driving scene left, as the navigator will, and records where the player lands.
#include "platform/Script.h"

class MenuStandIn : public kh::Script {
public:
    enum class Landing { MainMenu, LevelList, ModeScreen };

    static inline kh::Ref<MenuStandIn> instance;
    Landing landing = Landing::MainMenu;

    void Awake() override;
    void OnEnable() override;
};
