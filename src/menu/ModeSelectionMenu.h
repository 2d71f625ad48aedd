#pragma once
// The mode menu: records the chosen mode and moves on (free drive to the garage, the level
// modes to the level list), keeps the endless mode's button under a lock overlay until level 5
// is unlocked in either level mode, plays the menu interstitial, and a hidden test unlock.
#include "platform/GameObject.h"
#include "platform/Script.h"

class ModeSelectionMenu : public kh::Script {
public:
    kh::Ref<kh::GameObject> endlessModeInfo;
    kh::Ref<kh::GameObject> lockOverlay;

    // Presses from the 51st on unlock everything.
    static constexpr int kTestUnlockPresses = 51;

    void OnEnable() override;

    void SelectMode(int id);
    void LoadLevel(int id);
    void showEndlessLockInfo();
    void hideEndlessLockInfo();
    void showAd();
    void OnTestBuildUnlockClick();

private:
    void UnlockEndlessIfEarned();
    int clickCount = 0;
};
