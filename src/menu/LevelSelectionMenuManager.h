#pragma once
// The level list of the two level modes: opening it preselects the mode's current level and
// scrolls to it; an open level goes on to the garage, the next locked one asks for a video.
#include <vector>

#include "menu/LevelUIController.h"
#include "menu/MainMenuManager.h"
#include "platform/Script.h"
#include "platform/Ui.h"
#include "state/PlayerDataSerializeable.h"

class LevelSelectionMenuManager : public kh::Script {
public:
    kh::Ref<MainMenuManager> menuManger;
    kh::Ref<kh::ScrollRect> ScrollViewContant;
    static inline kh::Ref<LevelSelectionMenuManager> Instance;
    std::vector<kh::Ref<LevelUIController>> levelsList;

    void Awake() override;
    void OnEnable() override;

    void onLevelClick(LevelUIController& c);
    // The ad placement policy's reward for a video started by UnlockLevelButtonClik.
    void UnlockLevel();
    // Its profile part for `mode` (the level mode, else the mountain one), saved; also for a
    // reward that arrives after the list is gone. False without a profile owner.
    static bool UnlockNextLevel(GAME_MODES mode);
    void UnlockLevelButtonClik();
    void SelectEnviornMent();
    void LoadLevel();
    void SetScrollView();
    void showAd();

private:
    PlayerDataSerializeable* playerData = nullptr;
};
