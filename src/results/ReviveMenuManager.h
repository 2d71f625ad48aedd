#pragma once
// The revive offer: continue a failed run after a rewarded video, or decline.
#include "platform/Script.h"

class ReviveMenuManager : public kh::Script {
public:
    void OnEnable() override;
    void NoRevive();
    void YesRevive();
};
