#pragma once
// The two-step rate dialog: "do you enjoy the game?", then the request to rate. The answer
// is kept in the profile and saved with its next save.
#include "platform/GameObject.h"
#include "platform/Script.h"

class RateUIMenuManager : public kh::Script {
public:
    kh::Ref<kh::GameObject> UI1;
    kh::Ref<kh::GameObject> UI2;

    void OnEnable() override;
    void enjoyingGame();
    void closeRateUs();
    void RateUSURL();
    void NeverShoRateUS();
};
