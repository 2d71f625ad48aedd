#pragma once
// One level button of the level list: current, open, offered for a video, or locked, by the
// mode's progress in the profile.
#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"
#include "state/PlayerDataSerializeable.h"

class LevelUIController : public kh::Script {
public:
    int levelID = 1;
    kh::Ref<kh::GameObject> currentImage;
    kh::Ref<kh::GameObject> freeLockedImage;
    kh::Ref<kh::GameObject> lockImage;
    kh::Ref<kh::Button> levelButton;
    kh::Ref<kh::GameObject> levelImg;

    void OnEnable() override;
    // Computed only on activation and after a video unlock; it does not follow ad readiness.
    void RefreshState();

private:
    const PlayerDataSerializeable* playerData = nullptr;
};
