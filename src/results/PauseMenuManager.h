#pragma once
// The pause menu: freezes the run at a near stop, mutes the sound, may show an interstitial,
// and resumes, retries or leaves for the menu scene.
#include "platform/Routine.h"
#include "platform/Script.h"

class PauseMenuManager : public kh::Script {
public:
    static constexpr float kPausedTimeScale = 0.001f;

    void OnEnable() override;

    void Resume();
    void Continue();
    void Retry();

private:
    kh::Routine ShowAd();
    kh::Routine Delaycontinue();
    kh::Routine DelayRetry();
    float pauseEndTime = 0;
};
