#pragma once
// The end-of-run screen: decides win or loss, pays the reward, advances the unlock, saves,
// and offers double reward, retry, next level, exit, level skip and the rate prompt.
#include <optional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Script.h"
#include "platform/Ui.h"
#include "platform/vehicle/MobileDrivingButtons.h"

class GameOverMenuManager : public kh::Script {
public:
    kh::Ref<kh::GameObject> SkipUI;
    kh::Ref<kh::GameObject> skipButton;
    kh::Ref<kh::GameObject> CompleteUI;
    kh::Ref<kh::GameObject> FailUI;
    kh::Ref<kh::GameObject> RateUsUI;
    kh::Ref<kh::GameObject> winImage;
    kh::Ref<kh::GameObject> loseImage;
    kh::Ref<kh::Text> goldReward;
    kh::Ref<kh::Text> Currentrewardtext;
    kh::Ref<kh::Text> Doublerewardtext;
    kh::Ref<kh::MobileDrivingButtons> rcMobileButton;
    kh::Ref<kh::GameObject> GameOverMenu;
    kh::Ref<kh::GameObject> ViewAdvertisment;
    // The double-reward button, hidden once the run's doubled reward is paid.
    kh::Ref<kh::GameObject> DoubleRewardButton;

    static constexpr int kSkipPrice = 2000;

    void OnEnable() override;

    void ShowAd();
    void DoubleRewards();
    void Retry();
    void Continue();
    void NextLevel();
    void skipButtonClick();
    void skipLevelNoClick();
    void skipLevelYesClick();
    void closeRateUs();
    void RateUSURL();
    void NeverShoRateUS();

    // Seconds as text by a named pattern ("0:00.00" → "2:05.67"); "error" for any other.
    static std::string FloatToTime(float toConvert, const std::optional<std::string>& format);

    // What the last activation drew and paid, for the command line's summary.
    struct Outcome {
        int reward = 0;
        int cashBonus = 0;
        int experienceBonus = 0;
    };
    const Outcome& lastOutcome() const { return outcome_; }

    // The coin reward of a win on a level: [low, high) as drawn.
    static std::pair<int, int> WinRewardRange(int levelNumber);

private:
    kh::Routine DelayRetry();
    kh::Routine ContinueDelay();
    kh::Routine DelayNext();
    Outcome outcome_;
};
